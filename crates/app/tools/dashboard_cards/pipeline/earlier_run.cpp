#include "pipeline/earlier_run.hpp"

#include <utility>
#include <variant>

#include "common/shown_text.hpp"
#include "input/earlier_card_members.hpp"
#include "input/earlier_cards_reader.hpp"
#include "input/snapshot_fields.hpp"
#include "view/admin_link_store.hpp"
#include "view/card_changes.hpp"

namespace app::dashboard::tools {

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
      const auto named = store.empty() ? std::nullopt : store_of_admin_link(link);
      if (named && *named != store) {
        return ToolError{.message = "its cards' admin links name the store " +
                                    quoted_excerpt(*named) + ", and this run's store is " +
                                    quoted_excerpt(store) +
                                    "; compare with an earlier run of the same store"};
      }
    }
    if (auto full = earlier.cards.add(card.id, card.customer_name, card.status, card.stale,
                                      card.has_attention
                                          ? reasons_named(card.attention)
                                          : reasons_judged(card.status, card.stale, card.readiness),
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

void write_gone_cards(CardWriter& writer, const EarlierRun* earlier) {
  if (earlier == nullptr || !earlier->text) {
    return;
  }
  const std::string_view text = earlier->text->text().view();
  earlier->cards.for_each_gone([&](const GoneCard& card) {
    writer.write_gone(card, earlier_card_members(text, card.begin));
  });
}

}  // namespace app::dashboard::tools
