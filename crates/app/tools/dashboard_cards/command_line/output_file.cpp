#include "command_line/output_file.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>

#include "command_line/command_line.hpp"
#include "common/platform.hpp"
#include "common/shown_text.hpp"

#ifdef _WIN32
#include <windows.h>
// windows.h must come first.
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace app::dashboard::tools {

namespace {

// What the signal handler needs, set up before it is installed: the
// temporary file's name and the end of the line it writes.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): read by the signal handler
std::string handler_path;
std::string handler_message_end;
volatile std::sig_atomic_t handler_armed = 0;
// The width of the progress line on standard error, set from any thread.
std::atomic<std::size_t> progress_line_width{0};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)
static_assert(std::atomic<std::size_t>::is_always_lock_free, "read by the signal handler");

// Every signal that would end the program and that it may catch; SIGXFSZ
// is ignored instead while the file is written, so that passing the file
// size limit fails the write (EFBIG) and the run reports it.
#ifdef _WIN32
constexpr std::array kCleanedUpSignals{SIGINT, SIGTERM};
#else
constexpr std::array kCleanedUpSignals{SIGHUP,  SIGINT,  SIGPIPE, SIGTERM,
                                       SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};
#endif

std::string_view signal_name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
#ifndef _WIN32
    case SIGHUP:
      return "SIGHUP";
    case SIGPIPE:
      return "SIGPIPE";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGUSR1:
      return "SIGUSR1";
    case SIGUSR2:
      return "SIGUSR2";
    case SIGALRM:
      return "SIGALRM";
#endif
    default:
      return "a signal";
  }
}

// Six letters and digits from the system's random source, so that no one
// can foresee the temporary file's name and make it first.
std::string unforeseeable_suffix() {
  constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string suffix(6, ' ');
  for (char& letter : suffix) {
    letter = kLetters[pick(source)];
  }
  return suffix;
}

// Where the output goes for `path`, as the shell's ">" would see it.
struct Destination {
  enum class Kind : std::uint8_t { Replaced, Direct, Refused };
  Kind kind = Kind::Replaced;
  std::string file{};  // the file to replace: `path`, or the target of the link at `path`
};

#ifdef _WIN32

std::wstring wide(const std::string& text) {
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
  return out;
}

void remove_file(const std::string& path) { DeleteFileW(wide(path).c_str()); }

