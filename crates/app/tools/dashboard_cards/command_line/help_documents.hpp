// The documents made from command_line.hpp's tables at build time: the man
// page and the bash, zsh and fish completion scripts. So they say what
// --help says, and an option added to the table reaches all of them.
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace app::dashboard::tools {

// The man page, in man(7) markup, dated `date` (YYYY-MM-DD), for `version`.
std::string man_page(std::string_view date, std::string_view version);

// Completion scripts: for bash (bash-completion loads it by the program's
// name), for zsh (an autoloaded #compdef function) and for fish.
std::string bash_completion();
std::string zsh_completion();
std::string fish_completion();

}  // namespace app::dashboard::tools
