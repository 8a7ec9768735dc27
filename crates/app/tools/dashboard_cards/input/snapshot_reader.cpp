/*
 * Reads a whole input held in memory, either as one array or as objects in a row, and reads single
 * snapshots again later. read_placed_snapshots turns away empty and foreign input, then the first
 * byte that is not blank picks the reader; both fill one snapshot through the same callback.
 * SnapshotRereader takes a place handed out by that first reading and parses just the object
 * there.
 */
#include "input/snapshot_reader.hpp"

#include <simdjson.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "input/array_reader.hpp"
#include "input/array_windows.hpp"
#include "input/field_table_reader.hpp"
#include "input/json_diagnosis.hpp"
#include "input/ndjson_reader.hpp"
#include "input/reader_refusal.hpp"

namespace app::dashboard::tools {

namespace od = simdjson::ondemand;

// PaddedText promises kReadPadding bytes; the parser may use up to its own padding, so ours must
// not be smaller.
static_assert(kReadPadding >= simdjson::SIMDJSON_PADDING);

Failure refuse_start(std::string_view head, RecordNoun noun) {
  if (const std::string_view encoding = wide_encoding(head); !encoding.empty()) {
    return ToolError{.message = "the file is " + std::string(encoding) + "; save it as UTF-8"};
  }
  const std::size_t first =
      head.find_first_not_of(" \t\n\r", head.starts_with("\xef\xbb\xbf") ? 3 : 0);
  if (first == std::string_view::npos || head[first] == '[' || head[first] == '{') {
    return std::nullopt;
  }
  return ToolError{.message = "expected a JSON array of " + std::string(noun.many) + ", or one " +
                              std::string(noun.one) + " per line (NDJSON)" +
                              (noun.hint.empty() ? "" : "; " + std::string(noun.hint))};
}

Failure read_placed_snapshots(PaddedText padded, const PlacedSnapshotSink& on_snapshot,
                              const ReadPolicy& policy) {
  const std::string_view json_text = padded.view();
  if (std::all_of(json_text.begin(), json_text.end(), is_blank)) {
    return ToolError{.message = "empty input"};
  }
  if (auto refused = refuse_start(json_text)) {
    return refused;
  }
  const std::size_t first = json_text.find_first_not_of(
      " \t\n\r", json_text.starts_with("\xef\xbb\xbf") ? 3 : 0);  // after a byte-order mark
  // Reached by a byte-order mark with only white space after it, which refuse_start lets through.
  if (first == std::string_view::npos) {
    return ToolError{.message = "empty input"};
  }
  // One snapshot serves all objects, so on_snapshot must copy what it keeps past its call.
  DashboardSnapshot snapshot;
  const JsonObjectSink read_object = [&](od::value& object, std::size_t begin) {
    read_snapshot_object(object, begin, snapshot, policy.fields);
    on_snapshot(snapshot, begin);
  };
  return json_text[first] == '[' ? read_array(padded, first, read_object, policy)
                                 : read_ndjson(padded, first, read_object, policy);
}

Failure read_snapshots(PaddedText json_text, const SnapshotSink& on_snapshot) {
  return read_placed_snapshots(
      json_text, [&on_snapshot](const DashboardSnapshot& snapshot, std::size_t /*begin*/) {
        on_snapshot(snapshot);
      });
}

struct SnapshotRereader::Parts {
  od::parser parser;
  DashboardSnapshot snapshot;
};

SnapshotRereader::SnapshotRereader(PaddedText json_text, FieldPolicy fields)
    : text_(json_text), fields_(fields), parts_(std::make_unique<Parts>()) {}

// Defined here, where Parts is complete, as the unique_ptr needs to delete it.
SnapshotRereader::~SnapshotRereader() = default;

// The reference holds until the next read, which overwrites the snapshot, or the end of the
// rereader. A failure is a logic_error, since begin must be a place the first reading gave, in
// text unchanged since.
const DashboardSnapshot& SnapshotRereader::read(std::size_t begin) {
  const std::size_t end = object_end(text_, begin);
  const std::string_view text = text_.view();
  if (begin >= text.size() || text[begin] != '{' || end == std::string_view::npos) {
    throw std::logic_error("no snapshot where the first reading placed one");
  }
  // In a text of 100 bytes, an object from 40 to 70 is parsed as 30 bytes with 100 + 64 - 40 = 124
  // readable.
  try {
    // The bytes after the object, and the padding after the text, are the
    // parser's room to read past its end.
    od::document document = checked(parts_->parser.iterate(text.data() + begin, end - begin,
                                                           text.size() + kReadPadding - begin));
    od::value value = checked(document.get_value());
    read_snapshot_object(value, begin, parts_->snapshot,
                         {.refuse_unknown = fields_.refuse_unknown});
  } catch (const Refusal& refusal) {
    throw std::logic_error("a snapshot the first reading accepted is refused: " + refusal.field +
                           " " + refusal.message);
  }
  return parts_->snapshot;
}

}  // namespace app::dashboard::tools
