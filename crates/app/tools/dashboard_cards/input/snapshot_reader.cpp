#include "input/snapshot_reader.hpp"

#include <simdjson.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/shown_text.hpp"
#include "dashboard/card_fields.hpp"
#include "dashboard/rfc3339.hpp"
#include "dashboard/utf8.hpp"
#include "input/snapshot_fields.hpp"

namespace app::dashboard::tools {

namespace {

namespace od = simdjson::ondemand;
using od::json_type;

static_assert(kReadPadding >= simdjson::SIMDJSON_PADDING);

// A problem found while reading. `field` grows from the inside out as the
// refusal passes through the objects and lists that hold it: "body",
// "[1].body", "notes[1].body". A refusal with a `json_error` is one of the
// JSON text itself, located where the parser stopped.
struct Refusal {
  std::string field;
  std::string message;
  simdjson::error_code json_error = simdjson::SUCCESS;
};

[[noreturn]] void refuse(std::string message) { throw Refusal{{}, std::move(message)}; }

// The value of a parser's result, or a refusal of the JSON text.
template <typename T>
T checked(simdjson::simdjson_result<T> result) {
  T value{};
  if (const simdjson::error_code error = std::move(result).get(value); error != simdjson::SUCCESS) {
    throw Refusal{{}, {}, error};
  }
  return value;
}

// "notes" and "[1].body" -> "notes[1].body"; "[1]" and "body" -> "[1].body".
void add_outer_name(Refusal& refusal, std::string_view outer) {
  if (refusal.field.empty()) {
    refusal.field = outer;
  } else if (refusal.field.front() == '[') {
    refusal.field.insert(0, outer);
  } else {
    refusal.field.insert(0, std::string(outer) + ".");
  }
}

std::string_view type_name(json_type type) {
  switch (type) {
    case json_type::array:
      return "an array";
    case json_type::object:
      return "an object";
    case json_type::number:
      return "a number";
    case json_type::string:
      return "a string";
    case json_type::boolean:
      return "a boolean";
    case json_type::null:
      break;
  }
  return "null";
}

// Refuses a value of the wrong type, saying what `field` takes.
void expect(json_type got, json_type wanted, const auto& field) {
  if (got != wanted) {
    refuse("expected " + std::string(expected_json(field)) + ", got " +
           std::string(type_name(got)));
  }
}

// A null that is really "null": the parser tells the type by its first
// letter.
bool is_null(od::value& value, json_type type) {
  if (type != json_type::null) {
    return false;
  }
  if (!checked(value.is_null())) {
    throw Refusal{{}, {}, simdjson::N_ATOM_ERROR};
  }
  return true;
}

// --- The records' field tables, from card_fields.hpp ---

template <typename Record, typename Visitor>
void for_each_field(Record& record, Visitor&& visit) {
  if constexpr (RecordOf<Record, DashboardSnapshot>) {
    for_each_snapshot_field(record, visit);
  } else if constexpr (RecordOf<Record, SnapshotEntry>) {
    for_each_entry_field(record, visit);
  } else {
    for_each_note_field(record, visit);
  }
}

// Calls `visit(member)` with the field at `index` in the record's order.
template <typename Record, typename Visitor>
void visit_field(Record& record, std::size_t index, Visitor&& visit) {
  std::size_t i = 0;
  for_each_field(record, [&](std::string_view /*name*/, auto& member) {
    if (i++ == index) {
      visit(member);
    }
  });
}

constexpr std::size_t kMostFields = 32;
constexpr std::size_t kNoField = kMostFields;

template <typename Record>
class FieldNames {
 public:
  FieldNames() {
    Record record{};
    for_each_field(
        record, [this](std::string_view name, const auto& /*member*/) { names_.push_back(name); });
    if (names_.size() > kMostFields) {
      throw std::logic_error("more fields than the reader's set of seen fields holds");
    }
  }

  // The index of `name`, or kNoField. Members usually come in the record's
  // order, so the search starts after the previous one's index.
  std::size_t find(std::string_view name, std::size_t after) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      const std::size_t index = (after + i) % names_.size();
      if (names_[index] == name) {
        return index;
      }
    }
    return kNoField;
  }

  const std::vector<std::string_view>& all() const { return names_; }