bool something_is_at(const std::string& path) {
  return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void write_error(std::string_view text) {
  static_cast<void>(_write(2, text.data(), static_cast<unsigned>(text.size())));
}

// A new file that may be deleted while open, so that the signal handler
// can remove it.
std::FILE* open_new(const std::string& temporary, const std::string& /*replaced*/) {
  HANDLE handle =
      CreateFileW(wide(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = GetLastError() == ERROR_FILE_EXISTS ? EEXIST : EACCES;
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  std::FILE* stream = descriptor == -1 ? nullptr : _fdopen(descriptor, "wb");
  if (stream == nullptr) {
    CloseHandle(handle);
  }
  return stream;
}

bool sync_file(std::FILE* stream) { return _commit(_fileno(stream)) == 0; }

bool replace(const std::string& from, const std::string& to) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return true;
  }
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

std::size_t folder_end(const std::string& path) { return path.find_last_of("/\\:"); }

// Every name is replaced whole here.
Destination destination(const std::string& path) {
  return {.kind = Destination::Kind::Replaced, .file = path};
}

std::FILE* open_direct(const std::string& path) { return _wfopen(wide(path).c_str(), L"wb"); }

// Windows has no signal mask; its console handler runs on a thread of its own.
class SignalsHeld {
 public:
  SignalsHeld() {}  // user-provided: the holder is a named object that does nothing here
};

#else

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

// A file, a folder or a link, even one that leads nowhere.
bool something_is_at(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

void write_error(std::string_view text) {
  static_cast<void>(::write(STDERR_FILENO, text.data(), text.size()));
}

// A new file with the permissions of the file it will replace, and its
// owner and group where this user may give them, or else those a new file
// gets.
std::FILE* open_new(const std::string& temporary, const std::string& replaced) {
  struct stat existing {};
  const bool replacing = ::stat(replaced.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  mode_t mode = 0;
  if (replacing) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);  // no other thread yet: reading it means setting it
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor == -1) {
    return nullptr;
  }
  if (replacing && ::fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
    // Not the owner's to give: the group alone may still be one of ours.
    static_cast<void>(::fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid));
  }
  // After the owner: a change of owner clears the set-user-ID bits.
  std::FILE* stream = ::fchmod(descriptor, mode) == 0 ? ::fdopen(descriptor, "wb") : nullptr;
  if (stream == nullptr) {
    const int saved = errno;
    ::close(descriptor);
    ::unlink(temporary.c_str());
    errno = saved;
  }
  return stream;
}

// A device, a FIFO or a pipe of the shell's (/dev/fd/N) is written into
// as it stands; a regular file, or none, is replaced whole, through the
// link when `path` is one. Refused, with errno set, when this user may not
// write the file, the link cannot be followed, or a folder is in the way.
Destination destination(const std::string& path) {
  struct stat followed {};
  if (::stat(path.c_str(), &followed) != 0) {
    const int reason = errno;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      // A link that cannot be followed: one leading nowhere, where that
      // may not be meant to exist; a loop; one through a file that is not
      // a folder. Replacing it would put a file where the link was.
      errno = reason;
      return {.kind = Destination::Kind::Refused};
    }
    return {.kind = Destination::Kind::Replaced, .file = path};
  }
  if (S_ISDIR(followed.st_mode)) {
    errno = EISDIR;
    return {.kind = Destination::Kind::Refused};
  }
  if (!S_ISREG(followed.st_mode)) {
    return {.kind = Destination::Kind::Direct, .file = path};
  }
  // The shell's ">" opens the file for writing and so refuses one this
  // user may not write; opening it without truncating asks the same.
  const int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (probe == -1) {
    return {.kind = Destination::Kind::Refused};
  }
  ::close(probe);
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // The link stays a link: its target is what gets replaced.
    std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr),
                                                       &std::free);
    if (!target) {
      return {.kind = Destination::Kind::Refused};
    }
    return {.kind = Destination::Kind::Replaced, .file = target.get()};
  }
  return {.kind = Destination::Kind::Replaced, .file = path};
}

// The device or pipe at `path`, opened for writing as it stands.
std::FILE* open_direct(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor == -1) {
    return nullptr;
  }
  std::FILE* stream = ::fdopen(descriptor, "wb");
  if (stream == nullptr) {
    const int saved = errno;
    ::close(descriptor);
    errno = saved;
  }
  return stream;
}

bool sync_file(std::FILE* stream) { return ::fsync(::fileno(stream)) == 0; }

bool replace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::size_t folder_end(const std::string& path) { return path.rfind('/'); }

// Holds back the signals that the handler serves while it lives, so that
// one arriving between creating the temporary file and arming the handler
// is served once the handler knows the file.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kCleanedUpSignals) {
      sigaddset(&held, signal);
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs here
    static_cast<void>(::sigprocmask(SIG_BLOCK, &held, &previous_));
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs here
    static_cast<void>(::sigprocmask(SIG_SETMASK, &previous_, nullptr));
  }

 private:
  sigset_t previous_{};
};

#endif

