// The simdjson kernel that every reader of the tool runs. simdjson picks
// it when the first parser is made: the best one this processor has
// (icelake, haswell, westmere on x86-64), else fallback, or the one that
// SIMDJSON_FORCE_IMPLEMENTATION names, which is how a run, or a test,
// tries each kernel. The kernel's parts are the index of a text's
// brackets, commas and strings, and the copying and unescaping of its
// strings: every parser built after a change of kernel uses the new one.
// The cards do not depend on the kernel, only the speed does.
//
// Called from one thread, before any reading starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/tool_error.hpp"

namespace app::dashboard::tools {

// The name of the kernel that parsers made now use ("icelake").
std::string json_kernel();

// The kernels this processor can run, best first ("icelake", "haswell",
// "westmere", "fallback" on a recent x86-64 processor).
std::vector<std::string> runnable_json_kernels();

// Makes `name` the kernel of the parsers made from now on. False, changing
// nothing, when there is no such kernel or this processor cannot run it.
bool use_json_kernel(std::string_view name);

// The refusal of a run whose kernel cannot read: the one forced through
// SIMDJSON_FORCE_IMPLEMENTATION is unknown, or needs instructions this
// processor lacks, which would end the run on the first one. None when
// the kernel runs here.
Failure check_json_kernel();

}  // namespace app::dashboard::tools
