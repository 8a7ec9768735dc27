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

#include "dashboard/export.hpp"  // the ABI namespace

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {
namespace internal {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

struct DecodedScalar {
  char32_t scalar;     // the decoded value, U+FFFD when `valid` is false
  std::size_t length;  // bytes consumed; 0 only for empty input
  bool valid;          // the bytes were a well-formed UTF-8 sequence
};

// Decodes the first character of `text`. An invalid or truncated sequence
// yields U+FFFD and consumes its maximal subpart, e.g. "\xE2\x82" (a
// truncated euro sign) consumes two bytes and "\xFF" one. Empty `text` gives
// {U+FFFD, 0, false}. Inline, like the encoder below: the initial of a name
// is decoded and encoded once per card.
inline DecodedScalar decode_first_scalar(std::string_view text) {
  if (text.empty()) {
    return {kReplacementCharacter, 0, false};
  }
  const auto byte_at = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte_at(0);
  if (lead < 0x80) {
    return {lead, 1, true};
  }

  // The lead byte fixes how many continuation bytes follow and, for a few
  // leads, a narrower range for the first of them: that range is what rules
  // out overlong forms, surrogates and values above U+10FFFF.
  std::size_t continuations = 0;
  char32_t value = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
    value = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    value = lead & 0x0FU;
    low = lead == 0xE0 ? 0xA0 : low;
    high = lead == 0xED ? 0x9F : high;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    value = lead & 0x07U;
    low = lead == 0xF0 ? 0x90 : low;
    high = lead == 0xF4 ? 0x8F : high;
  } else {
    return {kReplacementCharacter, 1, false};
  }

  for (std::size_t i = 1; i <= continuations; ++i) {
    if (i >= text.size() || byte_at(i) < low || byte_at(i) > high) {
      return {kReplacementCharacter, i, false};
    }
    value = (value << 6U) | (byte_at(i) & 0x3FU);
    low = 0x80;
    high = 0xBF;
  }
  return {value, continuations + 1, true};
}

// Appends the UTF-8 form of `scalar`, which must be a Unicode scalar value.
inline void append_utf8(std::string& out, char32_t scalar) {
  const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (scalar < 0x80) {
    put(scalar);
  } else if (scalar < 0x800) {
    put(0xC0U | (scalar >> 6U));
    put(0x80U | (scalar & 0x3FU));
  } else if (scalar < 0x10000) {
    put(0xE0U | (scalar >> 12U));
    put(0x80U | ((scalar >> 6U) & 0x3FU));
    put(0x80U | (scalar & 0x3FU));
  } else {
    put(0xF0U | (scalar >> 18U));
    put(0x80U | ((scalar >> 12U) & 0x3FU));
    put(0x80U | ((scalar >> 6U) & 0x3FU));
    put(0x80U | (scalar & 0x3FU));
  }
}

// True when `text` is entirely well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// `bytes` as valid UTF-8, invalid subsequences replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// UTF-16 to UTF-8, each unpaired surrogate replaced by U+FFFD.
std::string utf8_from_utf16_lossy(std::u16string_view units);
#ifdef _WIN32
std::string utf8_from_utf16_lossy(std::wstring_view units);
#endif

}  // namespace internal
}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
