// dashboard_cards: shows what the dashboard will show for snapshot files.
// The options, the environment and the C library's error texts are used on
// the main thread alone, before the second thread starts or after it ends.
//
// The input is read whole, then checked and counted in a first pass that
// keeps no snapshot: of a sorted run, it keeps only each card's place in
// the input and what its order needs. Only when all of the input is good
// does a second pass project each snapshot and write its card, in the
// input's order or read again from its place in the sorted order, on a
// second thread while the main one reads on. So bad input leaves the
// output untouched, and memory stays near the input's own size, sorted or
// not. With --since, the earlier run's cards are read before the input,
// keeping a few facts of each, and both passes look each card's earlier
// one up by id. Every way the program ends is a row of kExitStatuses, with
// a line of its own.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line/command_line.hpp"
#include "command_line/duplicate_ids.hpp"
#include "command_line/earlier_run_warnings.hpp"
#include "command_line/options.hpp"
#include "command_line/output_file.hpp"
#include "command_line/run_plan.hpp"
#include "command_line/usage_text.hpp"
#include "common/platform.hpp"
#include "common/shown_text.hpp"
#include "common/system_zone.hpp"
#include "common/tool_error.hpp"
#include "dashboard/projection.hpp"
#include "input/avatar_image.hpp"
#include "input/earlier_card_members.hpp"
#include "input/earlier_cards_reader.hpp"
#include "input/forward_input.hpp"
#include "input/input_bytes.hpp"
#include "input/ndjson_stream.hpp"
#include "input/sample.hpp"
#include "input/snapshot_fields.hpp"
#include "input/snapshot_reader.hpp"
#include "input/snapshot_relay.hpp"
#include "input/unknown_fields.hpp"
#include "view/admin_link_store.hpp"
#include "view/card_view.hpp"
#include "view/earlier_cards.hpp"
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

int write_text(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) {
    return report(output_error(std::nullopt, errno, false));
  }
  return static_cast<int>(ExitStatus::Success);
}

TimePoint current_time() {
  // The one place that reads the clock.
  return to_time_point(std::chrono::system_clock::now());
}

// The environment variable `name`, if set.
std::optional<std::string> environment_variable(const std::string& name) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs here
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// What the text view needs to know of the stream it is written to.
OutputFacts output_facts(std::FILE* stream) {
  return {.is_terminal = is_terminal(stream),
          .terminal_width = terminal_width(stream),
          .error_terminal_width = terminal_width(stderr),
          .controlling_terminal_width = &controlling_terminal_width,
          .no_colour = environment_variable("NO_COLOR"),
          .columns = environment_variable("COLUMNS"),
          .terminal_type = environment_variable("TERM"),
          .terminal_type_expected = terminals_name_their_type()};
}

// The snapshots of a run: walked in the input's order, each with its
// place (an offset into the input, or an index), and fetched again one at
// a time by that place.
struct SnapshotSource {
  std::function<Failure(const PlacedSnapshotSink&, const ReadPolicy&)> each;
  std::function<const DashboardSnapshot&(std::size_t place)> at;
};

// How the passes after the first read the input: they skip, without a
// word, the snapshots the first one skipped and named.
ReadPolicy later_pass_policy(const Options& options) {
  return {.on_skipped = [](const ToolError& /*skipped*/) {},
          .fields = {.refuse_unknown = options.strict}};
}

// The earlier run of --since: its cards, kept compactly, and its text when
// the gone cards are written as it wrote them (plan.gone_cards_written).
struct EarlierRun {
  EarlierCards cards;
  std::optional<ForwardInput> text;
};

const EarlierCards* cards_of(const EarlierRun* earlier) {
  return earlier != nullptr ? &earlier->cards : nullptr;
}

// Writes the earlier cards gone after this run's, in the earlier run's
// order, each read again from the earlier text; only when that was kept.
void write_gone_cards(CardWriter& writer, const EarlierRun* earlier) {
  if (earlier == nullptr || !earlier->text) {
    return;
  }
  const std::string_view text = earlier->text->text().view();
  earlier->cards.for_each_gone([&](const GoneCard& card) {
    writer.write_gone(card, earlier_card_members(text, card.begin));
  });
}

// What the first pass says once the input is read, besides the cards.
struct FirstPassNotes {
  std::vector<DuplicateIds::Found> duplicates;
  std::vector<std::string> unknown_fields;  // warning lines
};

