/*
 * Writes cards as CSV rows whose cells follow the chosen columns, not the order in which values
 * are produced. A Row holds one text per chosen column; the writers offer it each value by column
 * number, and values without a cell are dropped. Values become plain text through the append_text
 * and append_names overloads, and append_csv_cell is applied once to each finished cell as the row
 * is written out.
 */
#include "writers/card_csv.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "dashboard/card_fields.hpp"
#include "dashboard/internal/rfc3339.hpp"
#include "writers/card_json.hpp"
#include "writers/csv_cell.hpp"

namespace app::dashboard::tools {

namespace {

void append_text(std::string& out, const Text& text) { out += text; }
void append_text(std::string& out, bool flag) { out += flag ? "true" : "false"; }
void append_text(std::string& out, CardReadiness readiness) { out += to_string(readiness); }
void append_text(std::string& out, const std::optional<TimePoint>& time) {
  // The starting length is remembered so that a failed write can be cut back without losing what
  // `out` held before.
  const std::size_t start = out.size();
  if (time && !internal::append_rfc3339(out, *time)) {
    out.resize(start);  // out of RFC 3339's range: as JSON's null
  }
}
void append_text(std::string& out, const OptText& text) {
  if (text) {
    out += *text;
  }
}
void append_text(std::string& out, const SnapshotEntry& entry) { append_entry_json(out, entry); }
void append_text(std::string& out, const CardListItem& item) { append_list_item_json(out, item); }

template <typename Element>
void append_text(std::string& out, const std::vector<Element>& list) {
  // Each element is first written to its own buffer by the overload for its type, so that
  // append_csv_list_item gets the item's whole text at once.
  std::string item;
  for (std::size_t i = 0; i < list.size(); ++i) {
    item.clear();
    append_text(item, list[i]);
    append_csv_list_item(out, item, i == 0);
  }
}

void append_names(std::string& out, AttentionReasons reasons) {
  bool first = true;
  for (const AttentionReason reason : reasons) {
    append_csv_list_item(out, to_string(reason), first);
    first = false;
  }
}

void append_names(std::string& out, CardChanges changes) {
  bool first = true;
  // Walking the table rather than the set gives the names in the order of kCardChanges.
  for (const ChangeRow& row : kCardChanges) {
    if (changes.has(row.change)) {
      append_csv_list_item(out, row.name, first);
      first = false;
    }
  }
}

// The cells of a row, each in its column's place, written in order.
class Row {
 public:
  // chosen_ is declared before cells_, so its size is known when the cells are made. It only views
  // the columns, which must outlive the row.
  explicit Row(const CardColumns& columns) : chosen_(columns.columns()), cells_(chosen_.size()) {}

  // The cell of `column`, or none when the row has no such column.
  std::string* cell(std::size_t column) {
    // With columns 3 and 0 chosen, column 0 is found at position 1 and gets the second cell.
    // CardColumns::add() refuses duplicates, so one match is enough.
    const auto found = std::ranges::find(chosen_, column);
    return found == chosen_.end() ? nullptr
                                  : &cells_[static_cast<std::size_t>(found - chosen_.begin())];
  }

  void append_to(std::string& out) const {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      out += i == 0 ? "" : ",";
      append_csv_cell(out, cells_[i]);
    }
    out += "\r\n";
  }

 private:
  std::span<const CardColumn> chosen_;
  std::vector<std::string> cells_;
};

}  // namespace

void append_csv_header(std::string& out, const CardColumns& columns) {
  const auto& names = column_names();
  bool first = true;
  for (const CardColumn column : columns.columns()) {
    out += first ? "" : ",";
    first = false;
    // Names are looked up by column number, so the header follows the same chosen order as the
    // cells below it.
    append_csv_cell(out, names.at(column));
  }
  out += "\r\n";
}

void append_card_csv(std::string& out, const DashboardCard& card, const CardColumns& columns,
                     AttentionReasons reasons, CardChanges changes,
                     const std::optional<EarlierState>& before) {
  Row row(columns);
  std::size_t field = 0;
  for_each_card_field(card, [&](std::string_view /*name*/, const auto& value) {
    // The counter moves on for every field, chosen or not, because it must stay equal to the
    // field's column number.
    if (std::string* cell = row.cell(field++)) {
      append_text(*cell, value);
    }
  });
  if (std::string* cell = row.cell(attention_column())) {
    append_names(*cell, reasons);
  }
  if (std::string* cell = row.cell(changes_column())) {
    append_names(*cell, changes);
  }
  // A card without an earlier state leaves this cell empty, but the cell is still written so that
  // the row keeps its width.
  if (std::string* cell = row.cell(before_column()); cell != nullptr && before) {
    append_before_json(*cell, before);
  }
  row.append_to(out);
}

// Fills by name the few columns an earlier card is known by; other chosen columns stay as empty
// cells, so these rows line up with those of append_card_csv().
void append_gone_card_csv(std::string& out, const GoneCard& card, const CardColumns& columns) {
  Row row(columns);
  const auto& names = column_names();
  const auto set = [&](std::string_view name, std::string_view text) {
    // A name that is not in the list gives the number one past the last column, for which the row
    // has no cell, so nothing is set.
    const auto column = static_cast<std::size_t>(std::ranges::find(names, name) - names.begin());
    if (std::string* cell = row.cell(column)) {
      *cell = text;
    }
  };
  set("id", card.id);
  set("customer_name", card.customer_name);
  set("status", card.status);
  set("stale", card.stale ? "true" : "false");
  std::string reasons;
  append_names(reasons, card.reasons);
  set("attention", reasons);
  set("changes", kGoneKind);
  std::string before;
  append_before_json(
      before, EarlierState{.status = card.status, .stale = card.stale, .reasons = card.reasons});
  set("before", before);
  row.append_to(out);
}

}  // namespace app::dashboard::tools
