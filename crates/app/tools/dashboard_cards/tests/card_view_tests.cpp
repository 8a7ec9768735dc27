// The card view and the attention rule: the wording people read, which
// cards need attention and why, and the order and choice of cards.

#include "view/card_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "command_line/command_line.hpp"
#include "common/text_width.hpp"
#include "common/time_zone.hpp"
#include "dashboard/projection.hpp"
#include "view/attention.hpp"
#include "view/card_selection.hpp"
#include "view/earlier_cards.hpp"
#include "writers/card_html.hpp"
#include "writers/card_text.hpp"

namespace app::dashboard::tools {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

const TimePoint kNow{seconds{1'772'366'400}};  // 2026-03-01T12:00:00Z

TEST(age_wording, words_the_age_at_each_edge) {
  struct Row {
    const char* what;
    std::optional<TimePoint> updated_at;
    const char* wording;
  };
  const Row rows[] = {
      {"never refreshed", std::nullopt, "never updated"},
      {"refreshed now", kNow, "updated just now"},
      {"59 s", kNow - seconds{59}, "updated just now"},
      {"a tick under 60 s", kNow - seconds{60} + Ticks{1}, "updated just now"},
      {"60 s", kNow - seconds{60}, "updated 1 min ago"},
      {"3,599 s", kNow - seconds{3599}, "updated 59 min ago"},
      {"3,600 s", kNow - seconds{3600}, "updated 1 h ago"},
      {"12 h: not stale yet", kNow - hours{12}, "updated 12 h ago"},
      {"a tick past 12 h", kNow - hours{12} - Ticks{1}, "updated 12 h 1 min ago"},
      {"12 h 15 min", kNow - hours{12} - minutes{15}, "updated 12 h 15 min ago"},
      {"12 h 59 min 30 s", kNow - hours{12} - minutes{59} - seconds{30}, "updated 13 h ago"},
      {"13 h", kNow - hours{13}, "updated 13 h ago"},
      {"a tick under 48 h", kNow - hours{48} + Ticks{1}, "updated 47 h ago"},
      {"48 h", kNow - hours{48}, "updated 2 d ago"},
      {"after now: no age", kNow + seconds{90}, "updated in the future"},
      {"a tick after now", kNow + Ticks{1}, "updated in the future"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(age_wording(row.updated_at, kNow), row.wording);
  }
}

TEST(readiness_wording, puts_each_readiness_in_words) {
  EXPECT_EQ(readiness_wording(CardReadiness::Ready), "Ready");
  EXPECT_EQ(readiness_wording(CardReadiness::MissingImage), "Missing image");
  EXPECT_EQ(readiness_wording(CardReadiness::MissingNote), "Missing note");
  EXPECT_EQ(readiness_wording(CardReadiness::MissingPartialData), "Missing partial data");
  EXPECT_EQ(readiness_wording(static_cast<CardReadiness>(9)), "Unknown");
}

TEST(count_wording, groups_thousands) {
  EXPECT_EQ(count_wording(0), "0");
  EXPECT_EQ(count_wording(999), "999");
  EXPECT_EQ(count_wording(1000), "1,000");
  EXPECT_EQ(count_wording(20'000), "20,000");
  EXPECT_EQ(count_wording(1'234'567), "1,234,567");
}

DashboardSnapshot fresh(const char* id) {
  return {.id = id,
          .customer_name = "Name",
          .tracking_status = "In Transit",
          .updated_at = kNow - hours{1}};
}

std::vector<AttentionReason> reasons_of(const AttentionReasons& reasons) {
  std::vector<AttentionReason> listed;
  for (const AttentionRow& row : kAttentionReasons) {
    if (reasons.has(row.reason)) {
      listed.push_back(row.reason);
    }
  }
  return listed;
}

// One of a kind in the singular; none, and more than one, in the plural.
TEST(make_summary_view, words_one_in_the_singular_and_none_or_more_in_the_plural) {
  struct Row {
    std::size_t count;
    const char* cards;
    const char* attention;
  };
  const Row rows[] = {
      {0, "0 cards", "0 need attention"},
      {1, "1 card, 1 snapshot skipped", "1 needs attention"},
      {2, "2 cards, 2 snapshots skipped", "2 need attention"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    const CardCounts counts{
        .cards = row.count, .attention = row.count, .skipped = row.count, .now = kNow};
    const SummaryView summary = make_summary_view(counts, TimeZone());
    EXPECT_EQ(summary.cards, row.cards);
    EXPECT_EQ(summary.attention.text, row.attention);
  }
}

TEST(attention_reasons, follows_the_rule) {
  using enum AttentionReason;
  struct Row {
    const char* what;
    DashboardSnapshot snapshot;
    std::vector<AttentionReason> reasons;
  };
  DashboardSnapshot stale = fresh("a");
  stale.updated_at = kNow - hours{12} - Ticks{1};
  DashboardSnapshot twelve_hours = fresh("b");
  twelve_hours.updated_at = kNow - hours{12};
  DashboardSnapshot no_status = fresh("c");
  no_status.tracking_status.reset();
  DashboardSnapshot empty_status = fresh("d");
  empty_status.tracking_status = "";
  DashboardSnapshot unknown_status = fresh("e");
  unknown_status.tracking_status = "IN TRANSIT";
  DashboardSnapshot partial = fresh("f");
  partial.partial = true;
  DashboardSnapshot returning = fresh("g");
  returning.tracking_status = "Return Underway";
  DashboardSnapshot returned = fresh("h");
  returned.tracking_status = "Returned";
  DashboardSnapshot never = fresh("i");
  never.updated_at.reset();
  DashboardSnapshot all = returning;
  all.updated_at = kNow - hours{30};
  all.partial = true;
  const Row rows[] = {
      {"fresh and shipped", fresh("x"), {}},
      {"stale", stale, {Stale}},
      {"exactly 12 h is not stale", twelve_hours, {}},
      {"no tracking status", no_status, {NoStatus}},
      {"an empty tracking status", empty_status, {NoStatus}},
      {"a status without a label", unknown_status, {}},
      {"missing partial data", partial, {MissingData}},
      {"return underway", returning, {Returning}},
      {"returned", returned, {}},
      {"never refreshed", never, {}},
      {"every reason but one, in the table's order", all, {Stale, MissingData, Returning}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const AttentionReasons reasons = attention_reasons(row.snapshot, kNow);
    EXPECT_EQ(reasons_of(reasons), row.reasons);
    EXPECT_EQ(!reasons.empty(), !row.reasons.empty());
  }
}

// The ids of `snapshots` in `order`, keeping those `filter` keeps.
std::vector<std::string> chosen(const std::vector<DashboardSnapshot>& snapshots, CardOrder order,
                                const CardFilter& filter = {}) {
  std::vector<CardFacts> facts;
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    const CardFacts card = card_facts(snapshots[i], i, kNow);
    if (filter.keeps(card, snapshots[i].tracking_status)) {
      facts.push_back(card);
    }
  }
  std::ranges::stable_sort(facts, [order](const CardFacts& a, const CardFacts& b) {
    return order_key(order, a) < order_key(order, b);
  });
  std::vector<std::string> ids;
  ids.reserve(facts.size());
  for (const CardFacts& card : facts) {
    ids.push_back(snapshots[card.input_index].id);
  }
  return ids;
}

class CardChoice : public ::testing::Test {
 protected:
  CardChoice() {
    snapshots = {fresh("fresh"),     fresh("stale-1d"),  fresh("partial"), fresh("stale-3d"),
                 fresh("no-status"), fresh("returning"), fresh("never"),   fresh("delivered")};
    snapshots[1].updated_at = kNow - hours{24};
    snapshots[2].partial = true;
    snapshots[2].updated_at = kNow - hours{5};
    snapshots[3].updated_at = kNow - hours{72};
    snapshots[4].tracking_status.reset();
    snapshots[4].updated_at = kNow - hours{2};
    snapshots[5].tracking_status = "Return Underway";
    snapshots[6].updated_at.reset();
    snapshots[7].tracking_status = "Delivered";
    snapshots[7].updated_at = kNow - hours{6};
  }
  std::vector<DashboardSnapshot> snapshots;
};

TEST_F(CardChoice, orders_by_the_rule) {
  EXPECT_EQ(chosen(snapshots, CardOrder::Input),
            (std::vector<std::string>{"fresh", "stale-1d", "partial", "stale-3d", "no-status",
                                      "returning", "never", "delivered"}));
  // By the first reason in the table, the longest unattended first, then
  // the rest in the input's order.
  EXPECT_EQ(chosen(snapshots, CardOrder::Attention),
            (std::vector<std::string>{"stale-3d", "stale-1d", "no-status", "partial", "returning",
                                      "fresh", "never", "delivered"}));
  EXPECT_EQ(chosen(snapshots, CardOrder::Updated),
            (std::vector<std::string>{"never", "stale-3d", "stale-1d", "delivered", "partial",
                                      "no-status", "fresh", "returning"}));
}

TEST_F(CardChoice, placed_cards_sort_as_the_cards_do) {
  // A sorted run keeps only each card's key and place: places grow with
  // the input's order but are not its indices (offsets into the text).
  for (const CardOrder order : {CardOrder::Input, CardOrder::Attention, CardOrder::Updated}) {
    SCOPED_TRACE(static_cast<int>(order));
    std::vector<PlacedCard> placed;
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
      placed.push_back(
          {.key = order_key(order, card_facts(snapshots[i], i, kNow)), .place = 1000 + 37 * i});
    }
    std::ranges::reverse(placed);
    sort_placed_cards(placed);
    std::vector<std::string> ids;
    for (const PlacedCard& card : placed) {
      ids.push_back(snapshots[(card.place - 1000) / 37].id);
    }
    EXPECT_EQ(ids, chosen(snapshots, order));
  }
  static_assert(sizeof(PlacedCard) == 24, "a million sorted cards in 24 MB");
}

TEST_F(CardChoice, sorts_by_attention_as_the_library_orders_cards) {
  // The tool orders small keys before projecting; the library orders
  // projected cards with attention_before. The two must agree, ties kept
  // in the input's order, so a dashboard and the tool show the same order.
  std::vector<DashboardSnapshot> many;
  for (int round = 0; round < 4; ++round) {
    for (DashboardSnapshot snapshot : snapshots) {
      snapshot.id += "-" + std::to_string(round);
      if (round == 2) {
        snapshot.updated_at.reset();  // never refreshed, with every other reason
      } else if (snapshot.updated_at.has_value() && round == 3) {
        *snapshot.updated_at -= hours{19};  // stale ones older, fresh ones stale
      }
      many.push_back(std::move(snapshot));
    }
  }
  std::vector<DashboardCard> cards = project_snapshots(many, "store", kNow);
  std::stable_sort(cards.begin(), cards.end(), attention_before);
  std::vector<std::string> library_order;
  for (const DashboardCard& card : cards) {
    library_order.push_back(card.id);
  }
  EXPECT_EQ(chosen(many, CardOrder::Attention), library_order);
}

TEST_F(CardChoice, keeps_a_card_that_matches_any_kind) {
  struct Row {
    std::vector<const char*> kinds;
    std::vector<std::string> ids;
  };
  const Row rows[] = {
      {{"attention"}, {"stale-1d", "partial", "stale-3d", "no-status", "returning"}},
      {{"stale"}, {"stale-1d", "stale-3d"}},
      {{"missing-data"}, {"partial"}},
      {{"no-status"}, {"no-status"}},
      {{"returning"}, {"returning"}},
      {{"shipped"}, {"fresh", "stale-1d", "partial", "stale-3d", "never"}},
      {{"delivered", "no-status"}, {"no-status", "delivered"}},
      {{"returned"}, {}},
  };
  for (const Row& row : rows) {
    std::string what;
    CardFilter filter;
    for (const char* kind : row.kinds) {
      what += std::string(kind) + " ";
      ASSERT_TRUE(filter.add(kind)) << kind;
    }
    SCOPED_TRACE(what);
    EXPECT_EQ(chosen(snapshots, CardOrder::Input, filter), row.ids);
  }
  CardFilter filter;
  EXPECT_FALSE(filter.add("Shipped"));
  EXPECT_FALSE(filter.add(""));
  EXPECT_TRUE(filter.keeps_all());
}

TEST(card_kinds, take_each_status_label_by_its_name) {
  for (std::size_t row = 0; row < TRACKING_STATUS_LABELS.size(); ++row) {
    CardFilter filter;
    EXPECT_TRUE(filter.add(status_filter_name(row))) << status_filter_name(row);
  }
}

// The flags stand beside the name while they leave it half of the line or
// more, and else each on a line of its own under it.
TEST(card_text, fits_the_width_and_puts_the_flags_beside_the_name_or_under_it) {
  struct Row {
    std::size_t width;
    bool partial;  // a second flag, "Missing partial data"
    bool beside;
  };
  // "Stale: updated 30 h ago" takes 25 columns with its separator, and the
  // second flag 22 more.
  const Row rows[] = {{40, false, false}, {50, false, true}, {80, false, true},
                      {80, true, false},  {94, true, true},  {0, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << (row.partial ? " partial" : ""));
    DashboardSnapshot snapshot = fresh("r-12345678");
    // A name of three lines in the narrowest width.
    snapshot.customer_name =
        "Maximiliane Theodora Wolkenstein-Brandenburg von Hohenzollern und Sachsen-Coburg-Gotha";
    snapshot.items = {"An extraordinarily long item title that goes on and on", "Mug",
                      std::string(120, 'x')};
    snapshot.updated_at = kNow - hours{30};
    snapshot.partial = row.partial;
    const CardFacts facts = card_facts(snapshot, 0, kNow);
    const CardView view =
        make_card_view(project_snapshot(snapshot, "shop", kNow), facts, {.now = kNow});
    std::string out;
    append_card_text(out, view, {.width = row.width});
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < out.size();) {
      const std::size_t end = out.find('\n', start);
      lines.push_back(out.substr(start, end - start));
      start = end + 1;
    }
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), row.width == 0 ? out.size() : row.width) << line;
    }
    const std::string flags =
        row.partial ? "Stale: updated 30 h ago, Missing partial data" : "Stale: updated 30 h ago";
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("[M] Maximiliane")) << lines[0];
    // A word that fits a line is never cut, on the name's last line too.
    EXPECT_NE(out.find(" Sachsen-Coburg-Gotha"), std::string::npos) << out;
    EXPECT_EQ(lines[0].ends_with("  " + flags), row.beside) << lines[0];
    EXPECT_EQ(std::ranges::count(lines, "    Stale: updated 30 h ago"), row.beside ? 0 : 1);
    if (row.width != 0) {
      EXPECT_NE(out.find("\n               xxxx"), std::string::npos);  // a hanging indent
      // The name's second line, or a flag under it, hangs by the labels' indent.
      EXPECT_TRUE(lines.at(1).starts_with("    ") && lines.at(1).at(4) != ' ') << lines.at(1);
    }
  }
}

// The lines of `out`, without their line feeds.
std::vector<std::string> lines_of(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\n', start);
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A time is read whole or misread, so it is never cut: one that does not
// fit after its value goes whole onto the next line. An id is cut only
// when it is wider than a line of its own. No line ends in blanks.
TEST(card_text, keeps_times_and_ids_whole_and_ends_no_line_in_blanks) {
  struct Row {
    const char* what;
    const char* zone;
    const char* id;
    std::size_t width;
  };
  const Row rows[] = {
      {"an offset at the narrowest width", "+01:00", "r-1", 40},
      {"an offset at 41 columns", "+01:00", "r-1", 41},
      {"an offset a little wider", "-05:30", "r-1", 47},
      {"UTC at the narrowest width", "UTC", "r-1", 40},
      {"an id with blanks at the narrowest width", "+01:00", "order 1234 of spring 2026", 40},
      {"an id with blanks at 60 columns", "+01:00", "order 1234 of spring 2026", 60},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DashboardSnapshot snapshot = fresh(row.id);
    snapshot.customer_name = "Maximiliane Theodora Wolkenstein";
    snapshot.updated_at = kNow - hours{30};
    snapshot.items = {"Mug  ", "   "};  // blanks at the end of a value, and a value of blanks
    const auto zone = time_zone_named(row.zone);
    ASSERT_TRUE(zone.has_value());
    const CardView view =
        make_card_view(project_snapshot(snapshot, "shop", kNow), card_facts(snapshot, 0, kNow),
                       {.now = kNow, .zone = *zone});
    std::string out;
    append_card_text(out, view, {.width = row.width});
    const std::string time = "(" + shown_time(*snapshot.updated_at, *zone).local + ")";
    const std::string id = "(" + std::string(row.id) + ")";
    const std::vector<std::string> lines = lines_of(out);
    EXPECT_EQ(
        std::ranges::count_if(
            lines, [&](const std::string& line) { return line.find(time) != std::string::npos; }),
        1)
        << out;
    EXPECT_EQ(
        std::ranges::count_if(
            lines, [&](const std::string& line) { return line.find(id) != std::string::npos; }),
        1)
        << out;
    for (const std::string& line : lines) {
      EXPECT_FALSE(line.ends_with(' ')) << '"' << line << '"';
      // Only a time that fits nowhere else may go past the width.
      if (line.find(time) == std::string::npos) {
        EXPECT_LE(line.size(), row.width) << line;
      }
    }
  }
}

// A card gone since the earlier run takes one line without a width, and
// else lines of the width, the narrowest honoured below it, each further
// line hanging by the values' indent.
TEST(card_text, writes_a_gone_card_in_the_width) {
  const GoneCard card{.id = "r-1",
                      .customer_name = "Maximiliane Theodora Wolkenstein-Brandenburg",
                      .status = "Returned"};
  const std::string one_line =
      "    r-1: Maximiliane Theodora Wolkenstein-Brandenburg (last status Returned)\n";
  const std::string in_forty =
      "    r-1: Maximiliane Theodora\n"
      "               Wolkenstein-Brandenburg\n"
      "               (last status Returned)\n";
  const struct {
    std::size_t width;
    std::string text;
  } rows[] = {{0, one_line},
              {1, in_forty},
              {kNarrowestText - 1, in_forty},
              {kNarrowestText, in_forty},
              {one_line.size() - 1, one_line}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.width);
    std::string out;
    append_gone_text(out, card, {.width = row.width});
    EXPECT_EQ(out, row.text);
  }
}

// A word longer than a line is cut into full lines, between characters,
// and none of it is lost: counted in characters, not bytes.
TEST(card_text, cuts_a_long_word_between_characters_and_keeps_all_of_it) {
  std::string word;
  for (int i = 0; i < 100; ++i) {
    word += "\u00e9";  // two bytes, one column
  }
  DashboardSnapshot snapshot = fresh("r-1");
  snapshot.tracking_status.reset();  // so the word shows once, as the items
  snapshot.items = {word};
  const CardFacts facts = card_facts(snapshot, 0, kNow);
  const CardView view =
      make_card_view(project_snapshot(snapshot, "shop", kNow), facts, {.now = kNow});
  constexpr std::size_t kWidth = 40;
  std::string out;
  append_card_text(out, view, {.width = kWidth});
  const auto columns = [](std::string_view text) {
    return std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; });
  };
  // The lines of the first place that shows the word, and its parts on them.
  std::vector<std::string> lines;
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    start = end + 1;
    if (const std::size_t first = line.find("\u00e9"); first != std::string::npos) {
      lines.push_back(line);
      pieces.push_back(line.substr(first));
    } else if (!lines.empty()) {
      break;
    }
  }
  ASSERT_GT(lines.size(), 2U);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_LE(columns(lines[i]), kWidth);
    if (i + 1 < lines.size()) {
      EXPECT_EQ(columns(lines[i]), kWidth) << "a line before the last is not full";
    }
    EXPECT_EQ(pieces[i].size() % 2, 0U);  // whole characters only
    joined += pieces[i];
  }
  EXPECT_EQ(joined, word);

  // Short words that fit in characters stay on one line.
  snapshot.items = {
      "\u00e9\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\u00e9\u00e9 "
      "\u00e9\u00e9\u00e9\u00e9\u00e9"};
  const CardView short_words = make_card_view(project_snapshot(snapshot, "shop", kNow),
                                              card_facts(snapshot, 0, kNow), {.now = kNow});
  out.clear();
  append_card_text(out, short_words, {.width = kWidth});
  EXPECT_NE(out.find("    items      \u00e9\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\u00e9"
                     "\u00e9 \u00e9\u00e9\u00e9\u00e9\u00e9\n"),
            std::string::npos)
      << out;
}

