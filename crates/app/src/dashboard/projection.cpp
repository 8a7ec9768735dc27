#include "dashboard/projection.hpp"

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "dashboard/avatar.hpp"
#include "dashboard/external.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

namespace {

// The folder of the moment, for a call of one card that was given no
// AvatarCache; no look-up at all for a card without an avatar key.
AvatarCache avatars_for(const DashboardSnapshot& snapshot) {
  return snapshot.avatar_key.has_value() ? AvatarCache::from_environment()
                                         : AvatarCache(std::nullopt);
}

// Declared ahead of its definition because CardOf's conversion calls it.
DashboardCard card_of(const DashboardSnapshot& snapshot, std::string_view store_slug, TimePoint now,
                      const AvatarCache* avatars);

// The card of one snapshot, as a conversion, so that emplace_back builds it
// in the vector's own storage.
struct CardOf {
  // Borrowed, like the view and the pointer below: a CardOf is a temporary that is used up within
  // the emplace_back call it is made for.
  const DashboardSnapshot& snapshot;
  std::string_view store_slug;
  TimePoint now;
  const AvatarCache* avatars;

  // `snapshot` is a const reference, so this picks the copying card_of and leaves the caller's
  // snapshots whole.
  operator DashboardCard() const { return card_of(snapshot, store_slug, now, avatars); }
};

// Gives one card per snapshot, in the same order; an empty span gives an empty vector.
std::vector<DashboardCard> cards_of(std::span<const DashboardSnapshot> snapshots,
                                    std::string_view store_slug, TimePoint now,
                                    const AvatarCache* avatars) {
  std::vector<DashboardCard> cards;
  // With room for the whole list up front, the loop does not reallocate, so finished cards are not
  // moved to new storage.
  cards.reserve(snapshots.size());
  for (const DashboardSnapshot& snapshot : snapshots) {
    cards.emplace_back(CardOf{snapshot, store_slug, now,
                              avatars});  // in place: a card moved in costs a third more
  }
  return cards;
}

// An admin link, or none where the rule gives no link (an empty text).
OptText admin_link(Text url) { return url.empty() ? std::nullopt : OptText(std::move(url)); }

// The empty value of a card field that nothing fills yet.
template <typename T>
T unfilled() {
  return T{};  // a call, not a literal: a constant field makes GCC clear the whole card first
}

// The snapshot a tracking summary is taken from, found without copying
// anything, so that a card can copy the texts straight into its own fields.
struct LatestTracking {
  const DashboardSnapshot* snapshot = nullptr;  // none has a labelled status
  // Comes from TRACKING_STATUS_LABELS, not from the snapshot's own text.
  std::string_view label;
  // A view into the snapshot's tracking_date, good only while that text is alive and not moved
  // from; empty when there is no date.
  std::string_view date;
};

// Keeps the best snapshot so far in one pass. Dates are compared as text, so they must share a
// form that sorts by time: "2024-05-09" comes before "2024-05-10" as it should, while "9 May"
// would come after "10 May".
LatestTracking find_latest_tracking(std::span<const DashboardSnapshot> snapshots) {
  LatestTracking latest;
  for (const DashboardSnapshot& snapshot : snapshots) {
    if (!snapshot.tracking_status.has_value()) {
      continue;
    }
    // A status without a label drops the snapshot even if its date is the latest, so an older
    // snapshot with a label can win.
    const auto label = tracking_status_label(*snapshot.tracking_status);
    if (!label.has_value()) {
      continue;
    }
    // A missing date counts as an empty text, which sorts before any other. Labelled snapshots
    // dated none, "2024-05-01", none give the second: it beats the empty date, and the third does
    // not beat it.
    const std::string_view date =
        snapshot.tracking_date.has_value() ? std::string_view(*snapshot.tracking_date) : "";
    // `>=` lets a later snapshot with the same date win.
    if (latest.snapshot == nullptr || date >= latest.date) {
      // The loop variable refers into the caller's span, so its address stays good after the loop
      // for as long as the caller's snapshots do.
      latest = {&snapshot, *label, date};
    }
  }
  return latest;
}

// A field of `snapshot` as the card takes it: copied from a snapshot the
// caller keeps (`Snapshot` a const lvalue), moved from one given up.
template <typename Snapshot, typename Field>
decltype(auto) taken(Field& field) {
  if constexpr (std::is_const_v<std::remove_reference_t<Snapshot>> ||
                std::is_lvalue_reference_v<Snapshot>) {
    return static_cast<const Field&>(field);
  } else {
    return std::move(field);
  }
}

// The one assembly of a card, for a snapshot kept (copied from) and one
// given up (moved from). What the card works out from a text that an
// earlier field takes (the id's second copy, the initial, the summary's
// date and items, the avatar) is worked out first, and then the texts are
// taken in the card's order.
template <typename Snapshot>
DashboardCard assemble_card(Snapshot&& snapshot, std::string_view store_slug, TimePoint now,
                            const AvatarCache* avatars) {
  const LatestTracking latest = find_latest_tracking(std::span(&snapshot, 1));
  const auto& customer_id = snapshot.shopify_customer_id;
  const auto& order_id = snapshot.shopify_order_id;
  Text card_key = snapshot.id;
  TextList latest_items = latest.snapshot != nullptr ? snapshot.items : TextList();
  Text latest_date(latest.date);
  Text initials = initials_for(snapshot.customer_name);
  // In the caller's AvatarCache, or in the one a call given none found once.
  OptText avatar_path = avatars->path_for(snapshot.avatar_key);
  Text status = snapshot.tracking_status.has_value()
                    ? Text(taken<Snapshot>(*snapshot.tracking_status))
                    : Text(MISSING_STATUS);
  Text detail_text_3 =
      snapshot.detail_text_3.has_value() ? Text(taken<Snapshot>(*snapshot.detail_text_3)) : Text();

  return DashboardCard{
      .id = taken<Snapshot>(snapshot.id),
      .customer_name = taken<Snapshot>(snapshot.customer_name),
      .status = std::move(status),
      .tracking_date = taken<Snapshot>(snapshot.tracking_date),
      .items = taken<Snapshot>(snapshot.items),
      .entries = taken<Snapshot>(snapshot.entries),
      .updated_at = snapshot.updated_at,
      .avatar_key = taken<Snapshot>(snapshot.avatar_key),
      .contact_label = contact_label(snapshot.contact_handle),
      .initials = std::move(initials),
      .shopify_customer_url = customer_id.has_value()
                                  ? admin_link(shopify_customer_admin_url(store_slug, *customer_id))
                                  : std::nullopt,
      .shopify_order_url = order_id.has_value()
                               ? admin_link(shopify_order_admin_url(store_slug, *order_id))
                               : std::nullopt,
      .blank_optional_text = unfilled<OptText>(),
      .detail_text_2 = taken<Snapshot>(snapshot.detail_text_2),
      .card_key = std::move(card_key),
      .blank_text = unfilled<Text>(),
      .detail_flag = snapshot.detail_flag,
      .detail_text_3 = std::move(detail_text_3),
      .detail_text_5 = taken<Snapshot>(snapshot.detail_text_5),
      .detail_text_4 = taken<Snapshot>(snapshot.detail_text_4),
      .detail_text_6 = taken<Snapshot>(snapshot.detail_text_6),
      .detail_text_7 = taken<Snapshot>(snapshot.detail_text_7),
      .detail_list_1 = taken<Snapshot>(snapshot.detail_list_1),
      .detail_list_2 = taken<Snapshot>(snapshot.detail_list_2),
      .contact_handle = taken<Snapshot>(snapshot.contact_handle),
      .avatar_path = std::move(avatar_path),
      .latest_status_label = Text(latest.label),
      .latest_status_date = std::move(latest_date),
      .latest_status_items = std::move(latest_items),
      .blank_list = unfilled<std::vector<CardListItem>>(),
      .stale = is_stale(snapshot.updated_at, now),
      .readiness = snapshot.partial ? CardReadiness::MissingPartialData : CardReadiness::Ready,
      .blank_flag_1 = unfilled<bool>(),
      .blank_flag_2 = unfilled<bool>(),
      .blank_flag_3 = unfilled<bool>(),
      .blank_flag_4 = unfilled<bool>(),
  };
}

DashboardCard card_of(const DashboardSnapshot& snapshot, std::string_view store_slug, TimePoint now,
                      const AvatarCache* avatars) {
  return assemble_card(snapshot, store_slug, now, avatars);
}

}  // namespace

