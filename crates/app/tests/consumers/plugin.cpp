// A shared object of another team that links the static library into
// itself and exports one function of its own.
#include <string>

#include "dashboard/external.hpp"

extern "C" __attribute__((visibility("default"))) int consumer_plugin_initial_size(
    const char* name) {
  return static_cast<int>(app::dashboard::initials_for(name).size());
}
