/*
 * Turns cards, snapshot entries and list items into compact JSON appended to the caller's string.
 * A for_each function hands a record's names and values to MemberWriter, which sets the commas,
 * and the append_value overloads choose a value's form by its type, calling one another for lists
 * and nested records. Text values go through append_json_string, while member names are written
 * raw. The members beside a card's own fields (attention, changes, before) are written by hand,
 * after the fields or in the places their columns have.
 */
#include "writers/card_json.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "dashboard/card_fields.hpp"
#include "dashboard/internal/rfc3339.hpp"
#include "dashboard/internal/utf8.hpp"

namespace app::dashboard::tools {

namespace {

// What stands for a byte that cannot go out as it is: an escape, or U+FFFD
// for a byte outside UTF-8.
void append_escaped(std::string& out, unsigned char byte) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  switch (byte) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  if (byte >= 0x80) {
    internal::append_utf8(out, internal::kReplacementCharacter);
    return;
  }
  out += "\\u00";
  out += kHexDigits[byte >> 4U];
  out += kHexDigits[byte & 0xFU];
}

void append_value(std::string& out, const Text& text) { append_json_string(out, text); }
// Pass values in their own types: a bare char pointer converts to bool before it converts to a
// class, so it would land here and print true.
void append_value(std::string& out, bool flag) { out += flag ? "true" : "false"; }
void append_value(std::string& out, CardReadiness readiness) {
  append_json_string(out, to_string(readiness));
}
// The opening quote goes out before the conversion, so a time that append_rfc3339 turns down is
// undone by cutting back to start, and becomes null as an absent one does.
void append_value(std::string& out, const std::optional<TimePoint>& time) {
  const std::size_t start = out.size();
  out += '"';
  if (time && internal::append_rfc3339(out, *time)) {
    out += '"';
  } else {
    out.resize(start);
    out += "null";
  }
}
void append_value(std::string& out, const OptText& text) {
  if (text) {
    append_json_string(out, *text);
  } else {
    out += "null";
  }
}
// Declared ahead of the list template so that its call for an element can find them; their bodies
// need MemberWriter, which comes later.
void append_value(std::string& out, const SnapshotEntry& entry);
void append_value(std::string& out, const CardListItem& item);

template <typename Element>
void append_value(std::string& out, const std::vector<Element>& list) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i != 0) {
      out += ',';
    }
    append_value(out, list[i]);
  }
  out += ']';
}

// A visitor that writes one object: its opening brace at once, then its
// `"name":value` pairs; close() ends it.
struct MemberWriter {
  explicit MemberWriter(std::string& object) : out(object) { out += '{'; }

  std::string& out;
  // Tracks only the members written through this object. Code that appends to the string by hand,
  // as append_card_members does, has to write its own comma.
  bool first = true;

  // The names are the field table's own, plain ASCII: written as they are.
  template <typename Value>
  void operator()(std::string_view name, const Value& value) {
    out += first ? "\"" : ",\"";
    first = false;
    out += name;
    out += "\":";
    append_value(out, value);
  }
  void close() { out += '}'; }
};

void append_value(std::string& out, const SnapshotEntry& entry) {
  MemberWriter writer{out};
  for_each_entry_field(entry, writer);
  writer.close();
}

void append_value(std::string& out, const CardListItem& item) {
  MemberWriter writer{out};
  for_each_list_item_field(item, writer);
  writer.close();
}

}  // namespace

// Copies in runs: bytes that need no escape only move pos, and a run is appended when a byte
// breaks it or the text ends. For a"b the quote at 1 flushes a, the escape follows, run_start
// becomes 2, and the last append adds b. An empty text gives two quotes.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run_start = 0;  // of the bytes that go out as they are
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte != '"' && byte != '\\' && byte < 0x80) {
      ++pos;
      continue;
    }
    std::size_t length = 1;
    if (byte >= 0x80) {
      const internal::DecodedScalar decoded = internal::decode_first_scalar(text.substr(pos));
      if (decoded.valid) {
        pos += decoded.length;
        continue;
      }
      // All the bytes the decoder counts as one faulty sequence are skipped together and give a
      // single U+FFFD.
      length = decoded.length;
    }
    out.append(text, run_start, pos - run_start);
    append_escaped(out, byte);
    pos += length;
    run_start = pos;
  }
  out.append(text, run_start);
  out += '"';
}

void append_card_json(std::string& out, const DashboardCard& card) {
  MemberWriter writer{out};
  for_each_card_field(card, writer);
  writer.close();
}

namespace {

// Leaves the object open so that callers can add members before they write the closing brace. The
// comma before attention is unconditional, which relies on at least one field having been written.
void append_card_members(std::string& out, const DashboardCard& card, AttentionReasons reasons) {
  MemberWriter writer{out};
  for_each_card_field(card, writer);
  out += ",\"attention\":";
  append_reason_names(out, reasons);
}

// {"status":"In Transit","stale":false,"attention":[]}: what an earlier run said of a card.
void append_before(std::string& out, const EarlierState& before) {
  out += "{\"status\":";
  append_json_string(out, before.status);
  out += before.stale ? ",\"stale\":true" : ",\"stale\":false";
  out += ",\"attention\":";
  append_reason_names(out, before.reasons);
  out += '}';
}

}  // namespace

