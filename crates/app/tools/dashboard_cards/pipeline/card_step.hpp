// The step every snapshot takes, once in each pass of every run (streamed,
// read in two passes, or the sample): it is judged (its facts, its changes
// since the earlier run, whether --only keeps its card), and a card that
// is kept is projected into what the writers lay out. The passes differ
// only in what they do with the result: count it, keep its place for the
// order, or write it.
//
// judge_card meets the earlier card on the thread that reads; the rest is
// safe from any thread while nothing meets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "command_line/options.hpp"
#include "command_line/run_plan.hpp"
#include "dashboard/records.hpp"
#include "view/card_selection.hpp"
#include "view/card_view.hpp"
#include "view/earlier_cards.hpp"

namespace app::dashboard::tools {

// How a pass looks each card's earlier one up: the pass that counts meets
// it, so that the earlier cards never met are gone; a later pass only
// finds it.
enum class EarlierLookup : std::uint8_t { Meet, Find };

// A snapshot judged: the facts of its card and whether --only keeps it.
struct JudgedCard {
  CardFacts facts{};
  bool shown = false;
};

// Judges `snapshot`, the card at `index` of the input, against `earlier`
// (null without --since).
JudgedCard judge_card(const DashboardSnapshot& snapshot, std::size_t index, const RunPlan& plan,
                      const CardFilter& only, EarlierCards* earlier, EarlierLookup lookup);

// A card as the writers take it: its view, and for the page its avatar
// image, read here so that the writer reads no file.
struct ProjectedCard {
  CardView view;
  std::optional<std::string> avatar_png{};
};

// Projects `snapshot`, judged as `facts`, into its card.
ProjectedCard project_card(const DashboardSnapshot& snapshot, const CardFacts& facts,
                           const RunPlan& plan);

}  // namespace app::dashboard::tools
