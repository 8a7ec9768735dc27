// The records of the dashboard: what the application knows about one order
// (`DashboardSnapshot`) and what the dashboard shows for it (`DashboardCard`).
//
// All records are plain aggregates with public fields in a fixed order, so
// they can be built with designated initialisers. Every record owns its texts
// and lists; copies are deep. Records carry no behaviour beyond construction,
// copying and equality, and like any value type they may be read from several
// threads at once but not written while being read.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <vector>

namespace app::dashboard {

// A UTF-8 text. Empty text is a valid value, distinct from an absent OptText.
using Text = std::string;
using OptText = std::optional<std::string>;
using TextList = std::vector<std::string>;

// Wall-clock instants at 100 ns resolution, counted from the Unix epoch:
// `TimePoint{std::chrono::seconds{160}}` is 1970-01-01T00:02:40Z.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using TimePoint = std::chrono::time_point<std::chrono::system_clock, Ticks>;

// One element of a snapshot's `entries`; carried to the card unread.
struct SnapshotEntry {
  Text text;
  OptText detail_1;
  OptText detail_2;

  bool operator==(const SnapshotEntry&) const = default;
};

// A fulfilment note; `body` is kept exactly as written, blanks included.
struct SnapshotNote {
  Text date;
  Text body;
  OptText detail;

  bool operator==(const SnapshotNote&) const = default;
};

// One element of a card's `blank_list`; the projection never creates one.
struct CardListItem {
  Text text_1;
  Text text_2;
  Text text_3;
  Text text_4;

  bool operator==(const CardListItem&) const = default;
};

// How complete a card is. The projection produces `Ready` and
// `MissingPartialData`; the other two are set elsewhere in the application.
enum class CardReadiness : std::uint8_t {
  Ready = 0,
  MissingImage = 1,
  MissingNote = 2,
  MissingPartialData = 3,
};

// The variant's name: "Ready", "MissingImage", "MissingNote" or
// "MissingPartialData"; empty for a value outside the enum.
std::string_view to_string(CardReadiness readiness);
// Writes the variant's name, or "CardReadiness(N)" for a value outside the enum.
std::ostream& operator<<(std::ostream& out, CardReadiness readiness);

// What the application last saw of one order, shaped like its sources.
// Two fields never reach a card: `detail_text_1` and `notes` are carried
// by the record but not read by the projection.
struct DashboardSnapshot {
  Text id;
  Text customer_name;
  OptText contact_handle;
  OptText avatar_key;
  OptText shopify_customer_id;
  OptText shopify_order_id;
  OptText detail_text_1;  // never reaches a card
  OptText detail_text_2;
  OptText tracking_status;
  OptText tracking_date;  // year-month-day, e.g. "2026-02-27"
  TextList items;
  std::vector<SnapshotEntry> entries;
  std::vector<SnapshotNote> notes;      // never reaches a card
  std::optional<TimePoint> updated_at;  // absent when never refreshed
  OptText detail_text_3;
  OptText detail_text_4;
  OptText detail_text_5;
  OptText detail_text_6;
  OptText detail_text_7;
  TextList detail_list_1;
  TextList detail_list_2;
  bool partial = false;  // the payload arrived incomplete
  bool detail_flag = false;

  bool operator==(const DashboardSnapshot&) const = default;
};

// What the dashboard shows for one order. Note that `detail_text_5` comes
// before `detail_text_4` here, the opposite of the snapshot's order.
struct DashboardCard {
  Text id;
  Text customer_name;
  Text status;
  OptText tracking_date;
  TextList items;
  std::vector<SnapshotEntry> entries;
  std::optional<TimePoint> updated_at;
  OptText avatar_key;
  Text contact_label;
  Text initials;
  OptText shopify_customer_url;
  OptText shopify_order_url;
  OptText blank_optional_text;
  OptText detail_text_2;
  Text card_key;
  Text blank_text;
  bool detail_flag = false;
  Text detail_text_3;
  OptText detail_text_5;
  OptText detail_text_4;
  OptText detail_text_6;
  OptText detail_text_7;
  TextList detail_list_1;
  TextList detail_list_2;
  OptText contact_handle;
  OptText avatar_path;
  // The latest-status summary of this card's own snapshot alone
  // (latest_tracking_summary over that one snapshot), never of others.
  Text latest_status_label;
  Text latest_status_date;
  TextList latest_status_items;
  std::vector<CardListItem> blank_list;
  bool stale = false;
  CardReadiness readiness = CardReadiness::Ready;
  bool blank_flag_1 = false;
  bool blank_flag_2 = false;
  bool blank_flag_3 = false;
  bool blank_flag_4 = false;

  bool operator==(const DashboardCard&) const = default;
};

}  // namespace app::dashboard
