#include "input/ndjson_stream.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/platform.hpp"
#include "input/field_table_reader.hpp"
#include "input/ndjson_reader.hpp"

namespace app::dashboard::tools {

namespace {

constexpr std::string_view kBlank = " \t\n\r";
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Where the bytes taken so far can be cut: after the last newline that
// ends whole snapshots, outside any object or text. A text never holds a
// newline in JSON, so a newline ends one left open by a bad line. An object
// may go on over several lines, but one left open when a "{" starts the
// next line was cut short, as the reader judges it: the snapshot starts
// anew at that "{", so that one such line never holds back the lines after
// it. The cut falls after the next line, not before its "{": the reader
// judges a line cut short by the line after it, as it does in a file.
class LineCutter {
 public:
  // Scans the bytes of `text` after those already scanned.
  void scan(std::string_view text) {
    for (; scanned_ < text.size(); ++scanned_) {
      const char c = text[scanned_];
      const bool line_start = at_line_start_;
      at_line_start_ = c == '\n';
      if (c == '{' && line_start && !in_text_ && depth_ > 0) {
        depth_ = 0;  // the line before was cut short
        after_cut_short_ = scanned_;
      }
      if (c == '\n') {
        in_text_ = false;
        escaped_ = false;
        if (depth_ == 0) {
          cut_ = scanned_ + 1;
          after_cut_short_ = 0;
        }
      } else if (escaped_) {
        escaped_ = false;  // the escaped character, a quote or a backslash included
      } else if (in_text_) {
        escaped_ = c == '\\';
        in_text_ = c != '"';
      } else if (c == '"') {
        in_text_ = true;
      } else if (c == '{' || c == '[') {
        ++depth_;
      } else if ((c == '}' || c == ']') && depth_ > 0) {
        --depth_;
      }
    }
  }

  std::size_t cut() const { return cut_; }

  // Where the line after one cut short starts, when no cut has fallen
  // since; 0 when there is none.
  std::size_t after_cut_short() const { return after_cut_short_; }

  // The first `count` bytes were taken away.
  void drop(std::size_t count) {
    scanned_ -= count;
    cut_ -= std::min(cut_, count);
    after_cut_short_ -= std::min(after_cut_short_, count);
  }

 private:
  std::size_t scanned_ = 0;
  std::size_t cut_ = 0;
  std::size_t after_cut_short_ = 0;
  std::size_t depth_ = 0;
  bool in_text_ = false;
  bool escaped_ = false;
  bool at_line_start_ = false;  // the byte scanned last was a newline
};

// The sink's problem, carried past the reader's own handling of errors.
struct SinkStopped {
  ToolError error;
};

class StreamReader {
 public:
  StreamReader(const StreamSink& sink, const ReadPolicy& policy) : sink_(sink), policy_(policy) {}

  // Reads whole lines, which start at `offset` in the input and after
  // `lines` newlines.
  Failure read_lines(std::string_view lines, std::size_t offset);

  // The number of the next line to be read.
  std::size_t next_line() const { return lines_ + 1; }

  // The next line was passed over unread.
  void pass_line() { ++lines_; }

  // `lines`, whose snapshot at `first` is a line cut short, go unread: it
  // is refused as the reader refuses one.
  void skip_lines(std::string_view lines, std::size_t first,
                  const std::function<void(const ToolError&)>& on_skipped) {
    const auto before = lines.begin() + static_cast<std::ptrdiff_t>(first);
    on_skipped(cut_short_refusal(
        lines_ + 1 + static_cast<std::size_t>(std::count(lines.begin(), before, '\n'))));
    lines_ += static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
  }

 private:
  // Reads `part`, which starts after `lines_before` newlines.
  Failure read_part(std::string_view part, std::size_t offset, std::size_t lines_before);

