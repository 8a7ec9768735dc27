#include "input/input_bytes.hpp"

#include <sys/stat.h>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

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

#if defined(__linux__)

// Mapped pages, so that a growing buffer moves without a copy, all of them
// in huge pages where the kernel offers them on request. The input is read
// once and walked twice: in 4 KiB pages, a 274 MB pipe costs 70,000 page
// faults and as many TLB misses. Advising the whole mapping, every time it
// grows, keeps it one mapping that mremap can move. A hint only: nothing
// read depends on it.
char* advised(void* pages, std::size_t capacity) {
  if (pages == MAP_FAILED) {
    throw std::bad_alloc();
  }
#if defined(MADV_HUGEPAGE)
  static_cast<void>(::madvise(pages, capacity, MADV_HUGEPAGE));
#endif
  return static_cast<char*>(pages);
}

char* allocate(std::size_t capacity) {
  return advised(
      ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0),
      capacity);
}

char* grow(char* bytes, std::size_t old_capacity, std::size_t capacity) {
  return advised(::mremap(bytes, old_capacity, capacity, MREMAP_MAYMOVE), capacity);
}

#else

char* allocate(std::size_t capacity) {
  auto* bytes = static_cast<char*>(std::malloc(capacity));  // NOLINT: grown by realloc
  if (bytes == nullptr) {
    throw std::bad_alloc();
  }
  return bytes;
}

char* grow(char* bytes, std::size_t /*old_capacity*/, std::size_t capacity) {
  auto* grown = static_cast<char*>(std::realloc(bytes, capacity));  // NOLINT: malloc'd memory
  if (grown == nullptr) {
    throw std::bad_alloc();
  }
  return grown;
}

#endif

}  // namespace

Result<InputBytes> InputBytes::read_all(std::FILE* stream, RecordNoun noun, std::string_view head) {
  constexpr std::size_t kFirstCapacity = 1 << 16;
  InputBytes input;
  // One byte more than a regular file's size, so its end is seen at once,
  // and the room the JSON reader may read past the end.
  std::size_t capacity = expected_size(stream) + head.size() + 1 + kReadPadding;
  capacity = capacity > 1 + kReadPadding ? capacity : kFirstCapacity;
  input.data_ = {allocate(capacity), InputBufferRelease{capacity}};
  if (!head.empty()) {
    std::memcpy(input.data_.get(), head.data(), head.size());  // an empty view may hold null
  }
  input.size_ = head.size();
  bool head_checked = input.size_ >= kHeadSize;
  if (head_checked) {
    if (auto refused = refuse_start(input.text().view(), noun)) {
      return *std::move(refused);
    }
  }
  for (;;) {
    if (capacity - input.size_ <= kReadPadding) {
      char* grown = grow(input.data_.get(), capacity, capacity * 2);
      capacity *= 2;
      static_cast<void>(input.data_.release());
      input.data_ = {grown, InputBufferRelease{capacity}};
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
      if (auto refused = refuse_start(input.text().view(), noun)) {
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

void InputBufferRelease::operator()(char* bytes) const {
#if defined(__linux__)
  static_cast<void>(::munmap(bytes, capacity));
#else
  std::free(bytes);  // NOLINT: realloc'd memory
#endif
}

Result<InputBytes> read_input(const std::string& name, RecordNoun noun) {
  if (name == "-") {
    return InputBytes::read_all(stdin, noun);
  }
  std::FILE* file = open_for_reading(name);
  if (file == nullptr) {
    return cannot_read(errno);
  }
  auto input = InputBytes::read_all(file, noun);
  static_cast<void>(std::fclose(file));  // read only: nothing to lose on close
  return input;
}

}  // namespace app::dashboard::tools
