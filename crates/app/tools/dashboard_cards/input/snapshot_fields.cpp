/*
 * Turns the record field tables into a printed list, and finds a known name for a misspelt one.
 * The rows come from walking empty records with the for_each functions, where a field's static
 * type alone picks its type text and whether it is required; field_list_text then lays them out in
 * columns. closest_field, which works on names given by its caller, tries edit distance first and
 * whole underscore parts second.
 */
#include "input/snapshot_fields.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "dashboard/card_fields.hpp"

namespace app::dashboard::tools {

namespace {

std::string_view type_of(const Text& /*field*/) { return "string"; }
std::string_view type_of(const OptText& /*field*/) { return "string or null"; }
std::string_view type_of(const std::optional<TimePoint>& /*field*/) {
  return "RFC 3339 time or null";
}
std::string_view type_of(const bool& /*field*/) { return "true or false"; }
// Not a template, so on an equal match it is preferred to the vector template below.
std::string_view type_of(const TextList& /*field*/) { return "array of strings"; }
template <typename Record>
std::string_view type_of(const std::vector<Record>& /*field*/) {
  return "array of objects";
}

template <typename Record>
void add_element_rows(std::vector<FieldRow>& rows, std::string_view list,
                      const std::vector<Record>& /*list*/) {
  // An empty element stands in for the list's own, as the list walked is empty too; only names and
  // types are read.
  const Record record{};
  const auto add = [&](std::string_view name, const auto& value) {
    rows.push_back({std::string(list) + "[]." + std::string(name), type_of(value),
                    kRequired<std::remove_cvref_t<decltype(value)>>});
  };
  if constexpr (std::is_same_v<Record, SnapshotEntry>) {
    for_each_entry_field(record, add);
  } else {
    for_each_note_field(record, add);
  }
}

// The optimal string alignment distance of `a` and `b` (insertions,
// deletions, substitutions and swaps of neighbours, each one edit) when it
// is at most `most`, else most + 1. Only the cells within `most` of the
// diagonal are worked out, in three rows as long as `b`: texts whose
// lengths differ by more than `most` cost nothing, and the others
// |a| x (2 most + 1) steps, however long an unknown name is.
std::size_t edits_within(std::string_view a, std::string_view b, std::size_t most) {
  const std::size_t over = most + 1;
  if (a.size() > b.size() + most || b.size() > a.size() + most) {
    return over;
  }
  // A cell off the band is more than `most` edits away: `over` stands for it.
  std::vector<std::size_t> two_back(b.size() + 1, over);
  std::vector<std::size_t> back(b.size() + 1, over);
  std::vector<std::size_t> row(b.size() + 1, over);
  for (std::size_t j = 0; j <= std::min(b.size(), most); ++j) {
    back[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The row still holds values from an earlier round, and cells outside the band must read as
    // over.
    std::ranges::fill(row, over);
    if (i <= most) {
      row[0] = i;
    }
    // With most 2 and i 5, only columns 3 to 7 are worked out.
    const std::size_t first = i > most ? i - most : 1;
    const std::size_t last = std::min(b.size(), i + most);
    for (std::size_t j = first; j <= last; ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      std::size_t edits = std::min({back[j] + 1, row[j - 1] + 1, back[j - 1] + change});
      // Two neighbours swapped: "ab" against "ba" takes two_back[0] + 1 = 1 at i 2, j 2, where the
      // three steps above give 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        edits = std::min(edits, two_back[j - 2] + 1);
      }
      row[j] = std::min(edits, over);
    }
    // After both swaps back is the row just filled, two_back the one before it, and row the
    // oldest, free for reuse.
    std::swap(two_back, back);
    std::swap(back, row);
  }
  return back[b.size()];
}

bool is_part_of(std::string_view part, std::string_view name) {
  // A hit inside a longer word does not end the search; it resumes one byte on.
  for (std::size_t at = name.find(part); at != std::string_view::npos;
       at = name.find(part, at + 1)) {
    const bool starts = at == 0 || name[at - 1] == '_';
    const bool ends = at + part.size() == name.size() || name[at + part.size()] == '_';
    if (starts && ends) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<FieldRow> snapshot_field_rows() {
  std::vector<FieldRow> rows;
  const DashboardSnapshot snapshot{};
  for_each_snapshot_field(snapshot, [&](std::string_view name, const auto& value) {
    using Value = std::remove_cvref_t<decltype(value)>;
    rows.push_back({std::string(name), type_of(value), kRequired<Value>});
    if constexpr (std::is_same_v<Value, std::vector<SnapshotEntry>> ||
                  std::is_same_v<Value, std::vector<SnapshotNote>>) {
      add_element_rows(rows, name, value);
    }
  });
  return rows;
}

std::string field_list_text() {
  const std::vector<FieldRow> rows = snapshot_field_rows();
  // Widths start from the headings and take in every row, so the padding counts in line below,
  // width + 2 - size, never wrap below zero.
  std::size_t name_width = std::string_view("field").size();
  std::size_t type_width = std::string_view("type").size();
  for (const FieldRow& row : rows) {
    name_width = std::max(name_width, row.name.size());
    type_width = std::max(type_width, row.type.size());
  }
  const auto line = [&](std::string_view name, std::string_view type, std::string_view required) {
    std::string text(name);
    text.append(name_width + 2 - name.size(), ' ');
    text += type;
    text.append(type_width + 2 - type.size(), ' ');
    text += required;
    return text + '\n';
  };
  std::string text = line("field", "type", "required");
  for (const FieldRow& row : rows) {
    text += line(row.name, row.type, row.required ? "yes" : "no");
  }
  return text;
}

std::optional<std::string_view> closest_field(std::string_view unknown,
                                              const std::vector<std::string_view>& names) {
  constexpr std::size_t kMostEdits = 2;
  std::optional<std::string_view> best;
  std::size_t best_distance = kMostEdits + 1;
  for (const std::string_view name : names) {
    const std::size_t distance = edits_within(unknown, name, kMostEdits);
    // A strict less keeps the first of equally close names. The second test drops a match that
    // replaces the whole name: "xy" is 2 edits from "id", no fewer than its 2 letters.
    if (distance < best_distance && distance < name.size()) {
      best = name;
      best_distance = distance;
    }
  }
  if (best) {
    return best;
  }
  // Unknown names shorter than three letters are not tried as parts, and the first fitting name in
  // the caller's order wins.
  for (const std::string_view name : names) {
    if (unknown.size() >= 3 && is_part_of(unknown, name)) {
      return name;
    }
  }
  return std::nullopt;
}

}  // namespace app::dashboard::tools
