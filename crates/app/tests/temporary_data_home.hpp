// A temporary per-user data folder, for the tests, fuzz targets and
// benchmarks of the avatar lookup outside Windows.
//
// The constructor makes a fresh folder with an empty avatar cache in it
// ("Zephrin/avatars") and points XDG_DATA_HOME to it; the destructor puts
// XDG_DATA_HOME back and removes the folder with everything in it. Changing
// the environment is not thread-safe: create and destroy it while no other
// thread runs. Failures to create it throw std::runtime_error.
#pragma once

#ifndef _WIN32

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp, setenv

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace app::dashboard::testing {

class TemporaryDataHome {
 public:
  // The folder's name starts with `prefix`, which may hold any bytes.
  explicit TemporaryDataHome(const std::string& prefix = "zephrin-data") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    root_ = pattern;
    avatars_ = root_ / "Zephrin" / "avatars";
    std::filesystem::create_directories(avatars_);
    if (const char* old = std::getenv("XDG_DATA_HOME")) {  // NOLINT(concurrency-mt-unsafe)
      old_data_home_ = old;
    }
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  }
  TemporaryDataHome(const TemporaryDataHome&) = delete;
  TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;
  ~TemporaryDataHome() {
    // NOLINTBEGIN(concurrency-mt-unsafe)
    if (old_data_home_) {
      ::setenv("XDG_DATA_HOME", old_data_home_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    // NOLINTEND(concurrency-mt-unsafe)
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& avatars() const { return avatars_; }

  // Writes a small file at `relative` under the avatar cache (which may
  // climb out of it with ".."), and returns its path.
  std::filesystem::path add_file(const std::filesystem::path& relative) const {
    std::filesystem::path file = avatars_ / relative;
    std::ofstream(file) << "png";
    return file;
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path avatars_;
  std::optional<std::string> old_data_home_;
};

}  // namespace app::dashboard::testing

#endif  // _WIN32
