// Draws cards as text, the way a person reads the dashboard: the initial
// and name first, then one labelled line per thing the card shows.
#pragma once

#include <string>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// Appends one card as a block of lines. Texts from the data are shown as
// shown_text() makes them, so data can neither drive the terminal nor
// reorder a line. Cards are separated by a blank line, which the caller
// writes between them. Without `admin_links` the lines of the two admin
// links are left out.
void append_card_text(std::string& out, const DashboardCard& card, bool admin_links);

}  // namespace app::dashboard::tools
