#include "common/text_width.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>

namespace app::dashboard::tools {

namespace {

constexpr utf8proc_int32_t kEmojiPresentation = 0xFE0F;
constexpr utf8proc_int32_t kZeroWidthJoiner = 0x200D;

bool is_regional_indicator(utf8proc_int32_t scalar) {
  return scalar >= 0x1F1E6 && scalar <= 0x1F1FF;
}

// The scripts whose conjuncts UAX #29 keeps in one cluster from Unicode
// 15.1 on (rule GB9c), which utf8proc's tables (15.0) do not know yet:
// Devanagari, Bengali, Gujarati, Oriya, Telugu and Malayalam. A conjunct is
// a consonant, a virama (the linker) and another consonant, with marks
// between; a terminal draws it as one shape, so it is never cut.
bool in_conjunct_script(utf8proc_int32_t scalar) {
  return (scalar >= 0x0900 && scalar <= 0x0B7F) || (scalar >= 0x0C00 && scalar <= 0x0C7F) ||
         (scalar >= 0x0D00 && scalar <= 0x0D7F);
}

bool is_linker(utf8proc_int32_t scalar) {
  return scalar == 0x094D || scalar == 0x09CD || scalar == 0x0ACD || scalar == 0x0B4D ||
         scalar == 0x0C4D || scalar == 0x0D4D;
}

bool is_consonant(utf8proc_int32_t scalar) {
  return in_conjunct_script(scalar) && utf8proc_category(scalar) == UTF8PROC_CATEGORY_LO &&
         !is_linker(scalar);
}

bool is_extend(utf8proc_int32_t scalar) {
  const utf8proc_category_t category = utf8proc_category(scalar);
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
         scalar == kZeroWidthJoiner;
}

// Where a conjunct stands after each character: none, after a consonant
// (and marks), or after a consonant and a linker (and marks).
enum class Conjunct : std::uint8_t { None, Consonant, Linked };

Conjunct next_conjunct(Conjunct state, utf8proc_int32_t scalar) {
  if (is_consonant(scalar)) {
    return Conjunct::Consonant;
  }
  if (state != Conjunct::None && is_linker(scalar)) {
    return Conjunct::Linked;
  }
  return state != Conjunct::None && is_extend(scalar) ? state : Conjunct::None;
}

// Where utf8proc's widths fall short of what the C library counts, and so of
// what terminals that ask it draw: the prepended concatenation marks of
// Arabic, Syriac and Kaithi (format characters that a terminal draws as a
// glyph of their own) take a column; the circled numbers on black squares
// and the Yijing hexagrams take two. The tables are the tool's own, so that
// every system, Windows too, counts the same.
bool is_prepended_concatenation_mark(utf8proc_int32_t scalar) {
  return (scalar >= 0x0600 && scalar <= 0x0605) || scalar == 0x06DD || scalar == 0x070F ||
         scalar == 0x0890 || scalar == 0x0891 || scalar == 0x08E2 || scalar == 0x110BD ||
         scalar == 0x110CD;
}

bool is_wide_in_the_c_library(utf8proc_int32_t scalar) {
  return (scalar >= 0x3248 && scalar <= 0x324F) || (scalar >= 0x4DC0 && scalar <= 0x4DFF);
}

int char_width(utf8proc_int32_t scalar) {
  if (is_prepended_concatenation_mark(scalar)) {
    return 1;
  }
  if (is_wide_in_the_c_library(scalar)) {
    return 2;
  }
  return std::max(utf8proc_charwidth(scalar), 0);
}

bool is_conjoining_jamo(utf8proc_int32_t scalar) {
  return (scalar >= 0x1160 && scalar <= 0x11FF) || (scalar >= 0xD7B0 && scalar <= 0xD7FF);
}

// A character's width where a terminal counts each character on its own,
// as wcwidth(3) does, taking the wider where such counts differ: a spacing
// mark (the vowel signs of Indic scripts) takes a column, as the C library
// counts it; a regional indicator takes two, as Python's wcwidth counts it;
// a Hangul vowel or final jamo and the other combining and format
// characters take none.
int code_point_width(utf8proc_int32_t scalar) {
  if (is_regional_indicator(scalar)) {
    return 2;
  }
  if (is_conjoining_jamo(scalar)) {
    return 0;
  }
  if (utf8proc_category(scalar) == UTF8PROC_CATEGORY_MC) {
    return 1;
  }
  return char_width(scalar);
}

// The next cluster of `text` from `pos`: its end and its width, the larger
// of two counts: the cluster's own (below) and the sum of its characters'
// widths (code_point_width), so that its line fits in a terminal that
// counts either way.
struct Cluster {
  std::size_t end = 0;
  std::size_t width = 0;
  // Both counts agree, and the cluster holds no joiner or presentation
  // selector, by which a terminal may join a character to the one before
  // it (tmux draws the character after a joiner in the joiner's cell).
  bool settled = true;
  std::size_t code_points = 0;
};

Cluster next_cluster(std::string_view text, std::size_t pos) noexcept {
  const auto* const bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());  // NOLINT
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  const auto read = [&](std::size_t at, utf8proc_int32_t& scalar) {
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + at, size - static_cast<utf8proc_ssize_t>(at), &scalar);
    return length > 0 ? static_cast<std::size_t>(length) : std::size_t{0};
  };
  utf8proc_int32_t first = -1;
  const std::size_t first_length = read(pos, first);
  if (first_length == 0) {
    return {.end = pos + 1, .width = 1, .code_points = 1};  // a byte outside UTF-8
  }
  // A wide first character (CJK, Hangul, most emoji) makes the cluster
  // wide; otherwise its characters' widths add up (a conjunct's consonants).
  const bool wide = char_width(first) == 2;
  int width = char_width(first);
  int code_points_width = code_point_width(first);
  bool emoji = false;
  bool joins = first == kZeroWidthJoiner || first == kEmojiPresentation;
  utf8proc_int32_t state = 0;
  Conjunct conjunct = next_conjunct(Conjunct::None, first);
  utf8proc_int32_t previous = first;
  std::size_t code_points = 1;
  std::size_t end = pos + first_length;
  while (end < text.size()) {
    utf8proc_int32_t scalar = -1;
    const std::size_t length = read(end, scalar);
    if (length == 0) {
      break;
    }
    const bool breaks = utf8proc_grapheme_break_stateful(previous, scalar, &state);
    if (breaks && !(conjunct == Conjunct::Linked && is_consonant(scalar))) {
      break;
    }
    const bool joiner = scalar == kEmojiPresentation || scalar == kZeroWidthJoiner;
    emoji = emoji || joiner;
    joins = joins || joiner;
    width += wide ? 0 : char_width(scalar);
    code_points_width += code_point_width(scalar);
    conjunct = next_conjunct(conjunct, scalar);
    previous = scalar;
    end += length;
    ++code_points;
  }
  // A flag's own count needs no rule: its two indicators take one column
  // each. A blank is never drawn as an emoji: a joiner or a presentation
  // selector after one leaves it one column, so that a text measures the
  // same whole as in its words, which are cut at blanks.
  if (emoji && !wide && first != ' ') {
    width = 2;  // emoji presentation
  }
  return {.end = end,
          .width = static_cast<std::size_t>(std::max(width, code_points_width)),
          .settled = width == code_points_width && !joins,
          .code_points = code_points};
}

}  // namespace

