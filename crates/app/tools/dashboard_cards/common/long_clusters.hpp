// Whether a text may hold a cluster that with_long_clusters_cut (in
// text_width.hpp) would cut, told without finding its clusters: the views
// ask it of every text they show, and most hold no cluster of more than a
// few code points. Pure, safe from any thread; throws nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text_width.hpp"

namespace app::dashboard::tools {

// False when `text` holds no cluster of more than kLongestShownCluster code
// points, so that with_long_clusters_cut would give it back as it is. Only
// its first code point, or a carriage return before a line feed, can be
// ASCII in a cluster (whatever follows is a mark, a joiner or another
// non-ASCII character), so a cluster past the bound needs that many
// non-ASCII code points in the text. "Zoë" -> false; "e" and 40 combining
// accents -> true.
inline bool may_hold_long_cluster(std::string_view text) noexcept {
  std::size_t non_ascii = 0;
  for (const char c : text) {
    // A byte that starts a code point of two bytes or more.
    non_ascii += (static_cast<unsigned char>(c) & 0xC0U) == 0xC0U ? 1U : 0U;
  }
  return non_ascii >= kLongestShownCluster;
}

}  // namespace app::dashboard::tools
