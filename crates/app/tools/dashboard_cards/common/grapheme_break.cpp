#include "common/grapheme_break.hpp"

#include <utf8proc.h>

namespace app::dashboard::tools {

namespace {

bool is_control_class(int boundclass) {
  return boundclass == UTF8PROC_BOUNDCLASS_CR || boundclass == UTF8PROC_BOUNDCLASS_LF ||
         boundclass == UTF8PROC_BOUNDCLASS_CONTROL;
}

// The rules that look at two neighbours only, GB1 to GB13 and GB999; the
// emoji and regional indicator rules see the state's class for `previous`.
bool breaks_between(int previous, int next) {
  if (previous == UTF8PROC_BOUNDCLASS_START) {
    return true;  // GB1
  }
  if (previous == UTF8PROC_BOUNDCLASS_CR && next == UTF8PROC_BOUNDCLASS_LF) {
    return false;  // GB3
  }
  if (is_control_class(previous) || is_control_class(next)) {
    return true;  // GB4, GB5
  }
  switch (previous) {
    case UTF8PROC_BOUNDCLASS_L:  // GB6
      if (next == UTF8PROC_BOUNDCLASS_L || next == UTF8PROC_BOUNDCLASS_V ||
          next == UTF8PROC_BOUNDCLASS_LV || next == UTF8PROC_BOUNDCLASS_LVT) {
        return false;
      }
      break;
    case UTF8PROC_BOUNDCLASS_LV:  // GB7
    case UTF8PROC_BOUNDCLASS_V:
      if (next == UTF8PROC_BOUNDCLASS_V || next == UTF8PROC_BOUNDCLASS_T) {
        return false;
      }
      break;
    case UTF8PROC_BOUNDCLASS_LVT:  // GB8
    case UTF8PROC_BOUNDCLASS_T:
      if (next == UTF8PROC_BOUNDCLASS_T) {
        return false;
      }
      break;
    default:
      break;
  }
  if (next == UTF8PROC_BOUNDCLASS_EXTEND || next == UTF8PROC_BOUNDCLASS_ZWJ ||
      next == UTF8PROC_BOUNDCLASS_SPACINGMARK || previous == UTF8PROC_BOUNDCLASS_PREPEND) {
    return false;  // GB9, GB9a, GB9b
  }
  if (previous == UTF8PROC_BOUNDCLASS_E_ZWG && next == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC) {
    return false;  // GB11
  }
  return !(previous == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR &&
           next == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR);  // GB12, GB13, else GB999
}

}  // namespace

bool grapheme_breaks(int previous, int next, std::int32_t& state) noexcept {
  if (state == UTF8PROC_BOUNDCLASS_START) {
    state = previous;
  }
  const bool breaks = breaks_between(state, next);
  if (state == next && next == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR) {
    state = UTF8PROC_BOUNDCLASS_OTHER;  // a pair of indicators is a flag, and ends there
  } else if (state == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC &&
             next == UTF8PROC_BOUNDCLASS_EXTEND) {
    // An emoji's marks belong to it: the state stays the emoji's.
  } else if (state == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC &&
             next == UTF8PROC_BOUNDCLASS_ZWJ) {
    state = UTF8PROC_BOUNDCLASS_E_ZWG;  // an emoji and a joiner: the next emoji joins
  } else {
    state = next;
  }
  return breaks;
}

}  // namespace app::dashboard::tools
