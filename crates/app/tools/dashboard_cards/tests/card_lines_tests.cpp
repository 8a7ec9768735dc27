// One line per card (--view lines): the columns each width gives, the name
// at the same column on every line whatever the texts before it hold, each
// text cut between whole clusters, and with --since the view's changes.

#include "writers/card_lines.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/text_width.hpp"
#include "dashboard/projection.hpp"
#include "view/card_selection.hpp"

namespace app::dashboard::tools {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// A fixed time, so ages and staleness do not depend on when the tests run.
const TimePoint kNow{std::chrono::seconds{1'772'366'400}};  // 2026-03-01T12:00:00Z

// Projects the snapshot and writes its line with one and the same time. A non-null `since` does
// two things: its facts replace those worked out here, and the line gets the column of changes,
// even when those facts hold no change. Width 0 means no limit.
std::string line_of(const DashboardSnapshot& snapshot, std::size_t width, bool colour = false,
                    const CardFacts* since = nullptr) {
  CardFacts facts = since != nullptr ? *since : card_facts(snapshot, 0, kNow);
  const CardView view =
      make_card_view(project_snapshot(snapshot, "shop", kNow), facts, {.now = kNow});
  std::string out;
  append_card_line(out, view, {.colour = colour, .width = width}, since != nullptr);
  return out;
}

// `text` `count` times over.
std::string repeated(std::string_view text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += text;
  }
  return out;
}

// The columns before the name: each column's cells and its blank.
std::size_t before_name(const LineColumns& columns) {
  // One blank follows each column before the name: four without the changes column, five with it.
  // At width 80 that is 8 + 16 + 11 + 28 + 4 = 67 cells, which leaves 13 for the name.
  const std::size_t blanks = columns.changes == 0 ? 4 : 5;
  return columns.id + columns.status + columns.age + columns.reasons + columns.changes + blanks;
}

TEST(line_columns, give_the_status_and_the_reasons_their_room_before_the_name) {
  struct Row {
    std::size_t width;
    bool since;
    LineColumns columns;
  };
  // As the line widens, the reasons grow from 6 cells to 28 before the name gets much; past that,
  // extra width goes to the name, as the 133 cells at width 200 show.
  const Row rows[] = {
      {40, false, {.id = 6, .status = 9, .age = 9, .reasons = 6, .name = 6}},
      {20, false, {.id = 6, .status = 9, .age = 9, .reasons = 6, .name = 6}},  // as 40
      {60, false, {.id = 8, .status = 16, .age = 11, .reasons = 9, .name = 12}},
      {80, false, {.id = 8, .status = 16, .age = 11, .reasons = 28, .name = 13}},
      {0, false, {.id = 8, .status = 16, .age = 11, .reasons = 28, .name = 13}},  // as 80
      {200, false, {.id = 8, .status = 16, .age = 11, .reasons = 28, .name = 133}},
      {40, true, {.id = 5, .status = 9, .age = 9, .reasons = 3, .changes = 3, .name = 6}},
      {120, true, {.id = 8, .status = 16, .age = 11, .reasons = 28, .changes = 32, .name = 20}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << (row.since ? " since" : ""));
    const LineColumns columns = line_columns(row.width, row.since);
    EXPECT_EQ(columns, row.columns);
    // The columns and their blanks must fill the line exactly. Widths under 40 are laid out as 40,
    // so a line for width 20 is wider than asked, and width 0 is laid out as 80.
    EXPECT_EQ(before_name(columns) + columns.name,
              std::max<std::size_t>(row.width == 0 ? 80 : row.width, 40));
  }
}

TEST(card_line, puts_the_name_at_one_column_whatever_the_texts_before_it) {
  // Three emoji held together by two zero-width joiners, which terminals may draw as one picture
  // or as several.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  struct Row {
    const char* what;
    DashboardSnapshot snapshot;
    const char* shown_id;  // as the line shows it at every width
  };
  // The ids that hold a flag or a heart are cut before that cluster, even where it might fit,
  // because terminals disagree on its width: the flag leaves just the mark, the heart leaves ab
  // and the mark. A null shown_id skips the check for an id whose visible part depends on the
  // width.
  const Row rows[] = {
      {"plain",
       {.id = "r-1001",
        .customer_name = "Wren Ashby",
        .tracking_status = "In Transit",
        .updated_at = kNow - hours{2}},
       "r-1001"},
      {"a flag in the id, a family in the status, a flag in the name",
       {.id = "\U0001F1EF\U0001F1F5-7",
        .customer_name = "\U0001F1EF\U0001F1F5 Kenji",
        .tracking_status = "Held " + family,
        .updated_at = kNow - hours{12} - minutes{15},
        .partial = true},
       "…"},
      {"a heart in the id, a name that starts with a joiner",
       {.id = "ab\u2764\uFE0F", .customer_name = "\u200D\U0001F600 Ana", .tracking_status = ""},
       "ab…"},
      {"an id of 60 hexagrams, a name of prepended marks",
       {.id = repeated("\u4DC0", 60),
        .customer_name = repeated("\u0600x", 40),
        .tracking_status = "Delivered",
        .updated_at = kNow - hours{30}},
       nullptr},
      {"Devanagari with vowel signs in the status, Thai in the name",
       {.id = "r-1005",
        .customer_name = "\u0E2A\u0E21\u0E28\u0E31\u0E01\u0E14\u0E34\u0E4C",
        .tracking_status = "\u0915\u094D\u0937\u093F\u0924\u093F\u091C"},
       "r-1005"},
  };
  for (const std::size_t width : {std::size_t{40}, std::size_t{60}, std::size_t{80}}) {
    const std::size_t name_column = before_name(line_columns(width, false));
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << width << ": " << row.what);
      const std::string line = line_of(row.snapshot, width);
      ASSERT_TRUE(line.ends_with('\n'));
      const std::string text = line.substr(0, line.size() - 1);
      EXPECT_LE(display_width(text), width) << text;
      EXPECT_FALSE(text.ends_with(' ')) << text;
      if (row.shown_id != nullptr) {
        EXPECT_TRUE(text.starts_with(std::string(row.shown_id) + " ")) << text;
      }
      // The name, or the start of it that fits, stands after the columns
      // before it, and they hold only what every terminal draws alike.
      const std::string painted = line_of(row.snapshot, width, true);
      // The coloured line is written only to find where the name starts, which the plain text
      // cannot tell. The name is the last thing painted, so the last bold sequence is its start;
      // the bold red of a missing status is a different sequence and does not match.
      const std::size_t name_at = painted.rfind("\x1b[1m");
      ASSERT_NE(name_at, std::string::npos) << painted;
      std::string prefix = painted.substr(0, name_at);
      // Takes out each colour sequence, from its escape byte to the closing m. What remains equals
      // the start of the plain line byte for byte, so its size can be used as an offset into
      // `text` below.
      for (std::size_t at = prefix.find('\x1b'); at != std::string::npos;
           at = prefix.find('\x1b')) {
        prefix.erase(at, prefix.find('m', at) + 1 - at);
      }
      // Measured in cells, not bytes: the mark for a cut text takes three bytes but one cell.
      EXPECT_EQ(display_width(prefix), name_column) << text;
      EXPECT_EQ(settled_prefix(prefix).bytes, prefix.size()) << text;
      const std::string name = text.substr(prefix.size());
      const std::string whole = row.snapshot.customer_name;
      if (name != whole) {
        // Fatal, because the next line subtracts the mark's size from the name's, which would wrap
        // around for a shorter name.
        ASSERT_TRUE(name.ends_with("…")) << name;
        const std::string start = name.substr(0, name.size() - std::string("…").size());
        EXPECT_TRUE(whole.starts_with(start)) << name;
        // The longest prefix of the whole name that fits in the same cells must end at the same
        // byte. A cut that dropped a zero-width mark from the last cluster would have the same
        // width but fewer bytes, and fail here.
        EXPECT_EQ(fitting_prefix(whole, display_width(start)).bytes, start.size()) << name;
      }
    }
  }
}

