#include "pipeline/card_pipeline.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "command_line/duplicate_ids.hpp"
#include "command_line/earlier_run_warnings.hpp"
#include "command_line/output_file.hpp"
#include "common/progress_meter.hpp"
#include "common/shown_text.hpp"
#include "history/run_history.hpp"
#include "input/input_bytes.hpp"
#include "input/ndjson_stream.hpp"
#include "input/snapshot_reader.hpp"
#include "input/unknown_fields.hpp"
#include "pipeline/card_output.hpp"
#include "pipeline/card_step.hpp"
#include "pipeline/earlier_run.hpp"
#include "pipeline/sample.hpp"
#include "pipeline/snapshot_relay.hpp"
#include "view/card_selection.hpp"

namespace app::dashboard::tools {

namespace {

// The snapshots of a run read whole: walked in the input's order, each
// with its place (an offset into the input, or an index), and fetched
// again one at a time by that place.
struct SnapshotSource {
  std::function<Failure(const PlacedSnapshotSink&, const ReadPolicy&)> each;
  std::function<const DashboardSnapshot&(std::size_t place)> at;
  std::optional<std::uint64_t> bytes{};  // of a file, whose places are offsets into it
};

// What a pass does with each snapshot after judging it.
struct Pass {
  bool counts = false;  // counts every card, meeting its earlier one
  bool places = false;  // keeps the place of each card shown, for the order
  bool writes = false;  // projects and writes each card shown
};
constexpr Pass kStreamedPass{.counts = true, .writes = true};
constexpr Pass kWritingPass{.writes = true};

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

// One run's state as its stages pass the cards on. The writing pass of a
// run read whole steps on the relay's thread, touching only the output,
// its own count and the progress line while the main thread reads;
// everything else is the main thread's.
class CardRun {
 public:
  // `started` is when the run began, from which its progress line waits a
  // second.
  CardRun(const Options& options, const RunPlan& plan, EarlierRun* earlier,
          std::chrono::steady_clock::time_point started, RunRecorder* recorder)
      : options_(options), plan_(plan), earlier_(earlier), recorder_(recorder) {
    if (plan.progress) {
      progress_.emplace([] { return std::chrono::steady_clock::now(); },
                        [](std::string_view text) {
                          // A line that cannot be written costs the run nothing.
                          static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
                        },
                        started, plan.progress_width, &note_progress_line);
    }
  }

  // Writes each card as soon as the line of NDJSON that ends it has
  // arrived, in one pass under --keep-going, for input that arrives over
  // time. Input that turns out to be an array comes back, as read so far
  // (`ndjson` false), for the two passes, with nothing written. Ids given
  // twice are not looked for: that takes a second look.
  Result<StreamEnd> stream(std::FILE* input);

  // Checks and counts every snapshot in a first pass, then writes the
  // cards in a second, and says which ids more than one snapshot gives.
  Result<ExitStatus> two_passes(const SnapshotSource& snapshots);

  ExitStatus status() const {
    return counts_.skipped == 0 ? ExitStatus::Success : ExitStatus::Skipped;
  }

 private:
  EarlierCards* earlier_cards() const { return earlier_ != nullptr ? &earlier_->cards : nullptr; }

  // The step of one snapshot in `pass`; `place` is where it stands in the
  // input. True when its card is shown.
  bool step(const DashboardSnapshot& snapshot, std::size_t place, Pass pass);

  // The progress line of a stage, when the plan shows one; of a stage that
  // writes cards only when they go elsewhere than its terminal.
  ProgressMeter* progress(bool writing) {
    return progress_ && (!writing || plan_.progress_while_writing) ? &*progress_ : nullptr;
  }

  // How the pass that counts reads: it reads on past a snapshot it would
  // refuse, to name each one under --keep-going, or else to keep the first
  // for the refusal and count the others.
  ReadPolicy counting_policy();
  // How the passes after it read: they skip, without a word, the
  // snapshots the first one skipped and named (refused names' suggestions
  // taken from the first pass, not worked out again).
  ReadPolicy later_pass_policy();

