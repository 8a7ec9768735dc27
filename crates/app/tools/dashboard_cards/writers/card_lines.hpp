// Lays out card views one line each, to scan many cards at once on a
// terminal (--view lines): the order id, the status's label, the age, the
// names of the attention reasons, with --since the card's changes, and the
// customer's name last:
//
//   r-1001 Shipped          2 h         -                            Wren Ashby
//   r-1002 no status        never       no-status                    東京 花子
//
// Texts are shown as shown_text() makes them and measured as text_width.hpp
// measures them. A line never passes the width (at least kNarrowestText).
// Every column before the name has the same cells on every line of a width
// (line_columns) and holds only what every terminal draws at the width the
// tool counts (settled_prefix): a text there is cut before a cluster that
// terminals draw apart (a flag, an emoji sequence) and where it passes its
// column, and ends with "…". So the columns, and the name after them, stand
// at the same place on every line whatever the terminal; the name, last,
// is cut to the rest of the line by the larger count. A cluster of more
// than kLongestShownCluster code points is cut to them and marked. Without
// a width the columns are those of 80 and nothing is cut. Colour, when
// asked for, is the card view's. Pure functions, safe from any thread.
#pragma once

#include <cstddef>
#include <string>

#include "view/card_view.hpp"
#include "writers/card_text.hpp"

namespace app::dashboard::tools {

// The cells of each column of a line; each but the name is followed by one
// blank. `changes` is 0 without --since.
struct LineColumns {
  std::size_t id = 0;
  std::size_t status = 0;
  std::size_t age = 0;
  std::size_t reasons = 0;
  std::size_t changes = 0;
  std::size_t name = 0;

  bool operator==(const LineColumns&) const = default;
};

// The columns of a line `width` wide (kNarrowestText at least; 0 for no
// limit, which takes the columns of 80). Each column starts at its least
// (the id 6, the status 9, the age 9, the reasons 6, the name 6; with
// --since the id 5, the reasons 3 and the changes 3) and the room left is
// given in this order: the age up to 11
// ("12 h 15 min"), the status up to 16 ("Held at customs"), the id up to 8,
// the name up to 12, the reasons up to 28 (the longest list a card can
// have), the changes up to 32; the name takes the rest. An age too long
// for its column keeps its largest unit ("12 h").
LineColumns line_columns(std::size_t width, bool since);

// Appends one card as one line, its newline included; `since` when the run
// compares with an earlier one, which adds the changes column.
void append_card_line(std::string& out, const CardView& view, const TextStyle& style, bool since);

// The age of a card as the line shows it: age_wording without "updated"
// and "ago": "2 d", "12 h 15 min", "just now", "never", "in future".
std::string short_age_wording(const std::string& age);

}  // namespace app::dashboard::tools
