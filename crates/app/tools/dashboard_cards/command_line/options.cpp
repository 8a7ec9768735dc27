#include "command_line/options.hpp"

#include <algorithm>
#include <vector>

#include "command_line/option_actions.hpp"
#include "common/shown_text.hpp"

namespace app::dashboard::tools {

namespace {

constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpColumn = 24;  // where the options' help starts
constexpr std::size_t kExitColumn = 9;   // where an exit status's meaning starts

// The row of the long option `name`: an exact match, or else the only one
// that `name` begins.
std::variant<const OptionRow*, std::string> long_option(std::string_view name) {
  std::vector<const OptionRow*> matches;
  for (const OptionRow& option : kOptions) {
    if (option.long_name == name) {
      return &option;
    }
    if (!name.empty() && option.long_name.starts_with(name)) {
      matches.push_back(&option);
    }
  }
  if (matches.size() == 1) {
    return matches.front();
  }
  if (matches.empty()) {
    return "unknown option " + quoted_excerpt("--" + std::string(name));
  }
  std::string message = "option --" + std::string(name) + " is ambiguous:";
  for (const OptionRow* option : matches) {
    message += " --" + std::string(option->long_name);
  }
  return message;
}

const OptionRow* short_option(char name) {
  const auto* option = std::find_if(kOptions.begin(), kOptions.end(), [name](const OptionRow& row) {
    return row.short_name == name;
  });
  return option == kOptions.end() || name == '\0' ? nullptr : option;
}

// Appends `text` broken into lines of at most kHelpWidth columns, each
// after `indent` spaces but the first, which continues the current line.
void append_wrapped(std::string& out, std::string_view text, std::size_t indent) {
  std::size_t column = indent;
  bool line_start = true;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line_start && column + 1 + word.size() > kHelpWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      line_start = true;
    }
    if (!line_start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_start = false;
  }
  out += '\n';
}

// "  FORMS   text", the text starting at `column`, or on the next line
// when FORMS reach it.
void append_help_row(std::string& out, const std::string& forms, std::string_view text,
                     std::size_t column = kHelpColumn) {
  out += "  " + forms;
  if (2 + forms.size() + 2 > column) {
    out += '\n';
    out.append(column, ' ');
  } else {
    out.append(column - 2 - forms.size(), ' ');
  }
  append_wrapped(out, text, column);
}

}  // namespace

namespace {

// parse_options, its problems as bare messages.
std::variant<Options, std::string> read_options(const std::vector<std::string>& arguments,
                                                const std::optional<std::string>& store_variable) {
  Options options;
  std::vector<std::string> inputs;
  bool options_ended = false;
  bool answered = false;  // an option that answers and ends the run was given
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (options_ended || word == "-" || !word.starts_with('-')) {
      inputs.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    const bool has_next = i + 1 < arguments.size();
    if (word.starts_with("--")) {
      const std::size_t equals = word.find('=');
      const std::string_view name = std::string_view(word).substr(2, equals - 2);
      auto found = long_option(name);
      if (auto* message = std::get_if<std::string>(&found)) {
        return *message;
      }
      const OptionRow& option = *std::get<const OptionRow*>(found);
      const std::string shown = "--" + std::string(option.long_name);
      std::string_view value;
      if (option.value_name.empty()) {
        if (equals != std::string::npos) {
          return "option " + shown + " takes no value";
        }
      } else if (equals != std::string::npos) {
        value = std::string_view(word).substr(equals + 1);
      } else if (has_next) {
        value = arguments[++i];
      } else {
        return "option " + shown + " needs a value";
      }
      if (auto problem = option.action(options, value)) {
        return *problem;
      }
      answered = answered || option.answers;
      continue;
    }
    // One or more short options: "-h", "-fjson", "-f json".
    for (std::size_t j = 1; j < word.size(); ++j) {
      const OptionRow* option = short_option(word[j]);
      if (option == nullptr) {
        return "unknown option " + quoted_excerpt(std::string{'-', word[j]});
      }
      std::string_view value;
      if (!option->value_name.empty()) {
        if (j + 1 < word.size()) {
          value = std::string_view(word).substr(j + 1);
        } else if (has_next) {
          value = arguments[++i];
        } else {
          return "option -" + std::string{option->short_name} + " needs a value";
        }
      }
      if (auto problem = option->action(options, value)) {
        return *problem;
      }
      answered = answered || option->answers;
      if (!option->value_name.empty()) {
        break;
      }
    }
  }

  // --help, --version and --fields answer whatever else the line holds;
  // only what they would not use is checked after them.
  if (answered) {
    return options;
  }
  if (inputs.size() > 1) {
    return "more than one input: " + quoted_excerpt(inputs[0]) + " and " +
           quoted_excerpt(inputs[1]);
  }
  if (!inputs.empty()) {
    options.input = inputs[0];
  }
  if (options.sample && options.input) {
    return "give either --sample or an input, not both";
  }
  if (options.store.empty() && store_variable && !store_variable->empty()) {
    const auto handle = store_handle_from(*store_variable);
    if (!handle) {
      return std::string(kStoreVariable) + ": " + store_handle_problem(*store_variable);
    }
    options.store = *handle;
  }
  if (options.since == "-" && !options.sample && options.input.value_or("-") == "-") {
    return "option --since: the earlier cards and the input cannot both be standard input";
  }
  if (const auto kind = options.only.change_kind(); kind && !options.since) {
    return "option --only: " + std::string(*kind) +
           " needs --since OLD, the cards of an earlier run to compare with";
  }
  if (options.sample && options.store.empty()) {
    options.store = kSampleStore;
  }
  if (options.output && !options.format) {
    options.format = format_of_file(*options.output);
    if (!options.format) {
      return "option --output: cannot tell the format from the name " +
             quoted_excerpt(*options.output) + ": end it in " + listed(kFormatExtensions) +
             ", or give --format " + listed(kFormatNames);
    }
  }
  return options;
}

}  // namespace

Result<Options> parse_options(const std::vector<std::string>& arguments,
                              const std::optional<std::string>& store_variable) {
  auto read = read_options(arguments, store_variable);
  if (auto* problem = std::get_if<std::string>(&read)) {
    return usage_error(std::move(*problem));
  }
  return std::move(std::get<Options>(read));
}

std::string usage_text() {
  const std::string program(kProgramName);
  std::string out = "Usage: " + program + " [OPTION]... [FILE|-]\n";
  out += "       " + program + " [OPTION]... --sample\n\n";
  out += "Projects order snapshots into the cards the dashboard shows.\n\n";
  append_wrapped(out, kInputDescription, 0);
  out += "\nOptions:\n";
  for (const OptionRow& option : kOptions) {
    std::string forms = option.short_name != '\0' ? std::string{'-', option.short_name} + ", " : "";
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
    // literal + std::string in a Release build.
    forms += "--";
    forms += option.long_name;
    if (!option.value_name.empty()) {
      forms += ' ';
      forms += option.value_name;
    }
    std::string text(option.summary);
    if (!option.details.empty()) {
      text += ". ";
      text += option.details;
    }
    append_help_row(out, forms, text);
  }
  append_help_row(out, "--", "end of the options: what follows is the input's name");
  out += "\nEnvironment:\n";
  for (const EnvironmentRow& row : kEnvironment) {
    append_help_row(out, std::string(row.name), row.meaning);
  }
  out += "\nExit status:\n";
  for (const ExitStatusRow& row : kExitStatuses) {
    append_help_row(out, exit_code_text(row), row.meaning, kExitColumn);
  }
  return out;
}

}  // namespace app::dashboard::tools
