// The text --help prints: the usage lines, the input, every option of
// command_line.hpp's table with its help wrapped to 79 columns, the
// environment and the exit statuses. A pure function of those tables.
#pragma once

#include <string>

namespace app::dashboard::tools {

std::string usage_text();

}  // namespace app::dashboard::tools
