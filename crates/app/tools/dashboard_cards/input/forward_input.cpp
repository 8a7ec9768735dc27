#include "input/forward_input.hpp"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#endif

#include <utility>

#include "common/shown_text.hpp"
#include "input/snapshot_reader.hpp"

namespace app::dashboard::tools {

namespace {

// Memory is given back once the reader has passed this much more.
constexpr std::size_t kReleaseStep = std::size_t{16} << 20;

#if defined(__linux__)

// A mapped file that shrinks under the reader makes its pages past the new
// end fault (SIGBUS). While a file is mapped, that ends the run with one
// line naming it and the status of bad input: nothing is written yet, as
// the earlier cards are read before any output is opened.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): read by the signal handler
std::string shrunk_message;
struct sigaction bus_disposition {};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void on_bus_error(int /*signal*/) {
  static_cast<void>(::write(STDERR_FILENO, shrunk_message.data(), shrunk_message.size()));
  ::_exit(static_cast<int>(ExitStatus::BadInput));
}

void catch_shrinking(const std::string& name) {
  shrunk_message = shown_text(name) + ": the file changed while it was read (it is shorter now)\n";
  struct sigaction action {};
  action.sa_handler = on_bus_error;
  sigemptyset(&action.sa_mask);
  static_cast<void>(::sigaction(SIGBUS, &action, &bus_disposition));
}

void stop_catching_shrinking() {
  static_cast<void>(::sigaction(SIGBUS, &bus_disposition, nullptr));
}

// The regular file `name` mapped read-only, followed by zeroed pages for
// the reader's padding; null when it cannot be (not a regular file, empty,
// or anything failing), and the file is then read as any other input.
char* map_file(const std::string& name, std::size_t& file_size, std::size_t& mapped_size) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is variadic
  const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    return nullptr;
  }
  struct stat status {};
  char* mapped = nullptr;
  if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    file_size = static_cast<std::size_t>(status.st_size);
    mapped_size = (file_size + kReadPadding + page - 1) / page * page;
    // Zeroed pages for the whole, then the file over their start: the
    // padding is readable however the file's size falls on a page.
    void* pages =
        ::mmap(nullptr, mapped_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages != MAP_FAILED) {
      if (::mmap(pages, file_size, PROT_READ, MAP_PRIVATE | MAP_FIXED, file, 0) != MAP_FAILED) {
        mapped = static_cast<char*>(pages);
        static_cast<void>(::madvise(pages, file_size, MADV_SEQUENTIAL));
      } else {
        static_cast<void>(::munmap(pages, mapped_size));
      }
    }
  }
  static_cast<void>(::close(file));  // the mapping keeps the file
  return mapped;
}

#endif

}  // namespace

Result<ForwardInput> ForwardInput::open(const std::string& name, RecordNoun noun,
                                        [[maybe_unused]] bool in_memory) {
  ForwardInput input;
#if defined(__linux__)
  if (name != "-" && !in_memory) {
    input.mapped_ = map_file(name, input.size_, input.mapped_size_);
    if (input.mapped_ != nullptr) {
      catch_shrinking(name);
      if (auto refused = refuse_start(input.text().view().substr(0, InputBytes::kHeadSize), noun)) {
        return *std::move(refused);
      }
      return input;
    }
  }
#endif
  auto whole = read_input(name, noun);
  if (auto* error = std::get_if<ToolError>(&whole)) {
    return std::move(*error);
  }
  input.whole_ = std::move(std::get<InputBytes>(whole));
  return input;
}

ForwardInput::ForwardInput(ForwardInput&& other) noexcept
    : whole_(std::move(other.whole_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mapped_size_(other.mapped_size_),
      size_(other.size_),
      released_(other.released_) {}

ForwardInput::~ForwardInput() {
#if defined(__linux__)
  if (mapped_ != nullptr) {
    static_cast<void>(::munmap(mapped_, mapped_size_));
    stop_catching_shrinking();
  }
#endif
}

PaddedText ForwardInput::text() const {
  // The mapping's last page holds the padding: the file ends kReadPadding
  // bytes or more before it (see the mapping's size).
  return whole_ ? whole_->text() : PaddedText::assume_padded(std::string_view(mapped_, size_));
}

void ForwardInput::release_before(std::size_t offset) {
#if defined(__linux__)
  if (mapped_ == nullptr || offset < released_ + kReleaseStep || offset > size_) {
    return;
  }
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t end = offset / page * page;
  // A hint: the pages are read from the file again if touched.
  static_cast<void>(::madvise(mapped_ + released_, end - released_, MADV_DONTNEED));
  released_ = end;
#else
  static_cast<void>(offset);
#endif
}

}  // namespace app::dashboard::tools
