#include "input/input_bytes.hpp"

#include <sys/stat.h>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/platform.hpp"
#include "input/snapshot_reader.hpp"

namespace app::dashboard::tools {

namespace {

ToolError cannot_read(int error) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any other thread starts
  return ToolError{.message = std::string("cannot read: ") + std::strerror(error)};
}

// What a regular file holds, read in one step; 0 when unknown (a pipe).
std::size_t expected_size(std::FILE* stream) {
  struct stat status {};
  if (::fstat(::fileno(stream), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
    return 0;
  }
  return static_cast<std::size_t>(status.st_size);
}

// Asks the kernel to back a large buffer with huge pages where it offers
// them on request. The input is read once and walked twice: in 4 KiB pages,
// a 55 MB file costs 14,000 page faults and as many TLB misses, about a
// third of the tool's time. A hint only: nothing read depends on it.
void prefer_huge_pages([[maybe_unused]] const char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kWorthIt = std::size_t{4} << 20;
  if (size < kWorthIt) {
    return;
  }
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);  // NOLINT: an address to round
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + size) / page * page;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the pages of our own buffer
  static_cast<void>(::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE));
#endif
}

}  // namespace

std::variant<InputBytes, ToolError> InputBytes::read_all(std::FILE* stream) {
  constexpr std::size_t kFirstCapacity = 1 << 16;
  InputBytes input;
  // One byte more than a regular file's size, so its end is seen at once,
  // and the room the JSON reader may read past the end.
  std::size_t capacity = expected_size(stream) + 1 + kReadPadding;
  capacity = capacity > 1 + kReadPadding ? capacity : kFirstCapacity;
  input.data_.reset(static_cast<char*>(std::malloc(capacity)));  // NOLINT: grown by realloc
  if (!input.data_) {
    throw std::bad_alloc();
  }
  prefer_huge_pages(input.data_.get(), capacity);
  bool head_checked = false;
  for (;;) {
    if (capacity - input.size_ <= kReadPadding) {
      capacity *= 2;
      char* grown = static_cast<char*>(std::realloc(input.data_.get(), capacity));  // NOLINT
      if (grown == nullptr) {
        throw std::bad_alloc();
      }
      static_cast<void>(input.data_.release());
      // No huge pages here: advising part of the block splits its mapping,
      // and realloc can then no longer move it without a copy.
      input.data_.reset(grown);
    }
    std::size_t room = capacity - kReadPadding - input.size_;
    if (!head_checked) {
      room = std::min(room, kHeadSize - input.size_);
    }
    const std::size_t count = std::fread(input.data_.get() + input.size_, 1, room, stream);
    input.size_ += count;
    if (std::ferror(stream) != 0) {
      return cannot_read(errno);
    }
    if (!head_checked && (input.size_ >= kHeadSize || count == 0)) {
      // Binary input is refused by its first bytes, not after all of them.
      head_checked = true;
      if (auto refused = refuse_start(input.view())) {
        return *std::move(refused);
      }
    }
    if (count == 0) {
      break;
    }
  }
  std::memset(input.data_.get() + input.size_, ' ', kReadPadding);
  return input;
}

std::variant<InputBytes, ToolError> read_input(const std::string& name) {
  if (name == "-") {
    return InputBytes::read_all(stdin);
  }
  std::FILE* file = open_for_reading(name);
  if (file == nullptr) {
    return cannot_read(errno);
  }
  auto input = InputBytes::read_all(file);
  static_cast<void>(std::fclose(file));  // read only: nothing to lose on close
  return input;
}

}  // namespace app::dashboard::tools
