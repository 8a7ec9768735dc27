// The progress line: nothing in a run's first second, then one line drawn
// over itself a few times a second, and taken off the screen whole.

#include "common/progress_meter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace app::dashboard::tools {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct FakeRun {
  std::chrono::steady_clock::time_point now{};
  std::string written;

  ProgressMeter meter(std::optional<std::uint64_t> total) {
    ProgressMeter meter{[this] { return now; }, [this](std::string_view text) { written += text; },
                        now};
    meter.begin("snapshots read", total);
    return meter;
  }
};

// Reads `count` snapshots, the clock `step` on for each.
void read(ProgressMeter& meter, FakeRun& run, std::size_t count, milliseconds step,
          std::uint64_t& done) {
  for (std::size_t i = 0; i < count; ++i) {
    run.now += step;
    meter.advance(done);
    done += 100;
  }
}

TEST(ProgressMeter, shows_nothing_in_the_first_second_then_one_line_over_itself) {
  FakeRun run;
  ProgressMeter meter = run.meter(std::uint64_t{1'000'000});
  std::uint64_t done = 0;
  // 256 snapshots in 0.768 s: quiet.
  read(meter, run, 256, milliseconds{3}, done);
  EXPECT_EQ(run.written, "");
  // Past a second: the line, with no line feed.
  read(meter, run, 256, milliseconds{1}, done);
  EXPECT_EQ(run.written, "\rdashboard_cards: 512 snapshots read, 500/s, 5%");
  // Redrawn no sooner than kRedrawEvery after.
  run.written.clear();
  read(meter, run, 256, milliseconds{0}, done);
  EXPECT_EQ(run.written, "");
  read(meter, run, 256, milliseconds{1}, done);
  EXPECT_EQ(run.written, "\rdashboard_cards: 1,024 snapshots read, 800/s, 10%");
  EXPECT_EQ(run.written.find('\n'), std::string::npos);
  // Cleared: blanks over the longest line shown, and back to its start.
  const std::size_t shown = run.written.size() - 1;
  run.written.clear();
  meter.clear();
  EXPECT_EQ(run.written, "\r" + std::string(shown, ' ') + "\r");
  run.written.clear();
  meter.clear();
  EXPECT_EQ(run.written, "") << "nothing left to clear";
}

TEST(ProgressMeter, words_the_line_for_files_and_streams) {
  struct Case {
    const char* what;
    std::size_t snapshots;
    std::chrono::steady_clock::duration elapsed;
    std::uint64_t done;
    std::optional<std::uint64_t> total;
    const char* line;
  };
  const Case cases[] = {
      {"a file", 412'000, seconds{2}, 41, 100,
       "dashboard_cards: 412,000 snapshots read, 206,000/s, 41%"},
      {"standard input: no share", 2'000, seconds{4}, 5, std::nullopt,
       "dashboard_cards: 2,000 snapshots read, 500/s"},
      {"no time yet: no rate", 3, seconds{0}, 0, 10, "dashboard_cards: 3 snapshots read, 0%"},
      {"an empty file", 0, seconds{1}, 0, 0, "dashboard_cards: 0 snapshots read, 0/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProgressMeter::line("snapshots read", c.snapshots, c.elapsed, c.done, c.total),
              c.line);
  }
}

// A stage begun past the first second is shown from its first look, with
// its own count and rate.
TEST(ProgressMeter, counts_each_stage_of_a_run_from_its_own_start) {
  FakeRun run;
  ProgressMeter meter = run.meter(std::nullopt);
  run.now += seconds{5};
  meter.begin("cards written", 512);
  std::uint64_t done = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    run.now += milliseconds{1};
    meter.advance(++done);
  }
  EXPECT_EQ(run.written, "\rdashboard_cards: 256 cards written, 1,000/s, 50%");
}

TEST(ProgressMeter, stops_short_of_the_last_column_of_a_narrow_terminal) {
  // The full line, "...: 512 snapshots read, 333/s, 5%", is 47 columns: at
  // 40 it keeps the parts that fit in 39, so the terminal never wraps it,
  // and clearing blanks those and no more.
  FakeRun run;
  ProgressMeter meter{[&run] { return run.now; },
                      [&run](std::string_view text) { run.written += text; }, run.now, 40};
  meter.begin("snapshots read", std::uint64_t{1'000'000});
  std::uint64_t done = 0;
  read(meter, run, 512, milliseconds{3}, done);
  EXPECT_EQ(run.written, "\rdashboard_cards: 512 snapshots read");
  run.written.clear();
  meter.clear();
  EXPECT_EQ(run.written, "\r" + std::string(35, ' ') + "\r");

  // At 44 the rate fits too; at 10 only the first 9 columns of the count.
  for (const auto& [width, shown] :
       {std::pair<std::size_t, const char*>{44, ", 333/s"}, {10, "dashboard"}}) {
    SCOPED_TRACE(width);
    FakeRun narrow;
    ProgressMeter cut{[&narrow] { return narrow.now; },
                      [&narrow](std::string_view text) { narrow.written += text; }, narrow.now,
                      width};
    cut.begin("snapshots read", std::uint64_t{1'000'000});
    std::uint64_t cut_done = 0;
    read(cut, narrow, 512, milliseconds{3}, cut_done);
    EXPECT_TRUE(narrow.written.ends_with(shown)) << narrow.written;
    EXPECT_LT(narrow.written.size() - 1, width);
  }
}

TEST(ProgressMeter, pads_a_shorter_line_over_a_longer_one) {
  FakeRun run;
  ProgressMeter meter = run.meter(std::nullopt);
  std::uint64_t done = 0;
  read(meter, run, 256, milliseconds{5}, done);  // 1.28 s: 200/s
  const std::size_t first = run.written.size() - 1;
  run.written.clear();
  read(meter, run, 256, milliseconds{1'000}, done);  // a slower rate, a shorter line
  EXPECT_EQ(run.written.size() - 1, first);
  EXPECT_TRUE(run.written.ends_with(" ")) << run.written;
}

// Whoever else writes to the terminal (a signal's handler) is told how wide
// the line on the screen is before each draw reaches it, and 0 once it is
// cleared, so that it may blank it out first.
TEST(ProgressMeter, tells_the_width_on_the_screen_before_each_draw_and_after_the_clear) {
  FakeRun run;
  std::vector<std::pair<std::size_t, std::size_t>> told;  // (width, bytes written by then)
  ProgressMeter meter{[&run] { return run.now; },
                      [&run](std::string_view text) { run.written += text; }, run.now, std::nullopt,
                      [&](std::size_t width) { told.emplace_back(width, run.written.size()); }};
  meter.begin("snapshots read", std::nullopt);
  std::uint64_t done = 0;
  read(meter, run, 512, milliseconds{3}, done);
  ASSERT_EQ(told.size(), 1U);
  const std::size_t width = run.written.size() - 1;  // the line, without its carriage return
  EXPECT_EQ(told[0], std::make_pair(width, std::size_t{0}));
  meter.clear();
  ASSERT_EQ(told.size(), 2U);
  EXPECT_EQ(told[1], std::make_pair(std::size_t{0}, run.written.size()));
  meter.clear();  // nothing on the screen: nothing to tell
  EXPECT_EQ(told.size(), 2U);
}

}  // namespace
}  // namespace app::dashboard::tools