// Where the cards go: standard output, or an OutputFile that replaces
// --output's FILE once the output is whole.
struct Output {
  std::unique_ptr<OutputFile> file;
  std::FILE* stream = stdout;
};

// The output of the run, or why FILE cannot be opened.
Result<Output> open_output(const Options& options) {
  Output output;
  if (options.output) {
    auto file = OutputFile::create(*options.output);
    if (auto* error = std::get_if<ToolError>(&file)) {
      return std::move(*error);
    }
    output.file = std::move(std::get<std::unique_ptr<OutputFile>>(file));
    output.stream = output.file->stream();
  }
  return output;
}

// Ends the output once every card is written (`written` is false when a
// write failed already): the writer's last bytes, then the file that
// replaces --output's FILE.
Failure finish_output(CardWriter& writer, Output& output, const Options& options,
                      bool written = true) {
  if (!written || !writer.finish()) {
    const bool kept = !output.file || output.file->replaces_whole();
    return output_error(options.output, errno, kept);
  }
  return output.file ? output.file->commit() : std::nullopt;
}

WriterSettings writer_settings(const Options& options, const RunPlan& plan,
                               const CardCounts& counts, std::FILE* stream,
                               const EarlierCards* earlier) {
  return {.format = plan.format,
          .counts = counts,
          .attention_first = plan.attention_first,
          .text = text_style(options, plan, output_facts(stream)),
          .zone = plan.view.zone,
          .links_left_out = plan.links_left_out,
          .earlier = earlier};
}

// With --since, once every card was matched: the earlier cards' name and
// how many of them are gone.
void count_gone(CardCounts& counts, const RunPlan& plan, const EarlierCards* earlier) {
  if (earlier != nullptr) {
    counts.since = true;
    counts.earlier = plan.earlier_name;
    counts.gone = earlier->gone_count();
  }
}

// Projects `snapshot`, whose facts are `facts`, and writes its card.
void write_card(CardWriter& writer, const Options& options, const RunPlan& plan,
                const DashboardSnapshot& snapshot, const CardFacts& facts) {
  DashboardCard card = project_snapshot(snapshot, options.store, plan.now);
  if (!plan.view.show_links) {
    card.shopify_customer_url.reset();
    card.shopify_order_url.reset();
  }
  const CardView view = make_card_view(std::move(card), facts, plan.view);
  // The page embeds the avatar image, read here so that the writer reads no file.
  const bool image = plan.embed_avatars && view.card.avatar_path.has_value();
  writer.write(view, image ? read_avatar_image(*view.card.avatar_path) : std::nullopt);
}

// The warnings on standard error after the cards, unless the plan leaves
// them out, and the run's exit status.
int finish_run(const RunPlan& plan, const CardCounts& counts, const FirstPassNotes& notes,
               const EarlierCards* earlier) {
  const auto status =
      static_cast<int>(counts.skipped == 0 ? ExitStatus::Success : ExitStatus::Skipped);
  if (!plan.warnings) {
    return status;
  }
  if (!plan.null_links_note.empty() && counts.shown != 0) {
    std::cerr << plan.null_links_note << '\n';
  }
  for (const std::string& line : notes.unknown_fields) {
    std::cerr << line << '\n';
  }
  if (!notes.duplicates.empty()) {
    std::cerr << duplicate_ids_warning(notes.duplicates) << '\n';
  }
  if (earlier != nullptr) {
    static_assert(kCardChanges.at(0).change == CardChange::New);
    const std::size_t new_cards = counts.changes.at(0);
    for (const std::string& line : earlier_run_warnings({.name = plan.earlier_name,
                                   .repeated = earlier->repeated_ids(),
                                   .cards = counts.cards,
                                   .found = counts.cards - new_cards})) {
      std::cerr << line << '\n';
    }
  }
  return status;
}

