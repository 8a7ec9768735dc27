// Checks the upper-case table against ICU's full upper-casing in the root
// locale, for every Unicode scalar value.

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <array>
#include <string>

#include "dashboard/external.hpp"
#include "dashboard/internal/upper_case.hpp"
#include "dashboard/internal/utf8.hpp"

namespace app::dashboard {
namespace {

// ICU's full upper-case form of one scalar value, as UTF-8.
std::string icu_upper(char32_t scalar) {
  // One scalar takes at most two UTF-16 units. The macro below checks no bounds and moves
  // source_length on by one or two.
  std::array<UChar, 2> source{};
  int32_t source_length = 0;
  U16_APPEND_UNSAFE(source.data(), source_length, scalar);  // NOLINT: ICU's own macro

  // Full upper-casing can lengthen the text, as U+00DF becomes "SS". A result too long for this
  // buffer would set a failure status, so it is reported rather than cut short.
  std::array<UChar, 16> upper{};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t upper_length = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()),
                                            source.data(), source_length, "", &status);
  if (U_FAILURE(status) != 0) {
    // ADD_FAILURE is used because ASSERT macros cannot stand in a function that returns a value.
    ADD_FAILURE() << "u_strToUpper failed for U+" << std::hex << static_cast<unsigned>(scalar);
    return {};
  }
  return internal::utf8_from_utf16_lossy(std::u16string_view(
      reinterpret_cast<const char16_t*>(upper.data()), static_cast<std::size_t>(upper_length)));
}

TEST(upper_case, uses_the_unicode_version_of_icu) {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  std::array<char, U_MAX_VERSION_STRING_LENGTH> text{};
  u_versionToString(version, text.data());
  // ICU leaves trailing zero fields out of the version text, so ".0" is added to match the table's
  // three fields.
  EXPECT_EQ(std::string(internal::upper_case_unicode_version()), std::string(text.data()) + ".0");
}

TEST(upper_case, agrees_with_icu_for_every_scalar_value) {
  int mismatches = 0;
  for (char32_t scalar = 0; scalar <= 0x10FFFF; ++scalar) {
    // Surrogates are not scalar values and have no UTF-8 form.
    if (scalar >= 0xD800 && scalar <= 0xDFFF) {
      continue;
    }
    std::string name;
    internal::append_utf8(name, scalar);
    // The tail must not show in the result: only the first scalar's upper-case form is expected.
    name += "rest";
    const std::string expected = icu_upper(scalar);
    const std::string actual = initials_for(name);
    // The count rises only on a mismatch; the first 20 are printed, and the rest still count
    // towards the check after the loop.
    if (actual != expected && ++mismatches <= 20) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(scalar) << ": got \"" << actual
                    << "\", ICU gives \"" << expected << '"';
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace app::dashboard
