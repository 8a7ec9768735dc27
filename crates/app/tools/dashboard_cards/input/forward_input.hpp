// An input read once, from start to end, whose memory is given back behind
// the reader: --since's earlier cards, which the tool walks once to keep a
// few facts of each card. On Linux a regular file is mapped read-only and
// the pages before the reader's place are dropped as it moves on (should
// anything look back, they are read from the file again), so a file of a
// million cards costs about the part being read rather than all of it. A
// mapped file that shrinks while it is read ends the program with one line
// naming it and the status of bad input, as the mapping cannot be read
// past the file's new end; so one ForwardInput at a time. It is read
// before any output is opened, and read again, with output open, only to
// write the cards gone of --only gone in JSON or NDJSON.
// Elsewhere, and for pipes and empty files, the input is read whole
// (InputBytes) and release_before() does nothing.
//
// One thread at a time. Errors come back as a ToolError without its source.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/tool_error.hpp"
#include "input/input_bytes.hpp"
#include "input/json_objects.hpp"

namespace app::dashboard::tools {

class ForwardInput {
 public:
  // The file `name`, or standard input for "-". `noun` names the records
  // that a refusal of its first bytes expected. `in_memory` reads it into
  // memory rather than mapping it: for text read again after the output is
  // opened, which a file that shrinks under a mapping must not cut short.
  static Result<ForwardInput> open(const std::string& name, RecordNoun noun,
                                   bool in_memory = false);

  ForwardInput(ForwardInput&& other) noexcept;
  ForwardInput& operator=(ForwardInput&& other) = delete;
  ForwardInput(const ForwardInput&) = delete;
  ForwardInput& operator=(const ForwardInput&) = delete;
  ~ForwardInput();

  // The input, with its padding.
  PaddedText text() const;

  // The reader has passed `offset`: the memory of the bytes before it may
  // go (in steps of some megabytes, so that this costs little per call).
  void release_before(std::size_t offset);

 private:
  ForwardInput() = default;

  std::optional<InputBytes> whole_;
  char* mapped_ = nullptr;       // the file's pages, then zeroed pages for the padding
  std::size_t mapped_size_ = 0;  // of the whole mapping
  std::size_t size_ = 0;         // of the file
  std::size_t released_ = 0;     // the bytes before this have been given back
};

}  // namespace app::dashboard::tools
