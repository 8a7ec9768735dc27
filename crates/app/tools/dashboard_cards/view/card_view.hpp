// What a person sees of a card, worked out once for every view that shows
// cards to people (the text view and the page): the status badge, the
// latest-status line, the age, the readiness wording, the reasons the card
// needs attention and the admin links to show. The writers only lay a
// CardView out; none of them decides what a card says.
//
// Texts in a view are the data as it is (the writers escape them for where
// they go) or the fixed wording for an empty value, "(none)". A view owns
// its card. Pure functions of their arguments, safe from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/time_zone.hpp"
#include "dashboard/records.hpp"
#include "view/attention.hpp"
#include "view/card_selection.hpp"

namespace app::dashboard::tools {

// What the views show for a value that is absent or empty.
inline constexpr std::string_view kNoneWording = "(none)";

// How a shown text is set apart from the rest: writers/palette.hpp gives
// each tone its colour on a terminal and on the page. The tones of the
// statuses follow the rows of TRACKING_STATUS_LABELS.
enum class Tone : std::uint8_t {
  Plain,
  Muted,    // an empty value's wording
  Warning,  // what needs a look: attention, changes, a card not ready
  Shipped,
  Delivered,
  Returning,
  Returned,
  OtherStatus,  // a status without a label
  Stale,
  NoStatus,
  MissingData,
};

// What kind of status a card has, which the page marks its badge by: one
// of the library's labels, a status without one, or none at all.
enum class BadgeKind : std::uint8_t { Labelled, Unlabelled, NoStatus };

// A value as shown: the text, and whether it stands for an empty value.
struct ShownValue {
  std::string text{};
  bool empty = false;
  // The same text in parts, for views that set each text of the data apart
  // (the page isolates each item's direction): what comes before the list,
  // and the list's texts, which `text` joins with ", ".
  std::string lead{};
  TextList list{};
};

// An instant as people read it, and as the page's <time> gives it to
// machines: both "(out of range)" outside the years 0000 to 9999.
struct ShownTime {
  std::string utc{};    // "2026-03-01T11:30:00.25Z"
  std::string local{};  // "2026-03-01T12:30:00.25+01:00"; `utc` in UTC
};

// One labelled line of a card, which every view draws: "latest", then
// "Shipped on 2026-02-27: Hoodie, Mug".
struct CardRow {
  std::string_view label{};  // in lower case; the page starts it with a capital
  ShownValue value{};
  Tone tone = Tone::Plain;
  std::optional<ShownTime> time{};  // an instant shown after the value, in brackets
};

// A mark that a card needs attention for `reason`, shown beside its name or
// status: "Stale: updated 2 d ago", "Missing partial data".
struct CardFlag {
  AttentionReason reason{};
  std::string wording{};
  Tone tone = Tone::Plain;
};

struct AdminLink {
  std::string_view name{};     // "customer", "order"
  std::string_view wording{};  // "Customer in Shopify admin"
  std::optional<Text> url{};   // absent when the card has none
};

// What the views need to know beyond the card.
struct ViewSettings {
  TimePoint now{};
  bool show_links = true;  // false when the links would name no real store
  TimeZone zone{};         // the zone people read times in
  // Whether people read the view (the text view, the page): else it holds
  // the card and its facts alone, which JSON and NDJSON write.
  bool for_people = true;
};

ShownTime shown_time(TimePoint instant, const TimeZone& zone);

struct CardView {
  DashboardCard card{};
  CardFacts facts{};              // where the card stands in the input, its attention reasons
  std::vector<CardFlag> flags{};  // stale, then missing data, as the card has them
  CardRow contact{};              // "contact": the card's contact line
  CardRow status{};               // "status": the card's status, toned by its label
  BadgeKind badge = BadgeKind::NoStatus;
  // "attention" ("stale, missing partial data") and, with --since,
  // "changes" ("status changed (was Delivered), newly stale"), each only
  // when the card has any; then "latest", "items", "updated" (its age and
  // the instant) and "readiness".
  std::vector<CardRow> details{};
  bool show_links = true;
  std::array<AdminLink, 2> links{};  // shown when show_links, each when it has a URL
};

// The view of `card`, the card of the snapshot whose facts are `facts`.
CardView make_card_view(DashboardCard card, const CardFacts& facts, const ViewSettings& settings);

// The page's name for the cards whose status has no label, --only's
// kOtherKind ("other"), in its links and classes.
inline constexpr std::string_view kOtherStatusKind = "other-status";

// One count of a summary: "8,801 stale". `name` is the kind of card it
// counts, as card_kinds() names it, or kOtherStatusKind.
struct CountWording {
  std::string_view name{};
  std::string text{};
};

// What the summaries say of the whole input.
struct SummaryView {
  std::string cards{};                   // "20,000 cards", ", 3 snapshots skipped" after it
  std::string shown{};                   // "12 of 20,000 shown"
  CountWording attention{};              // "2,345 need attention"
  std::vector<CountWording> reasons{};   // by kAttentionReasons
  std::vector<CountWording> statuses{};  // by TRACKING_STATUS_LABELS, then other statuses
  ShownTime now{};                       // the time the run takes as now
  // With --since: "since yesterday.json", the earlier cards' name as given
  // (the views make it safe to show), and the counts of each change, of the
  // cards changed and of those gone: "2 new", ..., "3 changed", "1 gone".
  // Empty without --since.
  std::string since{};
  std::vector<CountWording> changes{};
};

// The summary of `counts`, its time shown in `zone`.
SummaryView make_summary_view(const CardCounts& counts, const TimeZone& zone);

// "updated 14 h ago", "updated 3 min ago", "updated 2 d ago" for an instant
// `now` is after (whole minutes under an hour, whole hours under 48, then
// whole days), except that a stale card's age never reads as the stale
// threshold: "updated 12 h 15 min ago" past it, the minutes over rounded up
// ("12 h 1 min" a tick past it); "updated just now" under a minute; "updated in the future"
// for one after `now`, which has no age; "never updated" when absent.
std::string age_wording(const std::optional<TimePoint>& updated_at, TimePoint now);

// What a person reads for a readiness: the variant's name in words,
// "Ready", "Missing partial data".
std::string readiness_wording(CardReadiness readiness);

// 20000 -> "20,000": the counts the views show.
std::string count_wording(std::size_t count);

}  // namespace app::dashboard::tools
