// The tool and the library give the same answers for the same orders: the
// attention reasons, the changes since an earlier run and the attention
// order that the tool writes as JSON are those the library's calls give.
// Thousands of generated snapshots over two days hold every status that
// says nothing (absent, empty, blanks, the word "Missing"), both sides of
// the 12-hour edge, partial data and ids given twice. A program of its own,
// as it runs the tool: DASHBOARD_CARDS_UNDER_TEST names another build of it.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dashboard/attention.hpp"
#include "dashboard/changes.hpp"
#include "dashboard/projection.hpp"
#include "dashboard/time.hpp"
#include "snapshot_json.hpp"

namespace app::dashboard::tools {
namespace {

const TimePoint kDayOne{std::chrono::seconds{1'772'366'400}};  // 2026-03-01T12:00:00Z
const TimePoint kDayTwo = kDayOne + std::chrono::hours{24};

std::string program() {
  const char* under_test = std::getenv("DASHBOARD_CARDS_UNDER_TEST");
  return under_test != nullptr ? under_test : ZEPHRIN_DASHBOARD_CARDS_PATH;
}

// Snapshots of one day: `count` orders whose ids repeat now and then, with
// every kind of status, times on both sides of the edge at `now`, partial
// data here and there. The same seed gives the same orders, so the second
// day sees many of the first day's ids again.
std::vector<DashboardSnapshot> day_of_snapshots(std::uint64_t seed, std::size_t count,
                                                TimePoint now) {
  static const std::vector<OptText> kStatuses = {std::nullopt,
                                                 OptText(""),
                                                 OptText("  "),
                                                 OptText("\t"),
                                                 OptText("Missing"),
                                                 OptText("missing"),
                                                 OptText("In Transit"),
                                                 OptText("Delivered"),
                                                 OptText("Return Underway"),
                                                 OptText("Returned"),
                                                 OptText("Held at customs")};
  std::mt19937_64 random(seed);
  const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::vector<DashboardSnapshot> snapshots;
  snapshots.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    DashboardSnapshot snapshot;
    // About one id in twenty is given twice; a few are blank.
    const std::size_t order = pick(count + count / 20);
    snapshot.id =
        order % 97 == 0 ? std::string(order % 2 == 0 ? "" : " ") : "o-" + std::to_string(order);
    snapshot.customer_name = "Customer " + std::to_string(order);
    snapshot.tracking_status = kStatuses[pick(kStatuses.size())];
    switch (pick(6)) {
      case 0:
        break;  // never refreshed
      case 1:
        snapshot.updated_at = now - STALE_AFTER;  // on the edge: not stale
        break;
      case 2:
        snapshot.updated_at = now - STALE_AFTER - std::chrono::seconds{1};
        break;
      case 3:
        snapshot.updated_at = now + std::chrono::hours{1};  // after now
        break;
      default:
        snapshot.updated_at = now - std::chrono::seconds{static_cast<std::int64_t>(pick(172'800))};
    }
    snapshot.partial = pick(7) == 0;
    snapshots.push_back(std::move(snapshot));
  }
  return snapshots;
}

std::filesystem::path written(const std::filesystem::path& path,
                              const std::vector<DashboardSnapshot>& snapshots) {
  std::ofstream out(path, std::ios::binary);
  out << "[\n";
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    out << (i == 0 ? "" : ",\n") << testing::snapshot_json(snapshots[i]);
  }
  out << "\n]\n";
  return path;
}

// What the tool wrote of one card.
struct ShownCard {
  std::string id{};
  std::vector<std::string> attention{};
  std::vector<std::string> changes{};
  bool operator==(const ShownCard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownCard& card) {
  out << '"' << card.id << "\" attention:";
  for (const auto& name : card.attention) {
    out << ' ' << name;
  }
  out << " changes:";
  for (const auto& name : card.changes) {
    out << ' ' << name;
  }
  return out;
}

std::vector<ShownCard> shown_cards(const std::filesystem::path& path) {
  simdjson::dom::parser parser;
  std::vector<ShownCard> cards;
  for (simdjson::dom::element card : parser.load(path.string()).get_array()) {
    ShownCard shown{.id = std::string(std::string_view(card["id"]))};
    for (simdjson::dom::element name : card["attention"].get_array()) {
      shown.attention.emplace_back(std::string_view(name));
    }
    if (simdjson::dom::array changes; card["changes"].get(changes) == simdjson::SUCCESS) {
      for (simdjson::dom::element name : changes) {
        shown.changes.emplace_back(std::string_view(name));
      }
    }
    cards.push_back(std::move(shown));
  }
  return cards;
}

void run_tool(const std::string& arguments) {
  const std::string command = program() + " " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(tool_and_library, judge_change_and_order_the_same_cards_alike) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("dashboard_differential_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  const std::vector<DashboardSnapshot> day_one = day_of_snapshots(1, 3000, kDayOne);
  const std::vector<DashboardSnapshot> day_two = day_of_snapshots(2, 3000, kDayTwo);
  const auto day_one_file = written(folder / "day_one.json", day_one);
  const auto day_two_file = written(folder / "day_two.json", day_two);

  const std::string quiet = " -q -f json --now ";
  run_tool(day_one_file.string() + quiet + format_rfc3339(kDayOne) + " -o " +
           (folder / "cards_one.json").string());
  run_tool(day_two_file.string() + quiet + format_rfc3339(kDayTwo) + " --sort attention --since " +
           (folder / "cards_one.json").string() + " -o " + (folder / "cards_two.json").string());
  const std::vector<ShownCard> by_tool = shown_cards(folder / "cards_two.json");

  // The same through the library: project, compare, order.
  const std::vector<DashboardCard> earlier = project_snapshots(day_one, "", kDayOne);
  const std::vector<DashboardCard> cards = project_snapshots(day_two, "", kDayTwo);
  const CardComparison comparison = compare_cards(cards, earlier);
  std::vector<std::size_t> order(cards.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&cards](std::size_t a, std::size_t b) {
    return attention_before(cards[a], cards[b]);
  });
  std::vector<ShownCard> by_library;
  for (const std::size_t i : order) {
    ShownCard shown{.id = cards[i].id};
    for (const AttentionReason reason : attention_reasons(cards[i])) {
      shown.attention.emplace_back(to_string(reason));
    }
    for (const CardChange change : ALL_CARD_CHANGES) {
      if (comparison.deltas[i].changes().has(change)) {
        shown.changes.emplace_back(to_string(change));
      }
    }
    by_library.push_back(std::move(shown));
  }

  ASSERT_EQ(by_tool.size(), by_library.size());
  std::size_t differing = 0;
  for (std::size_t at = 0; at < by_tool.size(); ++at) {
    if (by_tool[at] != by_library[at] && ++differing <= 5) {
      ADD_FAILURE() << "card " << at << " of the order: the tool wrote " << by_tool[at]
                    << ", the library gives " << by_library[at];
    }
  }
  EXPECT_EQ(differing, 0U) << "of " << by_tool.size() << " cards";
  // The generator gave every case it is meant to: each reason and change.
  for (const AttentionReason reason : ALL_ATTENTION_REASONS) {
    EXPECT_TRUE(std::ranges::any_of(cards, [reason](const DashboardCard& card) {
      return attention_reasons(card).has(reason);
    })) << to_string(reason);
  }
  for (const CardChange change : ALL_CARD_CHANGES) {
    EXPECT_TRUE(std::ranges::any_of(comparison.deltas, [change](const CardDelta& delta) {
      return delta.changes().has(change);
    })) << to_string(change);
  }
  EXPECT_FALSE(comparison.duplicate_ids.empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace app::dashboard::tools