 private:
  std::vector<std::string_view> names_;
};

template <typename Record>
const FieldNames<Record>& field_names() {
  static const FieldNames<Record> names;
  return names;
}

std::string unknown_field(std::string_view name, const std::vector<std::string_view>& names) {
  const auto meant = closest_field(name, names);
  return meant ? "unknown field; did you mean " + quoted_excerpt(*meant) + "?" : "unknown field";
}

// --- Values, read as their field's type ---

template <typename Record>
void read_object(od::value& value, Record& record);

void read_value(od::value& value, Text& text) {
  expect(checked(value.type()), json_type::string, text);
  text = checked(value.get_string());
}

void read_value(od::value& value, OptText& text) {
  const json_type type = checked(value.type());
  if (is_null(value, type)) {
    text.reset();
    return;
  }
  expect(type, json_type::string, text);
  text.emplace(checked(value.get_string()));
}

void read_value(od::value& value, std::optional<TimePoint>& time) {
  const json_type type = checked(value.type());
  if (is_null(value, type)) {
    time.reset();
    return;
  }
  expect(type, json_type::string, time);
  const std::string_view text = checked(value.get_string());
  auto parsed = parse_rfc3339_explained(text);
  if (const auto* problem = std::get_if<TimeError>(&parsed)) {
    refuse(std::string(problem->reason) + ": " + quoted_excerpt(text));
  }
  time = std::get<TimePoint>(parsed);
}

void read_value(od::value& value, bool& flag) {
  expect(checked(value.type()), json_type::boolean, flag);
  flag = checked(value.get_bool());
}

void read_value(od::value& value, SnapshotEntry& entry) { read_object(value, entry); }
void read_value(od::value& value, SnapshotNote& note) { read_object(value, note); }

template <typename Element>
void read_value(od::value& value, std::vector<Element>& list) {
  expect(checked(value.type()), json_type::array, list);
  std::size_t index = 0;
  for (auto element : checked(value.get_array())) {
    od::value item = checked(element);
    try {
      read_value(item, list.emplace_back());
    } catch (Refusal& refusal) {
      add_outer_name(refusal, "[" + std::to_string(index) + "]");
      throw;
    }
    ++index;
  }
}

void clear(Text& text) { text.clear(); }
template <typename Value>
void clear(std::optional<Value>& value) {
  value.reset();
}
template <typename Element>
void clear(std::vector<Element>& list) {
  list.clear();
}
void clear(bool& flag) { flag = false; }

// Reads an object into `record` by its field table: each member is looked
// up, then read as its field's type. The record's old values go first, but
// its texts keep their storage for the next ones.
template <typename Record>
void read_object(od::value& value, Record& record) {
  expect(checked(value.type()), json_type::object, record);
  for_each_field(record, [](std::string_view /*name*/, auto& member) { clear(member); });
  const FieldNames<Record>& names = field_names<Record>();
  std::bitset<kMostFields> seen;
  std::size_t previous = 0;
  for (auto member : checked(value.get_object())) {
    od::field field = checked(std::move(member));
    const std::string_view name = checked(field.unescaped_key());
    const std::size_t index = names.find(name, previous);
    if (index == kNoField) {
      throw Refusal{std::string(name), unknown_field(name, names.all())};
    }
    if (seen[index]) {
      throw Refusal{std::string(name), "given twice; one of the values would be lost"};
    }
    seen.set(index);
    previous = index + 1;
    try {
      visit_field(record, index,
                  [&](auto& member_value) { read_value(field.value(), member_value); });
    } catch (Refusal& refusal) {
      add_outer_name(refusal, name);
      throw;
    }
  }
  std::size_t index = 0;
  for_each_field(record, [&](std::string_view name, const auto& member) {
    if (kRequired<std::remove_cvref_t<decltype(member)>> && !seen[index]) {
      throw Refusal{std::string(name), "missing"};
    }
    ++index;
  });
}

// --- Where the JSON text is wrong ---

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_structural(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
}

// The JSON token that starts `rest`, quoted for a message.
std::string token_at(std::string_view rest) {
  if (rest.empty()) {
    return "the end of the input";
  }
  std::size_t length = 1;
  if (!is_structural(rest.front())) {
    while (length < rest.size() && length < 24 && !is_blank(rest[length]) &&
           !is_structural(rest[length])) {
      ++length;
    }
  }
  return quoted_excerpt(rest.substr(0, length), 24);
}

