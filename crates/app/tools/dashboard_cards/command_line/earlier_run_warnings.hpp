// What a run with --since says on standard error about the earlier cards
// it compared with, after the cards: the ids that more than one earlier
// card has (the last card of each is the one compared, as a later line of
// an export would win), and an earlier file that holds fewer than half of
// this run's ids, which is seldom a whole earlier run of the same store.
// Warnings only: the run's exit status stays as it is.
//
// Pure functions of their arguments, safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "view/earlier_cards.hpp"

namespace app::dashboard::tools {

// How the earlier file met this run's cards.
struct EarlierRunFacts {
  std::string_view name{};             // the file as messages name it
  std::vector<RepeatedId> repeated{};  // ids more than one earlier card has
  std::size_t cards = 0;               // this run's cards
  std::size_t found = 0;               // of those, the ones with an earlier card
};

// The warning lines, without their newlines; none when all is well.
std::vector<std::string> earlier_run_warnings(const EarlierRunFacts& facts);

}  // namespace app::dashboard::tools