void append_card_json(std::string& out, const DashboardCard& card, AttentionReasons reasons) {
  append_card_members(out, card, reasons);
  out += '}';
}

void append_card_json(std::string& out, const DashboardCard& card, AttentionReasons reasons,
                      CardChanges changes, const std::optional<EarlierState>& before) {
  append_card_members(out, card, reasons);
  out += ",\"changes\":";
  append_change_names(out, changes);
  out += ",\"before\":";
  append_before_json(out, before);
  out += '}';
}

void append_card_json(std::string& out, const DashboardCard& card, AttentionReasons reasons,
                      CardChanges changes, const std::optional<EarlierState>& before,
                      const CardColumns& columns) {
  // Each member is written where its column stands, then all in order.
  const std::span<const CardColumn> chosen = columns.columns();
  // One slot per chosen column. Each must be filled exactly once, so the columns have to be
  // distinct and known here: an empty slot would still get its comma in the join below.
  std::vector<std::string> members(chosen.size());
  const auto place_of = [&chosen](std::size_t column) {
    return static_cast<std::size_t>(std::ranges::find(chosen, column) - chosen.begin());
  };
  std::size_t field = 0;
  for_each_card_field(card, [&](std::string_view name, const auto& value) {
    // A card field's column number is its position in the order of for_each_card_field, so field
    // must advance for every field, chosen or not. A place equal to chosen.size() means the column
    // was not chosen.
    if (const std::size_t place = place_of(field++); place != chosen.size()) {
      // A fresh writer for each member starts with first set, so no slot begins with a comma; the
      // join adds them.
      MemberWriter writer{members[place]};
      writer(name, value);
      members[place].erase(0, 1);  // the brace the writer opened with
    }
  });
  if (const std::size_t place = place_of(attention_column()); place != chosen.size()) {
    members[place] = "\"attention\":";
    append_reason_names(members[place], reasons);
  }
  if (const std::size_t place = place_of(changes_column()); place != chosen.size()) {
    members[place] = "\"changes\":";
    append_change_names(members[place], changes);
  }
  if (const std::size_t place = place_of(before_column()); place != chosen.size()) {
    members[place] = "\"before\":";
    append_before_json(members[place], before);
  }
  out += '{';
  for (std::size_t i = 0; i < members.size(); ++i) {
    out += i == 0 ? "" : ",";
    out += members[i];
  }
  out += '}';
}

void append_entry_json(std::string& out, const SnapshotEntry& entry) { append_value(out, entry); }

void append_list_item_json(std::string& out, const CardListItem& item) { append_value(out, item); }

// "[\"stale\",\"no-status\"]": the reasons' names, plain ASCII, in the rule's order.
void append_reason_names(std::string& out, AttentionReasons reasons) {
  out += '[';
  bool first = true;
  for (const AttentionReason reason : reasons) {
    out += first ? "\"" : ",\"";
    first = false;
    out += to_string(reason);
    out += '"';
  }
  out += ']';
}

void append_change_names(std::string& out, CardChanges changes) {
  out += '[';
  bool first = true;
  // Walking the table rather than the set fixes the order of the names; no changes give [].
  for (const ChangeRow& row : kCardChanges) {
    if (changes.has(row.change)) {
      out += first ? "\"" : ",\"";
      first = false;
      out += row.name;  // the table's own names, plain ASCII
      out += '"';
    }
  }
  out += ']';
}

void append_before_json(std::string& out, const std::optional<EarlierState>& before) {
  if (before) {
    append_before(out, *before);
  } else {
    out += "null";
  }
}

void append_gone_card_json(std::string& out, std::string_view id, std::string_view customer_name,
                           const EarlierState& before, const CardColumns& columns) {
  const auto& names = column_names();
  bool first = true;
  out += '{';
  for (const CardColumn column : columns.columns()) {
    const std::string_view name = names.at(column);
    // Remembered before the comma, so that dropping a column removes its comma and name together.
    const std::size_t start = out.size();
    out += first ? "\"" : ",\"";
    out += name;
    out += "\":";
    // These names must match those of column_names(), since a column that no branch takes is left
    // out of the object.
    if (name == "id") {
      append_json_string(out, id);
    } else if (name == "customer_name") {
      append_json_string(out, customer_name);
    } else if (name == "status") {
      append_json_string(out, before.status);
    } else if (name == "stale") {
      out += before.stale ? "true" : "false";
    } else if (column == attention_column()) {
      append_reason_names(out, before.reasons);
    } else if (column == changes_column()) {
      out += "[\"";
      out += kGoneKind;
      out += "\"]";
    } else if (column == before_column()) {
      append_before(out, before);
    } else {
      out.resize(start);  // not known of an earlier card
      continue;
    }
    // Reached only when a member was kept. If the first column is dropped, the next one still
    // starts without a comma, and if none is kept the result is {}.
    first = false;
  }
  out += '}';
}

// The members come as finished "name":value pairs without braces and are copied as they are, so
// the caller must have escaped them. With "id":"r-1" the object starts {"id":"r-1","changes": and
// with none it starts {"changes":
void append_gone_card_json(std::string& out, std::string_view members, const EarlierState& before) {
  out += '{';
  out += members;
  out += members.empty() ? "" : ",";
  out += "\"changes\":[\"";
  out += kGoneKind;
  out += "\"],\"before\":";
  append_before(out, before);
  out += '}';
}

}  // namespace app::dashboard::tools