  const StreamSink& sink_;
  const ReadPolicy& policy_;
  DashboardSnapshot snapshot_;  // kept from one to the next, for its storage
  std::size_t lines_ = 0;       // newlines before the lines being read
};

Failure StreamReader::read_part(std::string_view part, std::size_t offset,
                                std::size_t lines_before) {
  const std::size_t skip = offset == 0 && part.starts_with(kByteOrderMark) ? 3 : 0;
  const std::size_t first = part.find_first_not_of(kBlank, skip);
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  const PaddedCopy padded(part);
  // Lines and places as in the whole input.
  ReadPolicy policy{.on_skipped =
                        [&](ToolError skipped) {
                          for (auto* line : {&skipped.line, &skipped.snapshot_line}) {
                            if (*line) {
                              **line += lines_before;
                            }
                          }
                          policy_.on_skipped(skipped);
                        },
                    .fields = policy_.fields};
  return read_ndjson(
      padded.text(), first,
      [&](simdjson::ondemand::value& object, std::size_t place) {
        read_snapshot_object(object, offset + place, snapshot_, policy_.fields);
        if (auto problem = sink_(snapshot_, offset + place)) {
          throw SinkStopped{std::move(*problem)};
        }
      },
      policy);
}

Failure StreamReader::read_lines(std::string_view lines, std::size_t offset) {
  // A line that is not UTF-8 among them is skipped by the reader, as in a file.
  if (auto error = read_part(lines, offset, lines_)) {
    return error;
  }
  lines_ += static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
  return std::nullopt;
}

}  // namespace

Result<StreamEnd> stream_ndjson(std::FILE* stream, const StreamSink& sink, const ReadPolicy& policy,
                                const std::function<void()>& after_lines) {
  StreamReader reader(sink, policy);
  LineCutter cutter;
  std::string taken;       // bytes not read yet
  std::size_t offset = 0;  // of `taken` in the input
  bool decided = false;    // the first byte that is not white space was "{"
  bool passing = false;    // over the rest of a line too long to read
  std::array<char, 1 << 16> block{};
  for (;;) {
    const std::ptrdiff_t count = read_some(stream, block.data(), block.size());
    if (count < 0) {
      // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any other thread starts
      return ToolError{.message = std::string("cannot read: ") + std::strerror(errno)};
    }
    const bool end = count == 0;
    std::string_view arrived(block.data(), static_cast<std::size_t>(count));
    if (passing) {
      const std::size_t newline = arrived.find('\n');
      const std::size_t passed = newline == std::string_view::npos ? arrived.size() : newline + 1;
      offset += passed;
      arrived.remove_prefix(passed);
      passing = newline == std::string_view::npos;
      if (!passing) {
        reader.pass_line();
      }
    }
    taken.append(arrived);
    if (!decided) {
      const std::size_t skip = taken.starts_with(kByteOrderMark) ? 3 : 0;
      const std::size_t first = taken.find_first_not_of(kBlank, skip);
      if (first == std::string::npos && !end) {
        continue;
      }
      if (first == std::string::npos || taken[first] != '{') {
        return StreamEnd{.ndjson = false, .head = std::move(taken)};
      }
      decided = true;
    }
    cutter.scan(taken);
    // Reads the first `cut` bytes taken, whole lines, and lets them go.
    const auto read_taken = [&](std::size_t cut) -> Failure {
      Failure error;
      try {
        error = reader.read_lines(std::string_view(taken).substr(0, cut), offset);
      } catch (SinkStopped& stopped) {
        return std::move(stopped.error);
      }
      if (error) {
        return error;
      }
      taken.erase(0, cut);
      cutter.drop(cut);
      offset += cut;
      after_lines();
      return std::nullopt;
    };
    if (!end && cutter.cut() == 0 && taken.size() > kLargestRecord) {
      // The snapshot before it, when a line cut short ends it: the line
      // after it is the one too large.
      if (const std::size_t cut_short = cutter.after_cut_short(); cut_short != 0) {
        const std::size_t first = taken.find_first_not_of(kBlank);
        if (is_cut_short(taken, first)) {
          // As the reader judges it with the next line in: refused alone.
          reader.skip_lines(std::string_view(taken).substr(0, cut_short), first, policy.on_skipped);
          taken.erase(0, cut_short);
          cutter.drop(cut_short);
          offset += cut_short;
        } else if (auto error = read_taken(cut_short)) {
          return std::move(*error);
        }
      }
      // A line longer than any snapshot may be: the rest of it is passed
      // over as it arrives, never held.
      ToolError too_large{.snapshot_line = reader.next_line(),
                          .message = std::string(kRecordTooLarge)};
      if (!policy.on_skipped) {
        return too_large;
      }
      policy.on_skipped(too_large);
      offset += taken.size();
      taken.clear();
      cutter = LineCutter();
      passing = true;
      continue;
    }
    const std::size_t cut = end ? taken.size() : cutter.cut();
    if (cut != 0) {
      if (auto error = read_taken(cut)) {
        return std::move(*error);
      }
    }
    if (end) {
      return StreamEnd{};
    }
  }
}

}  // namespace app::dashboard::tools
