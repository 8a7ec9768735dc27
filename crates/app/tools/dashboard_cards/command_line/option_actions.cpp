/*
 * Turns the text given to each command-line option into a setting in Options. read_options calls
 * one action for each option it meets, through the option's row in kOptions; the action checks the
 * value and stores it, or returns a one-line message that names the option. An empty optional from
 * an action, add_kinds, choose or file_name means success, while one from named, take_quoted or
 * the handle readers means that nothing matched. No state is kept here between calls: a repeated
 * option works on what the earlier one left in Options.
 */
#include "command_line/option_actions.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "command_line/options.hpp"
#include "common/shown_text.hpp"
#include "dashboard/rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

// The value of the row of `rows` named `name`.
template <typename Rows>
auto named(const Rows& rows, std::string_view name) -> std::optional<decltype(rows[0].value)> {
  // The first row with that name wins, and the match is exact, case included. An empty result is
  // the only sign of an unknown name; choose and format turn it into a message.
  for (const auto& row : rows) {
    if (row.name == name) {
      return row.value;
    }
  }
  return std::nullopt;
}

// The status in double quotes at the start of `names`, \" and \\ standing
// for " and \, and `names` from the end of the quotes on; absent when the
// quotes are not closed.
std::optional<std::string> take_quoted(std::string_view& names) {
  std::string status;
  // Starts at 1 because the caller has already seen the opening quote at 0. `names` is shortened
  // only on success, so after a failure it still holds the whole text.
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (names[i] == '"') {
      names.remove_prefix(i + 1);
      return status;
    }
    // The character after a backslash is taken as it stands, whichever it is, so \" does not close
    // the quotes.
    if (names[i] == '\\' && i + 1 < names.size()) {
      ++i;
    }
    status += names[i];
  }
  return std::nullopt;
}

