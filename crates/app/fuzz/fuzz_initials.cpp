// initials_for on raw bytes: always one to three characters of valid UTF-8,
// "?" exactly for the empty name (or one that starts with "?"), and only the
// name's first character matters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dashboard/external.hpp"
#include "dashboard/internal/utf8.hpp"
#include "fuzz_check.hpp"

using app::dashboard::initials_for;
using app::dashboard::internal::decode_first_scalar;
using app::dashboard::internal::is_valid_utf8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string initial = initials_for(name);

  FUZZ_CHECK(is_valid_utf8(initial));
  std::size_t characters = 0;
  for (std::string_view rest = initial; !rest.empty(); ++characters) {
    rest.remove_prefix(decode_first_scalar(rest).length);
  }
  FUZZ_CHECK(characters >= 1 && characters <= 3);
  FUZZ_CHECK((initial == "?") == (name.empty() || name.front() == '?'));
  if (!name.empty()) {
    const std::size_t first_length = decode_first_scalar(name).length;
    FUZZ_CHECK(initials_for(name.substr(0, first_length)) == initial);
  }
  return 0;
}
