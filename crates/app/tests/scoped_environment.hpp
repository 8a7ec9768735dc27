// One environment variable set (or unset) for a scope, and put back as it
// was when the scope ends: for the tests, fuzz targets and benchmarks of the
// avatar lookup outside Windows.
//
// Changing the environment is not thread-safe: create and destroy these
// while no other thread runs.
#pragma once

#ifndef _WIN32

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): setenv, unsetenv

#include <cstdlib>
#include <optional>
#include <string>

namespace app::dashboard::testing {

// NOLINTBEGIN(concurrency-mt-unsafe)
class ScopedEnvironmentVariable {
 public:
  // Sets `name` to `value`, or unsets it when `value` is null.
  ScopedEnvironmentVariable(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
      old_ = old;
    }
    set(value);
  }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;
  ~ScopedEnvironmentVariable() { set(old_ ? old_->c_str() : nullptr); }

 private:
  void set(const char* value) const {
    if (value == nullptr) {
      ::unsetenv(name_.c_str());
    } else {
      ::setenv(name_.c_str(), value, 1);
    }
  }

  std::string name_;
  std::optional<std::string> old_;
};
// NOLINTEND(concurrency-mt-unsafe)

}  // namespace app::dashboard::testing

#endif  // _WIN32
