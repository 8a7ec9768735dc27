// The avatar lookup on Windows, against the user's real roaming
// application-data folder, and the wide-path conversion it relies on.

#include <gtest/gtest.h>

#include <windows.h>
// windows.h must come first.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dashboard/avatar.hpp"
#include "dashboard/internal/utf8.hpp"

namespace app::dashboard {
namespace {

namespace fs = std::filesystem;

fs::path roaming_folder() {
  PWSTR raw_path = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &raw_path);
  fs::path folder = SUCCEEDED(result) ? fs::path(raw_path) : fs::path();
  CoTaskMemFree(raw_path);
  return folder;
}

// Under Wine, the Unix path of a Windows path; empty elsewhere.
std::string unix_path_under_wine(const fs::path& path) {
  using UnixFileName = char*(__cdecl*)(const wchar_t*);
  const auto convert = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* unix_path = convert != nullptr ? convert(path.c_str()) : nullptr;
  if (unix_path == nullptr) {
    return {};
  }
  std::string text(unix_path);
  HeapFree(GetProcessHeap(), 0, unix_path);
  return text;
}

// Starts /bin/<program> of the build machine, which Wine can start like
// any other program, with `arguments` quoted as Windows quotes them. Wine
// gives no handle to such a process: the caller waits for its effect.
bool start_host_program(const std::wstring& program, const std::vector<std::string>& arguments) {
  const std::wstring path = L"Z:\\bin\\" + program;
  std::wstring command = program;
  for (const std::string& argument : arguments) {
    command += L" \"" + fs::path(argument).wstring() + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process) == 0) {
    return false;
  }
  for (HANDLE handle : {process.hThread, process.hProcess}) {
    if (handle != nullptr) {
      CloseHandle(handle);
    }
  }
  return true;
}

bool entry_is_seen(const fs::path& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits up to ten seconds for `path` to be seen, or not, as `wanted`.
bool wait_until_seen(const fs::path& path, bool wanted) {
  for (int attempt = 0; attempt < 200 && entry_is_seen(path) != wanted; ++attempt) {
    Sleep(50);
  }
  return entry_is_seen(path) == wanted;
}

// Symbolic links to files, made for one test and removed after it. This C++
// library makes no links on Windows, so the system call makes them. Wine 8
// answers that call without making anything, and follows a link when asked
// to delete it; there the links are made and removed on the build machine's
// side, between the files' Unix paths.
class SymbolicLinks {
 public:
  SymbolicLinks() = default;
  SymbolicLinks(const SymbolicLinks&) = delete;
  SymbolicLinks& operator=(const SymbolicLinks&) = delete;
  ~SymbolicLinks() {
    if (!host_links_.empty()) {
      // One host process removes them all; the last one's going shows it is done.
      start_host_program(L"rm", host_links_);
      wait_until_seen(seen_last_, false);
    }
    for (const fs::path& link : windows_links_) {
      DeleteFileW(link.c_str());
    }
  }

  // Makes `link` to the existing file `target`; false when links cannot be
  // made here.
  bool make(const fs::path& target, const fs::path& link) {
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
        entry_is_seen(link)) {
      windows_links_.push_back(link);
      return true;
    }
    const std::string unix_target = unix_path_under_wine(target);
    const std::string unix_link = unix_path_under_wine(link);
    if (unix_target.empty() || !start_host_program(L"ln", {"-sf", unix_target, unix_link}) ||
        !wait_until_seen(link, true)) {
      return false;
    }
    host_links_.insert(host_links_.begin(), unix_link);
    seen_last_ = link;
    return true;
  }

 private:
  std::vector<fs::path> windows_links_;
  std::vector<std::string> host_links_;  // the first made last
  fs::path seen_last_;
};

// Makes <roaming>/Zephrin/avatars if needed and removes, afterwards, only
// what it created.
class RoamingAvatarCache : public ::testing::Test {
 protected:
  void SetUp() override {
    roaming_ = roaming_folder();
    ASSERT_FALSE(roaming_.empty()) << "no roaming application-data folder";
    avatars_ = roaming_ / "Zephrin" / "avatars";
    for (const fs::path& folder : {roaming_ / "Zephrin", avatars_}) {
      if (fs::create_directory(folder)) {
        created_.push_back(folder);
      }
    }
  }

