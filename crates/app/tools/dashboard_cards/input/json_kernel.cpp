/*
 * Reads and sets simdjson's active kernel, one pointer for the whole process that these functions
 * share. Choosing a kernel and listing the runnable ones both ask simdjson whether the processor
 * supports it, and a refusal builds its message from that same list.
 */
#include "input/json_kernel.hpp"

#include <simdjson.h>

namespace app::dashboard::tools {

std::string json_kernel() { return simdjson::get_active_implementation()->name(); }

std::vector<std::string> runnable_json_kernels() {
  std::vector<std::string> names;
  for (const simdjson::implementation* kernel : simdjson::get_available_implementations()) {
    if (kernel->supported_by_runtime_system()) {
      names.push_back(kernel->name());  // simdjson lists its kernels best first
    }
  }
  return names;
}

bool use_json_kernel(std::string_view name) {
  // The lookup gives null for a name simdjson does not know, so null must be tested before the
  // kernel is asked anything.
  const simdjson::implementation* kernel =
      simdjson::get_available_implementations()[std::string(name)];
  if (kernel == nullptr || !kernel->supported_by_runtime_system()) {
    return false;
  }
  // Assigns through the reference to the shared pointer, so json_kernel reports the new name from
  // here on.
  simdjson::get_active_implementation() = kernel;
  return true;
}

Failure check_json_kernel() {
  const simdjson::implementation* kernel = simdjson::get_active_implementation();
  // An unknown name leaves simdjson's stand-in kernel, which needs nothing
  // of the processor and refuses every text.
  const bool unknown = kernel->name() == "unsupported";
  // The support test alone would accept the unknown kernel.
  if (!unknown && kernel->supported_by_runtime_system()) {
    return std::nullopt;
  }
  std::string runnable;
  for (const std::string& name : runnable_json_kernels()) {
    // The separator precedes every name but the first: "haswell", then "haswell, westmere".
    runnable += (runnable.empty() ? "" : ", ") + name;
  }
  const std::string named =
      unknown ? "an unknown JSON kernel"
              : "the JSON kernel " + kernel->name() + ", which this processor cannot run";
  return ToolError{.source = std::string(kProgramName),
                   .message = "SIMDJSON_FORCE_IMPLEMENTATION names " + named +
                              "; this processor runs " + runnable};
}

}  // namespace app::dashboard::tools
