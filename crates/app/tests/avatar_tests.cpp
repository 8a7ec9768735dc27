// The avatar lookup against real files in a temporary cache folder, found
// through the XDG data folder as the lookup does outside Windows.

#include <gtest/gtest.h>

#ifndef _WIN32

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "dashboard/avatar.hpp"
#include "dashboard/projection.hpp"
#include "scoped_environment.hpp"
#include "temporary_data_home.hpp"

namespace app::dashboard {
namespace {

namespace fs = std::filesystem;

// A fresh data folder with an empty avatar cache in it, removed afterwards.
class AvatarFolder : public ::testing::Test {
 protected:
  void touch(const fs::path& file) const { data_home_.add_file(file); }

  OptText expected_path(const std::string& file_name) const {
    return (avatars_ / file_name).string();
  }

  const testing::TemporaryDataHome data_home_{"avatar-test"};
  const fs::path& avatars_ = data_home_.avatars();
};

TEST_F(AvatarFolder, cache_dir_is_under_the_data_folder) {
  EXPECT_EQ(avatar_cache_dir(), avatars_);
}

TEST_F(AvatarFolder, finds_an_entry_of_any_kind) {
  touch("abc.png");
  fs::create_directory(avatars_ / "folder.png");
  touch(".png");
  touch("target");
  fs::create_symlink(avatars_ / "target", avatars_ / "linked.png");
  fs::create_symlink(avatars_ / "nowhere", avatars_ / "dangling.png");
  touch("caf\xC3\xA9.png");
  touch("CON.png");  // a device name on Windows, an ordinary name here
  touch("nul.txt.png");

  struct Case {
    OptText key;
    bool present;
  };
  const Case cases[] = {
      {"abc", true},       {"folder", true},      {"", true},  // the file ".png"
      {"linked", true},    {"caf\xC3\xA9", true}, {"missing", false},
      {"dangling", false}, {"ABC", false},        {"abc.png", false},
      {"CON", true},       {"nul.txt", true},     {std::nullopt, false},
  };
  // The folder found on every call, found once, and given by the caller.
  const AvatarCache resolved_once = AvatarCache::from_environment();
  const AvatarCache given(avatars_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.value_or("(absent)"));
    const OptText expected = c.present ? expected_path(*c.key + ".png") : std::nullopt;
    EXPECT_EQ(cached_avatar_path(c.key), expected);
    EXPECT_EQ(resolved_once.path_for(c.key), expected);
    EXPECT_EQ(given.path_for(c.key), expected);
  }
  const OptText abc = cached_avatar_path("abc");
  ASSERT_TRUE(abc.has_value());
  EXPECT_TRUE(abc->ends_with("avatars/abc.png")) << *abc;
}

TEST_F(AvatarFolder, refuses_keys_that_are_not_one_file_name) {
  // Each key has an entry it could reach if it were used as given.
  fs::create_directories(avatars_ / "sub");
  touch("sub/x.png");
  touch("a\\b.png");
  touch("c:d.png");
  touch("abc");  // where a path cut at the NUL would land
  touch("abc.png");
  touch("\xFF.png");
  touch("../up.png");

  const std::string keys[] = {
      "sub/x", "a\\b",  "c:d",         std::string("abc\0", 4), std::string("abc\0.png", 8),
      "\xFF",  "../up", "/etc/passwd",
  };
  const AvatarCache given(avatars_);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(cached_avatar_path(key), std::nullopt);
    EXPECT_EQ(given.path_for(key), std::nullopt);
  }
}

TEST_F(AvatarFolder, a_cache_keeps_its_folder_whatever_the_environment_says) {
  touch("abc.png");
  const AvatarCache resolved_once = AvatarCache::from_environment();
  EXPECT_EQ(resolved_once.folder(), avatars_);

  const testing::ScopedEnvironmentVariable elsewhere("XDG_DATA_HOME", "/nonexistent-data-home");
  EXPECT_EQ(cached_avatar_path("abc"), std::nullopt);
  EXPECT_EQ(resolved_once.path_for("abc"), expected_path("abc.png"));
}

TEST_F(AvatarFolder, a_cache_without_a_folder_finds_nothing) {
  touch("abc.png");
  const AvatarCache none(std::nullopt);
  EXPECT_EQ(none.folder(), std::nullopt);
  EXPECT_EQ(none.path_for("abc"), std::nullopt);

  const DashboardSnapshot snapshot{.id = "r-1", .avatar_key = "abc"};
  EXPECT_EQ(project_snapshot(snapshot, "", TimePoint{}).avatar_path, expected_path("abc.png"));
  EXPECT_EQ(project_snapshot(snapshot, "", TimePoint{}, none).avatar_path, std::nullopt);
}

