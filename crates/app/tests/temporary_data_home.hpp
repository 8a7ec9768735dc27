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

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "scoped_environment.hpp"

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
    data_home_.emplace("XDG_DATA_HOME", root_.c_str());
  }
  TemporaryDataHome(const TemporaryDataHome&) = delete;
  TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;
  ~TemporaryDataHome() {
    data_home_.reset();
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
  std::optional<ScopedEnvironmentVariable> data_home_;
};

}  // namespace app::dashboard::testing

#endif  // _WIN32
