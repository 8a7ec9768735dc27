/*
 * Words the warning about repeated ids: the message counts them all and leaves the listing to
 * named_ids, which the earlier run's warnings share.
 */
#include "command_line/duplicate_ids.hpp"

#include "command_line/command_line.hpp"
#include "common/shown_text.hpp"

namespace app::dashboard::tools {

std::string named_ids(const std::vector<RepeatedId>& found) {
  constexpr std::size_t kNamed = 10;
  std::string names;
  for (std::size_t i = 0; i < found.size() && i < kNamed; ++i) {
    names += (i == 0 ? "" : ", ") + quoted_excerpt(found[i].id) + " (" +
             std::to_string(found[i].count) + ")";
  }
  // With 12 ids, ten are named and " and 2 more" follows; exactly ten add nothing, and the
  // unsigned subtraction cannot wrap.
  if (found.size() > kNamed) {
    names += " and " + std::to_string(found.size() - kNamed) + " more";
  }
  return names;
}

std::string duplicate_ids_warning(const std::vector<RepeatedId>& found) {
  return std::string(kProgramName) + ": " + std::to_string(found.size()) +
         (found.size() == 1 ? " id is" : " ids are") +
         " given by more than one snapshot, and each snapshot gives a card: " + named_ids(found);
}

}  // namespace app::dashboard::tools