// Removes the temporary file, says so, and ends the program as `signal`
// would have. Only async-signal-safe calls.
extern "C" void on_signal(int signal) {
  if (handler_armed != 0) {
    handler_armed = 0;
    remove_file(handler_path);
    // Blanks over the progress line, so that the message starts a line.
    std::size_t blanks = progress_line_width.load();
    if (blanks != 0) {
      constexpr std::string_view kBlanks = "                                ";
      write_error("\r");
      for (; blanks > 0; blanks -= std::min(blanks, kBlanks.size())) {
        write_error(kBlanks.substr(0, std::min(blanks, kBlanks.size())));
      }
      write_error("\r");
    }
    write_error(kProgramName);
    write_error(": stopped by ");
    write_error(signal_name(signal));
    write_error(handler_message_end);
  }
  static_cast<void>(std::signal(signal, SIG_DFL));
  static_cast<void>(std::raise(signal));
}

#ifdef _WIN32

using Disposition = void (*)(int);

// Installs `handler` for `signal`; what it replaced.
Disposition install(int signal, Disposition handler) { return std::signal(signal, handler); }

bool ignored(Disposition disposition) { return disposition == SIG_IGN; }

#else

using Disposition = struct sigaction;

Disposition install(int signal, void (*handler)(int)) {
  Disposition action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int held : kCleanedUpSignals) {
    sigaddset(&action.sa_mask, held);  // one cleanup at a time
  }
  Disposition previous{};
  static_cast<void>(::sigaction(signal, &action, &previous));
  return previous;
}

bool ignored(const Disposition& disposition) {
  return (disposition.sa_flags & SA_SIGINFO) == 0 && disposition.sa_handler == SIG_IGN;
}

void restore(int signal, const Disposition& disposition) {
  static_cast<void>(::sigaction(signal, &disposition, nullptr));
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): one OutputFile at a time
Disposition file_size_disposition{};  // SIGXFSZ's, while the file is written

#endif

// What each cleaned-up signal did before the handler took it over.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): one OutputFile at a time
std::array<Disposition, kCleanedUpSignals.size()> previous_dispositions{};

// A signal that the caller ignored when it started the program (nohup, a
// shell's trap '' INT) stays ignored: it was meant not to stop the run.
// The signals are held meanwhile, so none arrives while a handler stands
// in for an ignored one.
void arm_handlers(const std::string& temporary, const std::string& path, bool existed) {
  handler_path = temporary;
  handler_message_end =
      "; " + shown_text(path) + (existed ? " is left as it was\n" : " is not written\n");
  handler_armed = 1;
  for (std::size_t i = 0; i < kCleanedUpSignals.size(); ++i) {
    previous_dispositions[i] = install(kCleanedUpSignals[i], on_signal);
    if (ignored(previous_dispositions[i])) {
      static_cast<void>(install(kCleanedUpSignals[i], SIG_IGN));
    }
  }
#ifndef _WIN32
  file_size_disposition = install(SIGXFSZ, SIG_IGN);
#endif
}

void disarm_handlers() {
  for (std::size_t i = 0; i < kCleanedUpSignals.size(); ++i) {
#ifdef _WIN32
    static_cast<void>(std::signal(kCleanedUpSignals[i], previous_dispositions[i]));
#else
    restore(kCleanedUpSignals[i], previous_dispositions[i]);
#endif
  }
#ifndef _WIN32
  restore(SIGXFSZ, file_size_disposition);
#endif
  handler_armed = 0;
}

// The file `path` cannot be replaced since no new file can be made in its
// folder `folder`, for the reason `error_number`.
ToolError folder_error(const std::string& path, const std::string& folder, int error_number,
                       bool existed) {
  ToolError error = output_error(path, error_number, existed);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): messages are made on the main thread
  const std::string reason = std::strerror(error_number);
  error.message = "cannot write " + shown_text(path) + ": its folder " + shown_text(folder) +
                  " takes no new file: " + reason + (existed ? "; it is left as it was" : "");
  return error;
}

}  // namespace

Failure refuse_output_onto_input(const std::string& output, const std::string& input) {
  if (!names_same_regular_file(output, input)) {
    return std::nullopt;
  }
  const std::string named = input == "-" ? "standard input" : "the input " + shown_text(input);
  return ToolError{.status = ExitStatus::BadInput,
                   .source = std::string(kProgramName),
                   .message = "--output " + shown_text(output) + " is " + named +
                              ": the cards would replace the snapshots; name another file"};
}

