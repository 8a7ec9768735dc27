#include "command_line/options.hpp"

#include <algorithm>
#include <vector>

#include "common/shown_text.hpp"

namespace app::dashboard::tools {

namespace {

// The row of the long option `name`: an exact match, or else the only one
// that `name` begins.
Result<const OptionRow*> long_option(std::string_view name) {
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
    return usage_error("unknown option " + quoted_excerpt("--" + std::string(name)));
  }
  std::string message = "option --" + std::string(name) + " is ambiguous:";
  for (const OptionRow* option : matches) {
    message += " --" + std::string(option->long_name);
  }
  return usage_error(std::move(message));
}

const OptionRow* short_option(char name) {
  const auto option = std::find_if(kOptions.begin(), kOptions.end(),
                                   [name](const OptionRow& row) { return row.short_name == name; });
  return option == kOptions.end() || name == '\0' ? nullptr : &*option;
}

// Refuses a second value of an option that takes one: the first would be
// dropped without a word (-o a.json -o a.html writes only a.html).
Failure refuse_given_again(const OptionRow& option, std::vector<const OptionRow*>& given) {
  if (option.value_name.empty() || option.adds_up) {
    return std::nullopt;
  }
  if (std::ranges::find(given, &option) != given.end()) {
    return usage_error("option --" + std::string(option.long_name) +
                       " is given twice; it takes one value (only --only and --columns add up)");
  }
  given.push_back(&option);
  return std::nullopt;
}

}  // namespace

Result<Options> parse_options(const std::vector<std::string>& arguments) {
  Options options;
  std::vector<std::string> inputs;
  bool options_ended = false;
  bool answered = false;                // an option that answers and ends the run was given
  std::vector<const OptionRow*> given;  // the options with one value given so far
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
      if (auto* error = std::get_if<ToolError>(&found)) {
        return std::move(*error);
      }
      const OptionRow& option = *std::get<const OptionRow*>(found);
      const std::string shown = "--" + std::string(option.long_name);
      std::string_view value;
      if (option.value_name.empty()) {
        if (equals != std::string::npos) {
          return usage_error("option " + shown + " takes no value");
        }
      } else if (equals != std::string::npos) {
        value = std::string_view(word).substr(equals + 1);
      } else if (has_next) {
        value = arguments[++i];
      } else {
        return usage_error("option " + shown + " needs a value");
      }
      if (auto problem = refuse_given_again(option, given)) {
        return std::move(*problem);
      }
      if (auto problem = option.action(options, value)) {
        return std::move(*problem);
      }
      answered = answered || option.answers;
      continue;
    }
    // One or more short options: "-h", "-fjson", "-f json".
    for (std::size_t j = 1; j < word.size(); ++j) {
      const OptionRow* option = short_option(word[j]);
      if (option == nullptr) {
        return usage_error("unknown option " + quoted_excerpt(std::string{'-', word[j]}));
      }
      std::string_view value;
      if (!option->value_name.empty()) {
        if (j + 1 < word.size()) {
          value = std::string_view(word).substr(j + 1);
        } else if (has_next) {
          value = arguments[++i];
        } else {
          return usage_error("option -" + std::string{option->short_name} + " needs a value");
        }
      }
      if (auto problem = refuse_given_again(*option, given)) {
        return std::move(*problem);
      }
      if (auto problem = option->action(options, value)) {
        return std::move(*problem);
      }
      answered = answered || option->answers;
      if (!option->value_name.empty()) {
        break;
      }
    }
  }

  // --help, --version and --fields answer whatever else the line holds;
  // only what they would not use is checked after them. What the options
  // ask together is the plan's to check (run_plan.hpp).
  if (answered) {
    return options;
  }
  if (inputs.size() > 1) {
    return usage_error("more than one input: " + quoted_excerpt(inputs[0]) + " and " +
                       quoted_excerpt(inputs[1]));
  }
  if (!inputs.empty()) {
    options.input = inputs[0];
  }
  return options;
}

}  // namespace app::dashboard::tools
