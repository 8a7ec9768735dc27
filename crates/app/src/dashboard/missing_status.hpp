// The status text a card carries when its snapshot has no tracking status.
// The projection writes it and the attention rule reads it back, so both
// take it from here.
#pragma once

#include <string_view>

namespace app::dashboard::detail {

inline constexpr std::string_view kMissingStatus = "Missing";

}  // namespace app::dashboard::detail
