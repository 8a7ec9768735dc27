// The page at a glance: two small bar charts above the cards, drawn as
// inline SVG without script, of every card of the input (as the header
// counts them): the mix of statuses (each label, a status without one, and
// none), and how long ago the cards were refreshed (view/age_buckets.hpp).
//
// A bar whose cards --only can pick is a link to that choice on the page,
// as the header's counts are: a status to its own, a stale span to
// "stale". Each chart is an image whose text equivalent, every bar's
// wording, count and share, is its accessible name, for screen readers;
// its links are left out of the keyboard's round, as the header's counts
// lead to the same choices. The charts hold no text of the data: their
// labels are the tool's own. Pure functions, safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "view/card_selection.hpp"

namespace app::dashboard::tools {

// One bar of a chart.
struct ChartBar {
  std::string_view wording{};  // "Shipped", "12–24 h"
  std::size_t count = 0;
  std::string_view tone{};  // the page's class for its colour: "shipped", "stale"
  std::string_view only{};  // the kind its link picks ("#only-" and it); empty for none
};

// The bars of the two charts, of `counts`.
std::vector<ChartBar> status_bars(const CardCounts& counts);
std::vector<ChartBar> age_bars(const CardCounts& counts);

// The text equivalent of a chart: "Statuses of 20 cards: Shipped 8 (40%),
// Delivered 0 (0%), ...".
std::string chart_text(std::string_view title, std::size_t cards,
                       const std::vector<ChartBar>& bars);

// Appends both charts, in a <div class="charts">, for the page's header.
void append_page_charts(std::string& out, const CardCounts& counts);

}  // namespace app::dashboard::tools
