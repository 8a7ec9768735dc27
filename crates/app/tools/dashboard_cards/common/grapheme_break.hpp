// Where a grapheme cluster ends (UAX #29), decided from utf8proc's boundary
// classes (utf8proc_property_t::boundclass) that a caller has read already:
// the rules of utf8proc_grapheme_break_stateful, the same answer for every
// pair and state, for a caller that looks each code point up once.
//
// A pure function of its arguments, safe from any thread.
#pragma once

#include <cstdint>

namespace app::dashboard::tools {

// Whether a cluster may end between a code point of class `previous` and
// one of class `next`. `state` carries what the rules remember of the
// cluster so far (a run of regional indicators, an emoji and its joiner):
// 0 before the first pair of a text, then left as the call leaves it.
// "e" then U+0301 (Other, Extend): no break; "a" then "b": a break.
bool grapheme_breaks(int previous, int next, std::int32_t& state) noexcept;

}  // namespace app::dashboard::tools
