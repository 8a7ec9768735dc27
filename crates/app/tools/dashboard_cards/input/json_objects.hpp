// What the input's readers share whatever records they read: the objects of
// a JSON array or of NDJSON handed on one at a time, and the words messages
// use for the records ("snapshot 3", "expected a JSON array of cards").
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <functional>
#include <string_view>

#include "common/tool_error.hpp"
#include "input/field_table_reader.hpp"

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

// The most bytes one record may take. A larger one is refused, or skipped
// under a policy that skips, before the parser reads it: the parser's index
// takes four bytes for each of its brackets, commas and texts, so a record
// of hundreds of megabytes (one line of millions of items) would take
// several times the input's memory. No order needs a thousandth of this.
inline constexpr std::size_t kLargestRecord = std::size_t{16} << 20;

// Why a record larger than kLargestRecord is refused.
inline constexpr std::string_view kRecordTooLarge =
    "larger than 16 MiB, the most that one may take";

// Called with each object of the input and the offset of its "{". It reads
// the object; a problem with it is thrown as a Refusal (reader_refusal.hpp),
// which the reader locates in the input. The value lives only for the call.
using JsonObjectSink = std::function<void(simdjson::ondemand::value& object, std::size_t begin)>;

// What a reading does with what it would otherwise refuse.
struct ReadPolicy {
  // When set, a snapshot that would be refused is skipped instead, as long
  // as the JSON text lets the reading find where the next one starts: a
  // well-formed snapshot of an array or of NDJSON, or a line of NDJSON that
  // is not well-formed JSON. Its refusal, located as it would be reported,
  // comes here, and the reading goes on. A line of NDJSON that is not
  // UTF-8 is skipped too; in an array, text that is not UTF-8 and JSON that
  // is not well formed still refuse the input.
  std::function<void(const ToolError&)> on_skipped{};
  FieldPolicy fields{};  // unknown members: refused, by default
};

}  // namespace app::dashboard::tools
