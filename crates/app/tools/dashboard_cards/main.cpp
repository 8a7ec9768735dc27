// dashboard_cards: shows what the dashboard will show for snapshot files.
// It runs on one thread, so the C library's error texts are safe to use.
//
// Everything is read and checked before anything is written, so bad input
// leaves standard output empty. Exit status: 0 on success, 2 for bad input
// or options, 1 when the output cannot be written.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "card_text.hpp"
#include "dashboard/projection.hpp"
#include "options.hpp"
#include "sample.hpp"
#include "snapshot_json.hpp"

namespace {

using namespace app::dashboard;
using namespace app::dashboard::tools;

constexpr int kBadInput = 2;
constexpr int kOutputFailed = 1;

std::string error_text(int error) {
  return std::strerror(error);  // NOLINT(concurrency-mt-unsafe): one thread
}

struct Failure {
  std::string message;
};

std::variant<std::string, Failure> read_all(std::FILE* stream) {
  std::string text;
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
    text.append(buffer, count);
  }
  if (std::ferror(stream) != 0) {
    return Failure{std::string("cannot read: ") + error_text(errno)};
  }
  return text;
}

std::variant<std::string, Failure> read_input(const std::string& name) {
  if (name == "-") {
    return read_all(stdin);
  }
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    return Failure{std::string("cannot read: ") + error_text(errno)};
  }
  auto text = read_all(file);
  static_cast<void>(std::fclose(file));  // read only: nothing to lose on close
  return text;
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
// becomes "not valid JSON: line 1, column 2: ...".
std::string describe_parse_error(const nlohmann::json::parse_error& error) {
  std::string_view what = error.what();
  if (const auto end = what.find("] "); end != std::string_view::npos) {
    what.remove_prefix(end + 2);
  }
  constexpr std::string_view kPrefix = "parse error at ";
  if (what.starts_with(kPrefix)) {
    what.remove_prefix(kPrefix.size());
  }
  return "not valid JSON: " + std::string(what);
}

std::variant<std::vector<DashboardSnapshot>, Failure> load_snapshots(const std::string& name) {
  auto text = read_input(name);
  if (auto* failure = std::get_if<Failure>(&text)) {
    return *failure;
  }
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(std::get<std::string>(text));
  } catch (const nlohmann::json::parse_error& error) {
    return Failure{describe_parse_error(error)};
  }
  auto snapshots = snapshots_from_json(document);
  if (auto* error = std::get_if<InputError>(&snapshots)) {
    return Failure{describe(*error)};
  }
  return std::move(std::get<std::vector<DashboardSnapshot>>(snapshots));
}

int write_output(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::cerr << "dashboard_cards: cannot write the output: " << error_text(errno) << '\n';
    return kOutputFailed;
  }
  return 0;
}

TimePoint current_time() {
  // The one place that reads the clock.
  return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
}

std::string render(const std::vector<DashboardCard>& cards, OutputFormat format) {
  if (format == OutputFormat::Text) {
    return render_cards_text(cards);
  }
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const DashboardCard& card : cards) {
    array.push_back(card_to_json(card));
  }
  return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

int run(const std::vector<std::string_view>& arguments) {
  const auto parsed = parse_options(arguments);
  if (const auto* message = std::get_if<std::string>(&parsed)) {
    std::cerr << "dashboard_cards: " << *message << "\n"
              << "Try 'dashboard_cards --help'.\n";
    return kBadInput;
  }
  const auto& options = std::get<Options>(parsed);
  if (options.help) {
    return write_output(usage_text());
  }
  if (options.version) {
    return write_output("dashboard_cards " ZEPHRIN_DASHBOARD_VERSION "\n");
  }

  const TimePoint now = options.now.value_or(current_time());
  std::vector<DashboardSnapshot> snapshots;
  if (options.sample) {
    snapshots = sample_snapshots(now);
  } else {
    auto loaded = load_snapshots(*options.input);
    if (const auto* failure = std::get_if<Failure>(&loaded)) {
      const std::string shown = *options.input == "-" ? "standard input" : *options.input;
      std::cerr << shown << ": " << failure->message << '\n';
      return kBadInput;
    }
    snapshots = std::move(std::get<std::vector<DashboardSnapshot>>(loaded));
  }

  const std::vector<DashboardCard> cards = project_snapshots(snapshots, options.store, now);
  const OutputFormat format = options.format.value_or(
      ::isatty(STDOUT_FILENO) != 0 ? OutputFormat::Text : OutputFormat::Json);
  return write_output(render(cards, format));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    // Only running out of memory can get here.
    std::cerr << "dashboard_cards: " << error.what() << '\n';
    return kOutputFailed;
  }
}
