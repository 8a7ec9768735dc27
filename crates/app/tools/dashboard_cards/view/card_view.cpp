/*
 * Turns a projected card with its facts, and the run's counts, into the wordings, tones and links
 * that a view prints. make_card_view() owns the card it is given: it reads every text out of it
 * first and moves it into the view last. When the output is not for people it skips the wording
 * and hands on the card with its facts and badge. make_summary_view() words the totals, and both
 * use shown_time() for instants.
 */
#include "view/card_view.hpp"

#include <chrono>
#include <cstdint>
#include <utility>

#include "dashboard/external.hpp"
#include "dashboard/internal/rfc3339.hpp"
#include "dashboard/projection.hpp"
#include "view/earlier_cards.hpp"

namespace app::dashboard::tools {

namespace {

// The data's text, or kNoneWording when it is empty.
ShownValue shown(std::string text) {
  if (text.empty()) {
    // The flag tells the placeholder from data that happens to read the same, and callers pick the
    // muted tone by it.
    return {.text = std::string(kNoneWording), .empty = true};
  }
  return {.text = std::move(text)};
}

ShownValue joined(const TextList& list) {
  if (list.empty()) {
    return shown({});
  }
  // From here on the local `shown` hides the function of that name, so the empty case has to
  // return before it.
  ShownValue shown{.list = list};
  for (const Text& text : list) {
    if (!shown.text.empty()) {
      shown.text += ", ";
    }
    shown.text += text;
  }
  return shown;
}

ShownValue latest_status(const DashboardCard& card) {
  // Without a label the date and items are dropped too, and the row reads as empty.
  if (card.latest_status_label.empty()) {
    return shown({});
  }
  ShownValue shown{.text = card.latest_status_label};
  if (!card.latest_status_date.empty()) {
    shown.text += " on " + card.latest_status_date;
  }
  if (!card.latest_status_items.empty()) {
    shown.text += ": ";
    // The lead is taken before the items are appended, so lead plus joined items equals the text:
    // "Shipped on March 3: " and then "Cap, Mug".
    shown.lead = shown.text;
    shown.list = card.latest_status_items;
    shown.text += joined(card.latest_status_items).text;
  }
  return shown;
}

BadgeKind badge_kind(const CardFacts& facts) {
  // Tested first, so that a card with the NoStatus reason is never badged as merely unlabelled.
  if (facts.reasons.has(AttentionReason::NoStatus)) {
    return BadgeKind::NoStatus;
  }
  return facts.status_row ? BadgeKind::Labelled : BadgeKind::Unlabelled;
}

Tone status_tone(BadgeKind badge, const CardFacts& facts) {
  static_assert(static_cast<int>(Tone::Returned) - static_cast<int>(Tone::Shipped) + 1 ==
                    TRACKING_STATUS_LABELS.size(),
                "a tone for each label");
  switch (badge) {
    case BadgeKind::Labelled:
      // The tones from Shipped to Returned must stand in the order of TRACKING_STATUS_LABELS: row
      // 0 gives Shipped, row 2 the tone two after it. The assertion above checks only their
      // number. badge_kind() gives Labelled only when status_row is set, so the dereference holds.
      return static_cast<Tone>(static_cast<std::size_t>(Tone::Shipped) + *facts.status_row);
    case BadgeKind::NoStatus:
      return Tone::NoStatus;
    case BadgeKind::Unlabelled:
      break;
  }
  return Tone::OtherStatus;
}

// A URL is shown only when it leads into the Shopify admin, which only the
// projection builds.
std::optional<Text> admin_url(const OptText& url) {
  // The slash must follow the origin directly, or a longer host name that merely begins with the
  // same text would pass. substr() cannot throw here, because starts_with() has shown the URL to
  // be at least that long; the bare origin yields an empty piece and is refused.
  if (!url || !url->starts_with(shopify_admin_origin) ||
      url->substr(shopify_admin_origin.size(), 1) != "/") {
    return std::nullopt;
  }
  return url;
}

// "status changed (was Delivered), newly stale"; "new"; empty for none.
std::string changes_wording(const CardFacts& facts) {
  std::string wording;
  for (const ChangeRow& row : kCardChanges) {
    if (facts.changes.has(row.change)) {
      wording += wording.empty() ? "" : ", ";
      wording += row.wording;
      // Only a status change names the old value, and only when the earlier card's state is at
      // hand. An old status that counts as none is put into words rather than quoted.
      if (row.change == CardChange::StatusChanged && facts.before) {
        const std::string_view was = facts.before->status;
        wording += counts_as_no_status(was) ? " (had " + std::string(no_status_wording()) + ")"
                                            : " (was " + std::string(was) + ")";
      }
    }
  }
  return wording;
}

}  // namespace

CardView make_card_view(DashboardCard card, const CardFacts& facts, const ViewSettings& settings) {
  CardView view{.facts = facts, .badge = badge_kind(facts), .show_links = settings.show_links};
  // Flags, rows and links stay empty on this path, so its readers must rely on the card, facts and
  // badge.
  if (!settings.for_people) {
    view.card = std::move(card);
    return view;
  }
  // Both wordings are made once and used twice, in a flag and in a row below; the flags copy them
  // and the rows, coming later, may move them.
  std::string age = age_wording(card.updated_at, settings.now);
  std::string readiness = readiness_wording(card.readiness);
  if (facts.reasons.has(AttentionReason::Stale)) {
    view.flags.push_back(
        {.reason = AttentionReason::Stale, .wording = "Stale: " + age, .tone = Tone::Stale});
  }
  if (facts.reasons.has(AttentionReason::MissingData)) {
    view.flags.push_back(
        {.reason = AttentionReason::MissingData, .wording = readiness, .tone = Tone::MissingData});
  }
  view.contact = {.label = "contact", .value = shown(card.contact_label)};
  // A status of blanks is no status, and is shown as an empty one is.
  view.status = {.label = "status",
                 .value = shown(is_blank(card.status) ? std::string() : card.status),
                 .tone = status_tone(view.badge, facts)};

  // The attention and changes rows appear only when they have something to say, so a card has four
  // to six rows.
  view.details.reserve(6);  // attention, changes, latest, items, updated, readiness
  std::string attention;
  for (const AttentionRow& row : kAttentionReasons) {
    if (facts.reasons.has(row.reason)) {
      attention += attention.empty() ? "" : ", ";
      attention += row.wording;
    }
  }
  if (!attention.empty()) {
    view.details.push_back(
        {.label = "attention", .value = {.text = std::move(attention)}, .tone = Tone::Warning});
  }
  if (std::string changes = changes_wording(facts); !changes.empty()) {
    view.details.push_back(
        {.label = "changes", .value = {.text = std::move(changes)}, .tone = Tone::Warning});
  }
  ShownValue latest = latest_status(card);
  // The tone is settled before the value is moved into its row, so nothing reads `latest`
  // afterwards.
  const Tone latest_tone = latest.empty ? Tone::Muted : Tone::Plain;
  view.details.push_back({.label = "latest", .value = std::move(latest), .tone = latest_tone});
  ShownValue items = joined(card.items);
  const Tone items_tone = items.empty ? Tone::Muted : Tone::Plain;
  view.details.push_back({.label = "items", .value = std::move(items), .tone = items_tone});
  CardRow updated{.label = "updated", .value = {.text = std::move(age)}};
  // A card never updated has the age wording but no time beside it.
  if (card.updated_at) {
    updated.time = shown_time(*card.updated_at, settings.zone);
  }
  view.details.push_back(std::move(updated));
  view.details.push_back(
      {.label = "readiness",
       .value = {.text = std::move(readiness)},
       .tone = card.readiness == CardReadiness::Ready ? Tone::Plain : Tone::Warning});

  // Both entries are present even when a URL is absent or refused; then only `url` is empty.
  view.links = {{
      {.name = "customer",
       .wording = "Customer in Shopify admin",
       .url = admin_url(card.shopify_customer_url)},
      {.name = "order",
       .wording = "Order in Shopify admin",
       .url = admin_url(card.shopify_order_url)},
  }};
  // Must stay last, since the rows and links above read the card.
  view.card = std::move(card);
  return view;
}

std::string age_wording(const std::optional<TimePoint>& updated_at, TimePoint now) {
  if (!updated_at) {
    return "never updated";
  }
  if (*updated_at > now) {
    // A clock ahead of this one wrote it: no age to show.
    return "updated in the future";
  }
  // now >= updated_at, so the age lies in [0, 2^64 - 1] ticks: unsigned
  // subtraction gives it exactly where a signed one could overflow. Whole
  // seconds, minutes, hours and days are counted down, never rounded up.
  const std::uint64_t ticks = static_cast<std::uint64_t>(now.time_since_epoch().count()) -
                              static_cast<std::uint64_t>(updated_at->time_since_epoch().count());
  // Whole seconds, with the fraction dropped: an age of 59.9 s gives 59 and still reads as just
  // now.
  const std::uint64_t count = ticks / static_cast<std::uint64_t>(Ticks::period::den);
  if (count < 60) {
    return "updated just now";
  }
  if (count < 3600) {
    return "updated " + std::to_string(count / 60) + " min ago";
  }
  // A stale card must not read as the threshold it is past: between the
  // threshold and the next hour its age gives the minutes over, rounded up.
  const auto threshold = static_cast<std::uint64_t>(STALE_AFTER.count());
  const std::uint64_t ticks_per_minute = std::uint64_t{60} * Ticks::period::den;
  const std::uint64_t threshold_hours = threshold / ticks_per_minute / 60;
  // With a threshold of 12 h, an age of 12 h and 1 s reads "12 h 1 min ago", while exactly 12 h is
  // not past it and falls through to "12 h ago".
  if (ticks > threshold && count / 3600 == threshold_hours) {
    const std::uint64_t minutes_over =
        (ticks - threshold + ticks_per_minute - 1) / ticks_per_minute;
    // Rounding up can fill the hour: 59 min and 1 s over becomes 60, which is worded as the next
    // full hour instead of "12 h 60 min".
    if (minutes_over == 60) {
      return "updated " + std::to_string(threshold_hours + 1) + " h ago";
    }
    return "updated " + std::to_string(threshold_hours) + " h " + std::to_string(minutes_over) +
           " min ago";
  }
  // Hours run up to two days, so 47 h 59 min reads "47 h ago" and 48 h reads "2 d ago"; "1 d ago"
  // never appears.
  if (count < std::uint64_t{48} * 3600) {
    return "updated " + std::to_string(count / 3600) + " h ago";
  }
  return "updated " + std::to_string(count / 86'400) + " d ago";
}

std::string readiness_wording(CardReadiness readiness) {
  const std::string_view name = to_string(readiness);
  // A value without a name gets a word of its own, so the row is not left blank.
  if (name.empty()) {
    return "Unknown";
  }
  // "MissingPartialData" -> "Missing partial data"
  std::string words;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z' && !words.empty()) {
      words += ' ';
      words += static_cast<char>(c - 'A' + 'a');
    } else {
      words += c;
    }
  }
  return words;
}