// A status of blanks alone is no status: shown as an empty one is, in the
// text view and on the page's badge, while the card keeps it as it came.
TEST(card_text, shows_a_status_of_blanks_as_an_empty_one) {
  const struct {
    const char* what;
    const char* status;
  } rows[] = {{"empty", ""}, {"one blank", " "}, {"blanks and a tab", "  \t "}};
  for (const auto& row : rows) {
    for (const std::size_t width : {std::size_t{0}, std::size_t{80}}) {
      SCOPED_TRACE(testing::Message() << row.what << ", width " << width);
      DashboardSnapshot snapshot = fresh("r-1");
      snapshot.tracking_status = row.status;
      const CardView view = make_card_view(project_snapshot(snapshot, "shop", kNow),
                                           card_facts(snapshot, 0, kNow), {.now = kNow});
      EXPECT_EQ(view.card.status, row.status);
      std::string text;
      append_card_text(text, view, {.width = width});
      EXPECT_NE(text.find("\n    status     (none)\n"), std::string::npos) << text;
      std::string page;
      append_card_html(page, view, std::nullopt);
      EXPECT_NE(page.find(R"(<span class="badge no-status" dir="auto">(none)</span>)"),
                std::string::npos)
          << page;
    }
  }
}

// One cluster of many marks costs a bounded line: cut after its first
// kLongestShownCluster code points and marked, wherever it stands, in the
// text view as on the page.
TEST(card_text, cuts_a_cluster_too_long_to_show_and_marks_it) {
  std::string pile = "a";
  for (int i = 0; i < 200'000; ++i) {
    pile += "\xCC\x81";  // a combining acute accent
  }
  const std::string kept = pile.substr(0, 1 + 2 * (kLongestShownCluster - 1)) + "\u2026";
  DashboardSnapshot snapshot = fresh("r-1");
  snapshot.id = pile;
  snapshot.customer_name = pile;
  snapshot.tracking_status = pile;
  snapshot.items = {pile};
  const CardView view = make_card_view(project_snapshot(snapshot, "shop", kNow),
                                       card_facts(snapshot, 0, kNow), {.now = kNow});
  for (const std::size_t width : {std::size_t{0}, std::size_t{40}, std::size_t{80}}) {
    SCOPED_TRACE(width);
    std::string text;
    append_card_text(text, view, {.width = width});
    EXPECT_LT(text.size(), 4000U);
    EXPECT_NE(text.find(kept), std::string::npos);
    for (const std::string& line : lines_of(text)) {
      EXPECT_LT(line.size(), 300U) << line.substr(0, 80);
    }
  }
  std::string page;
  append_card_html(page, view, std::nullopt);
  EXPECT_LT(page.size(), 8000U);
  EXPECT_NE(page.find(kept), std::string::npos);
  std::string gone;
  append_gone_text(gone, {.id = pile, .customer_name = pile, .status = pile}, {});
  EXPECT_LT(gone.size(), 1000U) << gone.substr(0, 200);
}

}  // namespace
}  // namespace app::dashboard::tools