TEST_F(AvatarFolder, a_cache_finds_files_under_a_long_folder_name) {
  // Longer than the look-up's stack buffer, so the path is built on the heap.
  const fs::path deep =
      avatars_ / std::string(200, 'd') / std::string(200, 'e') / std::string(200, 'f');
  fs::create_directories(deep);
  std::ofstream(deep / "abc.png") << "png";
  const AvatarCache given(deep);
  EXPECT_EQ(given.path_for("abc"), (deep / "abc.png").string());
  EXPECT_EQ(given.path_for("missing"), std::nullopt);
}

TEST(avatar_cache_dir, falls_back_from_xdg_to_home_to_password_database) {
  {
    const testing::ScopedEnvironmentVariable data_home("XDG_DATA_HOME", "relative/data");
    const testing::ScopedEnvironmentVariable home("HOME", "/home/wren");
    EXPECT_EQ(avatar_cache_dir(), fs::path("/home/wren/.local/share/Zephrin/avatars"));
  }
  {
    const testing::ScopedEnvironmentVariable data_home("XDG_DATA_HOME", "");
    const testing::ScopedEnvironmentVariable home("HOME", "/home/wren");
    EXPECT_EQ(avatar_cache_dir(), fs::path("/home/wren/.local/share/Zephrin/avatars"));
  }
  {
    const testing::ScopedEnvironmentVariable data_home("XDG_DATA_HOME", nullptr);
    const testing::ScopedEnvironmentVariable home("HOME", "not/absolute");
    const passwd* entry = ::getpwuid(::getuid());  // NOLINT(concurrency-mt-unsafe)
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
      EXPECT_EQ(avatar_cache_dir(), std::nullopt);
    } else {
      EXPECT_EQ(avatar_cache_dir(), fs::path(entry->pw_dir) / ".local/share/Zephrin/avatars");
    }
  }
}

TEST(cached_avatar_path, reports_a_non_utf8_folder_as_valid_utf8) {
  OptText found;
  {
    const testing::TemporaryDataHome data_home("avatar-\xFF");
    data_home.add_file("abc.png");
    found = cached_avatar_path("abc");
    EXPECT_EQ(AvatarCache(data_home.avatars()).path_for("abc"), found);
  }

  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->find('\xFF'), std::string::npos);
  EXPECT_NE(found->find("avatar-\xEF\xBF\xBD-"), std::string::npos) << *found;
  EXPECT_TRUE(found->ends_with("/Zephrin/avatars/abc.png"));
}

TEST(cached_avatar_path, is_absent_when_the_data_folder_does_not_exist) {
  const testing::ScopedEnvironmentVariable data_home("XDG_DATA_HOME", "/nonexistent-data-home");
  EXPECT_EQ(cached_avatar_path("abc"), std::nullopt);
}

// A user id without a password-database entry, or absent when every id
// from the search's start has one.
std::optional<uid_t> user_id_without_entry() {
  for (uid_t uid = 60'000; uid < 4'000'000; uid += 7'919) {
    errno = 0;
    if (::getpwuid(uid) == nullptr && errno == 0) {  // NOLINT(concurrency-mt-unsafe)
      return uid;
    }
  }
  return std::nullopt;
}

TEST(cached_avatar_path, is_absent_when_no_folder_can_be_found_at_all) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "switching to a user without a password entry needs root";
  }
  const auto stranger = user_id_without_entry();
  ASSERT_TRUE(stranger.has_value());
  // The environment and the user change in a child process only. The file
  // is in the parent's data folder, so a child that still saw it would find
  // it; and no fallback folder may be made up either.
  const testing::TemporaryDataHome data_home("avatar-no-folder");
  data_home.add_file("abc.png");
  ASSERT_NE(cached_avatar_path("abc"), std::nullopt);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // NOLINTBEGIN(concurrency-mt-unsafe): the child has one thread
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    const bool switched = ::setgid(*stranger) == 0 && ::setuid(*stranger) == 0;
    const bool none = !avatar_cache_dir().has_value() && !cached_avatar_path("abc").has_value();
    std::_Exit(!switched ? 2 : (none ? 0 : 1));
    // NOLINTEND(concurrency-mt-unsafe)
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "the child could not switch to user " << *stranger;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a path was found with no folder to look in";
}

}  // namespace
}  // namespace app::dashboard

#endif  // _WIN32
