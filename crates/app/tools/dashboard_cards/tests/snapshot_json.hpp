// Snapshots written as the JSON the reader takes, every field under its
// own name, for the reader's tests and its fuzz target. It writes from the
// field table, so it is a writer apart from the reader: a snapshot written
// here and read back must come out the same.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dashboard/card_fields.hpp"
#include "dashboard/internal/rfc3339.hpp"
#include "writers/card_json.hpp"

namespace app::dashboard::tools::testing {

inline void append_snapshot_value(std::string& out, const Text& text) {
  append_json_string(out, text);
}
inline void append_snapshot_value(std::string& out, bool flag) { out += flag ? "true" : "false"; }
inline void append_snapshot_value(std::string& out, const OptText& text) {
  if (text) {
    append_json_string(out, *text);
  } else {
    out += "null";
  }
}
// Absent (written as null) for a time outside the years 0000 to 9999,
// which the reader never gives.
inline void append_snapshot_value(std::string& out, const std::optional<TimePoint>& time) {
  append_snapshot_value(out, time ? internal::format_rfc3339_in_range(*time) : std::nullopt);
}

template <typename Record>
void append_snapshot_object(std::string& out, const Record& record);

inline void append_snapshot_value(std::string& out, const SnapshotEntry& entry) {
  append_snapshot_object(out, entry);
}
inline void append_snapshot_value(std::string& out, const SnapshotNote& note) {
  append_snapshot_object(out, note);
}

template <typename Element>
void append_snapshot_value(std::string& out, const std::vector<Element>& list) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    out += i == 0 ? "" : ",";
    append_snapshot_value(out, list[i]);
  }
  out += ']';
}

template <typename Record>
void append_snapshot_object(std::string& out, const Record& record) {
  char separator = '{';
  const auto member = [&](std::string_view name, const auto& value) {
    out += separator;
    separator = ',';
    append_json_string(out, name);
    out += ':';
    append_snapshot_value(out, value);
  };
  if constexpr (std::is_same_v<Record, DashboardSnapshot>) {
    for_each_snapshot_field(record, member);
  } else if constexpr (std::is_same_v<Record, SnapshotEntry>) {
    for_each_entry_field(record, member);
  } else {
    for_each_note_field(record, member);
  }
  out += '}';
}

// One line of compact JSON, without the newline.
inline std::string snapshot_json(const DashboardSnapshot& snapshot) {
  std::string out;
  append_snapshot_object(out, snapshot);
  return out;
}

}  // namespace app::dashboard::tools::testing