TEST(card_line, shows_the_status_and_the_reasons_whole_where_there_is_room) {
  const DashboardSnapshot held{.id = "r-1001",
                               .customer_name = "Maximiliane Theodora Wolkenstein-Brandenburg",
                               .tracking_status = "Held at customs",
                               .updated_at = kNow - hours{30},
                               .partial = true};
  const std::string wide = line_of(held, 200);
  // The blanks on both sides show that the text stands whole, with no mark after it.
  EXPECT_NE(wide.find(" Held at customs "), std::string::npos) << wide;
  EXPECT_NE(wide.find(" stale,missing-data "), std::string::npos) << wide;
  EXPECT_NE(wide.find("Maximiliane Theodora Wolkenstein-Brandenburg\n"), std::string::npos);
  const std::string at_40 = line_of(held, 40);
  // The status has 9 cells. "Held at " and the mark would fill them, but the blank before the mark
  // is dropped, so 8 cells are used and one more blank pads the column. The name gets 6 cells:
  // five letters and the mark.
  EXPECT_EQ(at_40, "r-1001 Held at…  30 h      stale… Maxim…\n");
  // The longest list of reasons whole from 80 columns.
  const DashboardSnapshot every{
      .id = "r-2", .customer_name = "Ann", .updated_at = kNow - hours{30}, .partial = true};
  // The three reasons with their commas take 5 + 1 + 9 + 1 + 12 = 28 cells, exactly the room of
  // that column at this width.
  EXPECT_EQ(line_of(every, 80),
            "r-2      no status        30 h        stale,no-status,missing-data Ann\n");
}

