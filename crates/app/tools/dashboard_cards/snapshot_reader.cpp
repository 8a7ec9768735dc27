/*
 * Reads snapshots straight from JSON text and hands them over one at a time, without building a
 * document tree. read_snapshots first refuses blank input and wide encodings, then lets the JSON
 * library send its events to a SnapshotHandler. The handler is a state machine: `place_` says how
 * deep the reader is, key() picks the field, value() routes what follows by place, and the end of
 * an object checks for missing fields and delivers the snapshot. Tables of member pointers map
 * names to fields. The first problem is kept in `error` and stops the reading; snapshots delivered
 * before it stay delivered.
 */
#include "snapshot_reader.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "rfc3339.hpp"
#include "shown_text.hpp"

namespace app::dashboard::tools {

namespace {

using json = nlohmann::json;
using S = DashboardSnapshot;

// The snapshot's members, as the input names them.
using SnapshotMember =
    std::variant<Text S::*, OptText S::*, TextList S::*, std::vector<SnapshotEntry> S::*,
                 std::vector<SnapshotNote> S::*, std::optional<TimePoint> S::*, bool S::*>;

// Ties a JSON name to a snapshot member. The type of the member pointer also decides which JSON
// types snapshot_value accepts.
struct SnapshotField {
  std::string_view name;
  SnapshotMember member;
  bool required = false;
};

// The position in this table is the field's bit in `seen_`, a 32-bit mask, so the table may not
// grow past 32 entries. The order matters otherwise only for which missing field is reported
// first.
const std::array<SnapshotField, 23> kSnapshotFields{{
    {"id", &S::id, true},
    {"customer_name", &S::customer_name, true},
    {"contact_handle", &S::contact_handle},
    {"avatar_key", &S::avatar_key},
    {"shopify_customer_id", &S::shopify_customer_id},
    {"shopify_order_id", &S::shopify_order_id},
    {"detail_text_1", &S::detail_text_1},
    {"detail_text_2", &S::detail_text_2},
    {"tracking_status", &S::tracking_status},
    {"tracking_date", &S::tracking_date},
    {"items", &S::items},
    {"entries", &S::entries},
    {"notes", &S::notes},
    {"updated_at", &S::updated_at},
    {"detail_text_3", &S::detail_text_3},
    {"detail_text_4", &S::detail_text_4},
    {"detail_text_5", &S::detail_text_5},
    {"detail_text_6", &S::detail_text_6},
    {"detail_text_7", &S::detail_text_7},
    {"detail_list_1", &S::detail_list_1},
    {"detail_list_2", &S::detail_list_2},
    {"partial", &S::partial},
    {"detail_flag", &S::detail_flag},
}};

// The members of the records inside a snapshot's lists: all texts.
template <typename Record>
struct RecordField {
  std::string_view name;
  std::variant<Text Record::*, OptText Record::*> member;
  bool required = false;
};

// Positions serve as bits here too, in `record_seen_`. The same goes for kNoteFields.
const std::array<RecordField<SnapshotEntry>, 3> kEntryFields{{
    {"text", &SnapshotEntry::text, true},
    {"detail_1", &SnapshotEntry::detail_1},
    {"detail_2", &SnapshotEntry::detail_2},
}};

const std::array<RecordField<SnapshotNote>, 3> kNoteFields{{
    {"date", &SnapshotNote::date, true},
    {"body", &SnapshotNote::body, true},
    {"detail", &SnapshotNote::detail},
}};

// Marks "no field". It is far above any table position, but must be tested for before it is used
// as an index or a shift count.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

template <typename Table>
std::size_t find_field(const Table& table, std::string_view name) {
  const auto found = std::find_if(table.begin(), table.end(),
                                  [name](const auto& field) { return field.name == name; });
  return found == table.end() ? kNone : static_cast<std::size_t>(found - table.begin());
}

// The kinds of value the handler tells apart. Object and Array stand for the opening bracket,
// since their contents arrive as later events.
enum class JsonType { Null, Boolean, Number, String, Object, Array };

std::string type_name(JsonType type) {
  switch (type) {
    case JsonType::Null:
      return "null";
    case JsonType::Boolean:
      return "a boolean";
    case JsonType::Number:
      return "a number";
    case JsonType::String:
      return "a string";
    case JsonType::Object:
      return "an object";
    case JsonType::Array:
      return "an array";
  }
  // Reached only by a value outside the enumeration. Without a default case the compiler can warn
  // when a new enumerator is not handled.
  return "a value";
}

// The first zero-byte pattern of a UTF-16 or UTF-32 text: a byte-order mark,
// or, since JSON text starts with an ASCII character, zero bytes among the
// first four. Empty when the text may be UTF-8.
std::string_view wide_encoding(std::string_view bytes) {
  // Past the end this gives -1, which is neither 0 nor above 0, so short texts match no pattern
  // that needs the absent byte. The cast through unsigned char keeps 0xFF from turning negative.
  const auto byte = [bytes](std::size_t i) {
    return i < bytes.size() ? static_cast<int>(static_cast<unsigned char>(bytes[i])) : -1;
  };
  // UTF-32 has to be tested first: its little-endian mark FF FE 00 00 begins with the UTF-16 mark
  // FF FE, and "[" as 5B 00 00 00 would also pass the UTF-16 test for 5B 00.
  if ((byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0) ||
      (byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF) ||
      (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) > 0) ||
      (byte(0) > 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == 0)) {
    return "UTF-32";
  }
  if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF) ||
      (byte(0) == 0 && byte(1) > 0) || (byte(0) > 0 && byte(1) == 0)) {
    return "UTF-16";
  }
  return {};
}

