// The check program of the dashboard projection: five fixed snapshots,
// projected and compared with what the dashboard must show for them.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dashboard/external.hpp"
#include "dashboard/projection.hpp"
#include "dashboard/records.hpp"

namespace {

using app::dashboard::CardReadiness;
using app::dashboard::DashboardCard;
using app::dashboard::DashboardSnapshot;
using app::dashboard::OptText;
using app::dashboard::project_snapshots;
using app::dashboard::shopify_admin_origin;
using app::dashboard::SnapshotNote;
using app::dashboard::TimePoint;

// The Unix epoch plus whole seconds: t(160) is t = 160.
TimePoint t(long long seconds) { return TimePoint{std::chrono::seconds{seconds}}; }

// A snapshot with the given id and name and every other field empty.
DashboardSnapshot base_snapshot(std::string id, std::string customer_name) {
  return DashboardSnapshot{.id = std::move(id), .customer_name = std::move(customer_name)};
}

TEST(dashboard_projection_tests, dashboard_projection_maps_snapshot_fields) {
  // Designated initialisers must follow the order in which the fields are declared, so a line
  // added here has to go in its field's place. The note's body keeps spaces at both ends, and no
  // shop ids are given.
  const DashboardSnapshot snapshot{
      .id = "r-1",
      .customer_name = "Wrenna",
      .contact_handle = std::nullopt,
      .avatar_key = std::nullopt,
      .shopify_customer_id = std::nullopt,
      .shopify_order_id = std::nullopt,
      .detail_text_1 = std::nullopt,
      .detail_text_2 = std::nullopt,
      .tracking_status = "In Transit",
      .tracking_date = "2026-02-27",
      .items = {"Hoodie", "Mug"},
      .entries = {},
      .notes = {SnapshotNote{
          .date = "2026-02-27", .body = "  Packed and waiting pickup  ", .detail = std::nullopt}},
      .updated_at = t(100),
      .detail_text_3 = std::nullopt,
      .detail_text_4 = std::nullopt,
      .detail_text_5 = std::nullopt,
      .detail_text_6 = std::nullopt,
      .detail_text_7 = std::nullopt,
      .detail_list_1 = {},
      .detail_list_2 = {},
      .partial = false,
      .detail_flag = false,
  };

  // The pointer and the count 1 form a range over the single snapshot. The store's slug can be
  // empty because the snapshot has no ids to build links from. The time is 60 seconds after
  // updated_at.
  const std::vector<DashboardCard> cards = project_snapshots({&snapshot, 1}, "", t(160));

  // Stops the test when the count is wrong, since front() on an empty vector is undefined.
  ASSERT_EQ(cards.size(), 1U);
  const DashboardCard& card = cards.front();
  ASSERT_EQ(card.customer_name, "Wrenna");
  ASSERT_EQ(card.status, "In Transit");
  // The right-hand side is an OptText, so the check covers both that a date is present and that
  // its text is carried over unchanged.
  ASSERT_EQ(card.tracking_date, OptText("2026-02-27"));
  // At an age of 160 - 100 = 60 seconds the card is still fresh.
  ASSERT_TRUE(!card.stale) << "assertion failed: !card.stale";
  ASSERT_EQ(card.readiness, CardReadiness::Ready);
}

TEST(dashboard_projection_tests, dashboard_projection_tests_flags_partial_payloads_as_missing) {
  DashboardSnapshot snapshot = base_snapshot("r-2", "Kestro");
  // Already absent in base_snapshot; set again to show the input that the expected "Missing" comes
  // from.
  snapshot.tracking_status = std::nullopt;
  // Together with the time 43203 below, this makes the snapshot 43202 seconds old, which is twelve
  // hours and two seconds.
  snapshot.updated_at = t(1);
  snapshot.partial = true;

  const std::vector<DashboardCard> cards = project_snapshots({&snapshot, 1}, "", t(43203));

  ASSERT_FALSE(cards.empty());
  const DashboardCard& card = cards.front();
  // An absent status becomes a text on the card, so status can be shown without a test for
  // absence.
  ASSERT_EQ(card.status, "Missing");
  // The partial flag decides the readiness here; staleness is reported separately, in its own
  // field, and both hold for this card.
  ASSERT_EQ(card.readiness, CardReadiness::MissingPartialData);
  ASSERT_TRUE(card.stale) << "assertion failed: card.stale";
}

// The case keeps the name callers select it by; what it checks is that a
// snapshot without notes is not marked by the projection: it stays Ready.
TEST(dashboard_projection_tests, dashboard_projection_tests_missing_note_uses_missing_note_state) {
  // The notes stay empty from base_snapshot. Status, date, item and a recent time are filled in
  // below, so the missing note is what the readiness check is about.
  DashboardSnapshot snapshot = base_snapshot("r-3", "Yem");
  snapshot.tracking_status = "Delivered";
  snapshot.tracking_date = "2026-02-28";
  snapshot.items = {"Poster"};
  snapshot.updated_at = t(20);

  // Only five seconds after updated_at, so age plays no part in the result.
  const std::vector<DashboardCard> cards = project_snapshots({&snapshot, 1}, "", t(25));

  ASSERT_FALSE(cards.empty());
  ASSERT_EQ(cards.front().readiness, CardReadiness::Ready);
}

TEST(dashboard_projection_tests,
     project_snapshot_constructs_shopify_customer_url_from_id_and_slug) {
  DashboardSnapshot snapshot = base_snapshot("r-url", "URLTest");
  // The two ids differ, so a link built from the wrong one would fail the checks below.
  snapshot.shopify_customer_id = "cust-123";
  snapshot.shopify_order_id = "ord-456";
  snapshot.tracking_status = "Shipped";
  snapshot.items = {"Test Item"};
  snapshot.notes = {SnapshotNote{.date = "", .body = "A note", .detail = std::nullopt}};
  snapshot.updated_at = t(100);

  // The slug is passed once for the whole call and is not a field of the snapshot; each link joins
  // it with an id from the snapshot.
  const std::vector<DashboardCard> cards = project_snapshots({&snapshot, 1}, "maplecrest7", t(200));

  ASSERT_FALSE(cards.empty());
  const DashboardCard& card = cards.front();
  const std::string origin(shopify_admin_origin);
  // The slug follows /store/, and the word before the id tells a customer's page from an order's.
  ASSERT_EQ(card.shopify_customer_url, OptText(origin + "/store/maplecrest7/customers/cust-123"));
  ASSERT_EQ(card.shopify_order_url, OptText(origin + "/store/maplecrest7/orders/ord-456"));
}

TEST(dashboard_projection_tests, project_snapshot_returns_none_urls_when_ids_absent) {
  // Both shop ids are absent here, while the call below does pass a slug.
  const DashboardSnapshot snapshot = base_snapshot("r-nourl", "NoURL");

  const std::vector<DashboardCard> cards = project_snapshots({&snapshot, 1}, "anystore", t(100));

  ASSERT_FALSE(cards.empty());
  const DashboardCard& card = cards.front();
  // A slug alone gives no link: the field must be empty, rather than hold an address that ends in
  // "customers/".
  ASSERT_TRUE(!card.shopify_customer_url.has_value())
      << "assertion failed: card.shopify_customer_url.is_none()";
  ASSERT_TRUE(!card.shopify_order_url.has_value())
      << "assertion failed: card.shopify_order_url.is_none()";
}

}  // namespace