void note_progress_line(std::size_t width) { progress_line_width.store(width); }

Result<std::unique_ptr<OutputFile>> OutputFile::create(const std::string& path) {
  // Nothing was written: whatever the name stands for is as it was, and
  // where nothing was, nothing is.
  const bool existed = something_is_at(path);
  const auto refused = [&path, existed] {
    const int reason = errno;
    return output_error(path, reason, existed);
  };
  const Destination where = destination(path);
  if (where.kind == Destination::Kind::Refused) {
    return refused();
  }
  if (where.kind == Destination::Kind::Direct) {
    std::FILE* stream = open_direct(where.file);
    if (stream == nullptr) {
      return refused();
    }
    return std::unique_ptr<OutputFile>(new OutputFile(path, path, {}, stream, true, existed));
  }
  const std::string& file = where.file;
  const std::size_t end = folder_end(file);
  const std::string folder = end == std::string::npos ? "" : file.substr(0, end + 1);
  const std::string name = end == std::string::npos ? file : file.substr(end + 1);
  const SignalsHeld held;
  // A hidden name that says whose it is, with a suffix no one can foresee;
  // a name that someone else has taken is passed over for another.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = folder;
    temporary.append(".").append(name).append(".").append(unforeseeable_suffix());
    std::FILE* stream = open_new(temporary, file);
    if (stream != nullptr) {
      arm_handlers(temporary, path, existed);
      return std::unique_ptr<OutputFile>(
          new OutputFile(path, file, temporary, stream, false, existed));
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
      // The file may be writable: its folder is what refuses a new name.
      const std::string shown_folder = end == std::string::npos ? "." : file.substr(0, end);
      return folder_error(path, shown_folder.empty() ? "/" : shown_folder, errno, existed);
    }
    if (errno != EEXIST) {
      return refused();
    }
  }
  errno = EEXIST;
  return refused();
}

OutputFile::OutputFile(std::string name, std::string path, std::string temporary, std::FILE* stream,
                       bool direct, bool existed)
    : name_(std::move(name)),
      path_(std::move(path)),
      temporary_(std::move(temporary)),
      stream_(stream),
      direct_(direct),
      existed_(existed) {}

OutputFile::~OutputFile() { discard(); }

Failure OutputFile::commit() {
  // A file replaced whole is left as it was when anything fails (or absent, as it was).
  const auto failed = [this](int error) { return output_error(name_, error, kept_on_failure()); };
  if (stream_ == nullptr) {
    return failed(EBADF);
  }
  // A device or pipe has nothing to sync, and may refuse to.
  const bool flushed = std::fflush(stream_) == 0 && std::ferror(stream_) == 0 &&
                       (!replaces_whole() || sync_file(stream_));
  const int flush_error = errno;
  const bool closed = std::fclose(stream_) == 0;
  const int close_error = errno;
  stream_ = nullptr;
  if (!flushed || !closed) {
    discard();
    return failed(!flushed ? flush_error : close_error);
  }
  if (!replaces_whole()) {
    return std::nullopt;
  }
  // Held from the rename to the disarming, so a signal in between cannot
  // report the file as kept, or remove a name that is no longer ours.
  const SignalsHeld held;
  if (!replace(temporary_, path_)) {
    const int replace_error = errno;
    discard();
    return failed(replace_error);
  }
  temporary_.clear();
  disarm_handlers();
  return std::nullopt;
}

void OutputFile::discard() {
  if (stream_ != nullptr) {
    static_cast<void>(std::fclose(stream_));  // the bytes are not wanted
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    const SignalsHeld held;  // from the removal to the disarming, as in commit()
    remove_file(temporary_);
    temporary_.clear();
    disarm_handlers();
  }
}

}  // namespace app::dashboard::tools
