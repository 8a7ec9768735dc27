// A temporary XDG data folder holding an avatar cache with a few files, set
// up once per fuzzing process and pointed to by XDG_DATA_HOME.
#pragma once

#include <stdlib.h>  // mkdtemp, setenv

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace app::dashboard::fuzzing {

class TemporaryDataHome {
 public:
  // Files present in the cache: "<key>.png" for each of these keys.
  static constexpr const char* kPresentKeys[] = {"a", "", "abc", "caf\xC3\xA9"};

  TemporaryDataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-avatars-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    root_ = pattern;
    avatars_ = root_ / "Zephrin" / "avatars";
    std::filesystem::create_directories(avatars_);
    for (const char* key : kPresentKeys) {
      std::ofstream(avatars_ / (std::string(key) + ".png")) << "png";
    }
    // Files that a key escaping the folder, or cut at a NUL, would reach.
    std::ofstream(avatars_ / "abc") << "png";
    std::ofstream(root_ / "Zephrin" / "up.png") << "png";
    std::ofstream(avatars_ / "x\\y.png") << "png";
    std::ofstream(avatars_ / "x:y.png") << "png";
    std::filesystem::create_directories(avatars_ / "sub");
    std::ofstream(avatars_ / "sub" / "z.png") << "png";
    ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  }
  TemporaryDataHome(const TemporaryDataHome&) = delete;
  TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;
  ~TemporaryDataHome() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::filesystem::path& avatars() const { return avatars_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path avatars_;
};

}  // namespace app::dashboard::fuzzing