// Adds each kind of the comma-separated `names` to `filter`: nothing, or
// what is wrong with the first kind it cannot take. A status ends at the
// next comma, unless it is in double quotes: status="Held, see note".
std::optional<std::string> add_kinds(CardFilter& filter, std::string_view names) {
  constexpr std::string_view kStatusPrefix = "status=";
  const std::string_view all = names;
  for (;;) {
    // Has to come before the search for a comma, since a quoted status may hold one: status="Held,
    // see note",x adds the status Held, see note and leaves ",x" in `rest`.
    if (names.starts_with(kStatusPrefix) && names.substr(kStatusPrefix.size()).starts_with('"')) {
      std::string_view rest = names.substr(kStatusPrefix.size());
      const auto status = take_quoted(rest);
      if (!status || !(rest.empty() || rest.starts_with(','))) {
        return "a quoted status ends with \" before a comma or the end of the list, got " +
               quoted_excerpt(all);
      }
      filter.add_status(*status);
      if (rest.empty()) {
        return std::nullopt;
      }
      names = rest.substr(1);
      continue;
    }
    const std::size_t comma = names.find(',');
    if (names.starts_with(kStatusPrefix)) {
      // In "status=Held,x" the comma is at 11 and the prefix is 7 long, so 4 characters are taken:
      // "Held". Without a comma the length stays huge and substr stops at the end of the text.
      filter.add_status(
          names.substr(kStatusPrefix.size(), comma - std::min(comma, kStatusPrefix.size())));
      if (comma == std::string_view::npos) {
        return std::nullopt;
      }
      names.remove_prefix(comma + 1);
      continue;
    }
    const std::string_view name = names.substr(0, comma);
    // Kinds before the refused one are in the filter by now; read_options then returns the message
    // in place of the Options, so they go no further.
    if (!filter.add(name)) {
      std::vector<std::string_view> words = only_kinds();
      words.emplace_back("status=TEXT");
      return "expected " + listed(words) + ", got " + quoted_excerpt(name);
    }
    if (comma == std::string_view::npos) {
      return std::nullopt;
    }
    names.remove_prefix(comma + 1);
  }
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` without `prefix` when it starts with it, ignoring case.
std::optional<std::string_view> after_prefix(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return std::nullopt;
  }
  // Only `text` is lowered, so `prefix` has to be written in lower case. The size check above
  // keeps std::equal from reading past the end of `text`.
  if (!std::equal(prefix.begin(), prefix.end(), text.begin(),
                  [](char a, char b) { return a == ascii_lower(b); })) {
    return std::nullopt;
  }
  return text.substr(prefix.size());
}

// The handle that starts `rest` when a path, query or fragment, or nothing,
// follows it.
std::optional<std::string> leading_handle(std::string_view rest, std::string_view after = {}) {
  // In "acme.myshopify.com/admin" the dot ends the handle at 4, `after` takes ".myshopify.com" and
  // "/admin" is left. Without `after`, a dot behind the handle fails the last test, so "acme.x" is
  // refused.
  const std::size_t end = rest.find_first_of("/?#.");
  const std::string_view handle = rest.substr(0, end);
  // Goes by the handle's size and not by `end`, which is npos when no delimiter was found and
  // would be out of range here.
  rest.remove_prefix(handle.size());
  if (!after.empty()) {
    const auto beyond = after_prefix(rest, after);
    if (!beyond) {
      return std::nullopt;
    }
    rest = *beyond;
  }
  // What is left has to begin with a delimiter: "acme.myshopify.community" leaves "munity" and is
  // refused.
  if (!is_store_handle(handle) || (!rest.empty() && rest.find_first_of("/?#") != 0)) {
    return std::nullopt;
  }
  return std::string(handle);
}

// Overwrites `choice` even on failure, leaving it empty. An action whose setting must keep its old
// value passes a local optional instead, as colour and hyperlink do.
template <typename Value, std::size_t kSize>
std::optional<std::string> choose(std::optional<Value>& choice,
                                  const std::array<NamedValue<Value>, kSize>& rows,
                                  std::string_view option, std::string_view value) {
  choice = named(rows, value);
  if (!choice) {
    return "option --" + std::string(option) + ": expected " + listed(names_of(rows)) + ", got " +
           quoted_excerpt(value);
  }
  return std::nullopt;
}

// A file name, which may not be empty.
std::optional<std::string> file_name(std::optional<std::string>& name, std::string_view option,
                                     std::string_view value) {
  if (value.empty()) {
    return "option --" + std::string(option) + " needs a file name";
  }
  name = value;
  return std::nullopt;
}

}  // namespace

// std::all_of is true for an empty range, hence the separate test. The plain comparisons do not
// depend on the locale, as std::isalnum does.
bool is_store_handle(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// A bare handle is tried first because the last step insists on ".myshopify.com" after it. The
// handle keeps the case it was typed in; only the fixed parts of an address are matched in any
// case.
std::optional<std::string> store_handle_from(std::string_view text) {
  if (is_store_handle(text)) {
    return std::string(text);
  }
  std::string_view rest = text;
  if (const auto beyond = after_prefix(rest, "https://")) {
    rest = *beyond;
  }
  if (const auto admin = after_prefix(rest, "admin.shopify.com/store/")) {
    return leading_handle(*admin);
  }
  return leading_handle(rest, ".myshopify.com");
}

std::string store_handle_problem(std::string_view value) {
  return "a store handle is the ASCII letters, digits and hyphens of the store's admin "
         "address, admin.shopify.com/store/HANDLE (the address itself, or "
         "HANDLE.myshopify.com, will do); got " +
         quoted_excerpt(value);
}

// Only the name is lowered, so the extensions in kFormats have to be in lower case. A name that is
// nothing but an extension gives no format, since it must be longer than the extension.
std::optional<OutputFormat> format_of_file(std::string_view name) {
  for (const FormatRow& row : kFormats) {
    const std::string_view extension = row.extension;
    if (name.size() > extension.size() &&
        std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                   [](char a, char b) { return a == ascii_lower(b); })) {
      return row.value;
    }
  }
  return std::nullopt;
}

// One word comes back alone, two as "a or b", and an empty list as an empty string.
std::string listed(std::span<const std::string_view> words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i != 0) {
      text += i + 1 == words.size() ? " or " : ", ";
    }
    text += words[i];
  }
  return text;
}

namespace option_actions {

std::optional<std::string> store(Options& options, std::string_view value) {
  const auto handle = store_handle_from(value);
  if (!handle) {
    return "option --store: " + store_handle_problem(value);
  }
  options.store = *handle;
  return std::nullopt;
}

std::optional<std::string> now(Options& options, std::string_view value) {
  auto time = parse_rfc3339_explained(value);
  if (const auto* problem = std::get_if<TimeError>(&time)) {
    return "option --now: " + std::string(problem->reason) + ": " + quoted_excerpt(value);
  }
  options.now = std::get<TimePoint>(time);
  return std::nullopt;
}

std::optional<std::string> format(Options& options, std::string_view value) {
  options.format = named(kFormats, value);
  if (!options.format) {
    return "option --format: expected " + listed(kFormatNames) + ", got " + quoted_excerpt(value);
  }
  return std::nullopt;
}

// "-" clears the name, so a later "--output -" undoes an earlier file name and read_options then
// has no extension to look at.
std::optional<std::string> output(Options& options, std::string_view value) {
  if (value == "-") {
    options.output.reset();  // standard output, as elsewhere
    return std::nullopt;
  }
  return file_name(options.output, "output", value);
}

std::optional<std::string> sort(Options& options, std::string_view value) {
  return choose(options.sort, kSorts, "sort", value);
}

// Adds to the filter already in Options, so the kinds of a repeated --only pile up, where a
// repeated --store or --tz replaces the earlier value.
std::optional<std::string> only(Options& options, std::string_view value) {
  if (const auto problem = add_kinds(options.only, value)) {
    return "option --only: " + *problem;
  }
  return std::nullopt;
}

// Flags take a value they ignore because read_options calls all actions through the same
// signature; it passes them an empty view.
std::optional<std::string> keep_going(Options& options, std::string_view /*value*/) {
  options.keep_going = true;
  return std::nullopt;
}

std::optional<std::string> strict(Options& options, std::string_view /*value*/) {
  options.strict = true;
  return std::nullopt;
}

std::optional<std::string> quiet(Options& options, std::string_view /*value*/) {
  options.quiet = true;
  return std::nullopt;
}

// An unknown word leaves `choice` empty, and value_or then keeps the setting as it was while the
// message goes back.
std::optional<std::string> colour(Options& options, std::string_view value) {
  std::optional<WhenChoice> choice;
  auto problem = choose(choice, kWhenChoices, "color", value);
  options.colour = choice.value_or(options.colour);
  return problem;
}

std::optional<std::string> hyperlink(Options& options, std::string_view value) {
  std::optional<WhenChoice> choice;
  auto problem = choose(choice, kWhenChoices, "hyperlink", value);
  options.hyperlink = choice.value_or(options.hyperlink);
  return problem;
}

std::optional<std::string> zone(Options& options, std::string_view value) {
  // Looked up in the zone database when the run is planned.
  if (value.empty()) {
    return std::string("option --tz needs a zone");
  }
  options.zone = value;
  return std::nullopt;
}

// Unlike in output, "-" is stored as it is; read_options looks for it once the input is known.
std::optional<std::string> since(Options& options, std::string_view value) {
  return file_name(options.since, "since", value);
}

std::optional<std::string> sample(Options& options, std::string_view /*value*/) {
  options.sample = true;
  return std::nullopt;
}

std::optional<std::string> fields(Options& options, std::string_view /*value*/) {
  options.fields = true;
  return std::nullopt;
}

std::optional<std::string> help(Options& options, std::string_view /*value*/) {
  options.help = true;
  return std::nullopt;
}

std::optional<std::string> version(Options& options, std::string_view /*value*/) {
  options.version = true;
  return std::nullopt;
}

}  // namespace option_actions

}  // namespace app::dashboard::tools
