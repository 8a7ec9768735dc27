#include "input/ndjson_reader.hpp"

#include <algorithm>
#include <utility>

#include "input/array_windows.hpp"
#include "input/field_table_reader.hpp"
#include "input/json_diagnosis.hpp"
#include "input/reader_refusal.hpp"

namespace app::dashboard::tools {

namespace od = simdjson::ondemand;

namespace {

// Thrown past the batch's stream after a line that is not well-formed
// JSON was skipped: the reading starts again at `next`.
struct SkippedLine {
  std::size_t next = 0;
};

// The problem with the snapshot that starts at `snapshot_start`, named by
// its line.
ToolError snapshot_refusal(std::string_view text, const Refusal& refusal, std::size_t at,
                           std::size_t snapshot_start) {
  ToolError error = located(text, refusal, at, snapshot_start);
  ToolError line;
  locate(line, text, snapshot_start);
  error.snapshot_line = line.line;
  return error;
}

// Where the line after the one holding `offset` starts: the end of the
// text when there is none.
std::size_t next_line(std::string_view text, std::size_t offset) {
  const std::size_t newline = text.find('\n', offset);
  return newline == std::string_view::npos ? text.size() : newline + 1;
}

// After a line that is not well-formed JSON, batches stay small: the
// reading may start again more than once.
constexpr std::size_t kBatchAfterSkip = kWindowSize / 16;

}  // namespace

std::optional<ToolError> read_ndjson(std::string_view text, std::size_t first,
                                     const PlacedSnapshotSink& sink, const ReadPolicy& policy) {
  od::parser parser;
  DashboardSnapshot snapshot;
  std::size_t start = first;
  std::size_t batch = kWindowSize;
  for (;;) {
    if (text.find_first_not_of(" \t\n\r", start) == std::string_view::npos) {
      return std::nullopt;  // only white space after the last line skipped
    }
    const std::string_view rest = text.substr(start);
    std::size_t snapshot_start = start;
    try {
      // No larger than the rest: the parser sets aside memory for a batch.
      od::document_stream stream =
          checked(parser.iterate_many(rest.data(), rest.size(), std::min(batch, rest.size() + 1)));
      for (auto it = stream.begin(); it != stream.end(); ++it) {
        snapshot_start = start + it.current_index();
        od::document_reference document = checked(*it);
        try {
          od::value value = checked(document.get_value());
          read_snapshot_object(value, snapshot, policy.fields);
        } catch (Refusal& refusal) {
          // A problem inside this line's snapshot: the line says which.
          const char* at = nullptr;
          const bool placed = refusal.json_error != simdjson::SUCCESS &&
                              document.current_location().get(at) == simdjson::SUCCESS;
          ToolError error = snapshot_refusal(
              text, refusal, placed ? static_cast<std::size_t>(at - text.data()) : text.size(),
              snapshot_start);
          if (!policy.on_skipped) {
            throw ToolError(std::move(error));
          }
          policy.on_skipped(error);
          if (refusal.json_error == simdjson::SUCCESS) {
            continue;  // well formed: the parser passes over the rest of it
          }
          throw SkippedLine{next_line(text, snapshot_start)};
        }
        sink(snapshot, snapshot_start);
      }
      if (stream.truncated_bytes() != 0) {
        throw Refusal{{}, {}, simdjson::INCOMPLETE_ARRAY_OR_OBJECT};
      }
      return std::nullopt;
    } catch (Refusal& refusal) {
      if (refusal.json_error == simdjson::CAPACITY && batch < rest.size()) {
        // A snapshot longer than the batch: read on from it with room for it.
        start = snapshot_start;
        batch *= 2;
        continue;
      }
      if (!policy.on_skipped || refusal.json_error == simdjson::UTF8_ERROR) {
        return located(text, refusal, text.size(), snapshot_start);
      }
      policy.on_skipped(snapshot_refusal(text, refusal, text.size(), snapshot_start));
      start = next_line(text, snapshot_start);
      batch = kBatchAfterSkip;
    } catch (const SkippedLine& skipped) {
      start = skipped.next;
      batch = kBatchAfterSkip;
    } catch (ToolError& error) {
      return std::move(error);
    }
  }
}

}  // namespace app::dashboard::tools