// The tool's own words for what the parser found wrong at `rest`.
std::string explain(simdjson::error_code error, std::string_view rest) {
  switch (error) {
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
      return "the input ends inside an array or object";
    case simdjson::UNCLOSED_STRING:
      return "a string is not closed";
    case simdjson::UNESCAPED_CHARS:
      return "a control character in a string must be escaped";
    case simdjson::STRING_ERROR:
      return "a bad escape sequence in a string";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
      return "expected true, false or null, got " + token_at(rest);
    case simdjson::DEPTH_ERROR:
      return "nested too deeply";
    default:
      return "unexpected " + token_at(rest);
  }
}

// The first place in `text` from `from` (outside any string) where a string
// holds a raw control character, or the start of a string that is never
// closed; the end of `text` when there is none.
std::size_t first_bad_string(std::string_view text, std::size_t from) {
  std::size_t string_start = std::string_view::npos;
  for (std::size_t i = from; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (string_start == std::string_view::npos) {
      string_start = byte == '"' ? i : string_start;
    } else if (byte == '\\') {
      ++i;
    } else if (byte == '"') {
      string_start = std::string_view::npos;
    } else if (byte < 0x20) {
      return i;
    }
  }
  return string_start == std::string_view::npos ? text.size() : string_start;
}

// The line and column (1-based, in bytes) of `offset` in `text`.
void locate(ToolError& error, std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const std::size_t line_start =
      before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  error.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  error.column = offset - line_start + 1;
}

// The first byte that is not part of well-formed UTF-8.
std::size_t first_invalid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const DecodedScalar decoded = decode_first_scalar(text.substr(pos));
    if (!decoded.valid) {
      return pos;
    }
    pos += decoded.length;
  }
  return pos;
}

ToolError not_utf8(std::string_view text) {
  const std::size_t bad = first_invalid_utf8(text);
  // A few bytes of context before it, starting on a character.
  std::size_t from = bad - std::min<std::size_t>(bad, 8);
  while (from < bad && (static_cast<unsigned char>(text[from]) & 0xC0U) == 0x80U) {
    ++from;
  }
  ToolError error{.message = "not UTF-8: " + quoted_excerpt(text.substr(from, 24), 24) +
                             "; save the file as UTF-8"};
  locate(error, text, bad);
  return error;
}

