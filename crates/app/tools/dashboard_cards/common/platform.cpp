/*
 * Gives the rest of the tool one set of functions with two bodies, chosen at compile time by
 * _WIN32: Win32 calls and the C runtime's underscore functions on one side, POSIX calls on the
 * other. Only environment_variable is shared. Failures come back as null, false, -1 or an absent
 * value. The one thing remembered between calls is the console code page that the Windows
 * prepare_standard_streams saves for an exit handler. That function belongs before any input or
 * output, since bytes that passed earlier would have had their newlines translated.
 */
#include "common/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
// windows.h must come first.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>
#include <memory>
#include <tuple>

#include "dashboard/internal/utf8.hpp"
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace app::dashboard::tools {

#ifdef _WIN32

namespace {

// Converts in two calls: the first only measures, the second fills a string of that size. The
// length is passed explicitly, so no terminator is counted: "Zoë", 4 bytes, gives 3 wide
// characters. With flags of 0, malformed bytes are replaced rather than refused.
std::wstring wide_from_utf8(const std::string& text) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

// CommandLineToArgvW returns the pointers and their strings as one block, which a single LocalFree
// releases.
struct LocalFreeDeleter {
  void operator()(LPWSTR* arguments) const { LocalFree(arguments); }
};

// At namespace scope because an atexit handler takes no arguments. It must be set before
// restore_output_code_page is registered.
UINT original_output_code_page = 0;

void restore_output_code_page() { SetConsoleOutputCP(original_output_code_page); }

}  // namespace

std::vector<std::string> command_line_arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalFreeDeleter> wide(
      CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> arguments;
  // Starts at 1 to leave out the program name. When the command line could not be split, `wide` is
  // null and the list stays empty.
  for (int i = 1; wide != nullptr && i < count; ++i) {
    arguments.push_back(internal::utf8_from_utf16_lossy(std::wstring_view(wide.get()[i])));
  }
  return arguments;
}

// Call it once: a second call would find UTF-8 already set and save that as the page to restore.
void prepare_standard_streams() {
  static_cast<void>(_setmode(_fileno(stdin), _O_BINARY));
  static_cast<void>(_setmode(_fileno(stdout), _O_BINARY));
  static_cast<void>(_setmode(_fileno(stderr), _O_BINARY));
  // A console shows the text view's colours (ANSI escapes) when asked to.
  DWORD mode = 0;
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // Fails when output goes to a file or a pipe, which then needs no mode change.
  if (GetConsoleMode(output, &mode) != 0) {
    static_cast<void>(SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING));
  }
  original_output_code_page = GetConsoleOutputCP();
  // A page of 0 means there is none to restore. The handler is registered only after the page was
  // really changed, so a console already on UTF-8 is left alone.
  if (original_output_code_page != 0 && original_output_code_page != CP_UTF8 &&
      SetConsoleOutputCP(CP_UTF8) != 0) {
    static_cast<void>(std::atexit(restore_output_code_page));
  }
}

std::FILE* open_for_reading(const std::string& name) {
  const std::wstring wide = wide_from_utf8(name);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it is ruled out first. A
  // missing file then goes on to _wfopen, which sets errno.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return nullptr;
  }
  return _wfopen(wide.c_str(), L"rb");
}

std::ptrdiff_t read_some(std::FILE* stream, char* bytes, std::size_t size) {
  // _read takes an unsigned count and refuses one above INT_MAX. A request for 3 GiB therefore
  // reads at most 1 GiB, and the caller asks again.
  constexpr std::size_t kMostAtOnce = 1U << 30;
  return _read(_fileno(stream), bytes, static_cast<unsigned>(std::min(size, kMostAtOnce)));
}

