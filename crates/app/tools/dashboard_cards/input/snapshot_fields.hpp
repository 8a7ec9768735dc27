// The input's fields as people read about them: the field list that
// `dashboard_cards --fields` prints and docs/tool.md shows, what a field of
// each type takes, and the known field an unknown name was probably meant
// to be. All of it comes from the records' field table (card_fields.hpp),
// so a field added to a record shows up here by itself.
//
// A field of type Text (`id`, `customer_name`, a note's `date` and `body`,
// an entry's `text`) is required; every other field may be left out.
// Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// Whether a field of this type must be given: only plain texts, which have
// no value that could stand for "not given".
template <typename Value>
inline constexpr bool kRequired = std::is_same_v<Value, Text>;

// What a field of this type takes, as a refusal says it: "expected a
// string or null, got a number".
constexpr std::string_view expected_json(const Text& /*field*/) { return "a string"; }
constexpr std::string_view expected_json(const OptText& /*field*/) { return "a string or null"; }
constexpr std::string_view expected_json(const std::optional<TimePoint>& /*field*/) {
  return "an RFC 3339 time or null";
}
constexpr std::string_view expected_json(const bool& /*field*/) { return "true or false"; }
template <typename Element>
constexpr std::string_view expected_json(const std::vector<Element>& /*field*/) {
  return "an array";
}
constexpr std::string_view expected_json(const DashboardSnapshot& /*snapshot*/) {
  return "an object";
}
constexpr std::string_view expected_json(const SnapshotEntry& /*element*/) { return "an object"; }
constexpr std::string_view expected_json(const SnapshotNote& /*element*/) { return "an object"; }

// One row of the field list: "entries[].text", "string", required.
struct FieldRow {
  std::string name;
  std::string_view type;
  bool required = false;
};

// Every input field, the fields of list elements after their list.
std::vector<FieldRow> snapshot_field_rows();

// The field list as --fields prints it: a header and one aligned row per
// field.
std::string field_list_text();

// The field of `names` that `unknown` was probably meant to be: one within
// two edits of it (a letter added, dropped, changed, or two swapped), or one
// with `unknown` as a whole part between underscores ("status" ->
// "tracking_status"). Absent when none is close. Its cost is bounded by the
// known names' lengths, not by `unknown`'s: a name longer than any of them
// by more than two letters is close to none.
std::optional<std::string_view> closest_field(std::string_view unknown,
                                              const std::vector<std::string_view>& names);

}  // namespace app::dashboard::tools
