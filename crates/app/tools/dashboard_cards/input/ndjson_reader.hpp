// Reads one object per line (NDJSON: snapshots, or an earlier run's
// cards), or any run of objects separated by white space, in batches of
// about a megabyte that grow for an object longer than a batch, and hands
// each object on with where its "{" stands in the input.
//
// Errors: the first problem comes back as a ToolError, located, naming the
// object's line; objects before it have been handed on. Under a policy
// that skips, each refused object goes to the policy instead, once, and
// the reading goes on: after a well-formed one, with the next; after JSON
// that is not well formed or a line that is not UTF-8, with the next line.
// A line that ends inside its object while the next starts another is
// refused as cut short, named by its line alone. A bad text or a byte
// that is not UTF-8 on a later line of an object that spans lines is that
// object's problem, located on its line. Lines are counted as the reading goes, and a
// problem is located within its object's own lines, so skipping costs what
// the skipped lines cost. Safe from several threads on different inputs.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/tool_error.hpp"
#include "input/json_objects.hpp"
#include "input/padded_text.hpp"

namespace app::dashboard::tools {

// Whether the object at `start` in `text` is a line cut short: its line
// ends inside a string, which JSON never carries on to the next line, or
// inside its object while the next line that is not blank starts another
// object ("{" in its first column). An object the text itself ends inside
// is not: the input ends early, and its message says so. Scans one line.
bool is_cut_short(std::string_view text, std::size_t start);

// The refusal of the line cut short that is line `line`, named by its line
// alone: where the parser stopped in it depends on the lines after it.
ToolError cut_short_refusal(std::size_t line);

// The objects of `padded` from its first "{" at `first`.
Failure read_ndjson(PaddedText padded, std::size_t first, const JsonObjectSink& sink,
                    const ReadPolicy& policy = {});

}  // namespace app::dashboard::tools
