// cached_avatar_path on raw keys, against a temporary cache folder with a
// few files in it and a few more where a key that escaped the folder, or
// was cut short, would land. Checked as properties of the result rather
// than by restating the rule: any path found lies directly inside the cache
// folder, is named after the whole key plus ".png", names an entry that
// exists, and is valid UTF-8; and the keys whose files are there are found.
// An AvatarCache of the same folder must agree on every key.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "dashboard/avatar.hpp"
#include "dashboard/internal/utf8.hpp"
#include "fuzz_check.hpp"
#include "temporary_data_home.hpp"

namespace {

namespace fs = std::filesystem;
using app::dashboard::testing::TemporaryDataHome;

constexpr const char* kPresentKeys[] = {"a", "", "abc", "caf\xC3\xA9"};

const TemporaryDataHome& data_home() {
  static const TemporaryDataHome home("fuzz-avatars");
  static const bool filled = [] {
    for (const char* key : kPresentKeys) {
      home.add_file(std::string(key) + ".png");
    }
    fs::create_directories(home.avatars() / "sub");
    for (const char* decoy : {"abc", "../up.png", "x\\y.png", "x:y.png", "sub/z.png"}) {
      home.add_file(decoy);
    }
    return true;
  }();
  static_cast<void>(filled);
  return home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& avatars = data_home().avatars();
  const std::string key(reinterpret_cast<const char*>(data), size);
  const app::dashboard::OptText found = app::dashboard::cached_avatar_path(key);
  // The folder resolved once, and given by the caller, finds the same; no
  // folder finds nothing.
  static const app::dashboard::AvatarCache resolved_once =
      app::dashboard::AvatarCache::from_environment();
  FUZZ_CHECK(resolved_once.path_for(key) == found);
  FUZZ_CHECK(app::dashboard::AvatarCache(avatars).path_for(key) == found);
  FUZZ_CHECK(!app::dashboard::AvatarCache(std::nullopt).path_for(key).has_value());

  if (found) {
    const fs::path path(*found);
    FUZZ_CHECK(path.parent_path() == avatars);
    FUZZ_CHECK(path.filename().string() == key + ".png");
    std::error_code error;
    FUZZ_CHECK(fs::exists(path, error));
    FUZZ_CHECK(app::dashboard::internal::is_valid_utf8(*found));
  }
  for (const char* present : kPresentKeys) {
    if (key == present) {
      FUZZ_CHECK(found.has_value());
    }
  }
  return 0;
}
