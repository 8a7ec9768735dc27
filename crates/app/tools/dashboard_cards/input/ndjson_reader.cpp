#include "input/ndjson_reader.hpp"

#include <algorithm>
#include <utility>

#include "input/array_windows.hpp"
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

// Whether the parser found a string left open or holding a control
// character: it finds those over a whole batch before it reads any of it.
bool is_string_error(simdjson::error_code error) {
  return error == simdjson::UNCLOSED_STRING || error == simdjson::UNESCAPED_CHARS;
}

}  // namespace

Failure read_ndjson(PaddedText padded, std::size_t first, const JsonObjectSink& sink,
                    const ReadPolicy& policy) {
  const std::string_view text = padded.view();
  od::parser parser;
  std::size_t start = first;
  std::size_t batch = kWindowSize;
  // Where the batches stop: before a line whose bad string spoils any batch
  // that holds it, until the lines before it are read.
  std::size_t limit = text.size();
  Failure bad_line;  // that line's refusal, skipped when the reading reaches it
  std::size_t after_bad_line = 0;
  for (;;) {
    if (start >= limit ||
        text.substr(start, limit - start).find_first_not_of(" \t\n\r") == std::string_view::npos) {
      if (!bad_line) {
        return std::nullopt;
      }
      policy.on_skipped(*bad_line);
      bad_line.reset();
      start = after_bad_line;
      limit = text.size();
      continue;
    }
    const std::string_view rest = text.substr(start, limit - start);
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
          sink(value, snapshot_start);
        } catch (Refusal& refusal) {
          if (policy.on_skipped && is_string_error(refusal.json_error)) {
            throw;  // the bad string may lie lines ahead
          }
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
      }
      if (stream.truncated_bytes() != 0) {
        // The input ends inside the snapshot after the last one read: the
        // problem is that snapshot's, not the one read before it.
        snapshot_start = text.find_first_not_of(
            " \t\n\r", start + rest.size() - stream.truncated_bytes());
        throw Refusal{{}, {}, simdjson::INCOMPLETE_ARRAY_OR_OBJECT};
      }
      start = limit;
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
      if (is_string_error(refusal.json_error) && !bad_line) {
        // The bad string may lie lines ahead: read up to its line first.
        const std::size_t bad = first_bad_string(text, snapshot_start);
        // The start of its line; the newline that ends the line may be the bad byte.
        const std::size_t line_start = bad == 0 ? 0 : text.rfind('\n', bad - 1) + 1;
        if (bad < text.size() && line_start > snapshot_start) {
          bad_line = snapshot_refusal(text, refusal, text.size(), line_start);
          after_bad_line = next_line(text, bad);
          limit = line_start;
          start = snapshot_start;
          continue;
        }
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
