#include "dashboard/projection.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "dashboard/avatar.hpp"
#include "dashboard/external.hpp"
#include "missing_status.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

namespace {

// Where a card's avatar is looked for: the folder of the moment (none
// given), or the caller's AvatarCache.
OptText avatar_path_of(const DashboardSnapshot& snapshot, const AvatarCache* avatars) {
  return avatars == nullptr ? cached_avatar_path(snapshot.avatar_key)
                            : avatars->path_for(snapshot.avatar_key);
}

DashboardCard card_of(const DashboardSnapshot& snapshot, std::string_view store_slug, TimePoint now,
                      const AvatarCache* avatars);

// The card of one snapshot, as a conversion, so that emplace_back builds it
// in the vector's own storage.
struct CardOf {
  const DashboardSnapshot& snapshot;
  std::string_view store_slug;
  TimePoint now;
  const AvatarCache* avatars;

  operator DashboardCard() const { return card_of(snapshot, store_slug, now, avatars); }
};

std::vector<DashboardCard> cards_of(std::span<const DashboardSnapshot> snapshots,
                                    std::string_view store_slug, TimePoint now,
                                    const AvatarCache* avatars) {
  std::vector<DashboardCard> cards;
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
  std::string_view label;
  std::string_view date;
};

LatestTracking find_latest_tracking(std::span<const DashboardSnapshot> snapshots) {
  LatestTracking latest;
  for (const DashboardSnapshot& snapshot : snapshots) {
    if (!snapshot.tracking_status.has_value()) {
      continue;
    }
    const auto label = tracking_status_label(*snapshot.tracking_status);
    if (!label.has_value()) {
      continue;
    }
    const std::string_view date =
        snapshot.tracking_date.has_value() ? std::string_view(*snapshot.tracking_date) : "";
    // `>=` lets a later snapshot with the same date win.
    if (latest.snapshot == nullptr || date >= latest.date) {
      latest = {&snapshot, *label, date};
    }
  }
  return latest;
}

DashboardCard card_of(const DashboardSnapshot& snapshot, std::string_view store_slug, TimePoint now,
                      const AvatarCache* avatars) {
  const bool stale = is_stale(snapshot.updated_at, now);
  const CardReadiness readiness =
      snapshot.partial ? CardReadiness::MissingPartialData : CardReadiness::Ready;
  const LatestTracking latest = find_latest_tracking(std::span(&snapshot, 1));
  const auto& customer_id = snapshot.shopify_customer_id;
  const auto& order_id = snapshot.shopify_order_id;

  return DashboardCard{
      .id = snapshot.id,
      .customer_name = snapshot.customer_name,
      .status = snapshot.tracking_status.value_or(Text(detail::kMissingStatus)),
      .tracking_date = snapshot.tracking_date,
      .items = snapshot.items,
      .entries = snapshot.entries,
      .updated_at = snapshot.updated_at,
      .avatar_key = snapshot.avatar_key,
      .contact_label = contact_label(snapshot.contact_handle),
      .initials = initials_for(snapshot.customer_name),
      .shopify_customer_url = customer_id.has_value()
                                  ? admin_link(shopify_customer_admin_url(store_slug, *customer_id))
                                  : std::nullopt,
      .shopify_order_url = order_id.has_value()
                               ? admin_link(shopify_order_admin_url(store_slug, *order_id))
                               : std::nullopt,
      .blank_optional_text = unfilled<OptText>(),
      .detail_text_2 = snapshot.detail_text_2,
      .card_key = snapshot.id,
      .blank_text = unfilled<Text>(),
      .detail_flag = snapshot.detail_flag,
      .detail_text_3 = snapshot.detail_text_3.has_value() ? *snapshot.detail_text_3 : Text(),
      .detail_text_5 = snapshot.detail_text_5,
      .detail_text_4 = snapshot.detail_text_4,
      .detail_text_6 = snapshot.detail_text_6,
      .detail_text_7 = snapshot.detail_text_7,
      .detail_list_1 = snapshot.detail_list_1,
      .detail_list_2 = snapshot.detail_list_2,
      .contact_handle = snapshot.contact_handle,
      .avatar_path = avatar_path_of(snapshot, avatars),
      .latest_status_label = Text(latest.label),
      .latest_status_date = Text(latest.date),
      .latest_status_items = latest.snapshot != nullptr ? latest.snapshot->items : TextList(),
      .blank_list = unfilled<std::vector<CardListItem>>(),
      .stale = stale,
      .readiness = readiness,
      .blank_flag_1 = unfilled<bool>(),
      .blank_flag_2 = unfilled<bool>(),
      .blank_flag_3 = unfilled<bool>(),
      .blank_flag_4 = unfilled<bool>(),
  };
}

// The card of a snapshot that is the caller's to give up: what the card
// works out from the snapshot's texts first, then the texts moved in. The
// same card as card_of gives.
DashboardCard card_of(DashboardSnapshot&& snapshot, std::string_view store_slug, TimePoint now,
                      const AvatarCache* avatars) {
  const LatestTracking latest = find_latest_tracking(std::span(&snapshot, 1));
  Text latest_label(latest.label);
  Text latest_date(latest.date);
  TextList latest_items = latest.snapshot != nullptr ? snapshot.items : TextList();
  Text contact = contact_label(snapshot.contact_handle);
  Text initials = initials_for(snapshot.customer_name);
  OptText customer_url =
      snapshot.shopify_customer_id.has_value()
          ? admin_link(shopify_customer_admin_url(store_slug, *snapshot.shopify_customer_id))
          : std::nullopt;
  OptText order_url =
      snapshot.shopify_order_id.has_value()
          ? admin_link(shopify_order_admin_url(store_slug, *snapshot.shopify_order_id))
          : std::nullopt;
  OptText avatar_path = avatar_path_of(snapshot, avatars);
  Text card_key = snapshot.id;
  Text status = snapshot.tracking_status.has_value() ? std::move(*snapshot.tracking_status)
                                                     : Text(detail::kMissingStatus);
  Text detail_text_3 =
      snapshot.detail_text_3.has_value() ? std::move(*snapshot.detail_text_3) : Text();

  return DashboardCard{
      .id = std::move(snapshot.id),
      .customer_name = std::move(snapshot.customer_name),
      .status = std::move(status),
      .tracking_date = std::move(snapshot.tracking_date),
      .items = std::move(snapshot.items),
      .entries = std::move(snapshot.entries),
      .updated_at = snapshot.updated_at,
      .avatar_key = std::move(snapshot.avatar_key),
      .contact_label = std::move(contact),
      .initials = std::move(initials),
      .shopify_customer_url = std::move(customer_url),
      .shopify_order_url = std::move(order_url),
      .blank_optional_text = unfilled<OptText>(),
      .detail_text_2 = std::move(snapshot.detail_text_2),
      .card_key = std::move(card_key),
      .blank_text = unfilled<Text>(),
      .detail_flag = snapshot.detail_flag,
      .detail_text_3 = std::move(detail_text_3),
      .detail_text_5 = std::move(snapshot.detail_text_5),
      .detail_text_4 = std::move(snapshot.detail_text_4),
      .detail_text_6 = std::move(snapshot.detail_text_6),
      .detail_text_7 = std::move(snapshot.detail_text_7),
      .detail_list_1 = std::move(snapshot.detail_list_1),
      .detail_list_2 = std::move(snapshot.detail_list_2),
      .contact_handle = std::move(snapshot.contact_handle),
      .avatar_path = std::move(avatar_path),
      .latest_status_label = std::move(latest_label),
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

}  // namespace

DashboardCard project_snapshot(DashboardSnapshot&& snapshot, std::string_view store_slug,
                               TimePoint now) {
  return card_of(std::move(snapshot), store_slug, now, nullptr);
}

DashboardCard project_snapshot(DashboardSnapshot&& snapshot, std::string_view store_slug,
                               TimePoint now, const AvatarCache& avatars) {
  return card_of(std::move(snapshot), store_slug, now, &avatars);
}

std::vector<DashboardCard> project_snapshots(std::span<const DashboardSnapshot> snapshots,
                                             std::string_view store_slug, TimePoint now) {
  return cards_of(snapshots, store_slug, now, nullptr);
}

std::vector<DashboardCard> project_snapshots(std::span<const DashboardSnapshot> snapshots,
                                             std::string_view store_slug, TimePoint now,
                                             const AvatarCache& avatars) {
  return cards_of(snapshots, store_slug, now, &avatars);
}

DashboardCard project_snapshot(const DashboardSnapshot& snapshot, std::string_view store_slug,
                               TimePoint now) {
  return card_of(snapshot, store_slug, now, nullptr);
}

DashboardCard project_snapshot(const DashboardSnapshot& snapshot, std::string_view store_slug,
                               TimePoint now, const AvatarCache& avatars) {
  return card_of(snapshot, store_slug, now, &avatars);
}

bool is_stale(std::optional<TimePoint> updated_at, TimePoint now) noexcept {
  if (!updated_at.has_value() || now < *updated_at) {
    return false;
  }
  // now >= updated_at, so the true age lies in [0, 2^64 - 1]: unsigned
  // subtraction gives it exactly where a signed one could overflow.
  const auto age = static_cast<std::uint64_t>(now.time_since_epoch().count()) -
                   static_cast<std::uint64_t>(updated_at->time_since_epoch().count());
  return age > static_cast<std::uint64_t>(STALE_AFTER.count());
}

std::optional<std::string_view> tracking_status_label(std::string_view status) noexcept {
  for (const auto& [carrier_status, label] : TRACKING_STATUS_LABELS) {
    if (status == carrier_status) {
      return label;
    }
  }
  return std::nullopt;
}

TrackingSummary latest_tracking_summary(std::span<const DashboardSnapshot> snapshots) {
  const LatestTracking latest = find_latest_tracking(snapshots);
  if (latest.snapshot == nullptr) {
    return {};
  }
  return {Text(latest.label), Text(latest.date), latest.snapshot->items};
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
