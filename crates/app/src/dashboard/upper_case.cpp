#include "dashboard/internal/upper_case.hpp"

#include <cstdint>
#include <iterator>

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {
namespace internal {

namespace {

// A character whose upper-case form is more than one character.
struct UpperExpansion {
  std::uint8_t size;
  std::array<char32_t, 3> upper;
};

// Each code point has a one-byte code, found in two steps: its block's row
// in kUpperCodes, then its place in the row. Code 0 leaves the character as
// it is, a code below std::size(kUpperDeltas) adds that delta, and a higher
// one names an expansion.
#include "dashboard/upper_case_table.inc"

}  // namespace

std::string_view upper_case_unicode_version() { return kUnicodeVersion; }

UpperCase to_upper_full(char32_t scalar) {
  const std::size_t block = scalar >> kUpperBlockBits;
  if (block >= std::size(kUpperBlockRows)) {
    return {{scalar}, 1};
  }
  constexpr char32_t kOffsetMask = (char32_t{1} << kUpperBlockBits) - 1;
  const std::uint8_t code = kUpperCodes[kUpperBlockRows[block]][scalar & kOffsetMask];
  if (code < std::size(kUpperDeltas)) {
    return {{static_cast<char32_t>(static_cast<std::int32_t>(scalar) + kUpperDeltas[code])}, 1};
  }
  const UpperExpansion& expansion = kUpperExpansions[code - std::size(kUpperDeltas)];
  return {expansion.upper, expansion.size};
}

}  // namespace internal
}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
