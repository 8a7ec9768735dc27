// dashboard_cards: shows what the dashboard will show for snapshot files.
// The options, the environment and the C library's error texts are used on
// the main thread alone, before the second thread starts or after it ends.
//
// The input is read whole, then checked in a first pass that keeps no
// snapshot; only when all of it is good does a second pass project each
// snapshot and write its card, on a second thread while the main one
// reads on. So bad input leaves the output
// untouched, and memory stays near the input's own size. Every way the
// program ends is a row of kExitStatuses, with a line of its own.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line/command_line.hpp"
#include "command_line/options.hpp"
#include "command_line/output_file.hpp"
#include "common/platform.hpp"
#include "common/shown_text.hpp"
#include "common/tool_error.hpp"
#include "dashboard/projection.hpp"
#include "input/avatar_image.hpp"
#include "input/input_bytes.hpp"
#include "input/sample.hpp"
#include "input/snapshot_fields.hpp"
#include "input/snapshot_reader.hpp"
#include "input/snapshot_relay.hpp"
#include "view/card_view.hpp"
#include "writers/card_writer.hpp"

namespace {

using namespace app::dashboard;
using namespace app::dashboard::tools;

int report(const ToolError& error) {
  std::cerr << describe(error) << '\n';
  return static_cast<int>(error.status);
}

int report(ExitStatus status, const std::string& message) {
  return report({.status = status, .source = std::string(kProgramName), .message = message});
}

// The output could not be written, to `file` when one is named.
int output_failed(const std::optional<std::string>& file) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs here
  const std::string reason = std::strerror(errno);
  if (file) {
    return report(ExitStatus::OutputFailed,
                  "cannot write " + shown_text(*file) + ": " + reason + "; it is left as it was");
  }
  return report(ExitStatus::OutputFailed, "cannot write the output: " + reason);
}

int write_text(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) {
    return output_failed(std::nullopt);
  }
  return static_cast<int>(ExitStatus::Success);
}

TimePoint current_time() {
  // The one place that reads the clock.
  return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
}

std::optional<std::string> store_from_environment() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs here
  const char* value = std::getenv(std::string(kStoreVariable).c_str());
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Whether the text view on `stream` is coloured: on a terminal, unless
// NO_COLOR is set to anything but an empty text, when the choice is auto.
bool colour_wanted(ColourChoice choice, std::FILE* stream) {
  switch (choice) {
    case ColourChoice::Always:
      return true;
    case ColourChoice::Never:
      return false;
    case ColourChoice::Auto:
      break;
  }
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs here
  const char* no_colour = std::getenv("NO_COLOR");
  return is_terminal(stream) && (no_colour == nullptr || *no_colour == '\0');
}

// The columns the text view on `stream` may take: COLUMNS when it holds a
// number, else the terminal's width, else no limit.
std::size_t text_width(std::FILE* stream) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs here
  const char* columns = std::getenv("COLUMNS");
  if (columns != nullptr) {
    std::size_t width = 0;
    const std::string_view text(columns);
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (problem == std::errc() && end == text.data() + text.size() && width != 0) {
      return width;
    }
  }
  return terminal_width(stream).value_or(0);
}

void count(CardCounts& counts, const Options& options, const DashboardSnapshot& snapshot) {
  const CardFacts facts = card_facts(snapshot, counts.cards, counts.now);
  count_card(counts, facts, options.only.keeps(facts));
}

// Hands every snapshot to the sink in order, or stops at the first problem.
using SnapshotSource = std::function<std::optional<ToolError>(const SnapshotSink&)>;

