#include "pipeline/earlier_run.hpp"

#include <utility>
#include <variant>

#include "common/shown_text.hpp"
#include "dashboard/attention.hpp"
#include "dashboard/external.hpp"
#include "input/earlier_card_members.hpp"
#include "input/earlier_cards_reader.hpp"
#include "input/snapshot_fields.hpp"
#include "writers/card_json.hpp"

namespace app::dashboard::tools {

namespace {

// The reasons an earlier card names; a name this version does not know is
// passed over, so cards of a later version still compare.
AttentionReasons reasons_named(const std::vector<std::string_view>& names) {
  AttentionReasons reasons;
  for (const std::string_view name : names) {
    if (const auto reason = attention_reason_from_string(name)) {
      reasons.add(*reason);
    }
  }
  return reasons;
}

// The reasons of an earlier card that does not name them (a card of 0.1.0
// has no "attention"), judged by the library's rule from what the card
// shows: its stale flag as that run judged it, its status and its readiness.
AttentionReasons reasons_judged(const EarlierCardFields& card) {
  return attention_reasons(AttentionFacts{
      .stale = card.stale,
      .tracking_status = card.status,
      .missing_partial_data =
          readiness_from_string(card.readiness) == CardReadiness::MissingPartialData});
}

}  // namespace

Result<EarlierRun> read_earlier_run(const std::string& name, const std::string& source,
                                    std::string_view store, bool keep_text) {
  auto opened = ForwardInput::open(name, kCardNoun, keep_text);
  if (auto* error = std::get_if<ToolError>(&opened)) {
    error->source = source;
    return *error;
  }
  auto& input = std::get<ForwardInput>(opened);
  EarlierRun earlier;
  auto error = read_earlier_cards(input.text(), [&](const EarlierCardFields& card) -> Failure {
    for (const std::string_view link : {card.customer_url, card.order_url}) {
      const auto named = store.empty() ? std::nullopt : store_handle(link);
      if (named && !same_store(*named, store)) {
        return ToolError{.message = "its cards' admin links name the store " +
                                    quoted_excerpt(*named) + ", and this run's store is " +
                                    quoted_excerpt(store) +
                                    "; compare with an earlier run of the same store"};
      }
    }
    if (auto full = earlier.cards.add(
            card.id, card.customer_name, card.status, card.stale,
            card.has_attention ? reasons_named(card.attention) : reasons_judged(card),
            card.begin)) {
      return full;
    }
    input.release_before(card.begin);
    return std::nullopt;
  });
  if (error) {
    if (error->source.empty()) {  // the earlier file's, not the program's own
      error->source = source;
    }
    return *error;
  }
  earlier.cards.index();
  if (keep_text) {
    earlier.text.emplace(std::move(input));
  }
  return earlier;
}

// The members of a gone card the history kept, as a JSON card names them.
std::string history_card_members(const GoneCard& card) {
  std::string members = "\"id\":";
  append_json_string(members, card.id);
  members += ",\"customer_name\":";
  append_json_string(members, card.customer_name);
  members += ",\"status\":";
  append_json_string(members, card.status);
  members += card.stale ? ",\"stale\":true,\"attention\":[" : ",\"stale\":false,\"attention\":[";
  bool first = true;
  for (const AttentionReason reason : card.reasons) {
    if (!first) {
      members += ',';
    }
    first = false;
    append_json_string(members, to_string(reason));
  }
  members += ']';
  return members;
}

void write_gone_cards(CardWriter& writer, const EarlierRun* earlier) {
  if (earlier != nullptr && earlier->from_history) {
    if (!earlier->write_gone) {
      return;
    }
    earlier->cards.for_each_gone(
        [&](const GoneCard& card) { writer.write_gone(card, history_card_members(card)); });
    return;
  }
  if (earlier == nullptr || !earlier->text) {
    return;
  }
  const std::string_view text = earlier->text->text().view();
  earlier->cards.for_each_gone([&](const GoneCard& card) {
    writer.write_gone(card, earlier_card_members(text, card.begin));
  });
}

}  // namespace app::dashboard::tools