// "[json.exception.parse_error.101] parse error at line 2, column 20: syntax
// error while parsing value - unexpected '}'; ..." without the prefix up to
// the explanation, and without the raw "; last read: '...'" the reader
// appends, which the caller replaces by a safe excerpt.
std::string_view reader_explanation(std::string_view what) {
  // The result is a view into the exception's text and is valid only as long as that exception.
  if (const auto end = what.find("] "); end != std::string_view::npos) {
    what.remove_prefix(end + 2);
  }
  if (what.starts_with("parse error")) {
    if (const auto colon = what.find(": "); colon != std::string_view::npos) {
      what.remove_prefix(colon + 2);
    }
  }
  if (const auto last_read = what.find("; last read: "); last_read != std::string_view::npos) {
    what = what.substr(0, last_read);
  }
  return what;
}

// Stores a text member from a JSON value: a Text takes a string, an OptText
// a string or null. On another type, returns what was expected instead.
template <typename Record>
std::optional<std::string_view> set_text(Record& record, Text Record::*member, JsonType type,
                                         std::string* text) {
  // `text` is null for types other than String, so the type must be checked before it is moved
  // from. An empty result means success; a value is the wording for the error.
  if (type != JsonType::String) {
    return "a string";
  }
  record.*member = std::move(*text);
  return std::nullopt;
}

// Chosen by overload when the member is an OptText. A null leaves the member as it is, which is
// absent, because records are reset before reading and a name cannot come twice.
template <typename Record>
std::optional<std::string_view> set_text(Record& record, OptText Record::*member, JsonType type,
                                         std::string* text) {
  if (type == JsonType::String) {
    record.*member = std::move(*text);
  } else if (type != JsonType::Null) {
    return "a string or null";
  }
  return std::nullopt;
}

// Receives the JSON reader's events (its SAX interface) and builds one
// snapshot at a time. Every handler returns false to stop at the first
// problem, which it keeps in `error`.
class SnapshotHandler {
 public:
  // Keeps a view of the text and a reference to the callback, so both must outlive the handler.
  SnapshotHandler(std::string_view text, const std::function<void(DashboardSnapshot&&)>& deliver)
      : text_(text), deliver_(deliver) {}

  std::optional<ToolError> error;

