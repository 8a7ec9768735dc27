// Reads snapshots from JSON text, one at a time, without building a
// document of the whole input.
//
// The input is either a JSON array of snapshot objects or one snapshot
// object per line (NDJSON); the first byte that is not white space decides
// (`[` or `{`). An object's members are named as the snapshot's fields
// (`dashboard_cards --fields` lists them): optional texts may be left out
// or be null; lists and flags may be left out (empty, false); plain texts
// are required; `updated_at` is an RFC 3339 time or null. A member the
// snapshot does not have is refused, so a typo cannot pass silently, unless
// the policy passes over such members; a member given twice is refused,
// since one of its values would be lost. The ids
// (`id`, `shopify_customer_id`, `shopify_order_id`) may also be whole
// numbers, read as their digits; other numbers are refused wherever they
// stand, as are text that is not UTF-8, UTF-16 or UTF-32 input and empty
// input.
//
// Nothing is printed here: the first problem comes back as a ToolError
// (without its source, which the caller knows), or, under a policy that
// skips, each refused snapshot goes to the policy and the reading goes on.
// Safe to call from several threads at once on different inputs.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/tool_error.hpp"
#include "dashboard/records.hpp"
#include "input/field_table_reader.hpp"
#include "input/json_objects.hpp"
#include "input/padded_text.hpp"

namespace app::dashboard::tools {

// Called with each snapshot in order. The snapshot is the reader's: it is
// overwritten by the next one, so a caller that keeps it copies it.
using SnapshotSink = std::function<void(const DashboardSnapshot&)>;

// Calls `on_snapshot` with each snapshot of `json_text`, in order, until
// the end or the first problem, which is returned. Snapshots before the problem
// have been passed on already: a caller that wants all or nothing reads
// twice, the first time with a callback that keeps nothing.
Failure read_snapshots(PaddedText json_text, const SnapshotSink& on_snapshot);

// Called with each snapshot and where it stands in the text: the offset of
// its "{", which SnapshotRereader takes to read it again.
using PlacedSnapshotSink = std::function<void(const DashboardSnapshot&, std::size_t begin)>;

// read_snapshots, saying where each snapshot stands, under `policy`.
Failure read_placed_snapshots(PaddedText padded, const PlacedSnapshotSink& on_snapshot,
                              const ReadPolicy& policy = {});

// Reads single snapshots again, by the places read_placed_snapshots gave,
// in any order, so that a run can put the cards in an order of its own
// while it keeps only their places. One thread at a time.
class SnapshotRereader {
 public:
  // `json_text` is the text that read_placed_snapshots accepted whole,
  // under `fields`; its bytes must outlive this.
  explicit SnapshotRereader(PaddedText json_text, FieldPolicy fields = {});
  SnapshotRereader(const SnapshotRereader&) = delete;
  SnapshotRereader& operator=(const SnapshotRereader&) = delete;
  ~SnapshotRereader();

  // The snapshot whose "{" is at `begin`, overwritten by the next call.
  // Throws std::logic_error when there is none there, which for a place
  // the first reading gave is a fault of the program.
  const DashboardSnapshot& read(std::size_t begin);

 private:
  struct Parts;
  PaddedText text_;
  FieldPolicy fields_;
  std::unique_ptr<Parts> parts_;  // the parser and the snapshot, kept from call to call
};

// The problem with an input that starts with `head`, when its first bytes
// already show that it cannot be JSON records, snapshots or what `noun`
// names (UTF-16 or UTF-32, or a first byte other than white space, "[" or
// "{"); none when it may be. Lets a reader refuse binary input before it
// has read all of it.
Failure refuse_start(std::string_view head, RecordNoun noun = kSnapshotNoun);

}  // namespace app::dashboard::tools
