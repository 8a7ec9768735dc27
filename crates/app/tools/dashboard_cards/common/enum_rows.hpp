// Tables with one row for each value of an enum, checked at compile time.
// Header only, constant expressions.
#pragma once

#include <cstddef>

namespace app::dashboard::tools {

// True when `rows` hold each value of their enum once, row i the value i,
// up to `last`, the enum's last value: a value's row is then found by its
// number.
template <typename Rows, typename Enum>
constexpr bool one_row_per_value(const Rows& rows, Enum last) {
  if (rows.size() != static_cast<std::size_t>(last) + 1) {
    return false;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<std::size_t>(rows[i].value) != i) {
      return false;
    }
  }
  return true;
}

}  // namespace app::dashboard::tools
