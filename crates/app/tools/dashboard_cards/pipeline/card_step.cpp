/*
 * Turns one snapshot into its verdict and, in a separate call, into a card ready for the writers.
 * The facts from judge_card come back in as an argument of project_card, so judging comes first.
 */
#include "pipeline/card_step.hpp"

#include <utility>

#include "dashboard/external.hpp"
#include "dashboard/projection.hpp"
#include "pipeline/avatar_image.hpp"

namespace app::dashboard::tools {

JudgedCard judge_card(const DashboardSnapshot& snapshot, std::size_t index, const RunPlan& plan,
                      const CardFilter& only, EarlierCards* earlier, EarlierLookup lookup) {
  JudgedCard judged{.facts = card_facts(snapshot, index, plan.now)};
  if (earlier != nullptr) {
    add_changes(
        judged.facts, snapshot,
        lookup == EarlierLookup::Meet ? earlier->match(snapshot.id) : earlier->find(snapshot.id));
  }
  // The filter runs after add_changes, so it sees the facts once the comparison with the earlier
  // run is in them.
  judged.shown = only.keeps(judged.facts, snapshot.tracking_status);
  return judged;
}

ProjectedCard project_card(const DashboardSnapshot& snapshot, const CardFacts& facts,
                           const RunPlan& plan) {
  DashboardCard card = project_snapshot(snapshot, plan.store, plan.now, plan.avatars);
  // A link without a store or an id leads nowhere: the views show none.
  if (!plan.view.show_links) {
    card.shopify_customer_url.reset();
    card.shopify_order_url.reset();
  }
  // An absent id skips this test. Each link depends on its own id, so a blank customer id leaves
  // the order link alone.
  if (snapshot.shopify_customer_id && is_blank(*snapshot.shopify_customer_id)) {
    card.shopify_customer_url.reset();
  }
  if (snapshot.shopify_order_id && is_blank(*snapshot.shopify_order_id)) {
    card.shopify_order_url.reset();
  }
  // The card is moved away here, so links must be dropped before this line and the avatar path
  // read from the view after it.
  ProjectedCard projected{.view = make_card_view(std::move(card), facts, plan.view)};
  const auto& avatar = projected.view.card.avatar_path;
  if (plan.embed_avatars && avatar) {
    projected.avatar_png = read_avatar_image(*avatar);
  }
  return projected;
}

}  // namespace app::dashboard::tools
