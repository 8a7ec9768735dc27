#include "dashboard/avatar.hpp"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "dashboard/internal/utf8.hpp"

#ifdef _WIN32
#include <windows.h>
// windows.h must come first.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <vector>
#endif

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

namespace {

namespace fs = std::filesystem;

// Each platform gives: its roaming folder, the avatar file's path built from
// it, whether an entry exists at a path, and a path as UTF-8 text.

#ifdef _WIN32

using NativePath = fs::path;

// Owns a buffer the system allocated with the task allocator.
struct TaskMemFree {
  void operator()(wchar_t* buffer) const { CoTaskMemFree(buffer); }
};
using TaskMemText = std::unique_ptr<wchar_t, TaskMemFree>;

std::optional<fs::path> roaming_app_data_dir() {
  PWSTR raw_path = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &raw_path);
  // Owned at once: the system allocates the buffer even when the call fails,
  // and building the path below may throw.
  const TaskMemText owned(raw_path);
  if (FAILED(result) || owned == nullptr) {
    return std::nullopt;
  }
  return fs::path(owned.get());
}

fs::path cache_dir_in(const fs::path& roaming) { return roaming / L"Zephrin" / L"avatars"; }

fs::path avatar_file_in(const fs::path& roaming, std::string_view key) {
  std::string file_name(key);
  file_name += ".png";
  return cache_dir_in(roaming) / fs::path(std::u8string(file_name.begin(), file_name.end()));
}

bool entry_exists(const fs::path& path) {
  // Opening with no access rights asks only for the entry's metadata, and
  // follows symbolic links and junctions (no FILE_FLAG_OPEN_REPARSE_POINT),
  // so a dangling link is absent. Backup semantics let folders open too:
  // any kind of entry counts as present.
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(handle);
  return true;
}

std::string path_text(const fs::path& path) {
  return internal::utf8_from_utf16_lossy(path.native());
}

#else

// Paths are handled as plain byte strings here: building them through
// std::filesystem::path would parse every component again at each step,
// which costs more than the metadata query itself.
using NativePath = std::string;

bool is_absolute_path(const char* path) { return path != nullptr && path[0] == '/'; }

// `base`, one separator whether or not `base` ends in one, then `parts`, in
// a single allocation.
std::string joined(std::string_view base, std::initializer_list<std::string_view> parts) {
  std::size_t size = base.size() + 1;
  for (const std::string_view part : parts) {
    size += part.size();
  }
  std::string path;
  path.reserve(size);
  path.append(base);
  if (path.empty() || path.back() != '/') {
    path.push_back('/');
  }
  for (const std::string_view part : parts) {
    path.append(part);
  }
  return path;
}

std::optional<std::string> password_database_home() {
  // The suggested size is only a hint (1 KB on glibc): a longer entry makes
  // the call fail with ERANGE, and it is asked again with more room.
  constexpr std::size_t kLargestBuffer = std::size_t{1} << 20;
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  int error = 0;
  while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < kLargestBuffer) {
    buffer.resize(buffer.size() * 2);
  }
  if (error != 0 || found == nullptr || !is_absolute_path(found->pw_dir)) {
    return std::nullopt;
  }
  return joined(found->pw_dir, {".local/share"});
}

// The XDG data folder stands in for the roaming application-data folder.
std::optional<std::string> roaming_app_data_dir() {
  // The environment is only read here; the application does not change it
  // while dashboards are being built.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); is_absolute_path(data_home)) {
    return data_home;
  }
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  if (const char* home = std::getenv("HOME"); is_absolute_path(home)) {
    return joined(home, {".local/share"});
  }
  return password_database_home();
}

std::string cache_dir_in(std::string_view roaming) { return joined(roaming, {"Zephrin/avatars"}); }

std::string avatar_file_in(std::string_view roaming, std::string_view key) {
  return joined(roaming, {"Zephrin/avatars/", key, ".png"});
}

bool entry_exists(const char* path) {
  // stat() follows symbolic links; any kind of entry counts as present.
  struct stat info {};
  return ::stat(path, &info) == 0;
}

bool entry_exists(const std::string& path) { return entry_exists(path.c_str()); }

std::string joined_path(std::string_view prefix, std::string_view key, std::string_view extension) {
  std::string path;
  path.reserve(prefix.size() + key.size() + extension.size());
  path.append(prefix).append(key).append(extension);
  return path;
}

std::string path_text(std::string path) {
  if (internal::is_valid_utf8(path)) {
    return path;
  }
  return internal::utf8_lossy(path);
}

#endif

