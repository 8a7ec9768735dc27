#include "input/ndjson_reader.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "input/array_windows.hpp"
#include "input/json_diagnosis.hpp"
#include "input/line_counter.hpp"
#include "input/reader_refusal.hpp"

namespace app::dashboard::tools {

namespace od = simdjson::ondemand;

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Thrown past the batch's stream after a line that is not well-formed
// JSON was skipped: the reading starts again at `next`.
struct SkippedLine {
  std::size_t next = 0;
};

// Where the line after the one holding `offset` starts: the end of the
// text when there is none.
std::size_t next_line(std::string_view text, std::size_t offset) {
  const std::size_t newline = text.find('\n', offset);
  return newline == kNone ? text.size() : newline + 1;
}

// Where the line holding `offset` starts.
std::size_t line_start(std::string_view text, std::size_t offset) {
  return offset == 0 ? 0 : text.rfind('\n', offset - 1) + 1;
}

// Where the snapshot that holds the line starting at `line` starts: at the
// nearest line from `line` back to `earliest` that starts with "{", as a
// snapshot does; `earliest` when none does.
std::size_t snapshot_holding(std::string_view text, std::size_t line, std::size_t earliest) {
  while (line > earliest && text[line] != '{') {
    line = line_start(text, line - 1);
  }
  return std::max(line, earliest);
}

}  // namespace

bool is_cut_short(std::string_view text, std::size_t start) {
  if (start >= text.size() || text[start] != '{') {
    return false;
  }
  std::size_t depth = 0;
  bool in_string = false;
  std::size_t i = start;
  for (; i < text.size() && text[i] != '\n'; ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
        ++i;  // whatever the escape, the next byte does not end the string
        continue;
      }
      in_string = c != '"';
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  if (i == text.size()) {
    return false;
  }
  if (in_string) {
    return true;
  }
  const std::size_t next = text.find_first_not_of(" \t\n\r", i);
  return depth != 0 && next != kNone && text[next] == '{' && text[next - 1] == '\n';
}

ToolError cut_short_refusal(std::size_t line) {
  return {.snapshot_line = line, .message = "not valid JSON: the line ends inside an object"};
}

namespace {

// After a line that is not well-formed JSON, batches stay small: the
// reading may start again more than once.
constexpr std::size_t kBatchAfterSkip = kWindowSize / 16;

// Whether the parser found a string left open or holding a control
// character: it finds those over a whole batch before it reads any of it.
bool is_string_error(simdjson::error_code error) {
  return error == simdjson::UNCLOSED_STRING || error == simdjson::UNESCAPED_CHARS;
}

class NdjsonReader {
 public:
  NdjsonReader(PaddedText padded, const JsonObjectSink& sink, const ReadPolicy& policy)
      : text_(padded.view()), sink_(sink), policy_(policy), lines_(text_) {}

  Failure read(std::size_t first);

 private:
  // A line the reading must skip once it has read the lines before it: a
  // bad string or a byte that is not UTF-8 spoils any batch that holds it.
  struct LineAhead {
    ToolError refusal;
    std::size_t start = 0;      // of the line
    std::size_t after = 0;      // where the reading goes on
    std::size_t old_limit = 0;  // where the batches stopped before
  };

  // The refusal of the snapshot at `start`, named by its line, for a
  // problem found at `at` (kNone: not known). Located within the lines
  // from the snapshot's own up to `at`'s, so that its cost follows the
  // snapshot, not the input.
  ToolError refusal_of(const Refusal& refusal, std::size_t at, std::size_t start);

  // For a stage of the parser that failed over a whole batch at
  // `snapshot_start`: the line ahead that it failed for, when that line
  // can be skipped alone; none when the input is refused.
  std::optional<LineAhead> line_ahead(const Refusal& refusal, std::size_t snapshot_start);

  void skip(const ToolError& refusal) { policy_.on_skipped(refusal); }