  Failure open_output();
  // With --since, once every card was matched: the earlier cards' name and
  // how many of them are gone.
  void count_gone();
  // The last stage: the gone cards, the output's end, the warnings.
  Result<ExitStatus> finish(bool written = true);
  void write_warnings() const;
  // Under --keep-going, when it skipped any: "FILE: N of M snapshots skipped".
  void write_skipped_count() const;

  const Options& options_;
  const RunPlan& plan_;
  EarlierRun* earlier_;
  RunRecorder* recorder_;  // with --history
  CardCounts counts_{.now = plan_.now};
  std::vector<PlacedCard> placed_;  // the order stage's, of a sorted run
  DuplicateIdFinder ids_;
  std::vector<RepeatedId> duplicates_;
  UnknownFields unknown_;
  Failure first_skipped_;
  std::unique_ptr<CardOutput> output_;
  std::size_t written_ = 0;  // cards the writing pass took, which count its index
  std::optional<ProgressMeter> progress_;
};

bool CardRun::step(const DashboardSnapshot& snapshot, std::size_t place, Pass pass) {
  const std::size_t index = pass.counts ? counts_.cards : written_++;
  const JudgedCard judged = judge_card(snapshot, index, plan_, options_.only, earlier_cards(),
                                       pass.counts ? EarlierLookup::Meet : EarlierLookup::Find);
  if (pass.counts) {
    count_card(counts_, judged.facts, judged.shown);
    if (recorder_ != nullptr) {
      recorder_->note(snapshot, judged.facts);
    }
  }
  if (!judged.shown) {
    return false;
  }
  if (pass.places) {
    placed_.push_back({.key = order_key(plan_.order, judged.facts), .place = place});
  }
  if (pass.writes) {
    const ProjectedCard card = project_card(snapshot, judged.facts, plan_);
    output_->writer().write(card.view, card.avatar_png);
  }
  return true;
}

ReadPolicy CardRun::counting_policy() {
  return {.on_skipped =
              [this](const ToolError& skipped) {
                if (options_.keep_going) {
                  if (progress_) {
                    progress_->clear();
                  }
                  ToolError shown = skipped;
                  shown.source = plan_.source;
                  std::cerr << describe(shown) << '\n';
                } else if (!first_skipped_) {
                  // A refusal names the snapshot by its place alone.
                  first_skipped_ = skipped;
                  first_skipped_->id.clear();
                }
                ++counts_.skipped;
                // A skipped order is not gone: its state is not known.
                if (earlier_ != nullptr && !skipped.id.empty()) {
                  earlier_->cards.match(skipped.id);
                }
                if (recorder_ != nullptr) {
                  recorder_->note_skipped(skipped);
                }
              },
          .fields = {.refuse_unknown = options_.strict, .unknown = &unknown_}};
}

ReadPolicy CardRun::later_pass_policy() {
  // Without --strict the members passed over were tallied once already.
  return {.on_skipped = [](const ToolError& /*skipped*/) {},
          .fields = {.refuse_unknown = options_.strict,
                     .unknown = options_.strict ? &unknown_ : nullptr}};
}

Failure CardRun::open_output() {
  auto opened = CardOutput::open(options_, plan_, counts_, earlier_cards());
  if (auto* error = std::get_if<ToolError>(&opened)) {
    return std::move(*error);
  }
  output_ = std::move(std::get<std::unique_ptr<CardOutput>>(opened));
  return std::nullopt;
}

Result<StreamEnd> CardRun::stream(std::FILE* input) {
  bool written = true;
  // The output is opened with the first card, once the input is known to
  // be NDJSON; when it cannot be, the reading stops.
  Failure cannot_open;
  // The cards go out as they are read: a progress line only when not into
  // its terminal.
  ProgressMeter* const streaming = progress(true);
  if (streaming != nullptr) {
    streaming->begin("snapshots read", std::nullopt);
  }
  auto end = stream_ndjson(
      input,
      [&](const DashboardSnapshot& snapshot, std::size_t place) -> Failure {
        if (!output_) {
          cannot_open = open_output();
          if (cannot_open) {
            return cannot_open;
          }
        }
        step(snapshot, place, kStreamedPass);
        if (streaming != nullptr) {
          streaming->advance(counts_.cards);
        }
        return std::nullopt;
      },
      counting_policy(), [&] { written = written && (!output_ || output_->writer().flush_now()); });
  if (streaming != nullptr) {
    streaming->clear();
  }
  if (cannot_open) {
    return std::move(*cannot_open);
  }
  if (auto* error = std::get_if<ToolError>(&end)) {
    error->source = plan_.source;
    return std::move(*error);
  }
  if (!std::get<StreamEnd>(end).ndjson) {
    return end;
  }
  if (!output_) {
    if (auto error = open_output()) {
      return std::move(*error);
    }
  }
  auto finished = finish(written);
  if (auto* error = std::get_if<ToolError>(&finished)) {
    return std::move(*error);
  }
  return end;
}

Result<ExitStatus> CardRun::two_passes(const SnapshotSource& snapshots) {
  const Pass counting{.counts = true, .places = plan_.order != CardOrder::Input};
  ProgressMeter* const reading = progress(false);
  if (reading != nullptr) {
    reading->begin("snapshots read", snapshots.bytes);
  }
  auto error = snapshots.each(
      [&](const DashboardSnapshot& snapshot, std::size_t place) {
        ids_.note(snapshot.id);
        step(snapshot, place, counting);
        if (reading != nullptr) {
          reading->advance(place);
        }
      },
      counting_policy());
  if (reading != nullptr) {
    reading->clear();
  }
  if (first_skipped_) {
    error = refusal_of_skipped(*first_skipped_, counts_.skipped, !error);
  }
  if (error) {
    error->source = plan_.source;
    return std::move(*error);
  }
  sort_placed_cards(placed_);
  if (ids_.suspected()) {
    // Rare: a look over the input again names the ids given twice.
    static_cast<void>(snapshots.each([this](const DashboardSnapshot& snapshot,
                                            std::size_t /*place*/) { ids_.confirm(snapshot.id); },
                                     later_pass_policy()));
  }
  duplicates_ = ids_.found();
  count_gone();  // the summaries at the top count them too
  if (auto cannot_open = open_output()) {
    return std::move(*cannot_open);
  }
  ProgressMeter* const writing = progress(true);
  std::uint64_t cards_written = 0;
  if (writing != nullptr) {
    writing->begin("cards written", counts_.shown);
  }
  // The cards are made and written on a thread of their own while this one
  // reads on: the relay keeps their order.
  SnapshotRelay relay([this, writing, &cards_written](const DashboardSnapshot& snapshot) {
    if (step(snapshot, 0, kWritingPass) && writing != nullptr) {
      writing->advance(++cards_written);
    }
  });
  Failure reread;
  if (plan_.order == CardOrder::Input) {
    reread = snapshots.each(
        [&relay](const DashboardSnapshot& snapshot, std::size_t /*place*/) { relay(snapshot); },
        later_pass_policy());
  } else {
    for (const PlacedCard& card : placed_) {
      relay(snapshots.at(card.place));
    }
  }
  relay.finish();
  if (writing != nullptr) {
    writing->clear();
  }
  if (reread) {
    // The first pass accepted these very bytes; this cannot happen.
    ToolError fault = *reread;
    fault.source = plan_.source;
    fault.status = ExitStatus::InternalError;
    return fault;
  }
  return finish();
}

void CardRun::count_gone() {
  if (earlier_ != nullptr) {
    counts_.since = true;
    counts_.earlier = earlier_->name.empty() ? plan_.earlier_name : earlier_->name;
    counts_.gone = earlier_->cards.gone_count();
  }
}

Result<ExitStatus> CardRun::finish(bool written) {
  count_gone();
  output_->writer().set_counts(counts_);
  write_gone_cards(output_->writer(), earlier_);
  if (auto error = output_->finish(written)) {
    return std::move(*error);
  }
  // Recorded only now, with all of the output written.
  if (recorder_ != nullptr) {
    if (auto error = recorder_->commit(plan_.history_keep_days)) {
      return std::move(*error);
    }
  }
  write_warnings();
  write_skipped_count();
  return status();
}

void CardRun::write_skipped_count() const {
  // The run's outcome, as its status 5 is: written under --quiet too.
  if (counts_.skipped == 0) {
    return;
  }
  const std::size_t read = counts_.cards + counts_.skipped;
  std::cerr << shown_text(plan_.source) << ": " << counts_.skipped << " of " << read
            << (read == 1 ? " snapshot" : " snapshots") << " skipped\n";
}

void CardRun::write_warnings() const {
  if (!plan_.warnings) {
    return;
  }
  if (!plan_.null_links_note.empty() && counts_.shown != 0) {
    std::cerr << plan_.null_links_note << '\n';
  }
  for (const std::string& line : unknown_field_warnings(plan_.source, unknown_)) {
    std::cerr << line << '\n';
  }
  if (!duplicates_.empty()) {
    std::cerr << duplicate_ids_warning(duplicates_) << '\n';
  }
  if (earlier_ != nullptr) {
    static_assert(kCardChanges.at(0).change == CardChange::New);
    const std::size_t new_cards = counts_.changes.at(0);
    for (const std::string& line : earlier_run_warnings({.name = counts_.earlier,
                                   .repeated = earlier_->cards.repeated_ids(),
                                   .cards = counts_.cards,
                                   .found = counts_.cards - new_cards})) {
      std::cerr << line << '\n';
    }
  }
}

// The read stage for the sample: its snapshots, by index.
Result<ExitStatus> run_sample(CardRun& run, const RunPlan& plan) {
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
  return run.two_passes(sample);
}

// The read stage for a file or standard input: streamed when the plan
// says so, else read whole and walked by offset.
Result<ExitStatus> run_input(CardRun& run, const Options& options, const RunPlan& plan) {
  Result<InputBytes> input = ToolError{};
  if (plan.cards_as_lines_arrive) {
    auto streamed = run.stream(stdin);
    if (auto* error = std::get_if<ToolError>(&streamed)) {
      return std::move(*error);
    }
    auto& end = std::get<StreamEnd>(streamed);
    if (end.ndjson) {
      return run.status();
    }
    input = InputBytes::read_all(stdin, kSnapshotNoun, std::move(end.head));
  } else {
    input = read_input(plan.input_name);
  }
  if (auto* error = std::get_if<ToolError>(&input)) {
    error->source = plan.source;
    return std::move(*error);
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
      },
      .bytes = plan.input_name == "-" ? std::nullopt : std::optional<std::uint64_t>(text.size())};
  return run.two_passes(snapshots);
}

}  // namespace

