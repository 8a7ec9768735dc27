/*
 * Turns the facts of a comparison into at most two lines, repeated ids before a poor match; each
 * is tested on its own, so both can appear.
 */
#include "command_line/earlier_run_warnings.hpp"

#include "command_line/duplicate_ids.hpp"
#include "common/shown_text.hpp"

namespace app::dashboard::tools {

std::vector<std::string> earlier_run_warnings(const EarlierRunFacts& facts) {
  std::vector<std::string> lines;
  const std::string name = shown_text(facts.name);
  if (!facts.repeated.empty()) {
    const std::vector<RepeatedId>& found = facts.repeated;
    lines.push_back(name + ": " + std::to_string(found.size()) +
                    (found.size() == 1 ? " id is" : " ids are") +
                    " given by more than one card, and the last card of each is the one "
                    "compared: " +
                    named_ids(found));
  }
  // Doubling avoids the rounding of cards / 2: 2 found of 5 gives 4 < 5 and warns, while 2 of 4
  // does not; a run without cards gives 0 < 0 and adds no line.
  if (facts.found * 2 < facts.cards) {
    lines.push_back(name + ": only " + std::to_string(facts.found) + " of this run's " +
                    std::to_string(facts.cards) +
                    " cards have an earlier card there; is it a whole earlier run, not one "
                    "filtered with --only, another store's or another day's?");
  }
  return lines;
}

}  // namespace app::dashboard::tools
