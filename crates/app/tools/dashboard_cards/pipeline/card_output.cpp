/*
 * Joins a destination stream to the writer that fills it. open() creates the file if one is named,
 * asks the platform about the resulting stream, and sets up the writer from the answers and the
 * plan. finish() ends the writer before the file is committed, so a failed write never reaches the
 * commit.
 */
#include "pipeline/card_output.hpp"

#include <cerrno>
#include <utility>
#include <variant>

#include "common/platform.hpp"

namespace app::dashboard::tools {

namespace {

// What the text view and CSV need to know of the stream they are written
// to, and whether it is a file --output names.
OutputFacts output_facts(std::FILE* stream, const OutputFile* file) {
  // The terminal questions are put to the stream really written to, so with --output they concern
  // the file and not standard output. The error terminal's width is taken separately from stderr.
  return {.is_terminal = is_terminal(stream),
          .terminal_width = terminal_width(stream),
          .error_terminal_width = terminal_width(stderr),
          .controlling_terminal_width = &controlling_terminal_width,
          .no_colour = environment_variable("NO_COLOR"),
          .columns = environment_variable("COLUMNS"),
          .terminal_type = environment_variable("TERM"),
          .terminal_type_expected = terminals_name_their_type(),
          .is_named_file = file != nullptr && file->replaces_whole()};
}

}  // namespace

CardOutput::CardOutput(std::optional<std::string> name, std::unique_ptr<OutputFile> file)
    : name_(std::move(name)), file_(std::move(file)), stream_(file_ ? file_->stream() : stdout) {}

Result<std::unique_ptr<CardOutput>> CardOutput::open(const Options& options, const RunPlan& plan,
                                                     const CardCounts& counts,
                                                     const EarlierCards* earlier) {
  std::unique_ptr<OutputFile> file;
  if (options.output) {
    // Comes before the writer exists, so a file that cannot be created ends the run's output here
    // with nothing written.
    auto created = OutputFile::create(*options.output);
    if (auto* error = std::get_if<ToolError>(&created)) {
      return std::move(*error);
    }
    file = std::move(std::get<std::unique_ptr<OutputFile>>(created));
  }
  // The constructor is private, so std::make_unique could not call it. From here the object owns
  // the file, and an exception further down discards both.
  std::unique_ptr<CardOutput> output(new CardOutput(options.output, std::move(file)));
  const OutputFacts facts = output_facts(output->stream_, output->file_.get());
  // The writer is built in place on the stream that output already holds, so writer() and finish()
  // may be used only on an object that open() returned.
  output->writer_.emplace(output->stream_,
                          WriterSettings{.format = plan.format,
                                         .counts = counts,
                                         .attention_first = plan.attention_first,
                                         .text = text_style(options, plan, facts),
                                         .zone = plan.view.zone,
                                         .links_left_out = plan.links_left_out,
                                         .earlier = earlier,
                                         .columns = plan.columns,
                                         .lines = plan.lines,
                                         .csv_escapes_controls = facts.is_terminal,
                                         .byte_order_mark = writes_byte_order_mark(plan, facts)});
  return output;
}

Failure CardOutput::finish(bool written) {
  // After an earlier failed write the writer is not asked to finish, because the output is already
  // lost.
  if (!written || !writer_->finish()) {
    const bool kept = file_ && file_->kept_on_failure();
    return output_error(name_, errno, kept);
  }
  // Standard output has nothing to commit, so success is reported once the writer has finished.
  return file_ ? file_->commit() : std::nullopt;
}

}  // namespace app::dashboard::tools
