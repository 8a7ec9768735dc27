// Progress of a long run, for a person watching standard error on a
// terminal: once the run has taken a second, one line that says how far
// the stage it is in has come, at what rate, and what share of it when
// that is known (the bytes of a file, the cards to write):
//
//   dashboard_cards: 412,000 snapshots read, 205,000/s, 41%
//   dashboard_cards: 12,000 cards written, 80,000/s, 3%
//
// The line is redrawn in place (a carriage return) a few times a second,
// and clear() takes it off the screen, for a line of standard error of its
// own or at the end of the run. On a terminal of a known width it fits in
// one column less than the width, its last parts left out, so that it
// never wraps: a wrapped line could not be drawn over, nor cleared. Whether there is a meter at all
// (standard error a terminal, no --quiet) is the caller's decision. The meter reads the clock it is
// given, every so many snapshots, and writes only to the sink it is given. One thread at a time.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app::dashboard::tools {

class ProgressMeter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Sink = std::function<void(std::string_view)>;
  // Told the width of the line on the screen before each draw and after it
  // is cleared (0), so that whatever else writes there, such as a signal's
  // handler, may clear it first.
  using Shown = std::function<void(std::size_t width)>;

  // How long a run goes before the line is shown, and how often it is
  // redrawn then.
  static constexpr std::chrono::milliseconds kQuietFor{1000};
  static constexpr std::chrono::milliseconds kRedrawEvery{200};

  // A meter of a run that began at `run_start` by `clock`, in the stage
  // "snapshots read" with no share known, on a terminal `width` columns
  // wide when it says.
  ProgressMeter(Clock clock, Sink sink, std::chrono::steady_clock::time_point run_start,
                std::optional<std::size_t> width = std::nullopt, Shown shown = {});

  // Begins a stage from now: what its line counts ("snapshots read",
  // "cards written"), and its whole, in the units advance() is given, when
  // it is known. The line on the screen stays until the next redraw.
  void begin(std::string_view counted, std::optional<std::uint64_t> total);

  // One more of what the stage counts, `done` units of its whole behind it
  // (bytes of the input, or cards).
  void advance(std::uint64_t done);

  // Takes the line off the screen, if it is on it. The next redraw puts it
  // back.
  void clear();

  // The line for `count` of what is `counted` in `elapsed`, `done` of
  // `total`: "dashboard_cards: 412,000 snapshots read, 205,000/s, 41%".
  static std::string line(std::string_view counted, std::size_t count,
                          std::chrono::steady_clock::duration elapsed, std::uint64_t done,
                          std::optional<std::uint64_t> total);

 private:
  void draw(std::chrono::steady_clock::time_point at);

  Clock clock_;
  Sink sink_;
  Shown shown_;
  std::string counted_ = "snapshots read";
  std::optional<std::uint64_t> total_;
  std::chrono::steady_clock::time_point start_;  // of the stage
  std::chrono::steady_clock::time_point next_draw_;
  std::size_t count_ = 0;
  std::uint64_t done_ = 0;
  std::optional<std::size_t> width_;  // of the terminal
  std::size_t shown_width_ = 0;       // of the line on the screen; 0 for none
};

}  // namespace app::dashboard::tools
