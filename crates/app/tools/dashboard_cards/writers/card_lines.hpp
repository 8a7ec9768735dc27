// Lays out card views one line each, to scan many cards at once on a
// terminal (--view lines): the initial, the name, the status's label, the
// age and the names of the attention reasons, in columns:
//
//   W  Wren Ashby           Shipped   2 d         stale
//   東 東京 花子            no status just now    no-status
//
// Texts are shown as shown_text() makes them and measured as text_width.hpp
// measures them. A line never passes the width (at least kNarrowestText),
// and its columns stand in the same places on every line of a width: a
// name longer than its column, reasons longer than the rest of the line
// and a status without a label longer than its column are cut between
// grapheme clusters and end with "…". Without a width the columns keep
// their places while the texts fit them, and nothing is cut. Colour, when asked for, is the card
// view's. Pure functions, safe from any thread.
#pragma once

#include <string>

#include "view/card_view.hpp"
#include "writers/card_text.hpp"

namespace app::dashboard::tools {

// Appends one card as one line, its newline included.
void append_card_line(std::string& out, const CardView& view, const TextStyle& style);

// The age of a card as the line shows it: age_wording without "updated"
// and "ago": "2 d", "12 h 15 min", "just now", "never", "in future".
std::string short_age_wording(const std::string& age);

}  // namespace app::dashboard::tools
