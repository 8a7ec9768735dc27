#include "dashboard/upper_case.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace app::dashboard {

namespace {

// Every `stride`-th code point from `first` to `last` maps to itself plus
// `delta`. Runs are sorted by `first` and never interleave.
struct UpperRun {
  char32_t first;
  char32_t last;
  std::int32_t delta;
  std::uint8_t stride;
};

// A character whose upper-case form is not the single character its run
// would give, mostly because it has more than one.
struct UpperExpansion {
  char32_t scalar;
  std::uint8_t size;
  std::array<char32_t, 3> upper;
};

#include "dashboard/upper_case_table.inc"

}  // namespace

std::string_view upper_case_unicode_version() { return kUnicodeVersion; }

UpperCase to_upper_full(char32_t scalar) {
  if (scalar < 0x80) {
    const bool lower = scalar >= U'a' && scalar <= U'z';
    return {{lower ? scalar - (U'a' - U'A') : scalar}, 1};
  }

  const auto* expansion = std::lower_bound(
      std::begin(kUpperExpansions), std::end(kUpperExpansions), scalar,
      [](const UpperExpansion& entry, char32_t key) { return entry.scalar < key; });
  if (expansion != std::end(kUpperExpansions) && expansion->scalar == scalar) {
    return {expansion->upper, expansion->size};
  }

  // The last run starting at or before `scalar` is the only one that can hold it.
  const auto* after =
      std::upper_bound(std::begin(kUpperRuns), std::end(kUpperRuns), scalar,
                       [](char32_t key, const UpperRun& run) { return key < run.first; });
  if (after != std::begin(kUpperRuns)) {
    const UpperRun& run = *std::prev(after);
    if (scalar <= run.last && (scalar - run.first) % run.stride == 0) {
      return {{static_cast<char32_t>(static_cast<std::int32_t>(scalar) + run.delta)}, 1};
    }
  }
  return {{scalar}, 1};
}

}  // namespace app::dashboard
