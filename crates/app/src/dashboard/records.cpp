#include "dashboard/records.hpp"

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
  return {};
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
