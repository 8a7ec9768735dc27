// Progress of a long run, for a person watching standard error on a
// terminal: once the run has taken a second, one line that says how many
// snapshots are read, at what rate, and for a file how much of it:
//
//   dashboard_cards: 412,000 snapshots read, 205,000/s, 41%
//
// The line is redrawn in place (a carriage return) a few times a second,
// and clear() takes it off the screen, for a line of standard error of its
// own or at the end of the run. Whether there is a meter at all (standard
// error a terminal, no --quiet) is the caller's decision. The meter reads
// the clock it is given, every so many snapshots, and writes only to the
// sink it is given. One thread at a time.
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

  // How long a run goes before the line is shown, and how often it is
  // redrawn then.
  static constexpr std::chrono::milliseconds kQuietFor{1000};
  static constexpr std::chrono::milliseconds kRedrawEvery{200};

  // A meter from now, by `clock`; `total` is the input's size in bytes when
  // it is known, for the share done.
  ProgressMeter(Clock clock, Sink sink, std::optional<std::uint64_t> total = std::nullopt);

  // One more snapshot read, `done` bytes of the input up to its start.
  void snapshot_read(std::uint64_t done);

  // Takes the line off the screen, if it is on it. The next redraw puts it
  // back.
  void clear();

  // The line for `snapshots` read in `elapsed`, `done` of `total` bytes:
  // "dashboard_cards: 412,000 snapshots read, 205,000/s, 41%".
  static std::string line(std::size_t snapshots, std::chrono::steady_clock::duration elapsed,
                          std::uint64_t done, std::optional<std::uint64_t> total);

 private:
  void draw(std::chrono::steady_clock::time_point at);

  Clock clock_;
  Sink sink_;
  std::optional<std::uint64_t> total_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point next_draw_;
  std::size_t snapshots_ = 0;
  std::uint64_t done_ = 0;
  std::size_t shown_width_ = 0;  // of the line on the screen; 0 for none
};

}  // namespace app::dashboard::tools
