// GoogleTest printers for the dashboard records, so that a failed equality
// check on a whole card shows every field instead of raw bytes.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/card_fields.hpp"
#include "dashboard/projection.hpp"
#include "dashboard/records.hpp"

namespace app::dashboard {

namespace printing {

// Turns dashboard records into readable text for failed checks. GoogleTest finds the PrintTo
// functions through the record's namespace, and they pass each value to the print overload for its
// type; optionals and vectors call print again for what they hold. Cards, entries and list items
// are walked by field visitors, while a tracking summary names its fields by hand.
inline void print(std::ostream& out, const Text& text) { out << '"' << text << '"'; }

inline void print(std::ostream& out, bool flag) { out << (flag ? "true" : "false"); }

inline void print(std::ostream& out, CardReadiness readiness) { out << readiness; }

// Prints the clock's own ticks unrounded, so times one tick apart still look different.
inline void print(std::ostream& out, TimePoint time) {
  out << "t+" << time.time_since_epoch().count() << "ticks";
}

// Declared ahead of the templates: their unqualified print calls would not find overloads in this
// namespace that are declared later.
inline void print(std::ostream& out, const SnapshotEntry& entry);
inline void print(std::ostream& out, const CardListItem& item);

template <typename T>
void print(std::ostream& out, const std::optional<T>& value) {
  if (!value.has_value()) {
    // Written without quotes, which tells a missing text from one that reads "absent".
    out << "absent";
    return;
  }
  print(out, *value);
}

template <typename T>
void print(std::ostream& out, const std::vector<T>& values) {
  out << '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    out << (i == 0 ? "" : ", ");
    print(out, values[i]);
  }
  out << ']';
}

inline void print(std::ostream& out, const SnapshotEntry& entry) {
  // Starts as the opening brace and becomes a comma after the first field.
  const char* separator = "{";
  for_each_entry_field(entry, [&](std::string_view /*name*/, const auto& value) {
    out << separator;
    print(out, value);
    separator = ", ";
  });
  out << '}';
}

inline void print(std::ostream& out, const CardListItem& item) {
  const char* separator = "{";
  for_each_list_item_field(item, [&](std::string_view /*name*/, const auto& value) {
    out << separator;
    print(out, value);
    separator = ", ";
  });
  out << '}';
}

}  // namespace printing

// Every field, from the one list of them.
inline void PrintTo(const DashboardCard& card, std::ostream* out) {
  *out << "DashboardCard{";
  for_each_card_field(card, [out](std::string_view name, const auto& value) {
    *out << "\n  " << name << ": ";
    printing::print(*out, value);
  });
  *out << "\n}";
}

inline void PrintTo(const TrackingSummary& summary, std::ostream* out) {
  *out << "TrackingSummary{";
  printing::print(*out, summary.label);
  *out << ", ";
  printing::print(*out, summary.date);
  *out << ", ";
  printing::print(*out, summary.items);
  *out << '}';
}

}  // namespace app::dashboard
