// Lays out card views as one self-contained HTML5 page: a header that
// counts every attention reason and every status, each count a link that
// shows only the matching cards (CSS :target, no script) and then says how
// many it shows, and charts them (page_charts.hpp), then a
// responsive grid of cards, optionally in two sections: the cards that
// need attention, and the others; with --since, the folded list of the
// cards gone after them. Styles are inline, there is no script,
// and nothing is fetched from anywhere (a Content-Security-Policy forbids
// it), so the page reads the same offline. Cards off screen are not drawn
// until scrolled to (content-visibility), so a page of many thousands of
// cards shows its first screen about as fast as a short one. Admin links
// open in a new tab, without a referrer.
//
// Every text from the data is escaped for where it stands, bytes that are
// not UTF-8 become U+FFFD, and control characters are shown as U+FFFD. The
// writer reads no file: an avatar image comes in as bytes. Pure functions,
// safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/card_selection.hpp"
#include "view/card_view.hpp"
#include "view/earlier_cards.hpp"

namespace app::dashboard::tools {

// A run of cards under one heading; All has none.
enum class PageSection : std::uint8_t { All, Attention, Others };

// The page up to the first section: its head, styles and the header with
// the counts of `counts`, the time used as now (read in `zone`), and
// `links_left_out` when it is not empty.
void append_page_start(std::string& out, const CardCounts& counts, const TimeZone& zone,
                       std::string_view links_left_out);

// Opens `section` with its heading and the number of its cards (All has
// none); the cards go in grids and lists of rows after it.
void append_section_start(std::string& out, PageSection section, const CardCounts& counts);

// Cards go in grids of at most this many, each drawn only when it comes
// near the screen: the browser then styles and lays out the cards of the
// first screen and skips the rest.
inline constexpr std::size_t kCardsPerGrid = 100;
void append_grid_start(std::string& out);
void append_grid_end(std::string& out);

// A page of more than kFullCardsUpTo cards shows the first kFullCardsUpTo
// cards that need attention as cards, and every other card as one row of a
// list (append_card_row_html): a page of a million cards then costs about
// 150 bytes and one element a card, not 800 bytes and thirty. Rows go in lists of at most
// kRowsPerList, each drawn only when it comes near the screen.
inline constexpr std::size_t kFullCardsUpTo = 2'000;
inline constexpr std::size_t kRowsPerList = 1'000;
void append_rows_start(std::string& out);
void append_rows_end(std::string& out);

// One card as one row, one element of text: its name, status and id, each
// isolated in its own direction (U+2068 ... U+2069), then its attention
// reasons and age as the card words them, with the classes the header's
// links pick it by, as a card's.
void append_card_row_html(std::string& out, const CardView& view);

// One card as an <article> with the customer's name as its heading, and
// the avatar image when there is one (PNG bytes), else the initial.
void append_card_html(std::string& out, const CardView& view,
                      const std::optional<std::string>& avatar_png);

// After the last section: a note when no card is shown.
void append_empty_note(std::string& out, const CardCounts& counts);

// With --since, after the cards: the cards gone since the earlier run,
// folded under a heading that gives their count (<details>), and a list
// whose id is kGoneListId, which the header's count of them links to (the
// browser unfolds it then), one item per card gone with its id, name and
// last status.
inline constexpr std::string_view kGoneListId = "gone";
void append_gone_start(std::string& out, const SummaryView& summary, std::size_t gone);
void append_gone_html(std::string& out, const GoneCard& card);
void append_gone_end(std::string& out);

// The rest of the page.
void append_page_end(std::string& out);

}  // namespace app::dashboard::tools