ShownTime shown_time(TimePoint instant, const TimeZone& zone) {
  constexpr std::string_view kOutOfRange = "(out of range)";
  // The two forms are made independently, so either can be out of range while the other is shown.
  return {.utc = internal::format_rfc3339_in_range(instant).value_or(std::string(kOutOfRange)),
          .local = format_local_rfc3339(instant, zone).value_or(std::string(kOutOfRange))};
}

SummaryView make_summary_view(const CardCounts& counts, const TimeZone& zone) {
  SummaryView summary{
      .cards = count_wording(counts.cards) + (counts.cards == 1 ? " card" : " cards"),
      .shown = count_wording(counts.shown) + " of " + count_wording(counts.cards) + " shown",
      .attention = {.name = "attention",
                    .text = count_wording(counts.attention) +
                            (counts.attention == 1 ? " needs attention" : " need attention")},
      .now = shown_time(counts.now, zone)};
  // Skipped snapshots make no card, so they are named beside the total and not included in it: "3
  // cards, 1 snapshot skipped".
  if (counts.skipped != 0) {
    summary.cards += ", " + count_wording(counts.skipped) +
                     (counts.skipped == 1 ? " snapshot skipped" : " snapshots skipped");
  }
  // A card with several reasons is counted in each row, so these may sum to more than the
  // attention total.
  for (std::size_t row = 0; row < kAttentionReasons.size(); ++row) {
    summary.reasons.push_back({.name = to_string(kAttentionReasons[row].reason),
                               .text = count_wording(counts.reasons[row]) + " " +
                                       std::string(kAttentionReasons[row].wording)});
  }
  for (std::size_t row = 0; row < TRACKING_STATUS_LABELS.size(); ++row) {
    const std::string_view name = status_filter_name(row);
    summary.statuses.push_back(
        {.name = name, .text = count_wording(counts.statuses[row]) + " " + std::string(name)});
  }
  // Cards with no status at all are not in this list; they appear among the reasons.
  summary.statuses.push_back(
      {.name = kOtherStatusKind, .text = count_wording(counts.other_status) + " other"});
  // Without an earlier run `since` and `changes` stay empty.
  if (counts.since) {
    summary.since = "since " + counts.earlier;
    for (std::size_t row = 0; row < kCardChanges.size(); ++row) {
      summary.changes.push_back({.name = kCardChanges.at(row).name,
                                 .text = count_wording(counts.changes.at(row)) + " " +
                                         std::string(kCardChanges.at(row).wording)});
    }
    summary.changes.push_back(
        {.name = kChangedKind, .text = count_wording(counts.changed) + " changed"});
    summary.changes.push_back({.name = kGoneKind, .text = count_wording(counts.gone) + " gone"});
  }
  return summary;
}

std::string count_wording(std::size_t count) {
  std::string digits = std::to_string(count);
  // Works from the right so that the places still to come do not shift: 1234567 gets a comma at 4,
  // then at 1, giving "1,234,567". The position is signed because it may pass zero, and at 0 the
  // loop stops, so "123" gets no leading comma.
  for (auto pos = static_cast<std::ptrdiff_t>(digits.size()) - 3; pos > 0; pos -= 3) {
    digits.insert(static_cast<std::size_t>(pos), 1, ',');
  }
  return digits;
}

}  // namespace app::dashboard::tools
