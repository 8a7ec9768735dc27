// Text measured as a terminal draws it: in screen columns, by extended
// grapheme clusters (UAX #29), so that a letter and its combining marks, an
// emoji sequence joined by ZWJ and a flag's two regional indicators each
// count, and are cut, as one.
//
// Terminals disagree on a cluster's width, so it takes the larger of two
// counts, and a line fitted to them fits in either kind of terminal:
//  - the cluster's: as wide as its first character (East Asian Wide and
//    Fullwidth take 2, combining and other zero-width characters 0, the
//    rest 1), and 2 when it asks for emoji presentation (U+FE0F) or is a
//    flag;
//  - its characters' widths added up, as terminals that call wcwidth(3)
//    for each character count: combining, format and Hangul vowel and
//    final jamo characters 0, a spacing mark 1, a regional indicator 2.
// "क्षि" takes 3 columns (the cluster 2, its characters 1+0+1+1); a ZWJ
// family of three takes 6, a flag 4. The tables are utf8proc's (see
// unicode_version), with the few characters the C library counts wider
// (the prepended concatenation marks 1, U+3248–U+324F and the Yijing
// hexagrams 2) set to its count, the same on every system.
//
// Meant for text that shown_text has made safe to show: it holds no
// controls. A byte that is not UTF-8 counts as one column of its own.
// Pure functions, safe from any thread; they throw nothing but
// with_long_clusters_cut's std::bad_alloc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app::dashboard::tools {

// The columns `text` takes.
std::size_t display_width(std::string_view text) noexcept;

// A start of a text: its length in bytes and the columns it takes.
struct TextPrefix {
  std::size_t bytes = 0;
  std::size_t width = 0;
};

// The longest start of `text` made of whole clusters that takes at most
// `columns` columns. It looks at no more of `text` than that start and the
// cluster after it, so that cutting a long text piece by piece is linear.
TextPrefix fitting_prefix(std::string_view text, std::size_t columns) noexcept;

// The first cluster of `text`, whatever its width; empty for an empty text.
TextPrefix first_cluster(std::string_view text) noexcept;

// The longest start of `text` that every terminal draws in the columns
// display_width gives, and those columns: it ends before the first cluster
// whose two counts differ (a flag, an emoji sequence or keycap, a conjunct
// with a spacing vowel sign) or that holds a joiner or a presentation
// selector, by which a terminal may join a character to the one before it.
// A column padded after such a start stands at the same place in every
// terminal.
TextPrefix settled_prefix(std::string_view text) noexcept;

// The most code points of one cluster that is shown whole, and the mark
// that follows a cluster cut to them.
inline constexpr std::size_t kLongestShownCluster = 32;
inline constexpr std::string_view kClusterCut = "…";

// `text` with every cluster of more than kLongestShownCluster code points
// (a letter under a pile of combining marks) cut to its first ones and
// followed by kClusterCut, so that one cluster costs a bounded line.
std::string with_long_clusters_cut(std::string_view text);

// The version of Unicode the measures follow, "15.0.0".
std::string_view unicode_version() noexcept;

}  // namespace app::dashboard::tools
