// The output written to a named file as a whole or not at all: the bytes
// go to a temporary file in the file's own folder, which replaces the file
// only once all of them are written and flushed. Until then, and whenever
// anything fails, an existing file keeps its bytes, and the temporary file
// is removed: by `discard` or the destructor, and by a handler for SIGHUP,
// SIGINT, SIGPIPE, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2 and SIGALRM that
// removes it, says so on standard error and ends the program as the signal
// would; a signal that was ignored when the program started stays ignored.
// SIGXFSZ is ignored while the file is written, so that a file past the
// size limit fails as a write that fails ("File too large"). The temporary
// file's name is hidden, ends in letters no one can foresee, and is made
// only where no file is (a name someone else made is passed over).
//
// The name is taken as the shell's ">" takes it, with two differences
// that keep files whole. A symbolic link is followed, and its target is
// replaced while the link stays; a link that cannot be followed (leading
// nowhere, a loop, through a file that is not a folder) is refused. A
// regular file this user may not write is refused, as ">" refuses it. The
// replacement keeps the file's mode, and its owner and group where this
// user may give them (a hard link's other names keep the old bytes, and the
// owner is the user who ran the program when it may not give them). A
// folder that takes no new file is named as the cause. What is not a
// regular file (a device, a FIFO, the shell's /dev/fd/N pipe) cannot be
// replaced: it is written into as it stands, and a failure part way leaves
// what was written.
//
// The handler's line is true of the file: "FILE is left as it was" when
// FILE was there, "FILE is not written" when it was not. It first clears
// the progress line that stands on standard error, if any
// (note_progress_line).
//
// One OutputFile at a time, on the main thread (the signal handlers are
// process-wide).
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "common/tool_error.hpp"

namespace app::dashboard::tools {

// Refuses an output that is the input itself (by device and file number,
// through any path, link or hard link): replacing it would lose the
// snapshots. `input` is the input's name, "-" for standard input. For
// before anything is read or written.
Failure refuse_output_onto_input(const std::string& output, const std::string& input);

// Tells the signal handler how wide a line without its end now stands on
// standard error (the progress line; 0 for none), which it blanks out
// before its own line. Safe from any thread.
void note_progress_line(std::size_t width);

class OutputFile {
 public:
  // Creates the temporary file beside `path` (a UTF-8 name); the error
  // that says why, naming `path`, when it cannot.
  static Result<std::unique_ptr<OutputFile>> create(const std::string& path);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards, unless committed

  // Where to write the output.
  std::FILE* stream() const { return stream_; }

  // False when the output goes straight into a device or pipe, which a
  // failure cannot leave as it was.
  bool replaces_whole() const { return !direct_; }

  // True when a failure leaves the file as it was before the run: it is
  // replaced whole, and was there (a file that was not there stays absent).
  bool kept_on_failure() const { return !direct_ && existed_; }

  // Flushes and closes the temporary file and renames it to the path (a
  // device or pipe is flushed and closed). The error, naming the path as
  // given, when any of it fails; the temporary file is then removed and
  // the path left as it was.
  Failure commit();

  // Closes and removes the temporary file; the path stays as it was.
  void discard();

 private:
  OutputFile(std::string name, std::string path, std::string temporary, std::FILE* stream,
             bool direct, bool existed);

  std::string name_;       // the name given, as messages show it
  std::string path_;       // the file replaced: the name given, or its link's target
  std::string temporary_;  // empty once committed or discarded, and when written directly
  std::FILE* stream_;
  bool direct_;   // into a device or pipe as it stands
  bool existed_;  // a file was at the path before the run
};

}  // namespace app::dashboard::tools
