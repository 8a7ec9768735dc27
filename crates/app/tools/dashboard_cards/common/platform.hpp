// What differs between Windows and the other systems for dashboard_cards:
// the command line as UTF-8, files opened by UTF-8 names, standard streams
// that carry bytes unchanged, and whether a stream is a terminal. The rest
// of the tool is the same code everywhere. Call from the main thread.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace app::dashboard::tools {

// The arguments after the program name, as UTF-8. On Windows they are read
// from the system as wide text, so any file name arrives whole, whatever
// the console's code page; elsewhere they are `argv` as given.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Standard input and output carry bytes unchanged (no newline translation
// on Windows), and a Windows console shows the UTF-8 the tool writes; its
// code page is put back when the program exits.
void prepare_standard_streams();

// Opens the file with the UTF-8 name `name` for reading, as std::fopen does:
// null with errno set on failure. A folder fails with EISDIR everywhere.
std::FILE* open_for_reading(const std::string& name);

// Opens the file with the UTF-8 name `name` for reading when it is a
// regular file; null for anything else (a FIFO, a device, a folder), which
// is opened without waiting for a writer and never read.
std::FILE* open_regular_file_for_reading(const std::string& name);

// True when the file named `name` (a link followed) is the regular file
// that standard input reads, for "-", or else the regular file named
// `other`: the same file by its device and number, whatever the path.
bool names_same_regular_file(const std::string& name, const std::string& other);

// Reads what `stream` has ready, up to `size` bytes, waiting only until
// some arrive: the count, 0 at its end, or -1 with errno set. For input
// that arrives a line at a time; nothing may have been read from `stream`
// through the C library's buffer.
std::ptrdiff_t read_some(std::FILE* stream, char* bytes, std::size_t size);

// True when `stream` is a regular file, which holds all of its bytes already.
bool is_regular_file(std::FILE* stream);

// True when `stream` is a terminal or a console.
bool is_terminal(std::FILE* stream);

// True when the UTF-8 name `name` (a link followed) is a terminal or a
// console that this user may write to: /dev/tty, /dev/stdout on a
// terminal, a pane's /dev/pts/N; on Windows the console's own names, CON
// and CONOUT$ (also after \\.\), when there is a console. Writes nothing,
// and opens nothing but a character device or the console.
bool names_a_terminal(const std::string& name);

// The environment variable `name`, if set. Read while no other thread runs.
std::optional<std::string> environment_variable(const std::string& name);

// True where terminals name their type in TERM: everywhere but Windows,
// whose console names none.
bool terminals_name_their_type();

// The width in columns of the terminal or console `stream` shows on;
// absent when it is none.
std::optional<std::size_t> terminal_width(std::FILE* stream);

// The width in columns of the process's own terminal (/dev/tty; on Windows
// its console, CONOUT$), whatever its standard streams are; absent when it
// has none, or one that tells no width.
std::optional<std::size_t> controlling_terminal_width();

}  // namespace app::dashboard::tools
