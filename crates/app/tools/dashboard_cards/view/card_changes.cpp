/*
 * Matches a card's set of changes against one kind name; "changed" accepts a set holding any
 * change.
 */
#include "view/card_changes.hpp"

namespace app::dashboard::tools {

bool is_of_change_kind(CardChanges changes, std::string_view kind) {
  if (kind == kChangedKind) {
    return changes.any();
  }
  const auto change = card_change_from_string(kind);
  return change && changes.has(*change);
}

}  // namespace app::dashboard::tools
