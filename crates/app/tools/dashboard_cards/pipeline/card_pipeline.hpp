// The one road of a run's data, from the input to the output:
//
//   read -> judge -> select -> order -> project -> write
//
// Each snapshot of the input (a file, standard input or the sample) is
// read, then judged by card_step.hpp's one step, which also projects it
// when its card is written. A run whose cards arrive as lines of NDJSON
// writes each card as its line is in, in one pass. Any other run reads all
// of its input first, then checks and counts it in a first pass that keeps
// no snapshot: of a sorted run, only each card's place in the input and
// what its order needs (the order stage, which holds the cards that a
// sorted run or the page needs whole before writing). Only when all of the
// input is good does a second pass project each kept snapshot and write its
// card, in the input's order or read again from its place in the sorted
// order, on a second thread while the main one reads on. So bad input
// leaves the output untouched, and memory stays near the input's own size,
// sorted or not. With --since, the earlier run's cards are read before the
// input, keeping a few facts of each, and both passes look each card's
// earlier one up by id.
//
// What the run says on standard error as it goes (the snapshots it skips,
// and the progress line of a long run on a terminal, progress_meter.hpp)
// and after the cards (warnings) is written here; its refusal comes back.
// Called once, on the main thread.
#pragma once

#include "command_line/options.hpp"
#include "command_line/run_plan.hpp"
#include "common/exit_status.hpp"
#include "common/tool_error.hpp"

namespace app::dashboard::tools {

// Carries out `plan`: the run's exit status when it wrote its cards
// (Success, or Skipped when --keep-going skipped snapshots), else the
// error that stopped it.
Result<ExitStatus> run_pipeline(const Options& options, const RunPlan& plan);

}  // namespace app::dashboard::tools
