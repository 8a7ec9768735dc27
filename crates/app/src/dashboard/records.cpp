/*
 * Turns CardReadiness into text and back, prints it to a stream, and reports the library's build
 * version. Both readiness_from_string and operator<< take the names from to_string, so a name is
 * spelled in one place.
 */
#include "dashboard/records.hpp"

#include <optional>
#include <ostream>
#include <string>

#include "dashboard/version.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

std::string_view to_string(CardReadiness readiness) noexcept {
  switch (readiness) {
    case CardReadiness::Ready:
      return "Ready";
    case CardReadiness::MissingImage:
      return "MissingImage";
    case CardReadiness::MissingNote:
      return "MissingNote";
    case CardReadiness::MissingPartialData:
      return "MissingPartialData";
  }
  // Reached by a value that is no enumerator, such as a cast number; operator<< takes the empty
  // name as its sign to print the number.
  return {};
}

std::optional<CardReadiness> readiness_from_string(std::string_view text) noexcept {
  for (const CardReadiness readiness : ALL_CARD_READINESS) {
    if (text == to_string(readiness)) {
      return readiness;
    }
  }
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, CardReadiness readiness) {
  const std::string_view name = to_string(readiness);
  if (name.empty()) {
    return out << "CardReadiness(" << static_cast<unsigned>(readiness) << ')';
  }
  return out << name;
}

std::string_view library_version() noexcept { return ZEPHRIN_DASHBOARD_BUILD_VERSION; }

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