bool is_regular_file(std::FILE* stream) {
  struct _stat64 status {};
  return _fstat64(_fileno(stream), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}

std::FILE* open_regular_file_for_reading(const std::string& name) {
  std::FILE* file = open_for_reading(name);
  struct _stat64 status {};
  // Checks the open descriptor rather than the name, so the answer is about the very file
  // returned.
  if (file != nullptr &&
      (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)) {
    static_cast<void>(std::fclose(file));
    return nullptr;
  }
  return file;
}

namespace {

// The volume and file index of the regular file behind `handle`.
std::optional<std::tuple<DWORD, DWORD, DWORD>> file_identity(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  // Pipes and consoles are turned away by their type before any file information is asked for. The
  // handle stays the caller's to close.
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(handle, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return std::tuple{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<std::tuple<DWORD, DWORD, DWORD>> file_identity(const std::string& name) {
  // An access of 0 asks for metadata only, and sharing everything keeps the open from getting in
  // the way of other users of the file. A folder fails to open without FILE_FLAG_BACKUP_SEMANTICS,
  // so it has no identity.
  HANDLE handle = CreateFileW(wide_from_utf8(name).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  auto identity = file_identity(handle);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
  }
  return identity;
}

}  // namespace

bool names_same_regular_file(const std::string& name, const std::string& other) {
  const auto identity = file_identity(name);
  const auto other_identity =
      other == "-" ? file_identity(GetStdHandle(STD_INPUT_HANDLE)) : file_identity(other);
  // Two absent values compare equal, so without the first test two missing files would count as
  // the same file.
  return identity && identity == other_identity;
}

bool terminals_name_their_type() { return false; }

bool is_terminal(std::FILE* stream) {
  // A console, not merely a character device such as NUL.
  DWORD mode = 0;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  return GetConsoleMode(handle, &mode) != 0;
}

bool names_a_terminal(const std::string& name) {
  // Only the console's own names are opened: opening another name could
  // take a named pipe's connection.
  std::string upper = name;
  // Only ASCII letters are raised, which is enough for the names compared below: "con" matches
  // "CON".
  for (char& letter : upper) {
    letter = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  }
  if (upper != "CON" && upper != "CONOUT$" && upper != "\\\\.\\CON" && upper != "\\\\.\\CONOUT$") {
    return false;
  }
  // CONOUT$ reaches the console even when standard output is redirected. GetConsoleMode needs the
  // read access.
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD mode = 0;
  const bool known = GetConsoleMode(console, &mode) != 0;
  CloseHandle(console);
  return known;
}

std::optional<std::size_t> terminal_width(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (GetConsoleScreenBufferInfo(handle, &info) == 0) {
    return std::nullopt;
  }
  // The visible window, not the whole buffer, and both edges are inclusive: Left 0 and Right 119
  // make 120 columns.
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  return width > 0 ? std::optional<std::size_t>(width) : std::nullopt;
}

std::optional<std::size_t> controlling_terminal_width() {
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const bool known = GetConsoleScreenBufferInfo(console, &info) != 0;
  CloseHandle(console);
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  // `known` has to be tested too: after a failed query the zeroed window would give 0 - 0 + 1, a
  // width of 1.
  return known && width > 0 ? std::optional<std::size_t>(width) : std::nullopt;
}

#else

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  // Needs `argc` of at least 1, or the range would run backwards. With 3, the two arguments after
  // the program name are copied.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return arguments;
}

void prepare_standard_streams() {}

std::FILE* open_for_reading(const std::string& name) {
  // fopen opens a folder for reading; reading it then fails with EISDIR.
  return std::fopen(name.c_str(), "rb");
}

std::FILE* open_regular_file_for_reading(const std::string& name) {
  // Without waiting: opening a FIFO for reading would wait for a writer.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is variadic
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor == -1) {
    return nullptr;
  }
  struct stat status {};
  std::FILE* file = nullptr;
  // A regular file's reads never wait, so O_NONBLOCK may stay.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    file = ::fdopen(descriptor, "rb");
  }
  // Null here means either not a regular file or a failed fdopen, and in both cases the descriptor
  // is still ours to close. After a successful fdopen the stream owns it, and fclose closes it.
  if (file == nullptr) {
    ::close(descriptor);
  }
  return file;
}

bool names_same_regular_file(const std::string& name, const std::string& other) {
  struct stat named {};
  struct stat other_status {};
  const int found =
      other == "-" ? ::fstat(STDIN_FILENO, &other_status) : ::stat(other.c_str(), &other_status);
  // Both lookups must succeed before their fields mean anything. Inode numbers repeat between file
  // systems, so the device is compared as well.
  return ::stat(name.c_str(), &named) == 0 && found == 0 && S_ISREG(named.st_mode) &&
         S_ISREG(other_status.st_mode) && named.st_dev == other_status.st_dev &&
         named.st_ino == other_status.st_ino;
}

std::ptrdiff_t read_some(std::FILE* stream, char* bytes, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(::fileno(stream), bytes, size);
    // A signal that arrives before any data ends read with EINTR; that is not an error of the
    // stream, so the read is tried again.
    if (count >= 0 || errno != EINTR) {
      return count;
    }
  }
}

bool is_regular_file(std::FILE* stream) {
  struct stat status {};
  return ::fstat(::fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}

bool terminals_name_their_type() { return true; }

bool is_terminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

bool names_a_terminal(const std::string& name) {
  struct stat status {};
  // The type is looked up before opening, so a FIFO or a regular file is never opened.
  if (::stat(name.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) {
    return false;
  }
  // Without becoming its controlling terminal, and without waiting.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is variadic
  const int device = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (device == -1) {
    return false;
  }
  const bool terminal = ::isatty(device) != 0;
  ::close(device);
  return terminal;
}

std::optional<std::size_t> terminal_width(std::FILE* stream) {
  winsize size{};
  // A terminal that was never told its size reports 0 columns, which is treated as unknown.
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return size.ws_col;
}

std::optional<std::size_t> controlling_terminal_width() {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is variadic
  const int terminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal == -1) {
    return std::nullopt;  // no controlling terminal
  }
  winsize size{};
  // Kept in a variable so that the descriptor is closed whether or not a width was found.
  const bool known = ::ioctl(terminal, TIOCGWINSZ, &size) == 0 && size.ws_col != 0;
  ::close(terminal);
  return known ? std::optional<std::size_t>(size.ws_col) : std::nullopt;
}

#endif

std::optional<std::string> environment_variable(const std::string& name) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs here
  const char* value = std::getenv(name.c_str());
  // A variable set to nothing gives an empty string, not an absent value. The text is copied
  // because a later change to the environment may invalidate getenv's pointer.
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace app::dashboard::tools