// The first zero-byte pattern of a UTF-16 or UTF-32 text: a byte-order mark,
// or, since JSON text starts with an ASCII character, zero bytes among the
// first four. Empty when the text may be UTF-8.
std::string_view wide_encoding(std::string_view bytes) {
  const auto byte = [bytes](std::size_t i) {
    return i < bytes.size() ? static_cast<int>(static_cast<unsigned char>(bytes[i])) : -1;
  };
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

// --- The two forms of input ---

class Reader {
 public:
  Reader(std::string_view text, const PlacedSnapshotSink& sink) : text_(text), sink_(sink) {}

  std::optional<ToolError> read_array(std::size_t bracket);
  std::optional<ToolError> read_lines(std::size_t first);

 private:
  // Part of the array, parsed as an array of its own: "[" (unless the text
  // starts at the array's own bracket), whole snapshots, and "]" (unless it
  // runs to the end of the input). So the parser's memory follows the
  // window's size, not the input's.
  struct Window {
    std::size_t start = 0;   // in the input
    bool opened = false;     // a "[" stands before the input's bytes
    bool last = false;       // runs to the end of the input
    std::size_t next = 0;    // where the next window starts, when not last
    std::size_t size = 0;    // bytes taken from the input
    std::size_t length = 0;  // of the window's text, before the padding
  };

  // Snapshots from `start`: up to about `size` bytes of whole ones.
  Window cut_window(std::size_t start, bool at_bracket, std::size_t size);
  // Reads the window's snapshots; `index` counts them. Returns where a
  // snapshot cut short by the window starts, when the window did not hold
  // it whole; throws on a problem of the input.
  std::optional<std::size_t> read_window(const Window& window, std::size_t& index);
  ToolError located(const Refusal& refusal, std::size_t offset, std::size_t from) const;
  ToolError text_after_array(std::size_t offset) const {
    ToolError error{.message = "unexpected text after the array of snapshots: " +
                               token_at(text_.substr(offset))};
    locate(error, text_, offset);
    return error;
  }
  void deliver(std::size_t begin) { sink_(snapshot_, begin); }

  std::string_view text_;
  const PlacedSnapshotSink& sink_;
  od::parser parser_;
  DashboardSnapshot snapshot_;
  std::vector<char> window_;
};

// A megabyte: the parser's index of a window takes four times its size,
// and a smaller one stays in the processor's cache between the parser's
// stages; larger windows measured slower.
constexpr std::size_t kWindowSize = std::size_t{1} << 20;

// The last "}, {" whose brace lies in (from, to]: most likely between two
// snapshots. When it is not, the snapshot it cuts is read again. Gives the
// end of the first snapshot and the start of the next.
std::optional<std::pair<std::size_t, std::size_t>> last_boundary(std::string_view text,
                                                                 std::size_t from, std::size_t to) {
  for (std::size_t brace = to; brace > from; --brace) {
    if (text[brace] != '{') {
      continue;
    }
    std::size_t before = brace - 1;
    while (is_blank(text[before])) {
      --before;
    }
    if (text[before] != ',') {
      continue;
    }
    do {
      --before;
    } while (is_blank(text[before]));
    if (text[before] == '}') {
      return std::pair{before + 1, brace};
    }
  }
  return std::nullopt;
}

// Where the array open at `from` closes: the first "]" outside texts that
// closes as many brackets and braces as opened after `from`; npos when the
// array does not close, or a brace closes it.
std::size_t array_close(std::string_view text, std::size_t from) {
  std::size_t depth = 1;
  bool in_text = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      if (c == '\\') {
        ++i;  // whatever the escape, the next byte does not end the text
      } else if (c == '"') {
        in_text = false;
      }
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && --depth == 0) {
      return c == ']' ? i : std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

// Just past the "}" that closes the object whose "{" is at `from`; npos
// when it does not close.
std::size_t object_end(std::string_view text, std::size_t from) {
  std::size_t depth = 0;
  bool in_text = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      if (c == '\\') {
        ++i;  // whatever the escape, the next byte does not end the text
      } else if (c == '"') {
        in_text = false;
      }
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

Reader::Window Reader::cut_window(std::size_t start, bool at_bracket, std::size_t size) {
  Window window{.start = start, .opened = !at_bracket};
  std::size_t end = text_.size();
  // A snapshot longer than half the window leaves no boundary in its second
  // half: look in a window twice as large, rather than taking all the rest.
  for (; start + size < text_.size(); size *= 2) {
    if (const auto boundary = last_boundary(text_, start + size / 2, start + size)) {
      end = boundary->first;
      window.next = boundary->second;
      break;
    }
  }
  window.last = end == text_.size();
  if (window.last && text_[text_.find_last_not_of(" \t\n\r")] != ']') {
    // Up to the array's closing bracket, when text follows it: that text is
    // refused once the array has been read.
    const std::size_t close = array_close(text_, at_bracket ? start + 1 : start);
    end = close == std::string_view::npos ? end : close + 1;
  }
  window.size = end - start;
  window_.clear();
  if (window.opened) {
    window_.push_back('[');
  }
  window_.insert(window_.end(), text_.begin() + static_cast<std::ptrdiff_t>(start),
                 text_.begin() + static_cast<std::ptrdiff_t>(end));
  if (!window.last) {
    window_.push_back(']');
  }
  window.length = window_.size();
  // One byte more than the parser's padding: closing a text that the
  // window cuts short adds one.
  window_.resize(window_.size() + simdjson::SIMDJSON_PADDING + 1);
  return window;
}

std::optional<std::size_t> Reader::read_window(const Window& window, std::size_t& index) {
  const std::size_t length = window.length;
  const std::size_t added = window.opened ? 1 : 0;
  // Where in the input a place in the window is.
  const auto offset_of = [&](const char* at) {
    const auto in_window = static_cast<std::size_t>(at - window_.data());
    return window.start + std::min(in_window - std::min(in_window, added), window.size);
  };
  od::document document;
  bool iterated = false;
  std::size_t snapshot_start = window.start;
  bool in_snapshot = false;
  try {
    document = checked(parser_.iterate(window_.data(), length, window_.size()));
    iterated = true;
    for (auto element : checked(document.get_array())) {
      in_snapshot = true;
      snapshot_start = offset_of(checked(document.current_location()));
      od::value value = checked(element);
      read_object(value, snapshot_);
      deliver(snapshot_start);
      ++index;
      in_snapshot = false;
    }
    const char* after = nullptr;
    if (document.current_location().get(after) == simdjson::SUCCESS) {
      throw text_after_array(offset_of(after));
    }
  } catch (Refusal& refusal) {
    if (!window.last && !iterated && refusal.json_error == simdjson::UNCLOSED_STRING &&
        window_[window.length - 2] != '"') {
      // The window ends inside a text: close it, and the snapshot it cuts
      // short is read again from the next window.
      Window closed = window;
      window_[closed.length - 1] = '"';
      window_[closed.length++] = ']';
      return read_window(closed, index);
    }
    if (!window.last && refusal.json_error != simdjson::SUCCESS &&
        refusal.json_error != simdjson::UTF8_ERROR) {
      // Perhaps the window cut a snapshot short: read on from it.
      return snapshot_start;
    }
    const char* at = nullptr;
    const bool placed = iterated && refusal.json_error != simdjson::SUCCESS &&
                        refusal.json_error != simdjson::INCOMPLETE_ARRAY_OR_OBJECT &&
                        document.current_location().get(at) == simdjson::SUCCESS;
    ToolError error = located(refusal, placed ? offset_of(at) : text_.size(), snapshot_start);
    if (in_snapshot) {
      error.snapshot = index;
    }
    throw ToolError(std::move(error));
  }
  if (window.last && window.start + window.size < text_.size()) {
    throw text_after_array(text_.find_first_not_of(" \t\n\r", window.start + window.size));
  }
  return std::nullopt;
}

ToolError Reader::located(const Refusal& refusal, std::size_t offset, std::size_t from) const {
  ToolError error{.field = refusal.field, .message = refusal.message};
  if (refusal.json_error == simdjson::SUCCESS) {
    return error;
  }
  if (refusal.json_error == simdjson::UTF8_ERROR) {
    // The parser checks every byte before it reads a window or batch, and
    // those before it passed: the first bad byte of the input is in it.
    return not_utf8(text_);
  }
  simdjson::error_code json_error = refusal.json_error;
  if (json_error == simdjson::UNCLOSED_STRING || json_error == simdjson::UNESCAPED_CHARS) {
    offset = first_bad_string(text_, from);
    // The parser checks strings and UTF-8 together, and which it reports
    // first differs by processor: the first bad byte is the one shown.
    if (first_invalid_utf8(text_) < offset) {
      return not_utf8(text_);
    }
    // Nothing wrong with the strings of the whole input: a window of it
    // ended inside one because the input ends too soon.
    json_error = offset == text_.size() ? simdjson::INCOMPLETE_ARRAY_OR_OBJECT : json_error;
  }
  error.message = "not valid JSON: " + explain(json_error, text_.substr(offset));
  locate(error, text_, offset);
  return error;
}

std::optional<ToolError> Reader::read_array(std::size_t bracket) {
  std::size_t start = bracket;
  std::size_t size = kWindowSize;
  std::size_t index = 0;
  try {
    for (;;) {
      const Window window = cut_window(start, start == bracket, size);
      const std::size_t first_index = index;
      const auto cut_short = read_window(window, index);
      if (!cut_short) {
        if (window.last) {
          return std::nullopt;
        }
        start = window.next;
        size = kWindowSize;
      } else if (index == first_index) {
        size *= 2;  // not one whole snapshot in the window
      } else {
        start = *cut_short;
        size = kWindowSize;
      }
    }
  } catch (ToolError& error) {
    return std::move(error);
  }
}

std::optional<ToolError> Reader::read_lines(std::size_t first) {
  std::size_t start = first;
  std::size_t batch = kWindowSize;
  for (;;) {
    const std::string_view rest = text_.substr(start);
    std::size_t snapshot_start = start;
    try {
      // No larger than the rest: the parser sets aside memory for a batch.
      od::document_stream stream =
          checked(parser_.iterate_many(rest.data(), rest.size(), std::min(batch, rest.size() + 1)));
      for (auto it = stream.begin(); it != stream.end(); ++it) {
        snapshot_start = start + it.current_index();
        od::document_reference document = checked(*it);
        try {
          od::value value = checked(document.get_value());
          read_object(value, snapshot_);
        } catch (Refusal& refusal) {
          // A problem inside this line's snapshot: the line says which.
          const char* at = nullptr;
          const bool placed = refusal.json_error != simdjson::SUCCESS &&
                              document.current_location().get(at) == simdjson::SUCCESS;
          ToolError error =
              located(refusal, placed ? static_cast<std::size_t>(at - text_.data()) : text_.size(),
                      snapshot_start);
          ToolError line;
          locate(line, text_, snapshot_start);
          error.snapshot_line = line.line;
          throw ToolError(std::move(error));
        }
        deliver(snapshot_start);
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
      return located(refusal, text_.size(), snapshot_start);
    } catch (ToolError& error) {
      return std::move(error);
    }
  }
}

}  // namespace

std::string with_read_padding(std::string_view text) {
  std::string padded(text);
  padded.append(kReadPadding, ' ');
  return padded;
}

std::optional<ToolError> refuse_start(std::string_view head) {
  if (const std::string_view encoding = wide_encoding(head); !encoding.empty()) {
    return ToolError{.message = "the file is " + std::string(encoding) + "; save it as UTF-8"};
  }
  const std::size_t first =
      head.find_first_not_of(" \t\n\r", head.starts_with("\xef\xbb\xbf") ? 3 : 0);
  if (first == std::string_view::npos || head[first] == '[' || head[first] == '{') {
    return std::nullopt;
  }
  return ToolError{.message =
                       "expected a JSON array of snapshots, or one snapshot per line "
                       "(NDJSON)"};
}

std::optional<ToolError> read_placed_snapshots(std::string_view json_text,
                                               const PlacedSnapshotSink& on_snapshot) {
  if (std::all_of(json_text.begin(), json_text.end(), is_blank)) {
    return ToolError{.message = "empty input"};
  }
  if (auto refused = refuse_start(json_text)) {
    return refused;
  }
  const std::size_t first = json_text.find_first_not_of(
      " \t\n\r", json_text.starts_with("\xef\xbb\xbf") ? 3 : 0);  // after a byte-order mark
  if (first == std::string_view::npos) {
    return ToolError{.message = "empty input"};
  }
  Reader reader(json_text, on_snapshot);
  return json_text[first] == '[' ? reader.read_array(first) : reader.read_lines(first);
}

std::optional<ToolError> read_snapshots(std::string_view json_text,
                                        const SnapshotSink& on_snapshot) {
  return read_placed_snapshots(
      json_text, [&on_snapshot](const DashboardSnapshot& snapshot, std::size_t /*begin*/) {
        on_snapshot(snapshot);
      });
}

struct SnapshotRereader::Parts {
  od::parser parser;
  DashboardSnapshot snapshot;
};

SnapshotRereader::SnapshotRereader(std::string_view json_text)
    : text_(json_text), parts_(std::make_unique<Parts>()) {}

SnapshotRereader::~SnapshotRereader() = default;

const DashboardSnapshot& SnapshotRereader::read(std::size_t begin) {
  const std::size_t end = object_end(text_, begin);
  if (begin >= text_.size() || text_[begin] != '{' || end == std::string_view::npos) {
    throw std::logic_error("no snapshot where the first reading placed one");
  }
  try {
    // The bytes after the object, and the padding after the text, are the
    // parser's room to read past its end.
    od::document document = checked(parts_->parser.iterate(text_.data() + begin, end - begin,
                                                           text_.size() + kReadPadding - begin));
    od::value value = checked(document.get_value());
    read_object(value, parts_->snapshot);
  } catch (const Refusal& refusal) {
    throw std::logic_error("a snapshot the first reading accepted is refused: " + refusal.field +
                           " " + refusal.message);
  }
  return parts_->snapshot;
}

}  // namespace app::dashboard::tools
