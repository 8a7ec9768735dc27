#include "common/text_width.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>

#include "common/grapheme_break.hpp"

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

// A code point as measuring needs it, decoded once and looked up once: a
// property record holds its width, its category and its boundary class.
struct CodePoint {
  utf8proc_int32_t scalar = -1;
  std::size_t length = 1;
  const utf8proc_property_t* property = nullptr;  // none for a byte outside UTF-8
};

CodePoint decode(std::string_view text, std::size_t at) {
  const auto* const bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());  // NOLINT
  utf8proc_int32_t scalar = -1;
  const utf8proc_ssize_t length =
      utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &scalar);
  if (length <= 0) {
    return {};
  }
  return {.scalar = scalar,
          .length = static_cast<std::size_t>(length),
          .property = utf8proc_get_property(scalar)};
}

bool is_printable_ascii(char byte) { return byte >= ' ' && byte <= '~'; }

bool is_ascii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

bool is_consonant(const CodePoint& point) {
  return in_conjunct_script(point.scalar) && point.property->category == UTF8PROC_CATEGORY_LO &&
         !is_linker(point.scalar);
}

bool is_extend(const CodePoint& point) {
  const auto category = point.property->category;
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
         point.scalar == kZeroWidthJoiner;
}

// Where a conjunct stands after each character: none, after a consonant
// (and marks), or after a consonant and a linker (and marks).
enum class Conjunct : std::uint8_t { None, Consonant, Linked };

