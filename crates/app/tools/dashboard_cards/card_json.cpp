/*
 * Turns a card into one compact JSON object, driven by the field visitors. for_each_card_field
 * hands names and values to a MemberWriter, which writes the punctuation and lets overload
 * resolution pick the append_value for the value's type. Lists and nested objects come back
 * through the same overloads. Line breaks inside texts are escaped, so an object stays on one
 * line, as NDJSON needs.
 */
#include "card_json.hpp"

#include <optional>
#include <vector>

#include "dashboard/card_fields.hpp"
#include "dashboard/utf8.hpp"
#include "rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

// Appends `text` as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Copy the run of bytes that need no escape in one step.
    std::size_t end = pos;
    while (end < text.size()) {
      const auto byte = static_cast<unsigned char>(text[end]);
      if (byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80) {
        break;
      }
      ++end;
    }
    out.append(text, pos, end - pos);
    pos = end;
    // The run may have reached the end of the text, and the code below reads text[pos].
    if (pos == text.size()) {
      break;
    }
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80) {
      const DecodedScalar decoded = decode_first_scalar(text.substr(pos));
      if (decoded.valid) {
        out.append(text, pos, decoded.length);
      } else {
        append_utf8(out, kReplacementCharacter);
      }
      pos += decoded.length;
      continue;
    }
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out += kHexDigits[byte >> 4U];
        out += kHexDigits[byte & 0xFU];
    }
    ++pos;
  }
  out += '"';
}

void append_value(std::string& out, const Text& text) { append_json_string(out, text); }
// A string literal passed to append_value would land here, because pointer to bool beats a
// conversion to a class type. Pass a Text instead.
void append_value(std::string& out, bool flag) { out += flag ? "true" : "false"; }
void append_value(std::string& out, CardReadiness readiness) {
  append_json_string(out, to_string(readiness));
}
void append_value(std::string& out, const std::optional<TimePoint>& time) {
  // An absent time and one that cannot be formatted both become null.
  const auto text = time ? format_rfc3339(*time) : std::nullopt;
  if (text) {
    append_json_string(out, *text);
  } else {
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
// Declared ahead of the list template, since ordinary name lookup inside a template sees only
// earlier declarations.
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

// A visitor that writes `"name":value` pairs of one object.
struct MemberWriter {
  std::string& out;
  bool first = true;

  template <typename Value>
  void operator()(std::string_view name, const Value& value) {
    out += first ? "{" : ",";
    first = false;
    append_json_string(out, name);
    out += ':';
    append_value(out, value);
  }
  // Without any member the opening brace was never written, so both are written here.
  void close() { out += first ? "{}" : "}"; }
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

void append_card_json(std::string& out, const DashboardCard& card) {
  // The visitor has to work on this very object: close() reads the `first` flag that the visits
  // change, and a copy would leave it true.
  MemberWriter writer{out};
  for_each_card_field(card, writer);
  writer.close();
}

}  // namespace app::dashboard::tools
