// The cards of an earlier run that --since compares with, kept compactly:
// of each card its id and customer name (in one block of text), its
// status (each different status once), whether it was stale and its
// attention reasons, and where its object starts in the earlier text,
// about 32 bytes and the two texts a card, with the index's 40 to 90 bytes
// and its copy of the id, so that a million earlier cards take a hundred
// megabytes or so, not the cards themselves. The name is kept for
// the listing of the cards that are gone, the start so that a gone card's
// whole object can be read again from the earlier text for --only gone.
//
// Cards are added in the earlier run's order into the library's
// EarlierCardIndex (dashboard/earlier_card_index.hpp), which matches each
// card of this run by its id, once per card however often an id is given.
// When an id is there more than once, the last card of it counts, as a
// later line of an export would win, and repeated_ids() names such ids for
// a warning.
//
// Threads: adding, indexing and match() on one thread; after that, find()
// and the gone cards may be read from any thread while nothing matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/tool_error.hpp"
#include "dashboard/duplicate_ids.hpp"
#include "dashboard/earlier_card_index.hpp"
#include "view/attention.hpp"
#include "view/card_changes.hpp"
#include "view/card_selection.hpp"

namespace app::dashboard::tools {

// An earlier card that no card of this run has the id of.
struct GoneCard {
  std::string_view id{};
  std::string_view customer_name{};
  std::string_view status{};  // its last status, as the earlier run wrote it
  bool stale = false;
  AttentionReasons reasons{};
  std::uint64_t begin = 0;  // where its "{" stands in the earlier text
};

// What the views say of an earlier card's status, as the gone list's note
// reads it: "last status " and the status, or, for a status that counts as
// none (counts_as_no_status: empty, blanks, "Missing"), the no-status
// reason's wording alone, "no tracking status". The writers set the status
// apart from the lead.
struct LastStatusWording {
  std::string_view lead{};
  std::string_view status{};
};
LastStatusWording last_status_wording(std::string_view status);

// The wording of the no-status reason, "no tracking status".
std::string_view no_status_wording();

class EarlierCards {
 public:
  // Adds a card whose object starts at `begin` in the earlier text; the
  // error when there are more cards (4 billion), or longer texts (4 GiB),
  // than the records hold.
  Failure add(std::string_view id, std::string_view customer_name, std::string_view status,
              bool stale, AttentionReasons reasons, std::uint64_t begin = 0);
  // After the last add(): lets go of what only adding needs.
  void index();

  std::size_t size() const { return records_.size(); }

  // The earlier card of `id`, marked as met; absent for a new card.
  std::optional<EarlierState> match(std::string_view id);
  // The same without marking it.
  std::optional<EarlierState> find(std::string_view id) const;

  // The earlier card of `id` as match() meets it, with its customer name
  // and whether a match() had met it already (its id given twice).
  struct Match {
    EarlierState state;
    std::string_view customer_name{};
    bool met_before = false;
  };
  std::optional<Match> match_named(std::string_view id);
  // The same without marking it; met_before says whether it was met.
  std::optional<Match> find_named(std::string_view id) const;

  // The ids more than one card has, ordered by id; after index().
  std::vector<RepeatedId> repeated_ids() const;

  // The earlier cards that match() never met, in the earlier run's order.
  std::size_t gone_count() const;
  void for_each_gone(const std::function<void(const GoneCard&)>& visit) const;

 private:
  struct Record {
    std::uint64_t text_start = 0;  // of the id in texts_, the name right after it
    std::uint64_t begin = 0;       // of the card's object in the earlier text
    std::uint32_t id_size = 0;
    std::uint32_t name_size = 0;
    std::uint32_t status = 0;  // the row in statuses_
    AttentionReasons reasons{};
    bool stale = false;
  };

  std::string_view id_of(const Record& record) const;
  EarlierState state_of(const Record& record) const;

  std::string texts_;
  std::vector<std::string> statuses_;
  std::unordered_map<std::string, std::uint32_t> status_rows_;  // while adding
  std::vector<Record> records_;
  EarlierCardIndex ids_;  // row i of records_ is card i of the index
};

// Sets in `facts`, the facts of the card of `snapshot`, its changes since
// `before`, the earlier card of its id (absent when there is none), by the
// library's rule (card_delta), and that earlier card's state.
void add_changes(CardFacts& facts, const DashboardSnapshot& snapshot,
                 const std::optional<EarlierState>& before);

}  // namespace app::dashboard::tools