Result<ExitStatus> run_pipeline(const Options& options, const RunPlan& plan) {
  const auto started = std::chrono::steady_clock::now();  // for the progress line alone
  if (options.output && plan.input != InputSource::Sample) {
    if (auto refused = refuse_output_onto_input(*options.output, plan.input_name)) {
      return std::move(*refused);
    }
  }
  std::optional<EarlierRun> earlier;
  std::unique_ptr<EarlierRun> history_run;  // --since from the history
  std::shared_ptr<RunRecorder> recorder;    // run_history.hpp says why shared
  if (!plan.history.empty()) {
    auto opened = open_run_history(plan);
    if (auto* error = std::get_if<ToolError>(&opened)) {
      return std::move(*error);
    }
    auto& history = std::get<RunHistory>(opened);
    recorder = std::move(history.recorder);
    history_run = std::move(history.earlier);
  }
  if (options.since && !plan.since_history) {
    auto read =
        read_earlier_run(*options.since, plan.earlier_name, plan.store, plan.gone_cards_written);
    if (auto* error = std::get_if<ToolError>(&read)) {
      return std::move(*error);
    }
    earlier.emplace(std::move(std::get<EarlierRun>(read)));
  }
  CardRun run(options, plan, history_run ? history_run.get() : (earlier ? &*earlier : nullptr),
              started, recorder.get());
  switch (plan.input) {
    case InputSource::Sample:
      return run_sample(run, plan);
    case InputSource::None:
      return missing_input_error();
    case InputSource::File:
    case InputSource::StandardInput:
      break;
  }
  return run_input(run, options, plan);
}

}  // namespace app::dashboard::tools
