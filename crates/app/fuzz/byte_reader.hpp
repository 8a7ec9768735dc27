// Turns a fuzzer's bytes into values, one field at a time. Reading past the
// end yields zeros and empty texts, so every input, however short, decodes
// to something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace app::dashboard::fuzzing {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t take_byte() { return position_ < size_ ? data_[position_++] : 0; }

  bool take_bool() { return (take_byte() & 1U) != 0; }

  std::int64_t take_int64() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      bits = (bits << 8U) | take_byte();
    }
    std::int64_t value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A length byte, then up to that many bytes.
  std::string take_text() {
    const std::size_t wanted = take_byte();
    const std::size_t length = std::min(wanted, size_ - position_);
    std::string text(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return text;
  }

  std::optional<std::string> take_opt_text() {
    if (!take_bool()) {
      return std::nullopt;
    }
    return take_text();
  }

  std::vector<std::string> take_list() {
    std::vector<std::string> list(take_byte() % 4U);
    for (std::string& text : list) {
      text = take_text();
    }
    return list;
  }

  // Everything not read yet.
  std::string take_rest() {
    std::string rest(reinterpret_cast<const char*>(data_ + position_), size_ - position_);
    position_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace app::dashboard::fuzzing