std::size_t display_width(std::string_view text) noexcept {
  std::size_t width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Cluster cluster = next_cluster(text, pos);
    width += cluster.width;
    pos = cluster.end;
  }
  return width;
}

TextPrefix fitting_prefix(std::string_view text, std::size_t columns) noexcept {
  TextPrefix prefix;
  while (prefix.bytes < text.size()) {
    const Cluster cluster = next_cluster(text, prefix.bytes);
    if (prefix.width + cluster.width > columns) {
      break;
    }
    prefix.width += cluster.width;
    prefix.bytes = cluster.end;
  }
  return prefix;
}

TextPrefix first_cluster(std::string_view text) noexcept {
  if (text.empty()) {
    return {};
  }
  const Cluster cluster = next_cluster(text, 0);
  return {.bytes = cluster.end, .width = cluster.width};
}

std::size_t settled_bytes(std::string_view text) noexcept {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Cluster cluster = next_cluster(text, pos);
    if (!cluster.settled) {
      break;
    }
    pos = cluster.end;
  }
  return pos;
}

std::string with_long_clusters_cut(std::string_view text) {
  std::string kept;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Cluster cluster = next_cluster(text, pos);
    if (cluster.code_points <= kLongestShownCluster) {
      kept.append(text.substr(pos, cluster.end - pos));
    } else {
      // Its first code points, each whole, then the mark.
      const auto* const bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());  // NOLINT
      std::size_t end = pos;
      for (std::size_t taken = 0; taken < kLongestShownCluster; ++taken) {
        utf8proc_int32_t scalar = -1;
        end += static_cast<std::size_t>(utf8proc_iterate(
            bytes + end, static_cast<utf8proc_ssize_t>(cluster.end - end), &scalar));
      }
      kept.append(text.substr(pos, end - pos)).append(kClusterCut);
    }
    pos = cluster.end;
  }
  return kept;
}

std::string_view unicode_version() noexcept { return utf8proc_unicode_version(); }

}  // namespace app::dashboard::tools
