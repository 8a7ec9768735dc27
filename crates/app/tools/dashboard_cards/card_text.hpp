// Draws cards as text, the way a person reads the dashboard: the initial
// and name first, then one labelled line per thing the card shows.
#pragma once

#include <string>
#include <vector>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// All cards, each a block of lines, separated by a blank line. Control
// characters in the cards' texts are shown escaped ("\x1b"), so that data
// cannot drive the terminal.
std::string render_cards_text(const std::vector<DashboardCard>& cards);

}  // namespace app::dashboard::tools