  std::string_view text_;
  const JsonObjectSink& sink_;
  const ReadPolicy& policy_;
  LineCounter lines_;
  od::parser parser_;
};

ToolError NdjsonReader::refusal_of(const Refusal& refusal, std::size_t at, std::size_t start) {
  if (is_cut_short(text_, start)) {
    return cut_short_refusal(lines_.line_of(start));
  }
  const std::size_t from = line_start(text_, start);
  // Without a place, the snapshot's text runs at most to the next line
  // that starts another snapshot.
  const std::size_t next_snapshot = text_.find("\n{", start);
  const std::size_t to = at != kNone              ? next_line(text_, std::max(at, start))
                         : next_snapshot == kNone ? text_.size()
                                                  : next_snapshot + 1;
  const std::string_view lines = text_.substr(from, to - from);
  ToolError error =
      located(lines, refusal, at == kNone ? lines.size() : std::min(at, to) - from, start - from);
  if (error.line) {
    *error.line += lines_.line_of(from) - 1;
  }
  error.snapshot_line = lines_.line_of(start);
  return error;
}

std::optional<NdjsonReader::LineAhead> NdjsonReader::line_ahead(const Refusal& refusal,
                                                                std::size_t snapshot_start) {
  std::size_t bad = text_.size();
  if (refusal.json_error == simdjson::UTF8_ERROR) {
    bad = snapshot_start + first_invalid_utf8(text_.substr(snapshot_start));
  } else if (is_string_error(refusal.json_error)) {
    bad = first_bad_string(text_, snapshot_start);
  }
  if (bad >= text_.size()) {
    return std::nullopt;
  }
  // The line is the snapshot's, which may have begun on a line before it;
  // the newline that ends the line may be the bad byte.
  const std::size_t start = snapshot_holding(text_, line_start(text_, bad), snapshot_start);
  const std::size_t after = next_line(text_, bad);
  if (refusal.json_error == simdjson::UTF8_ERROR) {
    // Up to the end of the bad byte's line, its newline left out.
    const std::size_t end = after > bad && text_[after - 1] == '\n' ? after - 1 : after;
    ToolError error = not_utf8(text_.substr(start, end - start));
    error.snapshot_line = lines_.line_of(start);
    *error.line += *error.snapshot_line - 1;
    return LineAhead{.refusal = std::move(error), .start = start, .after = after};
  }
  return LineAhead{.refusal = refusal_of(refusal, bad, start), .start = start, .after = after};
}

Failure NdjsonReader::read(std::size_t first) {
  std::size_t start = first;
  std::size_t batch = kWindowSize;
  // Where the batches stop: before a line that spoils any batch holding it,
  // until the lines before it are read.
  std::size_t limit = text_.size();
  std::vector<LineAhead> ahead;  // those lines, the nearest last
  for (;;) {
    if (start >= limit ||
        text_.substr(start, limit - start).find_first_not_of(" \t\n\r") == kNone) {
      if (ahead.empty()) {
        return std::nullopt;
      }
      skip(ahead.back().refusal);
      start = ahead.back().after;
      limit = ahead.back().old_limit;
      ahead.pop_back();
      batch = kBatchAfterSkip;
      continue;
    }
    const std::string_view rest = text_.substr(start, limit - start);
    std::size_t snapshot_start = start;
    try {
      // No larger than the rest: the parser sets aside memory for a batch.
      od::document_stream stream =
          checked(parser_.iterate_many(rest.data(), rest.size(), std::min(batch, rest.size() + 1)));
      for (auto it = stream.begin(); it != stream.end(); ++it) {
        // Past the blanks before it: the first snapshot of a batch may be
        // placed where the batch starts, on a blank line before its "{".
        snapshot_start = text_.find_first_not_of(" \t\n\r", start + it.current_index());
        od::document_reference document = checked(*it);
        try {
          od::value value = checked(document.get_value());
          sink_(value, snapshot_start);
        } catch (Refusal& refusal) {
          if (policy_.on_skipped && is_string_error(refusal.json_error)) {
            throw;  // the bad string may lie lines ahead
          }
          // A problem inside this line's snapshot: the line says which.
          const char* at = nullptr;
          const bool placed = refusal.json_error != simdjson::SUCCESS &&
                              document.current_location().get(at) == simdjson::SUCCESS;
          const bool cut_short = is_cut_short(text_, snapshot_start);
          ToolError error =
              refusal_of(refusal, placed ? static_cast<std::size_t>(at - text_.data()) : kNone,
                         snapshot_start);
          if (!policy_.on_skipped) {
            throw ToolError(std::move(error));
          }
          // Where the parser stopped in a line cut short depends on the
          // lines after it, so such a line is named by its number alone.
          error.id = cut_short ? std::string() : refusal.id;
          skip(error);
          if (refusal.json_error == simdjson::SUCCESS && !cut_short) {
            continue;  // well formed: the parser passes over the rest of it
          }
          throw SkippedLine{next_line(text_, snapshot_start)};
        }
      }
      if (stream.truncated_bytes() != 0) {
        // The input ends inside the snapshot after the last one read: the
        // problem is that snapshot's, not the one read before it.
        snapshot_start =
            text_.find_first_not_of(" \t\n\r", start + rest.size() - stream.truncated_bytes());
        throw Refusal{{}, {}, simdjson::INCOMPLETE_ARRAY_OR_OBJECT};
      }
      start = limit;
    } catch (Refusal& refusal) {
      if (refusal.json_error == simdjson::CAPACITY && batch < rest.size()) {
        if (snapshot_start == start && batch >= kLargestRecord) {
          // Longer than any snapshot may be: refused before it is parsed,
          // unless its first line was cut short before a long one.
          ToolError error = is_cut_short(text_, snapshot_start)
                                ? cut_short_refusal(lines_.line_of(snapshot_start))
                                : ToolError{.snapshot_line = lines_.line_of(snapshot_start),
                                            .message = std::string(kRecordTooLarge)};
          if (!policy_.on_skipped) {
            return error;
          }
          skip(error);
          start = next_line(text_, snapshot_start);
          batch = kBatchAfterSkip;
          continue;
        }
        // A snapshot longer than the batch: read on from it with room for it.
        start = snapshot_start;
        batch = std::min(batch * 2, kLargestRecord);
        continue;
      }
      if (!policy_.on_skipped) {
        return located(text_, refusal, text_.size(), snapshot_start);
      }
      if (refusal.json_error == simdjson::UTF8_ERROR || is_string_error(refusal.json_error)) {
        auto line = line_ahead(refusal, snapshot_start);
        if (!line || line->start >= limit) {
          return located(text_, refusal, text_.size(), snapshot_start);
        }
        if (line->start > snapshot_start) {
          // Read up to that line first.
          line->old_limit = limit;
          limit = line->start;
          start = snapshot_start;
          ahead.push_back(std::move(*line));
          continue;
        }
        skip(line->refusal);
        start = line->after;
        batch = kBatchAfterSkip;
        continue;
      }
      skip(refusal_of(
          refusal,
          refusal.json_error == simdjson::INCOMPLETE_ARRAY_OR_OBJECT ? text_.size() : kNone,
          snapshot_start));
      start = next_line(text_, snapshot_start);
      batch = kBatchAfterSkip;
    } catch (const SkippedLine& skipped) {
      start = skipped.next;
      batch = kBatchAfterSkip;
    } catch (ToolError& error) {
      return std::move(error);
    }
  }
}

}  // namespace

Failure read_ndjson(PaddedText padded, std::size_t first, const JsonObjectSink& sink,
                    const ReadPolicy& policy) {
  return NdjsonReader(padded, sink, policy).read(first);
}

}  // namespace app::dashboard::tools
