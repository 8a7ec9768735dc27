// The exit statuses of dashboard_cards: every way the program ends. The
// table that --help and the man page show of them is in
// command_line/command_line.hpp; the parts below the command line, which
// refuse input, name the status here.
#pragma once

namespace app::dashboard::tools {

enum class ExitStatus : int {
  Success = 0,
  OutputFailed = 1,   // the output could not be written
  BadInput = 2,       // bad options or bad input; nothing was written
  OutOfMemory = 3,    // memory ran out; nothing was written, or output left incomplete
  InternalError = 4,  // a fault in the program itself
  Skipped = 5,        // complete but for the snapshots --keep-going skipped
};

}  // namespace app::dashboard::tools
