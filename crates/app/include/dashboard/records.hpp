// The records of the dashboard: what the application knows about one order
// (`DashboardSnapshot`) and what the dashboard shows for it (`DashboardCard`).
//
// All records are plain aggregates with public fields in a fixed order. Every
// field has a default, so a designated initialiser may leave any of them out
// (texts and lists empty, optionals absent, flags false) without a
// missing-initialiser warning. Every record owns its texts and lists; copies
// are deep. Records carry no behaviour beyond construction, copying and
// equality, and like any value type they may be read from several threads at
// once but not written while being read.
//
// Texts are meant to hold UTF-8 but may hold any bytes: the records and the
// projection copy them as they are, invalid sequences included. Only the
// card's `initials` is always valid UTF-8 (see `initials_for`).
//
// Errors: copying a record, and every function here that builds text, may
// throw std::bad_alloc; nothing else throws. Functions marked noexcept never
// throw.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <vector>

#include "export.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// A UTF-8 text. Empty text is a valid value, distinct from an absent OptText.
using Text = std::string;
using OptText = std::optional<std::string>;
using TextList = std::vector<std::string>;

// Wall-clock instants at 100 ns resolution, counted from the Unix epoch:
// `TimePoint{std::chrono::seconds{160}}` is 1970-01-01T00:02:40Z. The range
// is about 29,000 years either side of 1970.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using TimePoint = std::chrono::time_point<std::chrono::system_clock, Ticks>;

// Any instant of the system clock as a TimePoint, rounded toward the past to
// a whole 100 ns. `to_time_point(std::chrono::system_clock::now())` is the
// `now` the projection takes. The system clock's own resolution differs by
// platform (1 ns with libstdc++, 100 ns on Windows), so its time points do
// not convert to TimePoint implicitly. The instant must lie within
// TimePoint's range; a coarser clock reading outside it overflows.
template <typename Duration>
constexpr TimePoint to_time_point(
    std::chrono::time_point<std::chrono::system_clock, Duration> instant) noexcept {
  return std::chrono::floor<Ticks>(instant);
}

// One element of a snapshot's `entries`; carried to the card unread.
struct SnapshotEntry {
  Text text{};         // not interpreted
  OptText detail_1{};  // not interpreted
  OptText detail_2{};  // not interpreted

  bool operator==(const SnapshotEntry&) const = default;  // field by field
};

// A fulfilment note; `body` is kept exactly as written, blanks included.
struct SnapshotNote {
  Text date{};       // e.g. "2026-02-27", may be empty
  Text body{};       // e.g. "A note"
  OptText detail{};  // not interpreted

  bool operator==(const SnapshotNote&) const = default;  // field by field
};

// One element of a card's `blank_list`; the projection never creates one.
struct CardListItem {
  Text text_1{};  // not interpreted, like the other three
  Text text_2{};  // not interpreted
  Text text_3{};  // not interpreted
  Text text_4{};  // not interpreted

  bool operator==(const CardListItem&) const = default;  // field by field
};

// How complete a card is. The projection produces `Ready` and
// `MissingPartialData`; the other two are set elsewhere in the application.
enum class CardReadiness : std::uint8_t {
  Ready = 0,
  MissingImage = 1,
  MissingNote = 2,
  MissingPartialData = 3,
};

// Every readiness, in the enum's order, for code that lists or counts them.
inline constexpr std::array<CardReadiness, 4> ALL_CARD_READINESS{
    CardReadiness::Ready, CardReadiness::MissingImage, CardReadiness::MissingNote,
    CardReadiness::MissingPartialData};

// The variant's name: "Ready", "MissingImage", "MissingNote" or
// "MissingPartialData"; empty for a value outside the enum.
//   CardReadiness::MissingPartialData -> "MissingPartialData"
ZEPHRIN_DASHBOARD_EXPORT std::string_view to_string(CardReadiness readiness) noexcept;
// The readiness `to_string` names `text`, compared exactly; none for any
// other text, so a reader can refuse it.
//   "MissingNote" -> MissingNote, "MissingPartialData" -> MissingPartialData
//   "ready", "Missing Note", "" -> none
ZEPHRIN_DASHBOARD_EXPORT std::optional<CardReadiness> readiness_from_string(
    std::string_view text) noexcept;
// Writes the variant's name, or "CardReadiness(N)" for a value outside the
// enum. Throws only what the stream's own exception mask asks for.
ZEPHRIN_DASHBOARD_EXPORT std::ostream& operator<<(std::ostream& out, CardReadiness readiness);

