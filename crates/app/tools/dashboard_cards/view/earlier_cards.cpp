/*
 * Packs each earlier card into a fixed-size record that points into one shared text block and a
 * table of distinct statuses, then answers lookups by id from them. add() fills the records and
 * the id index in step, so a row number from the index is also a row of records_. Lookups turn
 * that row back into views of the stored text, which a later add() may move. match() and
 * match_named() mark cards as met, so the gone cards are complete only once the whole current run
 * has been matched.
 */
#include "view/earlier_cards.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "dashboard/projection.hpp"

namespace app::dashboard::tools {

namespace {

// Below this limit every row number, of a card or of a status, fits the 32 bits a Record keeps for
// a status row.
constexpr std::size_t kMostCards = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kLongestText = std::numeric_limits<std::uint32_t>::max();

// The refusal of a card past what the compact records hold, which no
// earlier run of this tool writes: a fault, as running out of memory is.
ToolError past_limit(std::string_view what) {
  return {.status = ExitStatus::InternalError,
          .source = std::string(kProgramName),
          .message = "internal error: " + std::string(what)};
}

}  // namespace

Failure EarlierCards::add(std::string_view id, std::string_view customer_name,
                          std::string_view status, bool stale, AttentionReasons reasons,
                          std::uint64_t begin) {
  // Both limits are checked before anything is stored, so a refused card leaves no trace and the
  // narrowing casts below lose nothing.
  if (records_.size() >= kMostCards) {
    return past_limit("more than 4 billion earlier cards");
  }
  if (id.size() > kLongestText || customer_name.size() > kLongestText) {
    return past_limit("an earlier card's text is longer than 4 GiB");
  }
  // The next free row is offered, but a known status keeps its old one: "Shipped", "Delivered",
  // "Shipped" get rows 0, 1 and 0, and statuses_ holds two texts.
  auto [row, added] =
      status_rows_.try_emplace(std::string(status), static_cast<std::uint32_t>(statuses_.size()));
  if (added) {
    statuses_.emplace_back(status);
  }
  ids_.add(id);
  // text_start is the block's size before the append below: with 10 bytes stored, id "c1" and name
  // "Ann" give start 10, sizes 2 and 3, and the name is later read from 12.
  records_.push_back({.text_start = texts_.size(),
                      .begin = begin,
                      .id_size = static_cast<std::uint32_t>(id.size()),
                      .name_size = static_cast<std::uint32_t>(customer_name.size()),
                      .status = row->second,
                      .reasons = reasons,
                      .stale = stale});
  texts_.append(id).append(customer_name);
  return std::nullopt;
}

void EarlierCards::index() { status_rows_.clear(); }

std::string_view EarlierCards::id_of(const Record& record) const {
  return std::string_view(texts_).substr(record.text_start, record.id_size);
}

EarlierState EarlierCards::state_of(const Record& record) const {
  return {.status = statuses_[record.status], .stale = record.stale, .reasons = record.reasons};
}

std::optional<EarlierState> EarlierCards::match(std::string_view id) {
  const auto row = ids_.match(id);
  return row ? std::optional(state_of(records_[*row])) : std::nullopt;
}

std::optional<EarlierState> EarlierCards::find(std::string_view id) const {
  const auto row = ids_.find(id);
  return row ? std::optional(state_of(records_[*row])) : std::nullopt;
}

std::optional<EarlierCards::Match> EarlierCards::match_named(std::string_view id) {
  const auto row = ids_.find(id);
  if (!row) {
    return std::nullopt;
  }
  // Read before match() marks the card, or every card would seem to have been met already.
  const bool met_before = ids_.met(*row);
  ids_.match(id);
  const Record& record = records_[*row];
  return Match{.state = state_of(record),
               .customer_name = std::string_view(texts_).substr(record.text_start + record.id_size,
                                                                record.name_size),
               .met_before = met_before};
}

std::optional<EarlierCards::Match> EarlierCards::find_named(std::string_view id) const {
  const auto row = ids_.find(id);
  if (!row) {
    return std::nullopt;
  }
  const Record& record = records_[*row];
  return Match{.state = state_of(record),
               .customer_name = std::string_view(texts_).substr(record.text_start + record.id_size,
                                                                record.name_size),
               .met_before = ids_.met(*row)};
}

std::vector<RepeatedId> EarlierCards::repeated_ids() const { return ids_.repeated_ids(); }

std::size_t EarlierCards::gone_count() const { return ids_.gone_count(); }

void EarlierCards::for_each_gone(const std::function<void(const GoneCard&)>& visit) const {
  for (const std::size_t row : ids_.gone()) {
    const Record& record = records_[row];
    visit({.id = id_of(record),
           .customer_name = std::string_view(texts_).substr(record.text_start + record.id_size,
                                                            record.name_size),
           .status = statuses_[record.status],
           .stale = record.stale,
           .reasons = record.reasons,
           .begin = record.begin});
  }
}

std::string_view no_status_wording() {
  // kAttentionReasons must keep a row for NoStatus, since the found row is read straight away.
  return std::ranges::find(kAttentionReasons, AttentionReason::NoStatus, &AttentionRow::reason)
      ->wording;
}

LastStatusWording last_status_wording(std::string_view status) {
  if (counts_as_no_status(status)) {
    return {.lead = no_status_wording()};
  }
  // The result views the caller's `status`, so that text must outlive it.
  return {.lead = "last status ", .status = status};
}

void add_changes(CardFacts& facts, const DashboardSnapshot& snapshot,
                 const std::optional<EarlierState>& before) {
  // facts.reasons must be filled in before this call: both the stale flag and the reasons compared
  // with the earlier card come from it.
  facts.before = before;
  facts.changes = card_delta({.status = card_status(snapshot),
                              .stale = facts.reasons.has(AttentionReason::Stale),
                              .reasons = facts.reasons},
                             before)
                      .changes();
}

}  // namespace app::dashboard::tools
