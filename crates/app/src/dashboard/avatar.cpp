#include "dashboard/avatar.hpp"

#include <string>
#include <string_view>
#include <system_error>

#include "dashboard/utf8.hpp"

#ifdef _WIN32
#include <windows.h>
// windows.h must come first.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>
#endif

namespace app::dashboard {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32

std::optional<fs::path> roaming_app_data_dir() {
  PWSTR raw_path = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &raw_path);
  std::optional<fs::path> folder;
  if (SUCCEEDED(result) && raw_path != nullptr) {
    folder = fs::path(raw_path);
  }
  // The system allocates the buffer even when the call fails.
  CoTaskMemFree(raw_path);
  return folder;
}

fs::path path_from_utf8(std::string_view text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string path_text(const fs::path& path) { return utf8_from_utf16_lossy(path.native()); }

#else

bool is_absolute_path(const char* path) { return path != nullptr && path[0] == '/'; }

std::optional<fs::path> password_database_home() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      !is_absolute_path(found->pw_dir)) {
    return std::nullopt;
  }
  return fs::path(found->pw_dir);
}

// The XDG data folder stands in for the roaming application-data folder.
std::optional<fs::path> roaming_app_data_dir() {
  // The environment is only read here; the application does not change it
  // while dashboards are being built.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); is_absolute_path(data_home)) {
    return fs::path(data_home);
  }
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  if (const char* home = std::getenv("HOME"); is_absolute_path(home)) {
    return fs::path(home) / ".local" / "share";
  }
  if (auto home = password_database_home()) {
    return *home / ".local" / "share";
  }
  return std::nullopt;
}

fs::path path_from_utf8(std::string_view text) { return {text}; }

std::string path_text(const fs::path& path) { return utf8_lossy(path.native()); }

#endif

// A key must name one file inside the cache folder and nothing else.
bool is_safe_file_name(std::string_view key) {
  return key.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos &&
         is_valid_utf8(key);
}

}  // namespace

std::optional<fs::path> avatar_cache_dir() {
  auto folder = roaming_app_data_dir();
  if (!folder.has_value()) {
    return std::nullopt;
  }
  return *folder / "Zephrin" / "avatars";
}

OptText cached_avatar_path(const OptText& avatar_key) {
  if (!avatar_key.has_value() || !is_safe_file_name(*avatar_key)) {
    return std::nullopt;
  }
  auto folder = avatar_cache_dir();
  if (!folder.has_value()) {
    return std::nullopt;
  }
  fs::path file = *folder / path_from_utf8(*avatar_key + ".png");
  std::error_code error;
  // status() follows symbolic links; any kind of entry counts as present.
  if (!fs::exists(fs::status(file, error))) {
    return std::nullopt;
  }
  return path_text(file);
}

}  // namespace app::dashboard
