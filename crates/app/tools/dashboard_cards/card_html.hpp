// Draws cards as one self-contained HTML5 page: a responsive grid of
// cards, styles inline, no script, and nothing fetched from anywhere (a
// Content-Security-Policy forbids it), so the page reads the same offline.
//
// Every text from the data is escaped for where it stands, bytes that are
// not UTF-8 become U+FFFD, and control characters are shown as U+FFFD. A
// link is written only for a URL that the projection built into the
// Shopify admin. A cached avatar image of at most 1 MB is embedded as a data
// URI; one that is larger, unreadable or not a PNG shows the initial.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "card_writer.hpp"
#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// The page up to the first card: its head, styles and the header line with
// the counts and the time used as now.
void append_page_start(std::string& out, const CardsSummary& summary);

// One card, the `index`th of the page, as an <article> with the customer's
// name as its heading.
void append_card_html(std::string& out, const DashboardCard& card, std::size_t index,
                      TimePoint now);

// The rest of the page after the last card.
void append_page_end(std::string& out, const CardsSummary& summary);

}  // namespace app::dashboard::tools
