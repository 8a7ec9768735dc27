// Reads a snapshot object by the records' field tables (card_fields.hpp):
// each member is looked up by name and read as its field's type, lists and
// the entry and note records included. Members given twice, values of the
// wrong type, missing required fields and times that are not RFC 3339 are
// refused, naming the field from the outside in ("notes[1].body"); so are
// members that no field takes, unless the policy passes over them. A list
// of more than kMostListElements elements is refused as soon as the reader
// meets the one past it, so that what one snapshot holds stays bounded
// whatever the input: a card of millions of items is no card a person can
// read, and holding it would take many times the input's size.
//
// Errors: throws Refusal (reader_refusal.hpp), with the field's name and
// the problem, or the parser's error for the JSON text itself. Safe from
// several threads on different values.
#pragma once

#include <simdjson.h>

#include <cstddef>

#include "dashboard/records.hpp"
#include "input/unknown_fields.hpp"

namespace app::dashboard::tools {

// The most elements one list of a snapshot (its items, entries or notes)
// may hold.
inline constexpr std::size_t kMostListElements = 100'000;

// What the reader does with a member that no field of its record takes.
struct FieldPolicy {
  bool refuse_unknown = true;  // refused, so that a typo cannot pass silently
  // When set: where a member passed over is tallied, or, when refused,
  // where its name's suggestion is kept for the next snapshot that has it.
  UnknownFields* unknown = nullptr;
};

// Reads the object `value`, which starts at `begin` in the input, into
// `snapshot`, whose old values go first but whose texts keep their storage
// for the new ones.
void read_snapshot_object(simdjson::ondemand::value& value, std::size_t begin,
                          DashboardSnapshot& snapshot, const FieldPolicy& policy = {});

}  // namespace app::dashboard::tools
