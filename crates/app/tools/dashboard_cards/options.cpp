/*
 * Turns the command line into Options, or into a message that says what is wrong with it.
 * parse_options lays the arguments out as a C argv, lets getopt_long walk through it, and returns
 * at the first problem it meets; checks that involve several options wait until the walk is over.
 * The usage text is kept beside the parser, so that the two can be changed together.
 */
#include "options.hpp"

#include <getopt.h>

#include <array>

#include "rfc3339.hpp"
#include "shown_text.hpp"

namespace app::dashboard::tools {

namespace {

// Starting at 256 keeps these codes clear of every character getopt_long can return, such as 'h',
// ':' and '?'.
enum LongOnly : int { kStore = 256, kNow, kFormat, kSample, kVersion };

// The null flag in each row makes getopt_long return the row's last value, which the switch in
// parse_options tests. The row of zeros ends the table, so a new option goes above it.
const std::array<option, 7> kLongOptions{{
    {"store", required_argument, nullptr, kStore},
    {"now", required_argument, nullptr, kNow},
    {"format", required_argument, nullptr, kFormat},
    {"sample", no_argument, nullptr, kSample},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
}};

// Names match exactly, in lower case; absent for anything else.
std::optional<OutputFormat> format_named(std::string_view name) {
  if (name == "json") {
    return OutputFormat::Json;
  }
  if (name == "ndjson") {
    return OutputFormat::Ndjson;
  }
  if (name == "text") {
    return OutputFormat::Text;
  }
  if (name == "html") {
    return OutputFormat::Html;
  }
  return std::nullopt;
}

// The option as the user wrote it, without an attached value.
std::string option_name(std::string_view argument) {
  // "--store=abc" gives "--store". Without an "=", find returns npos and the whole argument is
  // kept.
  return std::string(argument.substr(0, argument.find('=')));
}

}  // namespace

// The string alternative is an error message without the program's name, which the caller adds.
// getopt_long keeps its state in globals, so two threads must not be in here at once.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& arguments) {
  // getopt_long wants the C form of the command line, program name first.
  std::vector<std::string> words{"dashboard_cards"};
  // All words are in place before their addresses are taken below; growing the vector afterwards
  // could move the strings and leave argv dangling.
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  // The null pointer ends argv as C expects, and argc does not count it.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  Options options;
  bool store_given = false;
  optind = 0;  // start over, as for a new command line
  opterr = 0;  // the messages are ours
  for (;;) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): options are parsed on the main thread
    const int code = getopt_long(argc, argv.data(), ":h", kLongOptions.data(), nullptr);
    if (code == -1) {
      break;
    }
    // optarg is null for an option that takes no value, and a std::string_view must not be built
    // from a null pointer.
    const std::string_view value = optarg != nullptr ? optarg : "";
    switch (code) {
      case kStore:
        options.store = value;
        store_given = true;
        break;
      case kNow: {
        auto time = parse_rfc3339(value);
        if (const auto* problem = std::get_if<TimeError>(&time)) {
          return "option --now: " + problem->reason + ": " + quoted_excerpt(value);
        }
        options.now = std::get<TimePoint>(time);
        break;
      }
      case kFormat:
        // An empty format means that none was given, and write_cards then picks one itself. An
        // unknown name has to be refused here, or it would pass for that case.
        options.format = format_named(value);
        if (!options.format) {
          return "option --format: expected json, ndjson, text or html, got " +
                 quoted_excerpt(value);
        }
        break;
      case kSample:
        options.sample = true;
        break;
      case 'h':
        options.help = true;
        break;
      case kVersion:
        options.version = true;
        break;
      // The leading ":" in the option string makes getopt_long return this code, rather than '?',
      // when a value is missing. A final "--store" gives "option --store needs a value".
      case ':': {
        // Some C libraries report a value given to an option that takes
        // none this way too.
        const std::string& word = words[static_cast<std::size_t>(optind - 1)];
        const bool given = word.find('=') != std::string::npos;
        return "option " + option_name(word) + (given ? " takes no value" : " needs a value");
      }
      default: {
        const std::string& word = words[static_cast<std::size_t>(optind - 1)];
        // optopt tells the cases apart: it is 0 for an unknown long option, but holds the option's
        // code when a value was attached to one that takes none. So "--help=yes" takes no value,
        // while "--colour=red" is an unknown option.
        if (optopt != 0 && word.starts_with("--") && word.find('=') != std::string::npos) {
          return "option " + option_name(word) + " takes no value";
        }
        if (optopt != 0 && !word.starts_with("--")) {
          return "unknown option " + quoted_excerpt(std::string{'-', static_cast<char>(optopt)});
        }
        return "unknown option " + quoted_excerpt(option_name(word));
      }
    }
  }

  for (auto i = static_cast<std::size_t>(optind); i < words.size(); ++i) {
    if (options.input) {
      return "more than one input: " + quoted_excerpt(*options.input) + " and " +
             quoted_excerpt(words[i]);
    }
    options.input = words[i];
  }
  // Help and version come before the checks on combinations, so "--help --sample FILE" still shows
  // the help. A bad option has already been refused by then.
  if (options.help || options.version) {
    return options;
  }
  if (options.sample && options.input) {
    return "give either --sample or an input, not both";
  }
  // Decided after the loop, so that an explicit --store wins whether it stands before or after
  // --sample.
  if (options.sample && !store_given) {
    options.store = kSampleStore;
  }
  return options;
}

// The default store for --sample is spelled out in this text, while parse_options takes it from
// kSampleStore; a change to one needs the same change to the other.
std::string usage_text() {
  return R"(Usage: dashboard_cards [options] [FILE|-]
       dashboard_cards [options] --sample

Projects order snapshots into the cards the dashboard shows.

Input: a JSON array of snapshots, UTF-8, from FILE or, with - or without a
FILE when standard input is not a terminal, from standard input. Fields are
named as the snapshot's fields; optional texts may be left out or null,
lists and flags may be left out; "id" and "customer_name" are required; a
field may be given once. "updated_at" is an RFC 3339 time such as
"2026-02-27T10:15:00Z"; a fraction of a second may have any number of
digits and is rounded toward the past to 100 ns, and a leap second (:60)
reads as the last 100 ns of its minute.

Options:
  --store SLUG       the Shopify store in the admin links
                     (default: empty, or maplecrest7 with --sample)
  --now TIME         the current time, RFC 3339 (default: the system clock)
  --format FORMAT    json: an array, one card per line; ndjson: one card per
                     line, no array; text: for people; html: a page
                     (default: text on a terminal, else json)
  --sample           project a built-in set of snapshots that shows every rule
  -h, --help         show this help
  --version          show the version
  --                 end of the options: what follows is the input's name

Exit status: 0 on success; 2 for bad input or options, with one line on
standard error and nothing on standard output; 1 when the output cannot be
written.
)";
}

}  // namespace app::dashboard::tools
