#include "pipeline/snapshot_relay.hpp"

#include <utility>

namespace app::dashboard::tools {

namespace {

// Large enough that the two threads meet rarely, small enough that a batch
// stays in the processor's cache between them.
constexpr std::size_t kBatchSize = 256;

// Batches that may wait for the sink: the reader runs at most this far ahead.
constexpr std::size_t kMostWaiting = 2;

}  // namespace

SnapshotRelay::SnapshotRelay(SnapshotSink sink)
    : sink_(std::move(sink)), thread_([this] { serve(); }) {}

SnapshotRelay::~SnapshotRelay() {
  {
    const std::lock_guard lock(mutex_);
    waiting_.clear();  // unfinished: the reader stopped, so its snapshots go unseen
  }
  stop();
}

void SnapshotRelay::operator()(const DashboardSnapshot& snapshot) {
  if (filling_.size == filling_.snapshots.size()) {
    filling_.snapshots.emplace_back();
  }
  // Assigning into a used snapshot reuses the memory its texts hold.
  filling_.snapshots[filling_.size++] = snapshot;
  if (filling_.size == kBatchSize) {
    hand_over();
  }
}

void SnapshotRelay::finish() {
  if (filling_.size != 0) {
    hand_over();
  }
  stop();
  rethrow_failure();
}

void SnapshotRelay::hand_over() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting || failure_; });
  if (failure_) {
    lock.unlock();
    stop();
    rethrow_failure();
  }
  waiting_.push_back(std::move(filling_));
  filling_ = Batch{};
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  filling_.size = 0;
  changed_.notify_all();
}

void SnapshotRelay::stop() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void SnapshotRelay::rethrow_failure() {
  if (failure_) {
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
}

void SnapshotRelay::serve() {
  for (;;) {
    Batch batch;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !waiting_.empty() || closed_; });
      if (waiting_.empty()) {
        return;  // closed, and all of it served
      }
      batch = std::move(waiting_.front());
      waiting_.pop_front();
    }
    changed_.notify_all();  // room for the reader's next batch
    try {
      for (std::size_t i = 0; i < batch.size; ++i) {
        sink_(batch.snapshots[i]);
      }
    } catch (...) {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      waiting_.clear();
      changed_.notify_all();
      return;
    }
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(batch));
  }
}

}  // namespace app::dashboard::tools