  // In these calls `text` is set for strings alone, and `flag` has meaning for booleans alone.
  bool null() { return value(JsonType::Null, nullptr, false); }
  bool boolean(bool flag) { return value(JsonType::Boolean, nullptr, flag); }
  // The number itself is dropped: no snapshot field takes one, so the type is enough to report the
  // error.
  bool number_integer(json::number_integer_t /*number*/) { return number(); }
  bool number_unsigned(json::number_unsigned_t /*number*/) { return number(); }
  bool number_float(json::number_float_t /*number*/, const std::string& /*text*/) {
    return number();
  }
  bool string(std::string& text) { return value(JsonType::String, &text, false); }
  bool binary(json::binary_t& /*bytes*/) { return number(); }  // never sent for JSON text
  bool start_object(std::size_t /*size*/) { return value(JsonType::Object, nullptr, false); }
  bool start_array(std::size_t /*size*/) { return value(JsonType::Array, nullptr, false); }
  bool key(std::string& name);
  bool end_object();
  bool end_array();
  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& exception);

 private:
  // One level of nesting each: "[" leads from Top to Snapshots, "{" to Snapshot, a field's "[" to
  // List and "{" in it to Record. The closing brackets lead back, and the outermost "]" leads to
  // End.
  enum class Place { Top, Snapshots, Snapshot, List, Record, End };

  bool number() { return value(JsonType::Number, nullptr, false); }
  bool value(JsonType type, std::string* text, bool flag);
  bool snapshot_value(JsonType type, std::string* text, bool flag);
  bool list_element(JsonType type, std::string* text);
  bool record_value(JsonType type, std::string* text);
  bool end_record();

  // Returns false whatever the problem, so a handler can record it and stop the reader in one
  // statement.
  bool fail(std::string field, std::string message);
  bool wrong_type(std::string_view expected, JsonType got) {
    return fail(path(), "expected " + std::string(expected) + ", got " + type_name(got));
  }
  // Where the reader is: "updated_at", "items[2]", "notes[1].body".
  std::string path() const;
  // Valid only while `field_` is not kNone: between a snapshot's key and the end of its value,
  // lists included.
  const SnapshotField& field() const { return kSnapshotFields[field_]; }
  // Tells which of the two record types is being read, and so whether `note_` with kNoteFields or
  // `entry_` with kEntryFields applies.
  bool in_notes() const {
    return std::holds_alternative<std::vector<SnapshotNote> S::*>(field().member);
  }
  std::string_view record_field_name() const {
    return in_notes() ? kNoteFields[record_field_].name : kEntryFields[record_field_].name;
  }

  // Kept to work out line and column when the JSON is not valid.
  std::string_view text_;
  const std::function<void(DashboardSnapshot&&)>& deliver_;
  Place place_ = Place::Top;
  std::size_t index_ = 0;  // of the snapshot being read
  DashboardSnapshot snapshot_;
  std::uint32_t seen_ = 0;     // one bit per snapshot field already given
  std::size_t field_ = kNone;  // whose value comes next, or the list being read
  // Counts the elements finished so far, which makes it the zero-based index of the one being
  // read.
  std::size_t list_index_ = 0;
  SnapshotEntry entry_;
  SnapshotNote note_;
  std::uint32_t record_seen_ = 0;
  // Set by key() and cleared after the value, so that between members path() names the record
  // alone.
  std::size_t record_field_ = kNone;
};

bool SnapshotHandler::fail(std::string field, std::string message) {
  ToolError problem;
  // The index is given only inside a snapshot, so `place_` must already be right when this is
  // called.
  if (place_ == Place::Snapshot || place_ == Place::List || place_ == Place::Record) {
    problem.snapshot = index_;
  }
  problem.field = std::move(field);
  problem.message = std::move(message);
  error = std::move(problem);
  return false;
}

// With `field_` at "notes", `list_index_` 1 and `record_field_` at "body", this builds
// "notes[1].body". It is empty when no field is being read.
std::string SnapshotHandler::path() const {
  if (field_ == kNone || place_ == Place::Top || place_ == Place::Snapshots) {
    return {};
  }
  std::string text(field().name);
  if (place_ == Place::List || place_ == Place::Record) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about
    // "[" + std::string in a Release build.
    text += '[';
    text += std::to_string(list_index_);
    text += ']';
  }
  if (place_ == Place::Record && record_field_ != kNone) {
    text += ".";
    text += record_field_name();
  }
  return text;
}

bool SnapshotHandler::value(JsonType type, std::string* text, bool flag) {
  switch (place_) {
    case Place::Top:
      if (type != JsonType::Array) {
        return fail({}, "expected an array of snapshots, got " + type_name(type));
      }
      place_ = Place::Snapshots;
      return true;
    case Place::Snapshots:
      if (type != JsonType::Object) {
        place_ = Place::Snapshot;  // the problem is the snapshot itself
        return fail({}, "expected an object, got " + type_name(type));
      }
      // Everything about the previous snapshot is cleared here. `snapshot_` has been moved from by
      // then, and a leftover bit in `seen_` would report a field as given twice.
      place_ = Place::Snapshot;
      snapshot_ = {};
      seen_ = 0;
      field_ = kNone;
      return true;
    case Place::Snapshot:
      return snapshot_value(type, text, flag);
    case Place::List:
      return list_element(type, text);
    case Place::Record:
      return record_value(type, text);
    case Place::End:
      break;
  }
  return fail({}, "unexpected value after the array of snapshots");
}

