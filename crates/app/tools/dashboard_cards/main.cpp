// dashboard_cards: shows what the dashboard will show for snapshot files.
// It runs on one thread, so the C library's error texts are safe to use.
//
// The input is read whole, then checked in a first pass that keeps no
// snapshot; only when all of it is good does a second pass project each
// snapshot and write its card at once. So bad input leaves standard output
// empty, and memory stays near the input's own size.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "card_writer.hpp"
#include "dashboard/projection.hpp"
#include "input_bytes.hpp"
#include "options.hpp"
#include "platform.hpp"
#include "sample.hpp"
#include "snapshot_reader.hpp"
#include "tool_error.hpp"

namespace {

using namespace app::dashboard;
using namespace app::dashboard::tools;

constexpr std::string_view kProgram = "dashboard_cards";

int report(const ToolError& error) {
  std::cerr << describe(error) << '\n';
  return static_cast<int>(error.status);
}

int output_failed() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread
  const std::string reason = std::strerror(errno);
  return report({.status = ExitStatus::OutputFailed,
                 .source = std::string(kProgram),
                 .message = "cannot write the output: " + reason});
}

int write_text(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) {
    return output_failed();
  }
  return static_cast<int>(ExitStatus::Success);
}

TimePoint current_time() {
  // The one place that reads the clock.
  return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
}

void count(CardsSummary& summary, const DashboardSnapshot& snapshot) {
  ++summary.cards;
  summary.stale += is_stale(snapshot.updated_at, summary.now) ? 1U : 0U;
  summary.missing_partial_data += snapshot.partial ? 1U : 0U;
}

using SnapshotSink = std::function<void(DashboardSnapshot&&)>;
// Hands every snapshot to the sink in order, or stops at the first problem.
using SnapshotSource = std::function<std::optional<ToolError>(const SnapshotSink&)>;

// Projects each snapshot of `each_snapshot` and writes its card at once.
int write_cards(const Options& options, const CardsSummary& summary,
                const SnapshotSource& each_snapshot) {
  const OutputFormat format =
      options.format.value_or(is_terminal(stdout) ? OutputFormat::Text : OutputFormat::Json);
  CardWriter writer(stdout, format, summary);
  const auto error = each_snapshot([&](DashboardSnapshot&& snapshot) {
    writer.write(project_snapshot(snapshot, options.store, summary.now));
  });
  if (error) {
    // The first pass accepted these very bytes; this cannot happen.
    return report(*error);
  }
  return writer.finish() ? static_cast<int>(ExitStatus::Success) : output_failed();
}

int run(const std::vector<std::string>& arguments) {
  const auto parsed = parse_options(arguments);
  if (const auto* message = std::get_if<std::string>(&parsed)) {
    return report(
        {.source = std::string(kProgram), .message = *message + "; see dashboard_cards --help"});
  }
  const auto& options = std::get<Options>(parsed);
  if (options.help) {
    return write_text(usage_text());
  }
  if (options.version) {
    return write_text("dashboard_cards " ZEPHRIN_DASHBOARD_VERSION "\n");
  }

  CardsSummary summary{.now = options.now.value_or(current_time())};
  if (options.sample) {
    std::vector<DashboardSnapshot> snapshots = sample_snapshots(summary.now);
    for (const DashboardSnapshot& snapshot : snapshots) {
      count(summary, snapshot);
    }
    return write_cards(options, summary, [&](const SnapshotSink& deliver) {
      for (DashboardSnapshot& snapshot : snapshots) {
        deliver(std::move(snapshot));
      }
      return std::optional<ToolError>();
    });
  }

  if (!options.input && is_terminal(stdin)) {
    return report({.source = std::string(kProgram),
                   .message = "no input: name a snapshot file, - for standard input, "
                              "or --sample"});
  }
  const std::string name = options.input.value_or("-");
  const std::string source = name == "-" ? "standard input" : name;
  auto input = read_input(name);
  if (auto* error = std::get_if<ToolError>(&input)) {
    error->source = source;
    return report(*error);
  }
  const std::string_view text = std::get<InputBytes>(input).view();

  if (auto error =
          read_snapshots(text, [&](DashboardSnapshot&& snapshot) { count(summary, snapshot); })) {
    error->source = source;
    return report(*error);
  }
  return write_cards(options, summary, [&](const SnapshotSink& deliver) {
    auto error = read_snapshots(text, deliver);
    if (error) {
      error->source = source;
    }
    return error;
  });
}

}  // namespace

int main(int argc, char** argv) {
  try {
    prepare_standard_streams();
    return run(command_line_arguments(argc, argv));
  } catch (const std::exception& error) {
    // Only running out of memory can get here.
    std::cerr << kProgram << ": " << error.what() << '\n';
    return static_cast<int>(ExitStatus::OutputFailed);
  }
}
