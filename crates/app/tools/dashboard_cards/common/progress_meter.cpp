#include "common/progress_meter.hpp"

#include <utility>

#include "common/tool_error.hpp"

namespace app::dashboard::tools {

namespace {

// The clock is read once per this many steps: a million snapshots read it
// a few thousand times.
constexpr std::size_t kSnapshotsPerLook = 256;

// 20000 -> "20,000".
std::string grouped(std::uint64_t count) {
  std::string digits = std::to_string(count);
  for (auto pos = static_cast<std::ptrdiff_t>(digits.size()) - 3; pos > 0; pos -= 3) {
    digits.insert(static_cast<std::size_t>(pos), 1, ',');
  }
  return digits;
}

}  // namespace

ProgressMeter::ProgressMeter(Clock clock, Sink sink,
                             std::chrono::steady_clock::time_point run_start,
                             std::optional<std::size_t> width, Shown shown)
    : clock_(std::move(clock)),
      sink_(std::move(sink)),
      shown_(std::move(shown)),
      start_(clock_()),
      next_draw_(run_start + kQuietFor),
      width_(width) {}

void ProgressMeter::begin(std::string_view counted, std::optional<std::uint64_t> total) {
  counted_ = counted;
  total_ = total;
  start_ = clock_();
  count_ = 0;
  done_ = 0;
}

void ProgressMeter::advance(std::uint64_t done) {
  ++count_;
  done_ = done;
  if (count_ % kSnapshotsPerLook != 0) {
    return;
  }
  const auto now = clock_();
  if (now >= next_draw_) {
    draw(now);
    next_draw_ = now + kRedrawEvery;
  }
}

void ProgressMeter::clear() {
  if (shown_width_ == 0) {
    return;
  }
  std::string blank = "\r";
  blank.append(shown_width_, ' ');
  blank += '\r';
  sink_(blank);
  shown_width_ = 0;
  if (shown_) {
    shown_(0);
  }
}

std::string ProgressMeter::line(std::string_view counted, std::size_t count,
                                std::chrono::steady_clock::duration elapsed, std::uint64_t done,
                                std::optional<std::uint64_t> total) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  std::string text = std::string(kProgramName) + ": " + grouped(count) + " ";
  text += counted;
  if (micros > 0) {
    const auto rate =
        static_cast<std::uint64_t>(static_cast<double>(count) * 1e6 / static_cast<double>(micros));
    text += ", " + grouped(rate) + "/s";
  }
  if (total && *total != 0) {
    text += ", " + std::to_string(std::min<std::uint64_t>(done * 100 / *total, 100)) + "%";
  }
  return text;
}

void ProgressMeter::draw(std::chrono::steady_clock::time_point at) {
  // The line is ASCII: its width is its length. It stops short of the last
  // column, where a terminal would wrap it, by leaving out its last parts
  // (the share, then the rate) rather than cutting a number. A shorter line
  // than the last is padded out over it.
  std::string text = line(counted_, count_, at - start_, done_, total_);
  if (width_) {
    const std::size_t fits = *width_ > 0 ? *width_ - 1 : 0;
    while (text.size() > fits) {
      const std::size_t last_part = text.rfind(", ");
      text.resize(last_part == std::string::npos ? fits : last_part);
    }
  }
  std::string drawn = "\r" + text;
  if (text.size() < shown_width_) {
    drawn.append(shown_width_ - text.size(), ' ');
  }
  shown_width_ = std::max(shown_width_, text.size());
  if (shown_) {
    shown_(shown_width_);
  }
  sink_(drawn);
}

}  // namespace app::dashboard::tools