// Runs before each member's value and records which field that value belongs to. Keys arrive in
// two places, a snapshot or a record of its lists, because an object anywhere else has already
// been refused.
bool SnapshotHandler::key(std::string& name) {
  if (place_ == Place::Snapshot) {
    const std::size_t found = find_field(kSnapshotFields, name);
    if (found == kNone) {
      return fail(std::move(name), "unknown field");
    }
    // The bit of a field is its table position: "customer_name" is at 1, so its mask is 2. A
    // second one finds that bit set and stops the reading, where a plain assignment would keep the
    // later value.
    if ((seen_ & (1U << found)) != 0) {
      return fail(std::move(name), "given twice; one of the values would be lost");
    }
    seen_ |= 1U << found;
    field_ = found;
    return true;
  }
  // In a record of a snapshot's list.
  const std::size_t found =
      in_notes() ? find_field(kNoteFields, name) : find_field(kEntryFields, name);
  if (found == kNone) {
    // Without a current member path() gives just "notes[1]", to which the unknown name is added.
    record_field_ = kNone;
    return fail(path() + "." + name, "unknown field");
  }
  // Set before the test below so that path() names the repeated member.
  record_field_ = found;
  if ((record_seen_ & (1U << found)) != 0) {
    return fail(path(), "given twice; one of the values would be lost");
  }
  record_seen_ |= 1U << found;
  return true;
}

bool SnapshotHandler::snapshot_value(JsonType type, std::string* text, bool flag) {
  const SnapshotMember& member = field().member;
  // Filled by the two text cases, which share the error at the end; the other cases report their
  // own errors and return.
  std::optional<std::string_view> expected;
  if (const auto* text_member = std::get_if<Text S::*>(&member)) {
    expected = set_text(snapshot_, *text_member, type, text);
  } else if (const auto* opt_member = std::get_if<OptText S::*>(&member)) {
    expected = set_text(snapshot_, *opt_member, type, text);
  } else if (const auto* time_member = std::get_if<std::optional<TimePoint> S::*>(&member)) {
    if (type == JsonType::String) {
      auto time = parse_rfc3339(*text);
      if (const auto* problem = std::get_if<TimeError>(&time)) {
        return fail(path(), problem->reason + ": " + quoted_excerpt(*text));
      }
      snapshot_.*(*time_member) = std::get<TimePoint>(time);
    } else if (type != JsonType::Null) {
      return wrong_type("an RFC 3339 time or null", type);
    }
  } else if (const auto* flag_member = std::get_if<bool S::*>(&member)) {
    if (type != JsonType::Boolean) {
      return wrong_type("true or false", type);
    }
    snapshot_.*(*flag_member) = flag;
  } else {
    // One of the lists.
    if (type != JsonType::Array) {
      return wrong_type("an array", type);
    }
    // `field_` stays set while the list is open: the elements need it to find their vector and
    // path() to name it. Hence the return before the reset below. A null is not accepted for a
    // list.
    place_ = Place::List;
    list_index_ = 0;
    return true;
  }
  if (expected) {
    return wrong_type(*expected, type);
  }
  // The member is finished. Without the reset, a syntax error after it would be reported under
  // this field's name.
  field_ = kNone;
  return true;
}

bool SnapshotHandler::list_element(JsonType type, std::string* text) {
  // `items` and the two detail lists hold plain strings; the remaining lists hold records and need
  // an object for each element.
  if (const auto* list = std::get_if<TextList S::*>(&field().member)) {
    if (type != JsonType::String) {
      return wrong_type("a string", type);
    }
    (snapshot_.*(*list)).push_back(std::move(*text));
    ++list_index_;
    return true;
  }
  if (type != JsonType::Object) {
    return wrong_type("an object", type);
  }
  // Both records are cleared, though one of them is used, and end_record() may have moved from it.
  // The member events that follow go to key() and record_value().
  place_ = Place::Record;
  entry_ = {};
  note_ = {};
  record_seen_ = 0;
  record_field_ = kNone;
  return true;
}

bool SnapshotHandler::record_value(JsonType type, std::string* text) {
  // The two tables have different record types, so this generic lambda is instantiated once for
  // each, and the visit picks the set_text overload for Text or OptText. An object or array as a
  // member's value is refused there, so nesting goes no deeper.
  const auto set = [&](auto& record, const auto& member) {
    return std::visit([&](auto text_member) { return set_text(record, text_member, type, text); },
                      member);
  };
  const auto expected = in_notes() ? set(note_, kNoteFields[record_field_].member)
                                   : set(entry_, kEntryFields[record_field_].member);
  if (expected) {
    return wrong_type(*expected, type);
  }
  record_field_ = kNone;
  return true;
}