#ifdef _WIN32
// Whether Windows would open a device for the file "<key>.png": CON, PRN,
// AUX, NUL, COM1-COM9 and LPT1-LPT9 in any case, also with an extension
// ("NUL.txt") or trailing spaces ("CON ") after them, as before Windows 11
// the part of a name up to its first dot, without trailing spaces, decides.
bool names_a_device(std::string_view key) {
  std::string_view stem = key.substr(0, key.find('.'));
  while (!stem.empty() && stem.back() == ' ') {
    stem.remove_suffix(1);
  }
  std::string upper(stem);
  for (char& c : upper) {
    c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") {
    return true;
  }
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}
#else
// Elsewhere these are ordinary names.
bool names_a_device(std::string_view /*key*/) { return false; }
#endif

// A key must name one file inside the cache folder and nothing else.
bool is_safe_file_name(std::string_view key) {
  return key.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos &&
         internal::is_valid_utf8(key) && !names_a_device(key);
}

}  // namespace

std::optional<fs::path> avatar_cache_dir() {
  const auto roaming = roaming_app_data_dir();
  if (!roaming.has_value()) {
    return std::nullopt;
  }
  return fs::path(cache_dir_in(*roaming));
}

OptText cached_avatar_path(const OptText& avatar_key) {
  if (!avatar_key.has_value() || !is_safe_file_name(*avatar_key)) {
    return std::nullopt;
  }
  const auto roaming = roaming_app_data_dir();
  if (!roaming.has_value()) {
    return std::nullopt;
  }
  NativePath file = avatar_file_in(*roaming, *avatar_key);
  if (!entry_exists(file)) {
    return std::nullopt;
  }
  return path_text(std::move(file));
}

AvatarCache AvatarCache::from_environment() { return AvatarCache(avatar_cache_dir()); }

#ifdef _WIN32

AvatarCache::AvatarCache(std::optional<fs::path> folder) : folder_(std::move(folder)) {}

OptText AvatarCache::path_for(const OptText& avatar_key) const {
  if (!folder_.has_value() || !avatar_key.has_value() || !is_safe_file_name(*avatar_key)) {
    return std::nullopt;
  }
  std::string file_name(*avatar_key);
  file_name += ".png";
  const fs::path file = *folder_ / fs::path(std::u8string(file_name.begin(), file_name.end()));
  if (!entry_exists(file)) {
    return std::nullopt;
  }
  return path_text(file);
}

#else

AvatarCache::AvatarCache(std::optional<fs::path> folder) : folder_(std::move(folder)) {
  if (folder_.has_value()) {
    prefix_ = folder_->native();
    if (!prefix_.empty() && prefix_.back() != '/') {
      prefix_.push_back('/');
    }
    prefix_is_utf8_ = internal::is_valid_utf8(prefix_);
  }
}

OptText AvatarCache::path_for(const OptText& avatar_key) const {
  if (!folder_.has_value() || !avatar_key.has_value() || !is_safe_file_name(*avatar_key)) {
    return std::nullopt;
  }
  constexpr std::string_view kExtension = ".png";
  const std::string_view key = *avatar_key;
  const std::size_t length = prefix_.size() + key.size() + kExtension.size();
  // Most paths fit on the stack, so a missing file costs no allocation; the
  // path is copied to the heap only when it is returned. Left uninitialised:
  // clearing it would cost more than filling it.
  std::array<char, 512> buffer;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  if (length < buffer.size()) {
    std::memcpy(buffer.data(), prefix_.data(), prefix_.size());
    std::memcpy(buffer.data() + prefix_.size(), key.data(), key.size());
    std::memcpy(buffer.data() + prefix_.size() + key.size(), kExtension.data(), kExtension.size());
    buffer.at(length) = '\0';
    if (!entry_exists(buffer.data())) {
      return std::nullopt;
    }
    const std::string_view path(buffer.data(), length);
    return prefix_is_utf8_ ? Text(path) : internal::utf8_lossy(path);
  }
  std::string path = joined_path(prefix_, key, kExtension);
  if (!entry_exists(path.c_str())) {
    return std::nullopt;
  }
  return path_text(std::move(path));
}

#endif

std::optional<std::filesystem::path> avatar_file_path(const DashboardCard& card) {
  if (!card.avatar_path.has_value()) {
    return std::nullopt;
  }
  const std::string& text = *card.avatar_path;
#ifdef _WIN32
  // As char8_t, which the path converts from UTF-8, not the ANSI code page.
  return fs::path(std::u8string(text.begin(), text.end()));
#else
  // A path here is bytes, and the text is those bytes.
  return fs::path(text);
#endif
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
