// The page's charts: which span of age a card falls in at each edge, the
// same line as the stale rule, and bars that count every card of the input
// once, link where --only can pick their cards, and say it all in text.

#include "writers/page_charts.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <string>

#include "dashboard/projection.hpp"
#include "view/age_buckets.hpp"
#include "view/card_selection.hpp"

namespace app::dashboard::tools {
namespace {

using std::chrono::days;
using std::chrono::hours;

const TimePoint kNow{std::chrono::seconds{1'772'366'400}};  // 2026-03-01T12:00:00Z

TEST(age_bucket, puts_each_edge_in_its_span_and_agrees_with_the_stale_rule) {
  struct Row {
    const char* what;
    std::optional<TimePoint> updated_at;
    AgeBucket bucket;
  };
  const Row rows[] = {
      {"never", std::nullopt, AgeBucket::Never},
      {"in the future", kNow + hours{3}, AgeBucket::UnderAnHour},
      {"now", kNow, AgeBucket::UnderAnHour},
      {"a tick under 1 h", kNow - hours{1} + Ticks{1}, AgeBucket::UnderAnHour},
      {"1 h", kNow - hours{1}, AgeBucket::Fresh},
      {"12 h, not stale yet", kNow - STALE_AFTER, AgeBucket::Fresh},
      {"a tick past 12 h", kNow - STALE_AFTER - Ticks{1}, AgeBucket::UnderADay},
      {"a tick under 24 h", kNow - hours{24} + Ticks{1}, AgeBucket::UnderADay},
      {"24 h", kNow - hours{24}, AgeBucket::UnderAWeek},
      {"a tick under 7 days", kNow - days{7} + Ticks{1}, AgeBucket::UnderAWeek},
      {"7 days", kNow - days{7}, AgeBucket::Older},
      {"years", kNow - days{3000}, AgeBucket::Older},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const AgeBucket bucket = age_bucket(row.updated_at, kNow);
    EXPECT_EQ(bucket, row.bucket);
    EXPECT_EQ(kAgeBuckets.at(static_cast<std::size_t>(bucket)).stale,
              is_stale(row.updated_at, kNow));
  }
}

CardCounts counted(const std::vector<DashboardSnapshot>& snapshots) {
  CardCounts counts{.now = kNow};
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    count_card(counts, card_facts(snapshots[i], i, kNow), i % 2 == 0);
  }
  return counts;
}

std::size_t total(const std::vector<ChartBar>& bars) {
  return std::accumulate(bars.begin(), bars.end(), std::size_t{0},
                         [](std::size_t sum, const ChartBar& bar) { return sum + bar.count; });
}

TEST(page_charts, count_every_card_once_and_link_where_only_picks_the_cards) {
  const std::vector<DashboardSnapshot> snapshots{
      {.id = "1", .customer_name = "a", .tracking_status = "In Transit", .updated_at = kNow},
      {.id = "2",
       .customer_name = "b",
       .tracking_status = "In Transit",
       .updated_at = kNow - hours{30}},
      {.id = "3", .customer_name = "c", .tracking_status = "Held"},
      {.id = "4", .customer_name = "d", .updated_at = kNow - days{9}},
      {.id = "5",
       .customer_name = "e",
       .tracking_status = "Returned",
       .updated_at = kNow - hours{5}},
  };
  const CardCounts counts = counted(snapshots);
  const std::vector<ChartBar> statuses = status_bars(counts);
  const std::vector<ChartBar> ages = age_bars(counts);
  // Every card of the input, shown or not, in one bar of each chart.
  EXPECT_EQ(total(statuses), snapshots.size());
  EXPECT_EQ(total(ages), snapshots.size());
  EXPECT_EQ(chart_text("Statuses", counts.cards, statuses),
            "Statuses of 5 cards: Shipped 2 (40%), Delivered 0 (0%), Returning 0 (0%), "
            "Returned 1 (20%), Other status 1 (20%), No status 1 (20%)");
  EXPECT_EQ(chart_text("Last refresh", counts.cards, ages),
            "Last refresh of 5 cards: Under 1 h 1 (20%), 1–12 h 1 (20%), 12–24 h 0 (0%), "
            "1–7 days 1 (20%), Older 1 (20%), Never refreshed 1 (20%)");
  // Each link is a kind the page's header picks cards by.
  for (const ChartBar& bar : statuses) {
    SCOPED_TRACE(bar.wording);
    EXPECT_FALSE(bar.only.empty());
  }
  for (std::size_t row = 0; row < ages.size(); ++row) {
    SCOPED_TRACE(ages[row].wording);
    EXPECT_EQ(ages[row].only, kAgeBuckets.at(row).stale ? "stale" : "");
  }
  std::string page;
  append_page_charts(page, counts);
  EXPECT_NE(page.find(R"(<a target="_self" tabindex="-1" href="#only-other-status">)"),
            std::string::npos);
  EXPECT_NE(page.find(R"(<title id="chart-ages">Last refresh of 5 cards: Under 1 h 1 (20%),)"),
            std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST(page_charts, draw_a_bar_for_a_single_card_among_many_and_none_for_none) {
  CardCounts counts{.cards = 1'000'001, .now = kNow};
  counts.statuses.at(0) = 1'000'000;
  counts.other_status = 1;
  std::string page;
  append_page_charts(page, counts);
  EXPECT_NE(page.find(R"(<rect class="bar shipped" x="110" y="3" width="150")"), std::string::npos);
  EXPECT_NE(page.find(R"(<rect class="bar other" x="110" y="83" width="1")"), std::string::npos);
  EXPECT_NE(page.find(R"(<rect class="bar delivered" x="110" y="23" width="0")"),
            std::string::npos);
  EXPECT_NE(page.find("Other status 1 (0%)"), std::string::npos);
  EXPECT_NE(page.find("Shipped 1,000,000 (100%)"), std::string::npos);
  // The longest bar ends at 260 and its count, nine characters at 12 px,
  // starts at 264: the SVG, which cuts off what runs past it, is wide
  // enough for all of it; a chart of small counts keeps its 320.
  EXPECT_NE(page.find(R"(viewBox="0 0 344 120" width="344")"), std::string::npos) << page;
  CardCounts few{.cards = 3, .now = kNow};
  few.statuses.at(0) = 3;
  std::string small;
  append_page_charts(small, few);
  EXPECT_NE(small.find(R"(viewBox="0 0 320 120" width="320")"), std::string::npos) << small;
}

}  // namespace
}  // namespace app::dashboard::tools
