// UTF-8 decoding and encoding for the dashboard's texts.
//
// Texts are meant to hold UTF-8 but may hold any bytes. These functions
// never fail: where bytes are not valid UTF-8 they behave as a lossy decoder
// does and put U+FFFD REPLACEMENT CHARACTER in place of each maximal invalid
// subsequence. All functions are pure and safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app::dashboard {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

struct DecodedScalar {
  char32_t scalar;     // the decoded value, U+FFFD when `valid` is false
  std::size_t length;  // bytes consumed; 0 only for empty input
  bool valid;          // the bytes were a well-formed UTF-8 sequence
};

// Decodes the first character of `text`. An invalid or truncated sequence
// yields U+FFFD and consumes its maximal subpart, e.g. "\xE2\x82" (a
// truncated euro sign) consumes two bytes and "\xFF" one. Empty `text` gives
// {U+FFFD, 0, false}.
DecodedScalar decode_first_scalar(std::string_view text);

// Appends the UTF-8 form of `scalar`, which must be a Unicode scalar value.
void append_utf8(std::string& out, char32_t scalar);

// True when `text` is entirely well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// `bytes` as valid UTF-8, invalid subsequences replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// UTF-16 to UTF-8, each unpaired surrogate replaced by U+FFFD.
std::string utf8_from_utf16_lossy(std::u16string_view units);
#ifdef _WIN32
std::string utf8_from_utf16_lossy(std::wstring_view units);
#endif

}  // namespace app::dashboard