// Projects each snapshot that --only keeps and writes its card, to
// standard output or through an OutputFile, in `placed`'s order, or in the
// input's when the run is not sorted.
int write_cards(const Options& options, const RunPlan& plan, const CardCounts& counts,
                const SnapshotSource& snapshots, const std::vector<PlacedCard>& placed,
                const std::string& source, const FirstPassNotes& notes, const EarlierRun* earlier) {
  auto opened = open_output(options);
  if (const auto* error = std::get_if<ToolError>(&opened)) {
    return report(*error);
  }
  auto& output = std::get<Output>(opened);
  CardWriter writer(output.stream,
                    writer_settings(options, plan, counts, output.stream, cards_of(earlier)));
  std::size_t index = 0;
  // The cards are made and written on a thread of their own while this one
  // reads on: the relay keeps their order.
  SnapshotRelay relay([&](const DashboardSnapshot& snapshot) {
    CardFacts facts = card_facts(snapshot, index++, plan.now);
    if (earlier != nullptr) {
      add_changes(facts, snapshot, earlier->cards.find(snapshot.id));
    }
    if (options.only.keeps(facts, snapshot.tracking_status)) {
      write_card(writer, options, plan, snapshot, facts);
    }
  });
  Failure reread;
  if (plan.order == CardOrder::Input) {
    reread = snapshots.each(
        [&relay](const DashboardSnapshot& snapshot, std::size_t /*place*/) { relay(snapshot); },
        later_pass_policy(options));
  } else {
    for (const PlacedCard& card : placed) {
      relay(snapshots.at(card.place));
    }
  }
  relay.finish();
  if (reread) {
    // The first pass accepted these very bytes; this cannot happen.
    ToolError fault = *reread;
    fault.source = source;
    fault.status = ExitStatus::InternalError;
    return report(fault);
  }
  write_gone_cards(writer, earlier);
  if (auto error = finish_output(writer, output, options)) {
    return report(*error);
  }
  return finish_run(plan, counts, notes, cards_of(earlier));
}

// Writes each card as soon as the line of NDJSON that ends it has arrived,
// in one pass under --keep-going, for input that arrives over time: the
// page and sorted runs, which need all of it first, never come here. Input
// that turns out to be an array comes back, as read so far, for the two
// passes. Ids given twice are not looked for: that takes a second look.
std::variant<int, NotNdjson> stream_cards(const Options& options, const RunPlan& plan,
                                          std::FILE* input, const std::string& source,
                                          EarlierRun* earlier) {
  std::optional<Output> output;
  std::optional<CardWriter> writer;
  CardCounts counts{.now = plan.now};
  UnknownFields unknown;
  bool written = true;
  const ReadPolicy policy{.on_skipped =
                              [&](const ToolError& skipped) {
                                ToolError shown = skipped;
                                shown.source = source;
                                std::cerr << describe(shown) << '\n';
                                ++counts.skipped;
                              },
                          .fields = {.refuse_unknown = options.strict, .unknown = &unknown}};
  // Opens the output and its writer; the error when it cannot.
  const auto open_writer = [&]() -> Failure {
    auto opened = open_output(options);
    if (auto* error = std::get_if<ToolError>(&opened)) {
      return std::move(*error);
    }
    output = std::move(std::get<Output>(opened));
    writer.emplace(output->stream,
                   writer_settings(options, plan, counts, output->stream, cards_of(earlier)));
    return std::nullopt;
  };
  // The output is opened with the first card, once the input is known to
  // be NDJSON; when it cannot be, the reading stops.
  struct CannotOpenOutput {
    ToolError error;
  };
  StreamEnd end;
  try {
    end = stream_ndjson(
        input,
        [&](const DashboardSnapshot& snapshot, std::size_t /*place*/) {
          if (!writer) {
            if (auto error = open_writer()) {
              throw CannotOpenOutput{std::move(*error)};
            }
          }
          CardFacts facts = card_facts(snapshot, counts.cards, plan.now);
          if (earlier != nullptr) {
            add_changes(facts, snapshot, earlier->cards.match(snapshot.id));
          }
          const bool shown = options.only.keeps(facts, snapshot.tracking_status);
          count_card(counts, facts, shown);
          if (shown) {
            write_card(*writer, options, plan, snapshot, facts);
          }
        },
        policy, [&] { written = written && (!writer || writer->flush_now()); });
  } catch (const CannotOpenOutput& cannot) {
    return report(cannot.error);
  }
  if (auto* not_ndjson = std::get_if<NotNdjson>(&end)) {
    return std::move(*not_ndjson);
  }
  if (auto& error = std::get<Failure>(end)) {
    error->source = source;
    return report(*error);
  }
  if (!writer) {
    if (auto error = open_writer()) {
      return report(*error);
    }
  }
  count_gone(counts, plan, cards_of(earlier));
  writer->set_counts(counts);
  write_gone_cards(*writer, earlier);
  if (auto error = finish_output(*writer, *output, options, written)) {
    return report(*error);
  }
  return finish_run(plan, counts,
                    {.duplicates = {}, .unknown_fields = unknown_field_warnings(source, unknown)},
                    cards_of(earlier));
}

