// One CSV cell, written so that no import a spreadsheet offers runs it:
// whichever separator the import splits at (comma, semicolon, tab or
// "|"), with spaces trimmed or not, and whether or not it honours the
// cell's quotes. Pure functions, safe from any thread.
//
// A cell is quoted (RFC 4180, its quotes doubled) when it holds a comma, a
// semicolon, a tab, a "|", a double quote or a line break.
//
// A spreadsheet that splits at another separator than the file's comma
// sees a quote in the middle of a line as text, so the pieces of a cell
// after any separator or line break inside it reach it as cells of their
// own. So the guard works piece by piece: a piece is the cell's text from
// its start, or from after a comma, semicolon, tab, "|", CR or LF, up to
// the next. Past a piece's blanks (spaces, the other control characters
// and Unicode's spaces, which an import may trim), when "=", "+", "-" or
// "@" follows, or "'"s and then one of them, a "'" goes in there: a
// spreadsheet shows a cell that begins with "'" as text. A cell that
// begins with a tab or a carriage return, or with "'"s and then one, gets
// a "'" at its start too, as OWASP's advice against CSV injection has it.
// The guard can be undone exactly, as docs/cards.md tells: drop that "'"
// again wherever the rule would put one.
//
// Bytes that are not UTF-8 become U+FFFD, and so does NUL, which no
// spreadsheet keeps.
#pragma once

#include <string>
#include <string_view>

namespace app::dashboard::tools {

// Appends `text` as one cell: `a,b` gives `"a,b"`, `=1+2` gives `'=1+2`,
// ` =1` gives ` '=1`, `Ann;=1` gives `"Ann;'=1"`.
void append_csv_cell(std::string& out, std::string_view text);

// Appends `item` to the list cell `cell`, after "; " unless it is the
// `first`, with "\" and ";" escaped by a "\": `a;b` goes in as `a\;b`, so
// that a reader can split the cell at each ";" that no "\" escapes.
void append_csv_list_item(std::string& cell, std::string_view item, bool first);

}  // namespace app::dashboard::tools
