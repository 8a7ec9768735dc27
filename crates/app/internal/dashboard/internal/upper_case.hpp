// Full, unconditional Unicode upper-casing of a single character.
//
// The mapping is the Unicode Character Database's simple upper-case mapping
// overridden by the unconditional entries of its special-casing list, with
// no language-specific tailoring: "ß" gives "SS", "ŉ" gives "ʼN", and a
// character without an upper-case form maps to itself. The data is a table
// generated from the Unicode files (see upper_case_table.inc). Pure and safe
// to call from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "dashboard/export.hpp"  // the ABI namespace

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {
namespace internal {

// The upper-case form of one character: one to three characters.
struct UpperCase {
  std::array<char32_t, 3> scalars{};
  std::size_t size = 0;
};

// The Unicode version the mapping data comes from, e.g. "15.0.0".
std::string_view upper_case_unicode_version();

// The upper-case form of `scalar`; a value that is not a Unicode scalar
// value (a surrogate, or above U+10FFFF) maps to itself.
UpperCase to_upper_full(char32_t scalar);

}  // namespace internal
}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
