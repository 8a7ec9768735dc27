// Writes cards as CSV for a spreadsheet (RFC 4180): a header row of the
// columns' names, then one row per card, each line ended by CRLF, in UTF-8.
// A cell holds the value as JSON writes it, but for a text, which is the
// text itself, an absent value, which is empty, and a list, whose elements
// are joined by "; " with each element's "\" and ";" escaped by a "\"
// (records among them as JSON objects), so that it splits back exactly.
// Each cell is quoted and guarded against running as a formula as
// csv_cell.hpp says. Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dashboard/records.hpp"
#include "view/attention.hpp"
#include "view/card_changes.hpp"
#include "view/earlier_cards.hpp"
#include "writers/card_columns.hpp"

namespace app::dashboard::tools {

// The UTF-8 byte-order mark, which a spreadsheet opening a file takes as
// the sign that it is UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Appends the header row: "id,status,attention\r\n".
void append_csv_header(std::string& out, const CardColumns& columns);

// Appends `card` as one row of `columns`, with its attention reasons, and
// with --since its changes and the earlier card's state (none for a new
// card): r-1,Delivered,stale; no-status. An item "a;b" of a list is
// a\;b there.
void append_card_csv(std::string& out, const DashboardCard& card, const CardColumns& columns,
                     AttentionReasons reasons, CardChanges changes = {},
                     const std::optional<EarlierState>& before = std::nullopt);

// Appends an earlier card that is gone (--only gone) as a row: what the
// earlier run said of it (its id, name, status, stale flag and reasons),
// "gone" for its changes, its state as "before", and the other cells
// empty.
void append_gone_card_csv(std::string& out, const GoneCard& card, const CardColumns& columns);

}  // namespace app::dashboard::tools
