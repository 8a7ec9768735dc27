// The input's bytes, read once into memory so that they can be checked and
// then projected in two passes, with nothing written before the first pass
// has accepted all of them.
//
// The bytes are followed by the room the JSON reader may read past their
// end (kReadPadding). For a large input of unknown length (a pipe) the
// buffer grows by doubling, and moves by remapping its pages (on Linux
// with mremap, elsewhere as realloc does) rather than by copying, so the
// resident memory stays close to the input's size.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "common/tool_error.hpp"
#include "input/json_objects.hpp"
#include "input/padded_text.hpp"

namespace app::dashboard::tools {

// Gives back an input buffer of `capacity` bytes.
struct InputBufferRelease {
  std::size_t capacity = 0;
  void operator()(char* bytes) const;
};

class InputBytes {
 public:
  static constexpr std::size_t kHeadSize = std::size_t{1} << 20;

  // The input, with its padding.
  PaddedText text() const { return PaddedText::assume_padded({data_.get(), size_}); }

  // All of `stream`, or a ToolError whose message says why it cannot be
  // read (without the source, which the caller knows). Input whose first
  // kHeadSize bytes show that it is not JSON text (refuse_start) is
  // refused once those are read, so a large binary file costs no more;
  // `noun` names the records the refusal expected. `head` is what was read
  // of the stream already, which comes first.
  static Result<InputBytes> read_all(std::FILE* stream, RecordNoun noun = kSnapshotNoun,
                                     std::string_view head = {});

 private:
  std::unique_ptr<char, InputBufferRelease> data_;
  std::size_t size_ = 0;
};

// The file `name` read whole, or standard input when `name` is "-".
Result<InputBytes> read_input(const std::string& name, RecordNoun noun = kSnapshotNoun);

}  // namespace app::dashboard::tools
