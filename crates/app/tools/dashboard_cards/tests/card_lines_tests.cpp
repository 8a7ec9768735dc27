// One line per card (--view lines): within the width at 40 and 80 columns,
// in columns that line up whatever the names' scripts, the name and then
// the reasons cut between whole clusters.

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

const TimePoint kNow{std::chrono::seconds{1'772'366'400}};  // 2026-03-01T12:00:00Z

std::string line_of(const DashboardSnapshot& snapshot, std::size_t width, bool colour = false) {
  const CardFacts facts = card_facts(snapshot, 0, kNow);
  const CardView view =
      make_card_view(project_snapshot(snapshot, "shop", kNow), facts, {.now = kNow});
  std::string out;
  append_card_line(out, view, {.colour = colour, .width = width});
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

// The column at which `part` starts in `line`.
std::size_t column_of(const std::string& line, std::string_view part) {
  const std::size_t at = line.find(part);
  return at == std::string::npos ? std::string::npos : display_width(line.substr(0, at));
}

TEST(card_line, fits_the_width_in_columns_that_line_up) {
  struct Row {
    const char* what;
    DashboardSnapshot snapshot;
    const char* status;  // as the line shows it
    const char* age;
    const char* reasons;  // whole, at 80 columns
  };
  const Row rows[] = {
      {"a short name, fresh",
       {.id = "a",
        .customer_name = "Wren Ashby",
        .tracking_status = "In Transit",
        .updated_at = kNow - hours{2}},
       "Shipped",
       "2 h",
       ""},
      {"a long name, stale and partial",
       {.id = "b",
        .customer_name = "Maximiliane Theodora Wolkenstein-Brandenburg von Hohenzollern",
        .tracking_status = "Delivered",
        .updated_at = kNow - hours{12} - minutes{15},
        .partial = true},
       "Delivered",
       "12 h 15 min",
       "stale,missing-data"},
      {"wide characters and no status",
       {.id = "c", .customer_name = "東京 花子 東京 花子 東京 花子 東京 花子 東京 花子"},
       "no status",
       "never",
       "no-status"},
      {"an emoji family in the name, a status without a label",
       {.id = "d",
        .customer_name = "Ana" + repeated(" 👨‍👩‍👧", 7),
        .tracking_status = "Held at the depot for collection",
        .updated_at = kNow - hours{72}},
       "Held at…",
       "3 d",
       "stale"},
  };
  for (const std::size_t width : {std::size_t{40}, std::size_t{80}}) {
    std::size_t status_column = 0;
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << width << ": " << row.what);
      const std::string line = line_of(row.snapshot, width);
      ASSERT_TRUE(line.ends_with('\n'));
      const std::string text = line.substr(0, line.size() - 1);
      EXPECT_EQ(text.find('\n'), std::string::npos);
      EXPECT_LE(display_width(text), width) << text;
      EXPECT_FALSE(text.ends_with(' ')) << text;
      // Every line's status starts in the same column.
      const std::size_t at = column_of(text, std::string(" ") + row.status + " ") + 1;
      status_column = status_column == 0 ? at : status_column;
      EXPECT_EQ(at, status_column) << text;
      EXPECT_NE(text.find(std::string(" ") + row.age), std::string::npos) << text;
      const std::string reasons = row.reasons;
      if (width == 80 || reasons.size() <= 6) {
        EXPECT_TRUE(text.ends_with(reasons)) << text;
      } else {
        EXPECT_TRUE(text.ends_with("…")) << text;
      }
      // A name is whole when it fits, else cut between clusters: no
      // cluster is split, so what is shown is a start of the name.
      const std::string name = row.snapshot.customer_name;
      const std::size_t start = line.find_first_not_of(' ', line.find(' '));
      const std::size_t cut = text.find("…", start);
      if (cut != std::string::npos && cut < text.find(row.status, start)) {
        const std::string shown = text.substr(start, cut - start);
        EXPECT_TRUE(name.starts_with(shown)) << shown;
        EXPECT_EQ(fitting_prefix(name, display_width(shown)).bytes, shown.size()) << shown;
      } else if (row.snapshot.id == "a") {
        EXPECT_NE(text.find(name), std::string::npos);
      }
    }
  }
}

TEST(card_line, gives_the_name_of_a_narrow_line_half_the_room_the_reasons_would_take) {
  // Most cards have one reason or none, so the name is not starved for the
  // longest list: it gets half of what the fixed columns leave, no less
  // than 8, and past 74 columns all that the longest list leaves.
  const DashboardSnapshot snapshot{.id = "a",
                                   .customer_name = "Wrenna Holloway-Abernathy",
                                   .tracking_status = "In Transit",
                                   .updated_at = kNow - hours{2}};
  struct Row {
    std::size_t width;
    const char* name;  // as the line shows it
  };
  const Row rows[] = {{40, "Wrenna…"},
                      {50, "Wrenna Holl…"},
                      {62, "Wrenna Holloway-A…"},
                      // The last width where half the room is the most.
                      {74, "Wrenna Holloway-Abernat…"},
                      {80, "Wrenna Holloway-Abernathy"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.width);
    const std::string line = line_of(snapshot, row.width);
    EXPECT_TRUE(line.starts_with(std::string("W  ") + row.name + " ")) << line;
  }
}

TEST(card_line, keeps_every_text_whole_without_a_width_and_colours_as_the_card_view) {
  const DashboardSnapshot snapshot{
      .id = "b",
      .customer_name = "Maximiliane Theodora Wolkenstein-Brandenburg von Hohenzollern",
      .tracking_status = "Delivered",
      .updated_at = kNow - hours{30}};
  EXPECT_EQ(line_of(snapshot, 0),
            "M  Maximiliane Theodora Wolkenstein-Brandenburg von Hohenzollern Delivered 30 h"
            "        stale\n");
  EXPECT_EQ(line_of({.id = "a", .customer_name = "Wren", .updated_at = kNow}, 0, true),
            "\x1b[1mW\x1b[0m  \x1b[1mWren\x1b[0m                 \x1b[1;31mno status\x1b[0m "
            "just now    \x1b[33mno-status\x1b[0m\n");
  // Data never drives the terminal.
  const std::string line = line_of({.id = "e", .customer_name = "a\x1b[2Jb"}, 80);
  EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
}

TEST(short_age_wording, drops_the_words_the_column_says) {
  EXPECT_EQ(short_age_wording("updated 2 d ago"), "2 d");
  EXPECT_EQ(short_age_wording("updated 12 h 15 min ago"), "12 h 15 min");
  EXPECT_EQ(short_age_wording("updated just now"), "just now");
  EXPECT_EQ(short_age_wording("never updated"), "never");
  EXPECT_EQ(short_age_wording("updated in the future"), "in future");
}

}  // namespace
}  // namespace app::dashboard::tools
