// Where a run's cards go: standard output, or an OutputFile that replaces
// --output's FILE once the output is whole, and the writer that lays the
// cards out on it. Opened and ended here alone, whichever road the run
// takes. On the main thread (OutputFile's signal handlers); the writer
// may be handed to another thread in between.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "command_line/options.hpp"
#include "command_line/output_file.hpp"
#include "command_line/run_plan.hpp"
#include "common/tool_error.hpp"
#include "view/card_selection.hpp"
#include "view/earlier_cards.hpp"
#include "writers/card_writer.hpp"

namespace app::dashboard::tools {

class CardOutput {
 public:
  // The output of the run and its writer, whose summaries start from
  // `counts`; or why --output's FILE cannot be opened. `earlier` is null
  // without --since, and outlives the output.
  static Result<std::unique_ptr<CardOutput>> open(const Options& options, const RunPlan& plan,
                                                  const CardCounts& counts,
                                                  const EarlierCards* earlier);

  CardOutput(const CardOutput&) = delete;
  CardOutput& operator=(const CardOutput&) = delete;
  ~CardOutput() = default;  // an output not finished is discarded

  CardWriter& writer() { return *writer_; }

  // Ends the output once every card is written (`written` is false when a
  // write failed already): the writer's last bytes, then the file that
  // replaces --output's FILE.
  Failure finish(bool written = true);

 private:
  CardOutput(std::optional<std::string> name, std::unique_ptr<OutputFile> file);

  std::optional<std::string> name_;  // --output's FILE, if given
  std::unique_ptr<OutputFile> file_;
  std::FILE* stream_ = stdout;
  std::optional<CardWriter> writer_;
};

}  // namespace app::dashboard::tools