DashboardCard project_snapshot(DashboardSnapshot&& snapshot, std::string_view store_slug,
                               TimePoint now) {
  const AvatarCache avatars = avatars_for(snapshot);
  return assemble_card(std::move(snapshot), store_slug, now, &avatars);
}

DashboardCard project_snapshot(DashboardSnapshot&& snapshot, std::string_view store_slug,
                               TimePoint now, const AvatarCache& avatars) {
  return assemble_card(std::move(snapshot), store_slug, now, &avatars);
}

std::vector<DashboardCard> project_snapshots(std::span<const DashboardSnapshot> snapshots,
                                             std::string_view store_slug, TimePoint now) {
  const AvatarCache avatars = AvatarCache::from_environment();  // once for the call
  return cards_of(snapshots, store_slug, now, &avatars);
}

std::vector<DashboardCard> project_snapshots(std::span<const DashboardSnapshot> snapshots,
                                             std::string_view store_slug, TimePoint now,
                                             const AvatarCache& avatars) {
  return cards_of(snapshots, store_slug, now, &avatars);
}

DashboardCard project_snapshot(const DashboardSnapshot& snapshot, std::string_view store_slug,
                               TimePoint now) {
  const AvatarCache avatars = avatars_for(snapshot);
  return card_of(snapshot, store_slug, now, &avatars);
}

