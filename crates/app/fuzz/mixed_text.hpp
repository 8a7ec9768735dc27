// Texts built from a fuzzer's bytes out of the pieces that make text hard to
// lay out in columns: ASCII words and runs of blanks, conjuncts of the
// Indic scripts (a consonant, then virama and consonant again and again,
// all one grapheme cluster however long), emoji joined by ZWJ, flags and
// lone regional indicators, letters under combining marks, wide CJK and
// Hangul, control characters, bidi marks and overrides, bytes that are not
// UTF-8, and raw bytes as the input has them.
//
// A text never passes kMaxMixedText bytes, so that any input, however the
// fuzzer grows it, is laid out quickly. Reading past the input's end gives
// an empty text, as ByteReader does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_reader.hpp"
#include "dashboard/internal/utf8.hpp"

namespace app::dashboard::fuzzing {

// The most bytes a mixed text holds.
inline constexpr std::size_t kMaxMixedText = 2048;

namespace mixed_text_pieces {

// For each script whose conjuncts are single clusters: a consonant, the
// virama that links it, and the consonant linked ("\u0915\u094d\u0937").
struct ConjunctScript {
  char32_t first;
  char32_t virama;
  char32_t linked;
};
inline constexpr std::array<ConjunctScript, 6> kConjunctScripts = {{
    {0x0915, 0x094D, 0x0937},  // Devanagari
    {0x0995, 0x09CD, 0x09B7},  // Bengali
    {0x0A95, 0x0ACD, 0x0AB7},  // Gujarati
    {0x0B15, 0x0B4D, 0x0B37},  // Oriya
    {0x0C15, 0x0C4D, 0x0C37},  // Telugu
    {0x0D15, 0x0D4D, 0x0D37},  // Malayalam
}};
inline constexpr std::array<char32_t, 6> kEmoji = {0x1F468, 0x1F469, 0x1F467,
                                                   0x1F3F3, 0x2764,  0x1F308};
inline constexpr std::array<char32_t, 5> kCombiningMarks = {0x0301, 0x0308, 0x0323, 0x20DD, 0x0E49};
inline constexpr std::array<char32_t, 13> kBidiMarks = {0x202A, 0x202B, 0x202C, 0x202D, 0x202E,
                                                        0x2066, 0x2067, 0x2068, 0x2069, 0x200E,
                                                        0x200F, 0x061C, 0x2028};
inline constexpr std::array<char32_t, 5> kWide = {0x4E00, 0xAC00, 0xFF21, 0x3042, 0x1F600};
inline constexpr std::array<const char*, 6> kNotUtf8 = {
    "\xff", "\xc3", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80\x80"};

template <std::size_t N>
char32_t pick(const std::array<char32_t, N>& table, std::uint8_t byte) {
  return table[byte % N];
}

// A conjunct of 1 + `links` consonants, one cluster as wide as their
// number: "\u0915" then "\u094d\u0937" `links` times.
inline void append_conjunct(std::string& out, std::uint8_t script, std::uint8_t links) {
  const ConjunctScript& letters = kConjunctScripts[script % kConjunctScripts.size()];
  internal::append_utf8(out, letters.first);
  for (std::uint8_t i = 0; i < links; ++i) {
    internal::append_utf8(out, letters.virama);
    internal::append_utf8(out, letters.linked);
  }
}

// Emoji joined by ZWJ, some asking for emoji presentation.
inline void append_emoji_sequence(std::string& out, ByteReader& in) {
  const std::uint8_t count = 1U + in.take_byte() % 4U;
  for (std::uint8_t i = 0; i < count; ++i) {
    const std::uint8_t byte = in.take_byte();
    if (i != 0) {
      internal::append_utf8(out, 0x200D);
    }
    internal::append_utf8(out, pick(kEmoji, byte));
    if ((byte & 0x80U) != 0) {
      internal::append_utf8(out, 0xFE0F);
    }
  }
}

}  // namespace mixed_text_pieces

// Appends one piece, chosen and shaped by the next bytes of `in`.
inline void append_mixed_piece(std::string& out, ByteReader& in) {
  using namespace mixed_text_pieces;
  const std::uint8_t kind = in.take_byte();
  const std::uint8_t shape = in.take_byte();
  switch (kind % 12U) {
    case 0:
    case 1:  // an ASCII word, the commonest piece
      for (std::uint8_t i = 0; i <= shape % 12U; ++i) {
        out += static_cast<char>('!' + (in.take_byte() % 94U));
      }
      break;
    case 2:
      out.append(1U + shape % 3U, ' ');
      break;
    case 3:
      append_conjunct(out, shape, in.take_byte());
      break;
    case 4:
      append_emoji_sequence(out, in);
      break;
    case 5:  // a flag, or a regional indicator alone
      internal::append_utf8(out, 0x1F1E6 + shape % 26U);
      if ((shape & 0x80U) == 0) {
        internal::append_utf8(out, 0x1F1E6 + in.take_byte() % 26U);
      }
      break;
    case 6:  // a letter with marks, or marks with no letter
      if ((shape & 0x80U) == 0) {
        out += 'a';
      }
      for (std::uint8_t i = 0; i <= shape % 6U; ++i) {
        internal::append_utf8(out, pick(kCombiningMarks, in.take_byte()));
      }
      break;
    case 7:  // C0, DEL or C1
      if (shape % 3U == 0) {
        internal::append_utf8(out, 0x80U + shape % 32U);
      } else {
        out += static_cast<char>(shape % 2U == 0 ? 0x7F : shape % 32U);
      }
      break;
    case 8:
      internal::append_utf8(out, pick(kBidiMarks, shape));
      break;
    case 9:
      out += kNotUtf8[shape % kNotUtf8.size()];
      break;
    case 10:
      internal::append_utf8(out, pick(kWide, shape) + in.take_byte() % 8U);
      break;
    default:
      out += in.take_text();
  }
}

// A text of up to 32 pieces, cut to kMaxMixedText bytes.
inline std::string take_mixed_text(ByteReader& in) {
  std::string text;
  for (std::uint8_t pieces = in.take_byte() % 33U; pieces > 0; --pieces) {
    append_mixed_piece(text, in);
    if (text.size() >= kMaxMixedText) {
      text.resize(kMaxMixedText);
      break;
    }
  }
  return text;
}

}  // namespace app::dashboard::fuzzing
