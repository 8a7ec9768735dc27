// The warning for ids that more than one snapshot gives. The library's
// DuplicateIdFinder (dashboard/duplicate_ids.hpp) finds them, in two looks
// over the input in bounded memory; this file words what it found.
//
// Pure functions, safe from any thread. Throws only std::bad_alloc.
#pragma once

#include <string>
#include <vector>

#include "dashboard/duplicate_ids.hpp"

namespace app::dashboard::tools {

// The first ten ids of `found`, shown safely, with their counts:
// "\"r-1\" (2), \"r-7\" (3)", and " and 4 more" after ten.
std::string named_ids(const std::vector<RepeatedId>& found);

// The warning for `found`, one line without its newline: how many ids, and
// the first ten of them, shown safely, with their counts.
std::string duplicate_ids_warning(const std::vector<RepeatedId>& found);

}  // namespace app::dashboard::tools