TEST(card_line, says_what_changed_since_as_the_view_does) {
  const DashboardSnapshot snapshot{.id = "r-7",
                                   .customer_name = "Wren",
                                   .tracking_status = "Delivered",
                                   .updated_at = kNow - hours{2}};
  // The change and the earlier status are set by hand, in place of a comparison with an earlier
  // run.
  CardFacts changed = card_facts(snapshot, 0, kNow);
  changed.before = EarlierState{.status = "In Transit"};
  changed.changes.add(CardChange::StatusChanged);
  const std::string line = line_of(snapshot, 120, false, &changed);
  // The wording of the change takes 31 of the column's 32 cells, so two blanks come before the
  // name, which starts after 100 cells.
  EXPECT_EQ(line,
            "r-7      Delivered        2 h                                      "
            "status changed (was In Transit)  Wren\n");
  CardFacts fresh = card_facts(snapshot, 0, kNow);
  fresh.changes.add(CardChange::New);
  EXPECT_EQ(line_of(snapshot, 120, false, &fresh),
            "r-7      Delivered        2 h                                      new"
            "                              Wren\n");
  // A card with no change leaves the column blank, so the name stays put.
  const CardFacts same = card_facts(snapshot, 0, kNow);
  // Passing the facts, though they hold no change, keeps the changes column in the line.
  const std::string unchanged = line_of(snapshot, 120, false, &same);
  // Byte offsets can be compared because both lines are plain ASCII.
  EXPECT_EQ(unchanged.find("Wren"), line.find("Wren")) << unchanged;
}

TEST(card_line, keeps_every_text_whole_without_a_width_and_colours_as_the_card_view) {
  const DashboardSnapshot snapshot{
      .id = "r-1002",
      .customer_name = "Maximiliane Theodora Wolkenstein-Brandenburg von Hohenzollern",
      .tracking_status = "Delivered",
      .updated_at = kNow - hours{30}};
  // Without a width the columns before the name keep their sizes for 80, but the name runs on past
  // the 13 cells it would have there.
  EXPECT_EQ(line_of(snapshot, 0),
            "r-1002   Delivered        30 h        stale                        "
            "Maximiliane Theodora Wolkenstein-Brandenburg von Hohenzollern\n");
  // The padding comes after the reset sequence, so the blanks between columns are not painted.
  EXPECT_EQ(line_of({.id = "a", .customer_name = "Wren", .updated_at = kNow}, 0, true),
            "a        \x1b[1;31mno status\x1b[0m        just now    \x1b[33mno-status\x1b[0m"
            "                    \x1b[1mWren\x1b[0m\n");
  // Data never drives the terminal.
  const std::string line = line_of({.id = "e\x1b[2J", .customer_name = "a\x1b[2Jb"}, 80);
  // Colour is off, so an escape byte in this line could only come from the id or the name.
  EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
}

TEST(card_line, costs_a_bounded_line_for_a_cluster_of_many_marks) {
  // A letter with a million combining accents: two million bytes in a single cluster. Limiting the
  // cells alone would not shorten it, since the accents take no width.
  const std::string pile = "a" + repeated("\u0301", 1'000'000);
  for (const std::size_t width : {std::size_t{0}, std::size_t{80}}) {
    SCOPED_TRACE(width);
    const std::string line = line_of({.id = pile, .customer_name = pile + " Ann"}, width);
    EXPECT_LT(line.size(), 400U) << line.size();
    // The limit counts code points and the letter is one of them, so one accent fewer than the
    // limit is kept before the mark.
    EXPECT_NE(line.find("a" + repeated("\u0301", kLongestShownCluster - 1) + "…"),
              std::string::npos);
  }
}

// The longest wording here, 12 h 15 min, fills the 11 cells the age has from width 60 on. The
// future wording also loses its article: it would take 13 cells with it, and at 9 it fits even the
// narrowest age column.
TEST(short_age_wording, drops_the_words_the_column_says) {
  EXPECT_EQ(short_age_wording("updated 2 d ago"), "2 d");
  EXPECT_EQ(short_age_wording("updated 12 h 15 min ago"), "12 h 15 min");
  EXPECT_EQ(short_age_wording("updated just now"), "just now");
  EXPECT_EQ(short_age_wording("never updated"), "never");
  EXPECT_EQ(short_age_wording("updated in the future"), "in future");
}

}  // namespace
}  // namespace app::dashboard::tools