// The refusal of the first snapshot the first pass would refuse, when
// --keep-going does not skip it: one line, which also says how many others
// would be, when the rest of the input could be read.
ToolError refusal_of_skipped(ToolError first, std::size_t skipped, bool read_through) {
  if (read_through) {
    const std::size_t others = skipped - 1;
    first.message += others == 0
                         ? "; --keep-going skips it"
                         : "; " + std::to_string(others) +
                               (others == 1 ? " other snapshot would" : " other snapshots would") +
                               " be refused too; --keep-going skips them";
  }
  return first;
}

// Checks and counts every snapshot in a first pass that keeps only what a
// sorted run's order needs of each card, and a hash of its id, then makes
// and writes the cards, and says which ids more than one snapshot gives.
// `source` names the input in messages. With --since, `earlier` holds the
// earlier run's cards: the first pass meets each card's earlier one and
// counts the changes, and the cards it never meets are gone.
int project(const Options& options, const RunPlan& plan, const SnapshotSource& snapshots,
            const std::string& source, EarlierRun* earlier) {
  CardCounts counts{.now = plan.now};
  std::vector<PlacedCard> placed;
  DuplicateIds ids;
  UnknownFields unknown;
  Failure first_skipped;
  // The first pass reads on past a snapshot it would refuse, to name each
  // one under --keep-going, or else to count them for the refusal.
  const ReadPolicy policy{.on_skipped =
                              [&](const ToolError& skipped) {
                                if (options.keep_going) {
                                  ToolError shown = skipped;
                                  shown.source = source;
                                  std::cerr << describe(shown) << '\n';
                                } else if (!first_skipped) {
                                  first_skipped = skipped;
                                }
                                ++counts.skipped;
                              },
                          .fields = {.refuse_unknown = options.strict, .unknown = &unknown}};
  auto error = snapshots.each(
      [&](const DashboardSnapshot& snapshot, std::size_t place) {
        ids.note(snapshot.id);
        CardFacts facts = card_facts(snapshot, counts.cards, plan.now);
        if (earlier != nullptr) {
          add_changes(facts, snapshot, earlier->cards.match(snapshot.id));
        }
        const bool shown = options.only.keeps(facts, snapshot.tracking_status);
        count_card(counts, facts, shown);
        if (shown && plan.order != CardOrder::Input) {
          placed.push_back({.key = order_key(plan.order, facts), .place = place});
        }
      },
      policy);
  if (first_skipped) {
    error = refusal_of_skipped(*first_skipped, counts.skipped, !error);
  }
  if (error) {
    error->source = source;
    return report(*error);
  }
  sort_placed_cards(placed);
  count_gone(counts, plan, cards_of(earlier));
  if (ids.suspected()) {
    // Rare: a look over the input again names the ids given twice.
    static_cast<void>(snapshots.each([&ids](const DashboardSnapshot& snapshot,
                                            std::size_t /*place*/) { ids.confirm(snapshot.id); },
                                     later_pass_policy(options)));
  }
  return write_cards(
      options, plan, counts, snapshots, placed, source,
      {.duplicates = ids.found(), .unknown_fields = unknown_field_warnings(source, unknown)},
      earlier);
}

