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
#include <vector>

#include "dashboard/avatar.hpp"
#include "dashboard/utf8.hpp"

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
  EXPECT_EQ(*found, utf8_from_utf16_lossy((avatars_ / L"abc.png").native()));
  EXPECT_TRUE(found->ends_with("avatars\\abc.png")) << *found;
  std::cout << "roaming folder: " << utf8_from_utf16_lossy(roaming_.native()) << '\n'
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
  fs::create_symlink(avatars_ / L"target", avatars_ / L"linked.png");
  created_.push_back(avatars_ / L"linked.png");
  fs::create_symlink(avatars_ / L"nowhere", avatars_ / L"dangling.png");
  created_.push_back(avatars_ / L"dangling.png");
  fs::create_directory(avatars_ / L"folder.png");
  created_.push_back(avatars_ / L"folder.png");

  EXPECT_NE(cached_avatar_path("linked"), std::nullopt);
  EXPECT_EQ(cached_avatar_path("dangling"), std::nullopt);
  EXPECT_NE(cached_avatar_path("folder"), std::nullopt);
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
  EXPECT_EQ(utf8_from_utf16_lossy(std::wstring(L"C:\\Users\\Wren\\AppData\\Roaming")),
            "C:\\Users\\Wren\\AppData\\Roaming");
  EXPECT_EQ(utf8_from_utf16_lossy(std::wstring(L"\U0001F600\U00010428")),
            "\xF0\x9F\x98\x80\xF0\x90\x90\xA8");
  const std::wstring unpaired{L'a', static_cast<wchar_t>(0xD800), L'b',
                              static_cast<wchar_t>(0xDC00)};
  EXPECT_EQ(utf8_from_utf16_lossy(unpaired),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace app::dashboard
