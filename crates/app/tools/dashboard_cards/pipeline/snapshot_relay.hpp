// Hands snapshots from the thread that reads them to a second thread that
// does the rest with them (project, lay out, write), so that reading and
// writing share the machine's cores. The second thread takes the snapshots
// in batches and in their order, so the output keeps the input's order.
//
// Ownership and threads: one thread (the reader) calls `operator()` and
// `finish`; the sink runs only on the relay's own thread, never on two at
// once, and sees each snapshot exactly once. The relay copies each
// snapshot into a batch it reuses, so the reader may overwrite its own.
// At most two batches wait, which bounds the memory the relay holds.
//
// Errors: an exception thrown by the sink stops the relay's thread; the
// reader's next call, or `finish`, throws it again on the reader's thread.
// Destroying a relay that was not finished (the reader threw) discards
// what waits and joins the thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "dashboard/records.hpp"
#include "input/snapshot_reader.hpp"

namespace app::dashboard::tools {

class SnapshotRelay {
 public:
  explicit SnapshotRelay(SnapshotSink sink);
  SnapshotRelay(const SnapshotRelay&) = delete;
  SnapshotRelay& operator=(const SnapshotRelay&) = delete;
  ~SnapshotRelay();

  // Queues a copy of `snapshot` for the sink.
  void operator()(const DashboardSnapshot& snapshot);

  // Waits until the sink has seen every snapshot, then ends the thread.
  void finish();

 private:
  struct Batch {
    std::vector<DashboardSnapshot> snapshots;
    std::size_t size = 0;
  };

  void hand_over();
  void stop();
  void serve();
  void rethrow_failure();

  SnapshotSink sink_;
  Batch filling_;  // the reader's

  std::mutex mutex_;  // guards what follows, up to the thread
  std::condition_variable changed_;
  std::deque<Batch> waiting_;
  std::vector<Batch> spare_;
  bool closed_ = false;
  std::exception_ptr failure_;

  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace app::dashboard::tools
