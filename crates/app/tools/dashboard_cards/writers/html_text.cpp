#include "writers/html_text.hpp"

#include <cstddef>
#include <cstdint>

#include "common/long_clusters.hpp"
#include "common/shown_text.hpp"
#include "common/text_width.hpp"
#include "dashboard/internal/utf8.hpp"

namespace app::dashboard::tools {

namespace {

// An ASCII byte that stands for itself in markup and attribute values.
bool is_plain(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '&' && byte != '<' && byte != '>' && byte != '"' &&
         byte != '\'';
}

// A character shown as its escape (U+202E -> "\u{202e}"); a C1 control
// becomes U+FFFD instead, as the other controls do.
bool is_shown_as_escape(const internal::DecodedScalar& decoded) {
  return decoded.valid && !(decoded.scalar >= 0x80 && decoded.scalar <= 0x9F) &&
         is_hidden_control(decoded.scalar);
}

constexpr std::string_view kMarkStart = R"(<span class="shown-control">)";
constexpr std::string_view kMarkEnd = "</span>";

// Appends `text` escaped, its hidden controls' escapes marked as such when
// `marked`: one element around each run of them, the first
// kMarkedRunsPerText runs only, so that a text of a million controls, or of
// a million controls each between two letters, costs its escapes and a few
// elements, not a million.
void append_escaped(std::string& out, std::string_view text, bool marked) {
  std::size_t pos = 0;
  bool in_mark = false;  // an element around a run of escapes is open
  std::size_t marks_left = marked ? kMarkedRunsPerText : 0;
  while (pos < text.size()) {
    // A run of plain ASCII, most of any text, goes as it is at once.
    std::size_t run = pos;
    while (run < text.size() && is_plain(static_cast<unsigned char>(text[run]))) {
      ++run;
    }
    const auto byte = static_cast<unsigned char>(text[pos]);
    const internal::DecodedScalar decoded = byte >= 0x80 && run == pos
                                                ? internal::decode_first_scalar(text.substr(pos))
                                                : internal::DecodedScalar{};
    const bool escape = is_shown_as_escape(decoded);
    if (in_mark && !escape) {
      out += kMarkEnd;
      in_mark = false;
    } else if (!in_mark && escape && marks_left != 0) {
      out += kMarkStart;
      in_mark = true;
      --marks_left;
    }
    if (run != pos) {
      out.append(text, pos, run - pos);
      pos = run;
      continue;
    }
    if (byte >= 0x80) {
      if (escape) {
        out += scalar_escape(decoded.scalar);
      } else if (decoded.valid && !(decoded.scalar >= 0x80 && decoded.scalar <= 0x9F)) {
        out.append(text, pos, decoded.length);
      } else {
        internal::append_utf8(out, internal::kReplacementCharacter);
      }
      pos += decoded.length;
      continue;
    }
    switch (byte) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) {
          internal::append_utf8(out, internal::kReplacementCharacter);
        } else {
          out += static_cast<char>(byte);
        }
    }
    ++pos;
  }
  if (in_mark) {
    out += kMarkEnd;
  }
}

}  // namespace

void append_html_escaped(std::string& out, std::string_view text) {
  append_escaped(out, text, false);
}

void append_html_text(std::string& out, std::string_view text) {
  if (may_hold_long_cluster(text)) {
    append_escaped(out, with_long_clusters_cut(text), true);
  } else {
    append_escaped(out, text, true);
  }
}

void append_base64(std::string& out, std::string_view bytes) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Reads past the end give zero, so the last group can be built like a full one.
  const auto byte = [bytes](std::size_t i) -> std::uint32_t {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0U;
  };
  // Three bytes make four digits. A lone "M", 0x4D, gives the group 0x4D0000, whose first two
  // digits are 19 and 16, so "TQ=="; "Ma" gives "TWE=". Empty input appends nothing.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t group = (byte(i) << 16U) | (byte(i + 1) << 8U) | byte(i + 2);
    out += kDigits[(group >> 18U) & 63U];
    out += kDigits[(group >> 12U) & 63U];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6U) & 63U] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63U] : '=';
  }
}

}  // namespace app::dashboard::tools
