// Reads a JSON array of objects (snapshots, or an earlier run's cards)
// window by window (array_windows.hpp), each window parsed as an array of
// its own, and hands each object on with where its "{" stands in the input.
//
// Errors: the first problem comes back as a ToolError, located, naming the
// object's index; objects before it have been handed on. Under a policy
// that skips, a well-formed object that is refused goes to the policy
// instead, and the reading goes on with the next. Safe from
// several threads on different inputs.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/tool_error.hpp"
#include "input/json_objects.hpp"
#include "input/padded_text.hpp"

namespace app::dashboard::tools {

// The objects of the array whose "[" is at `bracket` in `text`.
Failure read_array(PaddedText text, std::size_t bracket, const JsonObjectSink& sink,
                   const ReadPolicy& policy = {});

}  // namespace app::dashboard::tools
