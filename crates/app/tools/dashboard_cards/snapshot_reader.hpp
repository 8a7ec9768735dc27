// Reads snapshots from JSON text, one at a time, without building a
// document of the whole input.
//
// The input is an array of objects whose members are named as the
// snapshot's fields. Optional texts may be left out or be null; lists and
// flags may be left out (empty, false); `id` and `customer_name` are
// required; `updated_at` is an RFC 3339 time or null. A member the snapshot
// does not have is refused, so a typo cannot pass silently, and so is a
// member given twice, since one of its values would be lost. Numbers too
// large for a double, text that is not UTF-8, UTF-16 or UTF-32 input and
// empty input are refused too.
//
// Nothing is printed here: the first problem comes back as a ToolError
// (without its source, which the caller knows). Safe to call from several
// threads at once on different inputs.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "dashboard/records.hpp"
#include "tool_error.hpp"

namespace app::dashboard::tools {

// Calls `on_snapshot` with each snapshot of `json_text`, in order, until
// the end or the first problem, which is returned. Snapshots before the
// problem have been passed on already: a caller that wants all or nothing
// reads twice, the first time with a callback that keeps nothing.
std::optional<ToolError> read_snapshots(
    std::string_view json_text, const std::function<void(DashboardSnapshot&&)>& on_snapshot);

}  // namespace app::dashboard::tools