// Projects each snapshot of `each_snapshot` that --only keeps and writes
// its card, to standard output or through an OutputFile: at once in the
// input's order, else after the last one, sorted.
int write_cards(const Options& options, const CardCounts& counts,
                const SnapshotSource& each_snapshot) {
  const bool admin_links = !options.store.empty();
  std::unique_ptr<OutputFile> file;
  std::FILE* stream = stdout;
  if (options.output) {
    file = OutputFile::create(*options.output);
    if (!file) {
      return output_failed(options.output);
    }
    stream = file->stream();
  }
  const OutputFormat format =
      options.format.value_or(is_terminal(stdout) ? OutputFormat::Text : OutputFormat::Json);
  const CardOrder order =
      options.sort.value_or(format == OutputFormat::Html ? CardOrder::Attention : CardOrder::Input);
  WriterSettings settings{
      .format = format,
      .counts = counts,
      .attention_first = order == CardOrder::Attention,
      .text = {.colour = format == OutputFormat::Text && colour_wanted(options.colour, stream),
               .width = format == OutputFormat::Text ? text_width(stream) : 0}};
  if (!admin_links) {
    // A link without a store leads nowhere: the tool leaves them out.
    settings.links_left_out = "admin links left out: no store given; name it with --store or " +
                              std::string(kStoreVariable);
  }
  const ViewSettings view_settings{.now = counts.now, .show_links = admin_links};

  CardWriter writer(stream, settings);
  const auto write = [&](const CardView& view) {
    // The page embeds the avatar image, read here so that the writer reads no file.
    const bool image = format == OutputFormat::Html && view.card.avatar_path.has_value();
    writer.write(view, image ? read_avatar_image(*view.card.avatar_path) : std::nullopt);
  };
  std::vector<CardView> held;
  std::size_t index = 0;
  // The cards are made and written on a thread of their own while this one
  // reads on: the relay keeps their order.
  SnapshotRelay relay([&](const DashboardSnapshot& snapshot) {
    const CardFacts facts = card_facts(snapshot, index++, counts.now);
    if (!options.only.keeps(facts)) {
      return;
    }
    DashboardCard card = project_snapshot(snapshot, options.store, counts.now);
    if (!admin_links) {
      card.shopify_customer_url.reset();
      card.shopify_order_url.reset();
    }
    CardView view = make_card_view(std::move(card), facts, view_settings);
    if (order == CardOrder::Input) {
      write(view);
    } else {
      held.push_back(std::move(view));
    }
  });
  const auto error =
      each_snapshot([&relay](const DashboardSnapshot& snapshot) { relay(snapshot); });
  relay.finish();
  if (error) {
    // The first pass accepted these very bytes; this cannot happen.
    ToolError fault = *error;
    fault.status = ExitStatus::InternalError;
    return report(fault);
  }
  std::ranges::sort(held, [order](const CardView& a, const CardView& b) {
    return comes_before(order, a.facts, b.facts);
  });
  for (const CardView& view : held) {
    write(view);
  }
  if (!writer.finish() || (file && !file->commit())) {
    return output_failed(options.output);
  }
  const bool null_links = format == OutputFormat::Json || format == OutputFormat::Ndjson;
  if (!admin_links && null_links && counts.shown != 0) {
    std::cerr << kProgramName << ": shopify_customer_url and shopify_order_url are null: no "
              << "store given; name it with --store or " << kStoreVariable << '\n';
  }
  return static_cast<int>(ExitStatus::Success);
}

int run(const std::vector<std::string>& arguments) {
  const auto parsed = parse_options(arguments, store_from_environment());
  if (const auto* message = std::get_if<std::string>(&parsed)) {
    return report(ExitStatus::BadInput,
                  *message + "; see " + std::string(kProgramName) + " --help");
  }
  const auto& options = std::get<Options>(parsed);
  if (options.help) {
    return write_text(usage_text());
  }
  if (options.fields) {
    return write_text(field_list_text());
  }
  if (options.version) {
    return write_text(std::string(kProgramName) + " " ZEPHRIN_DASHBOARD_VERSION "\n");
  }

  CardCounts counts{.now = options.now.value_or(current_time())};
  if (options.sample) {
    std::vector<DashboardSnapshot> snapshots = sample_snapshots(counts.now);
    for (const DashboardSnapshot& snapshot : snapshots) {
      count(counts, options, snapshot);
    }
    return write_cards(options, counts, [&](const SnapshotSink& deliver) {
      for (const DashboardSnapshot& snapshot : snapshots) {
        deliver(snapshot);
      }
      return std::optional<ToolError>();
    });
  }

  if (!options.input && is_terminal(stdin)) {
    return report(ExitStatus::BadInput,
                  "no input: name a snapshot file, - for standard input, or --sample");
  }
  const std::string name = options.input.value_or("-");
  const std::string source = name == "-" ? "standard input" : name;
  auto input = read_input(name);
  if (auto* error = std::get_if<ToolError>(&input)) {
    error->source = source;
    return report(*error);
  }
  const std::string_view text = std::get<InputBytes>(input).view();

  if (auto error = read_snapshots(
          text, [&](const DashboardSnapshot& snapshot) { count(counts, options, snapshot); })) {
    error->source = source;
    return report(*error);
  }
  return write_cards(options, counts, [&](const SnapshotSink& deliver) {
    auto error = read_snapshots(text, deliver);
    if (error) {
      error->source = source;
    }
    return error;
  });
}

}  // namespace

int main(int argc, char** argv) {
  // An exception unwinds run(), whose OutputFile then removes its
  // temporary file.
  try {
    prepare_standard_streams();
    return run(command_line_arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    std::cerr << kProgramName << ": out of memory\n";
    return static_cast<int>(ExitStatus::OutOfMemory);
  } catch (const std::exception& error) {
    std::cerr << kProgramName << ": internal error: " << error.what() << '\n';
    return static_cast<int>(ExitStatus::InternalError);
  } catch (...) {
    std::cerr << kProgramName << ": internal error: an unknown exception\n";
    return static_cast<int>(ExitStatus::InternalError);
  }
}
