// Loaded into dashboard_cards by its command-line tests (LD_PRELOAD), as a
// library that catches a signal is in a process it shares: a handler for
// SIGCHLD installed without SA_RESTART, so that a read the signal arrives
// in fails with EINTR rather than being restarted by the system, and the
// tool itself must try it again.
#include <csignal>

namespace {

extern "C" void on_child_signal(int /*signal*/) {}

// Before main(): installs the handler.
[[gnu::constructor]] void catch_child_signal() {
  struct sigaction action {};
  action.sa_handler = on_child_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART
  static_cast<void>(::sigaction(SIGCHLD, &action, nullptr));
}

}  // namespace