// The cards of the earlier run named `name`, kept compactly; its text is
// let go as it is read, and all of it before the input is read. A card
// that does not name its attention reasons (one of 0.1.0) has them judged
// from its fields. When this run has a store, cards whose admin links name
// another are refused: the ids of two stores are not the same orders. With
// `keep_text`, the text is kept whole in memory for reading the gone cards
// again once the output is open: a mapped file that shrank then would end
// the run with the output's temporary file left behind.
Result<EarlierRun> read_earlier(const std::string& name, const std::string& source,
                                std::string_view store, bool keep_text) {
  auto opened = ForwardInput::open(name, kCardNoun, keep_text);
  if (auto* error = std::get_if<ToolError>(&opened)) {
    error->source = source;
    return *error;
  }
  auto& input = std::get<ForwardInput>(opened);
  EarlierRun earlier;
  struct OtherStore {
    std::string store;
  };
  Failure error;
  try {
    error = read_earlier_cards(input.text(), [&](const EarlierCardFields& card) {
      for (const std::string_view link : {card.customer_url, card.order_url}) {
        const auto named = store.empty() ? std::nullopt : store_of_admin_link(link);
        if (named && *named != store) {
          throw OtherStore{std::string(*named)};
        }
      }
      earlier.cards.add(card.id, card.customer_name, card.status, card.stale,
                        card.has_attention
                            ? reasons_named(card.attention)
                            : reasons_judged(card.status, card.stale, card.readiness),
                        card.begin);
      input.release_before(card.begin);
    });
  } catch (const OtherStore& other) {
    error = ToolError{.message = "its cards' admin links name the store " +
                                 quoted_excerpt(other.store) + ", and this run's store is " +
                                 quoted_excerpt(store) +
                                 "; compare with an earlier run of the same store"};
  }
  if (error) {
    error->source = source;
    return *error;
  }
  earlier.cards.index();
  if (keep_text) {
    earlier.text.emplace(std::move(input));
  }
  return earlier;
}

int run(const std::vector<std::string>& arguments) {
  const auto parsed = parse_options(arguments, environment_variable(std::string(kStoreVariable)));
  if (const auto* error = std::get_if<ToolError>(&parsed)) {
    return report(*error);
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
  const auto planned =
      plan_run(options, {.clock = current_time(),
                         .stdout_is_terminal = is_terminal(stdout),
                         .zone_variable = environment_variable(std::string(kZoneVariable)),
                         .system_zone = &SystemZone::local});
  if (const auto* error = std::get_if<ToolError>(&planned)) {
    return report(*error);
  }
  const auto& plan = std::get<RunPlan>(planned);
  if (options.output && !options.sample) {
    if (auto refused = refuse_output_onto_input(*options.output, options.input.value_or("-"))) {
      return report(*refused);
    }
  }
  std::optional<EarlierRun> earlier;
  if (options.since) {
    auto read =
        read_earlier(*options.since, plan.earlier_name, options.store, plan.gone_cards_written);
    if (auto* error = std::get_if<ToolError>(&read)) {
      return report(*error);
    }
    earlier.emplace(std::move(std::get<EarlierRun>(read)));
  }
  EarlierRun* const compared = earlier ? &*earlier : nullptr;

  if (options.sample) {
    const std::vector<DashboardSnapshot> snapshots = sample_snapshots(plan.now);
    const SnapshotSource sample{
        .each =
            [&](const PlacedSnapshotSink& deliver, const ReadPolicy& /*policy*/) {
              for (std::size_t index = 0; index < snapshots.size(); ++index) {
                deliver(snapshots[index], index);
              }
              return Failure();
            },
        .at = [&](std::size_t index) -> const DashboardSnapshot& { return snapshots[index]; }};
    return project(options, plan, sample, "the sample", compared);
  }

  if (!options.input && is_terminal(stdin)) {
    return report(ExitStatus::BadInput,
                  "no input: name a snapshot file, - for standard input, or --sample");
  }
  const std::string name = options.input.value_or("-");
  const std::string source = name == "-" ? "standard input" : name;
  Result<InputBytes> input = ToolError{};
  if (plan.cards_as_lines_arrive && name == "-" && !is_regular_file(stdin)) {
    auto streamed = stream_cards(options, plan, stdin, source, compared);
    if (const int* status = std::get_if<int>(&streamed)) {
      return *status;
    }
    input = InputBytes::read_all(stdin, kSnapshotNoun, std::get<NotNdjson>(streamed).head);
  } else {
    input = read_input(name);
  }
  if (auto* error = std::get_if<ToolError>(&input)) {
    error->source = source;
    return report(*error);
  }
  const PaddedText text = std::get<InputBytes>(input).text();
  SnapshotRereader rereader(text, {.refuse_unknown = options.strict});
  const SnapshotSource snapshots{
      .each =
          [text](const PlacedSnapshotSink& deliver, const ReadPolicy& policy) {
            return read_placed_snapshots(text, deliver, policy);
          },
      .at = [&rereader](std::size_t offset) -> const DashboardSnapshot& {
        return rereader.read(offset);
      }};
  return project(options, plan, snapshots, source, compared);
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
