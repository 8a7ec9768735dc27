/*
 * Checks and repairs UTF-8 and turns UTF-16 into UTF-8, each in one forward pass. The UTF-8
 * functions step through the text by the length decode_first_scalar reports. The UTF-16 conversion
 * joins surrogate pairs itself and encodes through append_utf8.
 */
#include "dashboard/internal/utf8.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {
namespace internal {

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
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    // Only this unit is consumed, so a valid character after a lone surrogate is still converted.
    append_utf8(out, kReplacementCharacter);
  }
  return out;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const DecodedScalar decoded = decode_first_scalar(text);
    if (!decoded.valid) {
      return false;
    }
    // The length is 0 only for empty input, so the loop always advances.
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
      // Valid bytes are copied as they stand, without re-encoding.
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

}  // namespace internal
}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
