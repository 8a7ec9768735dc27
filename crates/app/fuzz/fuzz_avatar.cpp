// cached_avatar_path on raw keys against a temporary cache folder: a key
// with a separator, a colon, a NUL byte or invalid UTF-8 never yields a
// path, and any other key yields its own file's path exactly when it exists.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "dashboard/avatar.hpp"
#include "dashboard/utf8.hpp"
#include "fuzz_check.hpp"
#include "temporary_data_home.hpp"

using app::dashboard::cached_avatar_path;
using app::dashboard::is_valid_utf8;
using app::dashboard::OptText;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const app::dashboard::fuzzing::TemporaryDataHome data_home;

  const std::string key(reinterpret_cast<const char*>(data), size);
  const OptText found = cached_avatar_path(key);

  const bool refused =
      key.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos || !is_valid_utf8(key);
  if (refused) {
    FUZZ_CHECK(!found.has_value());
    return 0;
  }
  const std::filesystem::path file = data_home.avatars() / (key + ".png");
  std::error_code error;
  FUZZ_CHECK(found.has_value() == std::filesystem::exists(file, error));
  if (found.has_value()) {
    FUZZ_CHECK(*found == file.string());
    FUZZ_CHECK(is_valid_utf8(*found));
  }
  return 0;
}