// What the application last saw of one order, shaped like its sources.
// Two fields never reach a card: `detail_text_1` and `notes` are carried
// by the record but not read by the projection.
struct DashboardSnapshot {
  Text id{};                              // the snapshot's identifier, e.g. "r-1"
  Text customer_name{};                   // the customer's display name
  OptText contact_handle{};               // without a leading "@"
  OptText avatar_key{};                   // names the file "<key>.png" in the avatar cache
  OptText shopify_customer_id{};          // the customer's id in the Shopify admin
  OptText shopify_order_id{};             // the order's id in the Shopify admin
  OptText detail_text_1{};                // never reaches a card
  OptText detail_text_2{};                // copied to the card
  OptText tracking_status{};              // the carrier's status, e.g. "In Transit"
  OptText tracking_date{};                // year-month-day, e.g. "2026-02-27"
  TextList items{};                       // item titles
  std::vector<SnapshotEntry> entries{};   // copied to the card
  std::vector<SnapshotNote> notes{};      // never reaches a card
  std::optional<TimePoint> updated_at{};  // absent when never refreshed
  OptText detail_text_3{};                // copied to the card, absent as empty
  OptText detail_text_4{};                // copied to the card
  OptText detail_text_5{};                // copied to the card
  OptText detail_text_6{};                // copied to the card
  OptText detail_text_7{};                // copied to the card
  TextList detail_list_1{};               // copied to the card
  TextList detail_list_2{};               // copied to the card
  bool partial = false;                   // the payload arrived incomplete
  bool detail_flag = false;               // copied to the card

  bool operator==(const DashboardSnapshot&) const = default;  // field by field
};

// What the dashboard shows for one order, as `project_snapshot` fills it.
// Note that `detail_text_5` comes before `detail_text_4` here, the opposite
// of the snapshot's order; each still takes the snapshot field of its name.
//
// Seven fields are always empty: `blank_optional_text`, `blank_text`,
// `blank_list` and `blank_flag_1` to `blank_flag_4`. The projection leaves
// them absent, empty or false and nothing in this library sets them. The
// record keeps them because the card has the shape of the application's
// dashboard record, whose other parts own these slots; dropping them would
// change the card's layout, its field list and its JSON for every reader.
struct DashboardCard {
  Text id{};                              // the snapshot's `id`
  Text customer_name{};                   // the snapshot's `customer_name`
  Text status{};                          // `tracking_status`, "Missing" when absent
  OptText tracking_date{};                // the snapshot's `tracking_date`
  TextList items{};                       // the snapshot's `items`
  std::vector<SnapshotEntry> entries{};   // the snapshot's `entries`
  std::optional<TimePoint> updated_at{};  // the snapshot's `updated_at`
  OptText avatar_key{};                   // the snapshot's `avatar_key`
  Text contact_label{};                   // `contact_label(contact_handle)`, e.g. "@wren"
  Text initials{};                        // `initials_for(customer_name)`, valid UTF-8
  OptText shopify_customer_url{};         // admin link when `shopify_customer_id` is present,
                                          // none for an id or slug of "." or ".."
  OptText shopify_order_url{};            // admin link when `shopify_order_id` is present,
                                          // none for an id or slug of "." or ".."
  OptText blank_optional_text{};          // always absent (see above)
  OptText detail_text_2{};                // the snapshot's `detail_text_2`
  // The card's key in the dashboard's list: what tells cards apart and keeps
  // a card's place when the list is rebuilt. A second copy of the snapshot's
  // `id`, held apart so that a view keys its cards by this field alone.
  Text card_key{};
  Text blank_text{};         // always empty (see above)
  bool detail_flag = false;  // the snapshot's `detail_flag`
  Text detail_text_3{};      // the snapshot's `detail_text_3`, empty when absent
  OptText detail_text_5{};   // the snapshot's `detail_text_5`
  OptText detail_text_4{};   // the snapshot's `detail_text_4`
  OptText detail_text_6{};   // the snapshot's `detail_text_6`
  OptText detail_text_7{};   // the snapshot's `detail_text_7`
  TextList detail_list_1{};  // the snapshot's `detail_list_1`
  TextList detail_list_2{};  // the snapshot's `detail_list_2`
  OptText contact_handle{};  // the snapshot's `contact_handle`, without "@"
  OptText avatar_path{};     // the cached avatar file, when one is there (avatar.hpp)
  // The latest-status summary of this card's own snapshot alone
  // (latest_tracking_summary over that one snapshot), never of others:
  // label, date and items, all empty when its status has no label.
  Text latest_status_label{};
  Text latest_status_date{};
  TextList latest_status_items{};
  std::vector<CardListItem> blank_list{};  // always empty (see above)
  bool stale = false;                      // `is_stale(updated_at, now)`
  // MissingPartialData for a partial snapshot, else Ready.
  CardReadiness readiness = CardReadiness::Ready;
  bool blank_flag_1 = false;  // always false (see above)
  bool blank_flag_2 = false;  // always false
  bool blank_flag_3 = false;  // always false
  bool blank_flag_4 = false;  // always false

  bool operator==(const DashboardCard&) const = default;  // field by field
};

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
