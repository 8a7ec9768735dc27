// Lays out card views as text, the way a person reads the dashboard on a
// terminal: the initial and name first, with the stale marker and its age on
// the same line, then one labelled line per thing the card shows, and after
// the last card a summary line like the page's header.
//
// Texts from the data are shown as shown_text() makes them, so data can
// neither drive the terminal nor reorder a line. Lines fit `width` screen
// columns (text_width.hpp): a value that does not fit goes on under itself
// (a hanging indent), and a word longer than a line is cut between
// grapheme clusters, never inside one. An admin link is never cut: it goes
// on a line of its own when it does not fit beside its label, and is the
// one thing that may pass the width. Colour, when asked for, is ANSI SGR;
// links, when asked for, are OSC 8 hyperlinks.
// Pure functions, safe from any thread.
#pragma once

#include <cstddef>
#include <string>

#include "view/card_view.hpp"
#include "view/earlier_cards.hpp"

namespace app::dashboard::tools {

struct TextStyle {
  bool colour = false;
  std::size_t width = 0;    // columns a line may take; 0 for no limit
  bool hyperlinks = false;  // admin links as OSC 8 terminal hyperlinks
};

// The narrowest width honoured; a smaller one is taken as this.
inline constexpr std::size_t kNarrowestText = 40;

// Appends one card as a block of lines. Cards are separated by a blank
// line, which the caller writes between them.
void append_card_text(std::string& out, const CardView& view, const TextStyle& style);

// Appends the summary of all the cards, "Summary: 20,000 cards, 12 of
// 20,000 shown; 2,345 need attention: ..." as one wrapped paragraph.
// With --since, a second paragraph counts the changes: "Changes since
// yesterday.json: 2 new, 1 status changed, ..., 1 gone".
void append_summary_text(std::string& out, const SummaryView& summary, const TextStyle& style);

// With --since, the heading of the cards gone, "Gone since yesterday.json
// (2):", and one line per card gone, "r-1009: Name (last status Delivered)",
// or "(no tracking status)" for an empty one.
void append_gone_heading_text(std::string& out, const SummaryView& summary, std::size_t gone,
                              const TextStyle& style);
void append_gone_text(std::string& out, const GoneCard& card, const TextStyle& style);

}  // namespace app::dashboard::tools