DashboardCard project_snapshot(const DashboardSnapshot& snapshot, std::string_view store_slug,
                               TimePoint now, const AvatarCache& avatars) {
  return card_of(snapshot, store_slug, now, &avatars);
}

std::string_view card_status(const DashboardSnapshot& snapshot) noexcept {
  return snapshot.tracking_status.has_value() ? std::string_view(*snapshot.tracking_status)
                                              : MISSING_STATUS;
}

// Stale means strictly older than STALE_AFTER, so an age exactly equal to it is still fresh. No
// update time, or one later than `now`, counts as not stale.
bool is_stale(std::optional<TimePoint> updated_at, TimePoint now) noexcept {
  // The order check has to come before the subtraction: an update one tick ahead of `now` would
  // wrap to an age of 2^64 - 1 and look stale.
  if (!updated_at.has_value() || now < *updated_at) {
    return false;
  }
  // now >= updated_at, so the true age lies in [0, 2^64 - 1]: unsigned
  // subtraction gives it exactly where a signed one could overflow.
  const auto age = static_cast<std::uint64_t>(now.time_since_epoch().count()) -
                   static_cast<std::uint64_t>(updated_at->time_since_epoch().count());
  // Bare counts are compared, so STALE_AFTER has to be in the same ticks as TimePoint.
  return age > static_cast<std::uint64_t>(STALE_AFTER.count());
}

// Matches the whole text exactly, case included, and the first matching entry wins. No match gives
// none, which find_latest_tracking treats like a missing status.
std::optional<std::string_view> tracking_status_label(std::string_view status) noexcept {
  for (const auto& [carrier_status, label] : TRACKING_STATUS_LABELS) {
    if (status == carrier_status) {
      return label;
    }
  }
  return std::nullopt;
}

// An empty span, or one without a labelled status, gives a default summary. Otherwise the texts
// and items are copied out of the winning snapshot, so the result does not depend on the span's
// lifetime.
TrackingSummary latest_tracking_summary(std::span<const DashboardSnapshot> snapshots) {
  const LatestTracking latest = find_latest_tracking(snapshots);
  if (latest.snapshot == nullptr) {
    return {};
  }
  return {Text(latest.label), Text(latest.date), latest.snapshot->items};
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
