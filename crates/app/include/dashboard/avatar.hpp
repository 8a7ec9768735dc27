// The cached avatar lookup: where a customer's avatar image would lie on
// disk, and whether it is there.
//
// Avatars are PNG files, one per avatar key, in the folder
// `<roaming application data>/Zephrin/avatars`. The roaming folder is the
// user's RoamingAppData known folder on Windows and the XDG data folder
// elsewhere. This module only looks: it creates nothing, writes nothing and
// opens no file. Every failure gives an absent result; nothing is reported.
// The only exception is std::bad_alloc, when building a path or its text
// runs out of memory.
//
// Two ways to look:
// - `cached_avatar_path(key)` finds the folder again on every call, from
//   the environment (or the known folder). It holds no state and is safe to
//   call from several threads at once as long as no thread changes the
//   environment meanwhile (setenv, putenv, unsetenv).
// - An `AvatarCache` is the folder found once (or given by the caller, or
//   none), kept by the caller and passed to each look-up. It never reads the
//   environment after it is made; its look-ups are const and safe to call
//   from several threads at once, whatever happens to the environment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "export.hpp"
#include "records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// `<roaming application data>/Zephrin/avatars`, or absent when the roaming
// folder cannot be determined. Whether the folder exists is not checked.
//
// Outside Windows the roaming folder is $XDG_DATA_HOME when it holds an
// absolute path, else $HOME/.local/share when $HOME is absolute, else
// .local/share in the home folder of the user's password-database entry.
ZEPHRIN_DASHBOARD_EXPORT std::optional<std::filesystem::path> avatar_cache_dir();

// The path of the avatar file "<key>.png" in the cache folder, if it is
// there. The path is UTF-8 text, given when an entry of any kind exists
// there (symbolic links followed); absent otherwise. The empty key names
// ".png".
//
// A key that is absent, that is not valid UTF-8, or that holds "/", a
// backslash, ":" or a NUL byte gives absent without touching the file
// system: such a key could name a file outside the cache folder. So does, on Windows only,
// a key that Windows reads as a device (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9 in any case, also as "NUL.txt" or "CON "). Bytes of the folder's path
// that are not valid UTF-8, or unpaired surrogates in a Windows path, become
// U+FFFD in the returned text. Keys that could leave the folder, on any
// machine:
//   "../wren", "wren/../../x", "C:wren" -> none
ZEPHRIN_DASHBOARD_EXPORT OptText cached_avatar_path(const OptText& avatar_key);

// The avatar cache at one folder, settled once. `path_for(key)` gives what
// `cached_avatar_path(key)` gives when the environment names this folder,
// with the same key rules, without finding the folder again:
//   const AvatarCache avatars = AvatarCache::from_environment();  // once
//   avatars.path_for(snapshot.avatar_key);                         // per card
class ZEPHRIN_DASHBOARD_EXPORT AvatarCache {
 public:
  // Looks in `folder`; a relative folder is taken from the working directory
  // at each look-up. No folder (std::nullopt) turns the look-up off: every
  // key gives absent and the file system is never asked.
  explicit AvatarCache(std::optional<std::filesystem::path> folder);

  // The folder `avatar_cache_dir()` gives now, or none when it gives none.
  static AvatarCache from_environment();

  // The folder looked in, or none.
  const std::optional<std::filesystem::path>& folder() const noexcept { return folder_; }

  // The path of "<key>.png" in the folder, if it is there. The path is
  // UTF-8 text, given when an entry of any kind exists there; absent
  // otherwise, and always absent without a folder.
  OptText path_for(const OptText& avatar_key) const;

 private:
  std::optional<std::filesystem::path> folder_;
#ifndef _WIN32
  std::string prefix_;           // the folder's bytes and a trailing '/'
  bool prefix_is_utf8_ = false;  // so a found path needs no second check
#endif
};

// The card's avatar file as a path to open, or none when the card has none.
// Built from the UTF-8 text of `avatar_path` as char8_t, so that it names
// the same file on Windows too, where a path made from a std::string is read
// in the ANSI code page and a folder named "avatärs" would not be found.
ZEPHRIN_DASHBOARD_EXPORT std::optional<std::filesystem::path> avatar_file_path(
    const DashboardCard& card);

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
