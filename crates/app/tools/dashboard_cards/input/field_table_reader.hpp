// Reads a snapshot object by the records' field tables (card_fields.hpp):
// each member is looked up by name and read as its field's type, lists and
// the entry and note records included. Members given twice, values of the
// wrong type, missing required fields and times that are not RFC 3339 are
// refused, naming the field from the outside in ("notes[1].body"); so are
// members that no field takes, unless the policy passes over them.
//
// Errors: throws Refusal (reader_refusal.hpp), with the field's name and
// the problem, or the parser's error for the JSON text itself. Safe from
// several threads on different values.
#pragma once

#include <simdjson.h>

#include "dashboard/records.hpp"
#include "input/unknown_fields.hpp"

namespace app::dashboard::tools {

// What the reader does with a member that no field of its record takes.
struct FieldPolicy {
  bool refuse_unknown = true;        // refused, so that a typo cannot pass silently
  UnknownFields* unknown = nullptr;  // else tallied here, when set, and passed over
};

// Reads the object `value` into `snapshot`, whose old values go first but
// whose texts keep their storage for the new ones.
void read_snapshot_object(simdjson::ondemand::value& value, DashboardSnapshot& snapshot,
                          const FieldPolicy& policy = {});

}  // namespace app::dashboard::tools
