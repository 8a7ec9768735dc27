// The orders a run can put the cards in, on their own so that the command
// line's tables can name them without the rest of the view.
#pragma once

#include <cstdint>

namespace app::dashboard::tools {

// input: the input's order. attention: the cards that need attention
// first, in the order of kAttentionReasons, then the others in the input's
// order. updated: the least recently updated first, never updated before
// all; ties keep the input's order.
enum class CardOrder : std::uint8_t { Input, Attention, Updated };

}  // namespace app::dashboard::tools
