/*
 * Reads option values and words their refusals. One function finds the output format from the end
 * of a file name, one joins words into the list that a refusal shows, and one adds a
 * comma-separated list of columns to a choice the caller owns, so that repeated calls go on adding
 * to it. None keeps state between calls.
 */
#include "command_line/option_values.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "command_line/options.hpp"
#include "common/shown_text.hpp"
#include "dashboard/internal/rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// through unchanged.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string store_handle_problem(std::string_view value) {
  return "a store handle is the ASCII letters, digits and hyphens of the store's admin "
         "address, admin.shopify.com/store/HANDLE (the address itself, or "
         "HANDLE.myshopify.com, will do); got " +
         quoted_excerpt(value);
}

std::optional<OutputFormat> format_of_file(std::string_view name) {
  for (const FormatRow& row : kFormats) {
    const std::string_view extension = row.extension;
    // The name must be longer than the extension, so one that is nothing but an extension gives no
    // format, and the subtraction stays inside the name. Only the name is lowered: an extension in
    // the table has to be in lower case to match.
    if (name.size() > extension.size() &&
        std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                   [](char a, char b) { return a == ascii_lower(b); })) {
      return row.value;
    }
  }
  return std::nullopt;
}

std::string listed(std::span<const std::string_view> words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i != 0) {
      // Three words give "a, b or c", two give "a or b", and one stands alone.
      text += i + 1 == words.size() ? " or " : ", ";
    }
    text += words[i];
  }
  return text;
}

Failure add_columns(CardColumns& chosen, std::string_view list) {
  const auto refused = [](const std::string& problem) -> Failure {
    std::string known;
    for (const std::string_view name : column_names()) {
      known += known.empty() ? "" : ", ";
      known += name;
    }
    return usage_error("option --columns: " + problem + "; known columns: " + known);
  };
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    // Refuses an empty list, id,,status and a comma at the end.
    if (name.empty()) {
      return refused("an empty column name");
    }
    const std::optional<CardColumn> column = column_named(name);
    if (!column) {
      return refused("unknown column " + quoted_excerpt(name));
    }
    // Columns before the refused one stay in `chosen`.
    if (!chosen.add(*column)) {
      return usage_error("option --columns: the column " + quoted_excerpt(name) +
                         " is given twice");
    }
    if (comma == std::string_view::npos) {
      return std::nullopt;
    }
    list.remove_prefix(comma + 1);
  }
}

}  // namespace app::dashboard::tools
