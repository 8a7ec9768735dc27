// The earlier run that --since compares with: its cards, read before the
// input and kept compactly, and, when the gone cards are written as it
// wrote them, its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/tool_error.hpp"
#include "input/forward_input.hpp"
#include "view/earlier_cards.hpp"
#include "writers/card_writer.hpp"

namespace app::dashboard::tools {

struct EarlierRun {
  EarlierCards cards;
  std::optional<ForwardInput> text;  // kept for plan.gone_cards_written
  // Read from a history (history/history_earlier.hpp): its gone cards are
  // written from what the history keeps of them, and `name` names it.
  bool from_history = false;
  bool write_gone = false;  // plan.gone_cards_written, for a history's
  std::string name{};
};

// The cards of the earlier run named `name` (`source` in messages), kept
// compactly; its text is let go as it is read, and all of it before the
// input is read. A card that does not name its attention reasons (one of
// 0.1.0) has them judged from its fields. When this run has a store, cards
// whose admin links name another are refused: the ids of two stores are
// not the same orders. With `keep_text`, the text is kept whole in memory
// for reading the gone cards again once the output is open: a mapped file
// that shrank then would end the run with the output's temporary file left
// behind.
Result<EarlierRun> read_earlier_run(const std::string& name, const std::string& source,
                                    std::string_view store, bool keep_text);

// Writes the earlier cards gone after this run's, in the earlier run's
// order, each read again from the earlier text when that was kept; from a
// history, each with what the history keeps: its id, customer name,
// status, stale flag and attention reasons.
void write_gone_cards(CardWriter& writer, const EarlierRun* earlier);

}  // namespace app::dashboard::tools