  void TearDown() override {
    std::error_code ignored;
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
      fs::remove_all(*it, ignored);
    }
  }

  // Writes a file in the cache; it is removed at the end of the test.
  void write(const fs::path& relative) {
    const fs::path file = avatars_ / relative;
    ASSERT_FALSE(fs::exists(file)) << file << " is in the way";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "png";
    created_.push_back(file);
  }

  fs::path roaming_;
  fs::path avatars_;
  std::vector<fs::path> created_;
};

TEST_F(RoamingAvatarCache, finds_the_file_in_the_roaming_folder) {
  EXPECT_EQ(avatar_cache_dir(), avatars_);
  write(L"abc.png");

  const OptText found = cached_avatar_path("abc");

  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, internal::utf8_from_utf16_lossy((avatars_ / L"abc.png").native()));
  EXPECT_TRUE(found->ends_with("avatars\\abc.png")) << *found;
  std::cout << "roaming folder: " << internal::utf8_from_utf16_lossy(roaming_.native()) << '\n'
            << "found: " << *found << '\n';
  EXPECT_EQ(cached_avatar_path("not-there"), std::nullopt);
}

TEST_F(RoamingAvatarCache, finds_a_non_ascii_key) {
  write(L"caf\u00E9\U0001F600.png");

  const OptText found = cached_avatar_path("caf\xC3\xA9\xF0\x9F\x98\x80");
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->ends_with("avatars\\caf\xC3\xA9\xF0\x9F\x98\x80.png")) << *found;
}

TEST_F(RoamingAvatarCache, refuses_keys_that_are_not_one_file_name) {
  write(L"sub\\x.png");
  write(L"abc.png");
  for (const std::string key : {"sub\\x", "sub/x", "C:abc", "..\\avatars\\abc"}) {
    EXPECT_EQ(cached_avatar_path(key), std::nullopt) << key;
  }
  EXPECT_EQ(cached_avatar_path(std::string("abc\0", 4)), std::nullopt);
  EXPECT_EQ(cached_avatar_path("\xFF"), std::nullopt);
}

TEST_F(RoamingAvatarCache, follows_links_to_what_they_name) {
  write(L"target");
  write(L"doomed");
  fs::create_directory(avatars_ / L"folder.png");
  created_.push_back(avatars_ / L"folder.png");
  {
    SymbolicLinks links;
    if (!links.make(avatars_ / L"target", avatars_ / L"linked.png") ||
        !links.make(avatars_ / L"doomed", avatars_ / L"dangling.png")) {
      GTEST_SKIP() << "cannot make symbolic links here (error " << GetLastError() << ")";
    }
    // A link whose file is gone.
    ASSERT_NE(DeleteFileW((avatars_ / L"doomed").c_str()), 0);

    EXPECT_NE(cached_avatar_path("linked"), std::nullopt);
    EXPECT_EQ(cached_avatar_path("dangling"), std::nullopt);
    EXPECT_NE(cached_avatar_path("folder"), std::nullopt);
  }
  // The links are gone; the file comes back for the fixture to remove.
  std::ofstream(avatars_ / L"doomed") << "png";
}

TEST_F(RoamingAvatarCache, refuses_keys_that_name_a_device) {
  for (const char* key : {"CON", "con", "Prn", "AUX", "nul", "COM1", "com9", "LPT1", "lpt9",
                          "NUL.txt", "CON ", "AUX.", "PRN . .", "com3.tar.gz"}) {
    EXPECT_EQ(cached_avatar_path(key), std::nullopt) << key;
  }
  // Names that only look like devices are ordinary.
  for (const wchar_t* file : {L"COM0.png", L"COM10.png", L"CONSOLE.png", L"xNUL.png"}) {
    write(file);
  }
  for (const char* key : {"COM0", "COM10", "CONSOLE", "xNUL"}) {
    EXPECT_NE(cached_avatar_path(key), std::nullopt) << key;
  }
}

TEST(utf8_from_utf16_lossy, converts_wide_windows_text) {
  EXPECT_EQ(internal::utf8_from_utf16_lossy(std::wstring(L"C:\\Users\\Wren\\AppData\\Roaming")),
            "C:\\Users\\Wren\\AppData\\Roaming");
  EXPECT_EQ(internal::utf8_from_utf16_lossy(std::wstring(L"\U0001F600\U00010428")),
            "\xF0\x9F\x98\x80\xF0\x90\x90\xA8");
  const std::wstring unpaired{L'a', static_cast<wchar_t>(0xD800), L'b',
                              static_cast<wchar_t>(0xDC00)};
  EXPECT_EQ(internal::utf8_from_utf16_lossy(unpaired),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace app::dashboard
