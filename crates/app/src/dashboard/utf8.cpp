#include "dashboard/utf8.hpp"

namespace app::dashboard {

namespace {

constexpr bool is_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

template <typename Unit>
std::string utf16_to_utf8(std::basic_string_view<Unit> units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto unit = static_cast<char32_t>(units[i]);
    if (!is_surrogate(unit)) {
      append_utf8(out, unit);
      continue;
    }
    const bool high = unit <= 0xDBFF;
    if (high && i + 1 < units.size()) {
      const auto next = static_cast<char32_t>(units[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    append_utf8(out, kReplacementCharacter);
  }
  return out;
}

}  // namespace

DecodedScalar decode_first_scalar(std::string_view text) {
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

void append_utf8(std::string& out, char32_t scalar) {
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

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const DecodedScalar decoded = decode_first_scalar(text);
    if (!decoded.valid) {
      return false;
    }
    text.remove_prefix(decoded.length);
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const DecodedScalar decoded = decode_first_scalar(bytes);
    if (decoded.valid) {
      out.append(bytes.substr(0, decoded.length));
    } else {
      append_utf8(out, kReplacementCharacter);
    }
    bytes.remove_prefix(decoded.length);
  }
  return out;
}

std::string utf8_from_utf16_lossy(std::u16string_view units) { return utf16_to_utf8(units); }

#ifdef _WIN32
std::string utf8_from_utf16_lossy(std::wstring_view units) { return utf16_to_utf8(units); }
#endif

}  // namespace app::dashboard
