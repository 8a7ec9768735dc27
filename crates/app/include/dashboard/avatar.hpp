// The cached avatar lookup: where a customer's avatar image would lie on
// disk, and whether it is there.
//
// Avatars are PNG files, one per avatar key, in the folder
// <roaming application data>/Zephrin/avatars. The roaming folder is the
// user's RoamingAppData known folder on Windows and the XDG data folder
// elsewhere. This module only looks: it creates nothing, writes nothing and
// opens no file. Every failure gives an absent result; nothing is reported.
// It holds no state (the folder is looked up on every call) and is safe to
// call from several threads at once.
#pragma once

#include <filesystem>
#include <optional>

#include "dashboard/records.hpp"

namespace app::dashboard {

// <roaming application data>/Zephrin/avatars, or absent when the roaming
// folder cannot be determined. Whether the folder exists is not checked.
//
// Outside Windows the roaming folder is $XDG_DATA_HOME when it holds an
// absolute path, else $HOME/.local/share when $HOME is absolute, else
// .local/share in the home folder of the user's password-database entry.
std::optional<std::filesystem::path> avatar_cache_dir();

// The path of the avatar file "<key>.png" in the cache folder, as UTF-8
// text, when an entry of any kind exists there (symbolic links followed);
// absent otherwise. The empty key names ".png".
//
// A key that is absent, that is not valid UTF-8, or that holds "/", "\",
// ":" or a NUL byte gives absent without touching the file system: such a
// key could name a file outside the cache folder. So does, on Windows only,
// a key that Windows reads as a device (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9 in any case, also as "NUL.txt" or "CON "). Bytes of the folder's path
// that are not valid UTF-8, or unpaired surrogates in a Windows path, become
// U+FFFD in the returned text.
OptText cached_avatar_path(const OptText& avatar_key);

}  // namespace app::dashboard
