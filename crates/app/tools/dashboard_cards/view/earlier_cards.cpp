#include "view/earlier_cards.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <string>

namespace app::dashboard::tools {

namespace {

std::uint64_t hash_of(std::string_view id) { return std::hash<std::string_view>{}(id); }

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
  if (records_.size() >= kMostCards) {
    return past_limit("more than 4 billion earlier cards");
  }
  if (id.size() > kLongestText || customer_name.size() > kLongestText) {
    return past_limit("an earlier card's text is longer than 4 GiB");
  }
  auto [row, added] =
      status_rows_.try_emplace(std::string(status), static_cast<std::uint32_t>(statuses_.size()));
  if (added) {
    statuses_.emplace_back(status);
  }
  records_.push_back({.id_hash = hash_of(id),
                      .text_start = texts_.size(),
                      .begin = begin,
                      .id_size = static_cast<std::uint32_t>(id.size()),
                      .name_size = static_cast<std::uint32_t>(customer_name.size()),
                      .status = row->second,
                      .reasons = reasons,
                      .stale = stale});
  texts_.append(id).append(customer_name);
  return std::nullopt;
}

void EarlierCards::index() {
  status_rows_.clear();
  by_hash_.resize(records_.size());
  for (std::uint32_t row = 0; row < by_hash_.size(); ++row) {
    by_hash_[row] = row;
  }
  std::ranges::sort(by_hash_, [this](std::uint32_t a, std::uint32_t b) {
    return records_[a].id_hash != records_[b].id_hash ? records_[a].id_hash < records_[b].id_hash
                                                      : a < b;
  });
}

std::string_view EarlierCards::id_of(const Record& record) const {
  return std::string_view(texts_).substr(record.text_start, record.id_size);
}

EarlierState EarlierCards::state_of(const Record& record) const {
  return {.status = statuses_[record.status], .stale = record.stale, .reasons = record.reasons};
}

std::vector<std::uint32_t> EarlierCards::rows_of(std::string_view id) const {
  const std::uint64_t hash = hash_of(id);
  auto at = std::ranges::lower_bound(by_hash_, hash, {},
                                     [this](std::uint32_t row) { return records_[row].id_hash; });
  std::vector<std::uint32_t> rows;
  for (; at != by_hash_.end() && records_[*at].id_hash == hash; ++at) {
    if (id_of(records_[*at]) == id) {
      rows.push_back(*at);
    }
  }
  return rows;
}

std::optional<EarlierState> EarlierCards::match(std::string_view id) {
  const std::vector<std::uint32_t> rows = rows_of(id);
  for (const std::uint32_t row : rows) {
    records_[row].met = true;
  }
  return rows.empty() ? std::nullopt : std::optional(state_of(records_[rows.back()]));
}

std::optional<EarlierState> EarlierCards::find(std::string_view id) const {
  const std::vector<std::uint32_t> rows = rows_of(id);
  return rows.empty() ? std::nullopt : std::optional(state_of(records_[rows.back()]));
}

std::vector<RepeatedId> EarlierCards::repeated_ids() const {
  // Cards of one id are neighbours in by_hash_, among those of its hash.
  std::map<std::string_view, std::size_t> counted;
  for (std::size_t at = 1; at < by_hash_.size(); ++at) {
    const Record& record = records_[by_hash_[at]];
    if (record.id_hash == records_[by_hash_[at - 1]].id_hash && !counted.contains(id_of(record))) {
      if (const std::size_t cards = rows_of(id_of(record)).size(); cards > 1) {
        counted.emplace(id_of(record), cards);
      }
    }
  }
  std::vector<RepeatedId> repeated;
  repeated.reserve(counted.size());
  for (const auto& [id, cards] : counted) {
    repeated.push_back({.id = std::string(id), .cards = cards});
  }
  return repeated;
}

std::size_t EarlierCards::gone_count() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(records_, [](const Record& record) { return !record.met; }));
}

void EarlierCards::for_each_gone(const std::function<void(const GoneCard&)>& visit) const {
  for (const Record& record : records_) {
    if (!record.met) {
      visit({.id = id_of(record),
             .customer_name = std::string_view(texts_).substr(record.text_start + record.id_size,
                                                              record.name_size),
             .status = statuses_[record.status],
             .stale = record.stale,
             .reasons = record.reasons,
             .begin = record.begin});
    }
  }
}

std::string_view no_status_wording() {
  return std::ranges::find(kAttentionReasons, AttentionReason::NoStatus, &AttentionRow::reason)
      ->wording;
}

LastStatusWording last_status_wording(std::string_view status) {
  if (status.empty()) {
    return {.lead = no_status_wording()};
  }
  return {.lead = "last status ", .status = status};
}

void add_changes(CardFacts& facts, const DashboardSnapshot& snapshot,
                 const std::optional<EarlierState>& before) {
  facts.before = before;
  facts.changes = changes_since(before, card_status(snapshot),
                                facts.reasons.has(AttentionReason::Stale), facts.reasons);
}

}  // namespace app::dashboard::tools
