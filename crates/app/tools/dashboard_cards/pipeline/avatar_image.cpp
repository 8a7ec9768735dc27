/*
 * Reads at most one byte more than the limit in a single call, then accepts or refuses what came.
 */
#include "pipeline/avatar_image.hpp"

#include <cstdio>
#include <string_view>

#include "common/platform.hpp"

namespace app::dashboard::tools {

std::optional<std::string> read_avatar_image(const std::string& path) {
  std::FILE* file = open_regular_file_for_reading(path);
  if (file == nullptr) {
    return std::nullopt;
  }
  // The extra byte reveals an oversized file: 1048576 bytes pass, while a longer file fills all
  // 1048577 and is refused.
  std::string bytes(kLargestAvatar + 1, '\0');
  const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
  // Asked before fclose, after which the stream may not be used.
  const bool failed = std::ferror(file) != 0;
  static_cast<void>(std::fclose(file));  // read only: nothing to lose on close
  bytes.resize(size);
  constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
  if (failed || size > kLargestAvatar || !bytes.starts_with(kPngSignature)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace app::dashboard::tools