// Looks for a required field whose bit is not set. A note with just a body has seen = 2 (bit 1);
// bit 0 is clear, so "date" is returned.
template <typename Record, std::size_t N>
std::optional<std::string_view> first_missing(const std::array<RecordField<Record>, N>& table,
                                              std::uint32_t seen) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].required && (seen & (1U << i)) == 0) {
      return table[i].name;
    }
  }
  return std::nullopt;
}

bool SnapshotHandler::end_record() {
  const auto missing = in_notes() ? first_missing(kNoteFields, record_seen_)
                                  : first_missing(kEntryFields, record_seen_);
  if (missing) {
    // `record_field_` is kNone by now, so path() gives "notes[0]" and the result is
    // "notes[0].date".
    return fail(path() + "." + std::string(*missing), "missing");
  }
  if (in_notes()) {
    (snapshot_.*std::get<std::vector<SnapshotNote> S::*>(field().member))
        .push_back(std::move(note_));
  } else {
    (snapshot_.*std::get<std::vector<SnapshotEntry> S::*>(field().member))
        .push_back(std::move(entry_));
  }
  // Back in the list, where the next event is another element or the closing bracket.
  place_ = Place::List;
  ++list_index_;
  return true;
}

bool SnapshotHandler::end_object() {
  if (place_ == Place::Record) {
    return end_record();
  }
  // The end of a snapshot.
  for (std::size_t i = 0; i < kSnapshotFields.size(); ++i) {
    // A failure here happens while `place_` is still Snapshot, so the error carries the index.
    if (kSnapshotFields[i].required && (seen_ & (1U << i)) == 0) {
      return fail(std::string(kSnapshotFields[i].name), "missing");
    }
  }
  // Only a snapshot that is closed and has its required fields gets here. The callback takes it as
  // an rvalue and may move from it; the next "{" resets the member.
  deliver_(std::move(snapshot_));
  ++index_;
  place_ = Place::Snapshots;
  return true;
}

bool SnapshotHandler::end_array() {
  if (place_ == Place::List) {
    // An empty list comes here straight after its opening and leaves the vector empty. Any other
    // array that closes is the outermost one, since no other kind is let in.
    place_ = Place::Snapshot;
    field_ = kNone;
  } else {
    place_ = Place::End;
  }
  return true;
}

bool SnapshotHandler::parse_error(std::size_t position, const std::string& last_token,
                                  const nlohmann::detail::exception& exception) {
  // `position` counts the bytes read: the column is that of the last one,
  // where the reader saw that the text cannot go on.
  const std::size_t offset = std::min(position, text_.size());
  const std::size_t at = offset > 0 ? offset - 1 : 0;
  const std::string_view before = text_.substr(0, at);
  const std::size_t line_start =
      before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;

  std::string message;
  // The library's id for a number too large for a double, such as 1e999: valid as JSON text, so it
  // gets its own message.
  if (exception.id == 406) {
    message = "number out of range: " + quoted_excerpt(last_token);
  } else {
    const std::string_view what = exception.what();
    message = "not valid JSON: " + shown_text(reader_explanation(what));
    // The token is quoted only when the library's message had one; the raw copy was cut off by
    // reader_explanation().
    if (what.find("; last read: ") != std::string_view::npos) {
      message += "; last read: " + quoted_excerpt(last_token);
    }
  }
  // Must come first, as it creates the `error` that line and column are then added to.
  fail(path(), std::move(message));
  error->line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  error->column = at - line_start + 1;
  return false;
}

}  // namespace

// Calls `on_snapshot` during the read, in input order. An absent result means that the whole text
// was read; an error can still follow snapshots that were already handed over.
std::optional<ToolError> read_snapshots(
    std::string_view json_text, const std::function<void(DashboardSnapshot&&)>& on_snapshot) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  // True for a text of no bytes too, so empty and blank input share the message. The four
  // characters are JSON's own white space.
  if (std::all_of(json_text.begin(), json_text.end(), is_blank)) {
    return ToolError{.message = "empty input"};
  }
  // Checked before parsing, since the reader expects UTF-8 and would stop at the first bytes with
  // a message that does not name the cause.
  if (const std::string_view encoding = wide_encoding(json_text); !encoding.empty()) {
    return ToolError{.message = "the file is " + std::string(encoding) + "; save it as UTF-8"};
  }
  SnapshotHandler handler(json_text, on_snapshot);
  const bool read = json::sax_parse(json_text.begin(), json_text.end(), &handler);
  // Covers a reader that stops without having called the handler's error path, so that a failed
  // read is not returned as success.
  if (!read && !handler.error) {
    return ToolError{.message = "not valid JSON"};
  }
  return handler.error;
}

}  // namespace app::dashboard::tools
