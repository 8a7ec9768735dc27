#include "options.hpp"

#include <nlohmann/json.hpp>

#include "rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

std::string json_quoted(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::variant<Options, std::string> parse_options(std::span<const std::string_view> arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    std::optional<std::string_view> attached;  // the value in --name=value
    if (argument.starts_with("--")) {
      if (const auto equals = argument.find('='); equals != std::string_view::npos) {
        attached = argument.substr(equals + 1);
        argument = argument.substr(0, equals);
      }
    }
    const auto value = [&]() -> std::optional<std::string_view> {
      if (attached) {
        return attached;
      }
      if (i + 1 < arguments.size()) {
        return arguments[++i];
      }
      return std::nullopt;
    };

    if (argument == "--store" || argument == "--now" || argument == "--format") {
      const auto given = value();
      if (!given) {
        return "option " + std::string(argument) + " needs a value";
      }
      if (argument == "--store") {
        options.store = *given;
      } else if (argument == "--now") {
        options.now = parse_rfc3339(*given);
        if (!options.now) {
          return "option --now: not an RFC 3339 time: " + json_quoted(*given);
        }
      } else if (*given == "json") {
        options.format = OutputFormat::Json;
      } else if (*given == "text") {
        options.format = OutputFormat::Text;
      } else {
        return "option --format: expected json or text, got " + json_quoted(*given);
      }
    } else if (attached) {
      return "option " + std::string(argument) + " takes no value";
    } else if (argument == "--sample") {
      options.sample = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument.starts_with("-") && argument != "-") {
      return "unknown option " + json_quoted(argument);
    } else if (options.input) {
      return "more than one input: " + json_quoted(*options.input) + " and " +
             json_quoted(argument);
    } else {
      options.input = std::string(argument);
    }
  }
  if (options.help || options.version) {
    return options;
  }
  if (options.sample && options.input) {
    return "give either --sample or an input, not both";
  }
  if (!options.sample && !options.input) {
    return "no input: name a snapshot file, - for standard input, or --sample";
  }
  return options;
}

std::string usage_text() {
  return R"(Usage: dashboard_cards [options] FILE|-
       dashboard_cards [options] --sample

Projects order snapshots into the cards the dashboard shows.

Input: a JSON array of snapshots, from FILE or, with -, standard input.
Fields are named as the snapshot's fields; optional texts may be left out
or null, lists and flags may be left out; "id" and "customer_name" are
required; "updated_at" is an RFC 3339 time such as "2026-02-27T10:15:00Z".

Options:
  --store SLUG       the Shopify store in the admin links (default: empty)
  --now TIME         the current time, RFC 3339 (default: the system clock)
  --format json|text output format (default: text on a terminal, else json)
  --sample           project a built-in set of snapshots that shows every rule
  --help             show this help
  --version          show the version

Exit status: 0 on success, 2 for bad input or options (nothing is printed
on standard output then), 1 when the output cannot be written.
)";
}

}  // namespace app::dashboard::tools