Conjunct next_conjunct(Conjunct state, const CodePoint& point) {
  if (is_consonant(point)) {
    return Conjunct::Consonant;
  }
  if (state != Conjunct::None && is_linker(point.scalar)) {
    return Conjunct::Linked;
  }
  return state != Conjunct::None && is_extend(point) ? state : Conjunct::None;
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

int char_width(const CodePoint& point) {
  if (is_prepended_concatenation_mark(point.scalar)) {
    return 1;
  }
  if (is_wide_in_the_c_library(point.scalar)) {
    return 2;
  }
  return static_cast<int>(point.property->charwidth);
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
int code_point_width(const CodePoint& point) {
  if (is_regional_indicator(point.scalar)) {
    return 2;
  }
  if (is_conjoining_jamo(point.scalar)) {
    return 0;
  }
  if (point.property->category == UTF8PROC_CATEGORY_MC) {
    return 1;
  }
  return char_width(point);
}

// A cluster: its end and its width, the larger of two counts: the
// cluster's own (below) and the sum of its characters' widths
// (code_point_width), so that its line fits in a terminal that counts
// either way.
struct Cluster {
  std::size_t end = 0;
  std::size_t width = 0;
  // Both counts agree, and the cluster holds no joiner or presentation
  // selector, by which a terminal may join a character to the one before
  // it (tmux draws the character after a joiner in the joiner's cell).
  bool settled = true;
  std::size_t code_points = 0;
};

// A text's clusters, one after the other. The code point that ends a
// cluster is the first of the next, carried over so that it is decoded
// and looked up once.
class Clusters {
 public:
  explicit Clusters(std::string_view text) : text_(text) {}

  bool done() const { return pos_ >= text_.size(); }
  std::size_t pos() const { return pos_; }

  // The cluster at pos(), which it then passes; only while !done().
  Cluster next() noexcept {
    // Printable ASCII followed by ASCII or the end is a cluster of one
    // column, as only a mark or joiner (never ASCII) joins it; no table
    // look-up for the common case.
    if (is_printable_ascii(text_[pos_]) &&
        (pos_ + 1 == text_.size() || is_ascii(text_[pos_ + 1]))) {
      carried_.property = nullptr;
      ++pos_;
      return {.end = pos_, .width = 1, .code_points = 1};
    }
    return next_by_tables();
  }

 private:
  // Out of the class, so that next() stays small enough to inline.
  Cluster next_by_tables() noexcept;
  Cluster measure_from(const CodePoint& first) noexcept;

  std::string_view text_;
  std::size_t pos_ = 0;
  CodePoint carried_;  // the code point at pos_, when its property is set
};

Cluster Clusters::next_by_tables() noexcept {
  const CodePoint first = carried_.property != nullptr ? carried_ : decode(text_, pos_);
  carried_.property = nullptr;
  if (first.property == nullptr) {
    ++pos_;
    return {.end = pos_, .width = 1, .code_points = 1};  // a byte outside UTF-8
  }
  const Cluster cluster = measure_from(first);
  pos_ = cluster.end;
  return cluster;
}

Cluster Clusters::measure_from(const CodePoint& first) noexcept {
  // A wide first character (CJK, Hangul, most emoji) makes the cluster
  // wide; otherwise its characters' widths add up (a conjunct's consonants).
  const bool wide = char_width(first) == 2;
  int width = char_width(first);
  int code_points_width = code_point_width(first);
  bool emoji = false;
  bool joins = first.scalar == kZeroWidthJoiner || first.scalar == kEmojiPresentation;
  std::int32_t state = 0;
  Conjunct conjunct = next_conjunct(Conjunct::None, first);
  int previous_class = first.property->boundclass;
  std::size_t code_points = 1;
  std::size_t end = pos_ + first.length;
  while (end < text_.size()) {
    const CodePoint point = decode(text_, end);
    if (point.property == nullptr) {
      break;
    }
    const int point_class = point.property->boundclass;
    const bool breaks = grapheme_breaks(previous_class, point_class, state);
    if (breaks && !(conjunct == Conjunct::Linked && is_consonant(point))) {
      carried_ = point;
      break;
    }
    const bool joiner = point.scalar == kEmojiPresentation || point.scalar == kZeroWidthJoiner;
    emoji = emoji || joiner;
    joins = joins || joiner;
    width += wide ? 0 : char_width(point);
    code_points_width += code_point_width(point);
    conjunct = next_conjunct(conjunct, point);
    previous_class = point_class;
    end += point.length;
    ++code_points;
  }
  // A flag's own count needs no rule: its two indicators take one column
  // each. A blank is never drawn as an emoji: a joiner or a presentation
  // selector after one leaves it one column, so that a text measures the
  // same whole as in its words, which are cut at blanks.
  if (emoji && !wide && first.scalar != ' ') {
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
  for (Clusters clusters(text); !clusters.done();) {
    width += clusters.next().width;
  }
  return width;
}

TextPrefix fitting_prefix(std::string_view text, std::size_t columns) noexcept {
  TextPrefix prefix;
  for (Clusters clusters(text); !clusters.done();) {
    const Cluster cluster = clusters.next();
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
  const Cluster cluster = Clusters(text).next();
  return {.bytes = cluster.end, .width = cluster.width};
}

TextPrefix settled_prefix(std::string_view text) noexcept {
  TextPrefix prefix;
  for (Clusters clusters(text); !clusters.done();) {
    const Cluster cluster = clusters.next();
    if (!cluster.settled) {
      break;
    }
    prefix.width += cluster.width;
    prefix.bytes = cluster.end;
  }
  return prefix;
}

std::string with_long_clusters_cut(std::string_view text) {
  // Every code point of a cluster has a byte that does not continue another.
  const auto starts = std::ranges::count_if(
      text, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U; });
  if (static_cast<std::size_t>(starts) <= kLongestShownCluster) {
    return std::string(text);  // no cluster can be long: no measure for most texts
  }
  std::string kept;
  for (Clusters clusters(text); !clusters.done();) {
    const std::size_t pos = clusters.pos();
    const Cluster cluster = clusters.next();
    if (cluster.code_points <= kLongestShownCluster) {
      kept.append(text.substr(pos, cluster.end - pos));
    } else {
      // Its first code points, each whole, then the mark.
      std::size_t end = pos;
      for (std::size_t taken = 0; taken < kLongestShownCluster; ++taken) {
        end += decode(text, end).length;
      }
      kept.append(text.substr(pos, end - pos)).append(kClusterCut);
    }
  }
  return kept;
}

std::string_view unicode_version() noexcept { return utf8proc_unicode_version(); }

}  // namespace app::dashboard::tools
