// What the input's readers share whatever records they read: the objects of
// a JSON array or of NDJSON handed on one at a time, and the words messages
// use for the records ("snapshot 3", "expected a JSON array of cards").
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace app::dashboard::tools {

// What an input's records are called, one and many, and what a refusal of
// the input adds, if anything, to say what was wanted.
struct RecordNoun {
  std::string_view one;
  std::string_view many;
  std::string_view hint{};
};

inline constexpr RecordNoun kSnapshotNoun{"snapshot", "snapshots"};
// The cards of an earlier run, which only --since reads.
inline constexpr RecordNoun kCardNoun{
    "card", "cards", "--since takes the cards an earlier run wrote with -f json or -f ndjson"};

// Called with each object of the input and the offset of its "{". It reads
// the object; a problem with it is thrown as a Refusal (reader_refusal.hpp),
// which the reader locates in the input. The value lives only for the call.
using JsonObjectSink = std::function<void(simdjson::ondemand::value& object, std::size_t begin)>;

}  // namespace app::dashboard::tools
