// The boundary rules read from the classes a caller has, against utf8proc's
// own for the same code points: the same answer and the same state after it.

#include "common/grapheme_break.hpp"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdint>
#include <map>

namespace app::dashboard::tools {
namespace {

// For every pair of boundary classes (a code point of each that Unicode
// assigns it) and every state the rules may be in, including the classes
// no code point has, as a state holds E_ZWG.
TEST(grapheme_breaks, agrees_with_utf8proc_for_every_pair_of_classes_and_state) {
  std::map<int, utf8proc_int32_t> code_point_of_class;
  for (utf8proc_int32_t scalar = 0; scalar <= 0x10FFFF; ++scalar) {
    code_point_of_class.try_emplace(utf8proc_get_property(scalar)->boundclass, scalar);
  }
  EXPECT_GE(code_point_of_class.size(), 15U);  // Other to Extended_Pictographic
  constexpr std::int32_t kLastClass = UTF8PROC_BOUNDCLASS_E_ZWG;
  for (std::int32_t state = 0; state <= kLastClass; ++state) {
    for (const auto& [previous, previous_point] : code_point_of_class) {
      for (const auto& [next, next_point] : code_point_of_class) {
        SCOPED_TRACE(testing::Message()
                     << "state " << state << ", classes " << previous << " then " << next);
        std::int32_t expected_state = state;
        const bool expected =
            utf8proc_grapheme_break_stateful(previous_point, next_point, &expected_state);
        std::int32_t got_state = state;
        EXPECT_EQ(grapheme_breaks(previous, next, got_state), expected);
        EXPECT_EQ(got_state, expected_state);
      }
    }
  }
}

}  // namespace
}  // namespace app::dashboard::tools
