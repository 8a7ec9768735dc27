// The output written to a named file as a whole or not at all: the bytes
// go to a temporary file in the file's own folder, which replaces the file
// only once all of them are written and flushed. Until then, and whenever
// anything fails, an existing file keeps its bytes, and the temporary file
// is removed: by `discard` or the destructor, and by a handler for SIGHUP,
// SIGINT, SIGPIPE and SIGTERM that removes it, says so on standard error
// and ends the program as the signal would.
//
// One OutputFile at a time, on the main thread (the signal handlers are
// process-wide).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace app::dashboard::tools {

class OutputFile {
 public:
  // Creates the temporary file beside `path` (a UTF-8 name). Null, with
  // errno set, when it cannot.
  static std::unique_ptr<OutputFile> create(const std::string& path);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards, unless committed

  // Where to write the output.
  std::FILE* stream() const { return stream_; }

  // Flushes and closes the temporary file and renames it to the path.
  // False, with errno set, when any of it fails; the temporary file is
  // then removed and the path left as it was.
  bool commit();

  // Closes and removes the temporary file; the path stays as it was.
  void discard();

 private:
  OutputFile(std::string path, std::string temporary, std::FILE* stream);

  std::string path_;
  std::string temporary_;
  std::FILE* stream_;
};

}  // namespace app::dashboard::tools
