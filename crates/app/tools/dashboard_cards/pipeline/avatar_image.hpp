// Reads a cached avatar image for the page, before the page is written, so
// that the page writer touches no file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace app::dashboard::tools {

// The largest image the page embeds.
inline constexpr std::size_t kLargestAvatar = std::size_t{1} << 20;

// The bytes of the file at `path` when it is a PNG of at most
// kLargestAvatar bytes; absent when it is larger, not a PNG, not a regular
// file (a FIFO or a device is never waited on or read), or cannot be read.
// Safe from any thread.
std::optional<std::string> read_avatar_image(const std::string& path);

}  // namespace app::dashboard::tools
