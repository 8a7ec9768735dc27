// The output formats of dashboard_cards, one writer each.
#pragma once

#include <cstdint>

namespace app::dashboard::tools {

enum class OutputFormat : std::uint8_t { Json, Ndjson, Text, Html, Csv };

}  // namespace app::dashboard::tools
