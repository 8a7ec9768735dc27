/*
 * Maps card ids to positions with an open-addressing hash table and linear probing. A slot holds
 * an entry's number plus one, 0 meaning free; an entry locates its id inside one shared text
 * buffer, and card_entries_ leads from each card to its entry. Cards with the same id share an
 * entry. Matching marks an entry as met, and the queries for gone cards read those marks, so they
 * reflect the matches made so far.
 */
#include "dashboard/earlier_card_index.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

namespace {

std::uint64_t hash_of(std::string_view id) { return std::hash<std::string_view>{}(id); }

// Leaves room for the plus one that slots store, so that it cannot wrap to 0, the mark of a free
// slot.
constexpr std::size_t kMostCards = std::numeric_limits<std::uint32_t>::max() - 1;

}  // namespace

EarlierCardIndex::EarlierCardIndex(std::span<const DashboardCard> earlier) {
  card_entries_.reserve(earlier.size());
  entries_.reserve(earlier.size());
  // A power of two, so that a mask can replace the modulo. 20 cards need at least 40 slots and get
  // 64, so adding them never triggers grow().
  std::size_t slots = 16;
  while (slots < earlier.size() * 2) {
    slots *= 2;
  }
  slots_.assign(slots, 0);
  for (const DashboardCard& card : earlier) {
    add(card.id);
  }
}

std::optional<std::uint32_t> EarlierCardIndex::entry_of(std::string_view id,
                                                        std::uint64_t hash) const noexcept {
  // Without slots the mask below would wrap around and the probe would read out of bounds.
  if (slots_.empty()) {
    return std::nullopt;
  }
  const std::size_t mask = slots_.size() - 1;
  // Ends because add() keeps at least half of the slots free, so a probe meets a match or a 0.
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == 0) {
      return std::nullopt;
    }
    const Entry& entry = entries_[held - 1];
    if (entry.hash == hash &&
        std::string_view(texts_).substr(entry.text_start, entry.text_size) == id) {
      return held - 1;
    }
  }
}

void EarlierCardIndex::grow() {
  // Half full at most, so that a probe stays short.
  std::vector<std::uint32_t> slots(std::max<std::size_t>(16, slots_.size() * 2), 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
    // The entries hold distinct ids and their hashes, so no text is hashed or compared again.
    std::size_t slot = entries_[entry].hash & mask;
    while (slots[slot] != 0) {
      slot = (slot + 1) & mask;
    }
    slots[slot] = static_cast<std::uint32_t>(entry + 1);
  }
  slots_ = std::move(slots);
}

void EarlierCardIndex::add(std::string_view id) {
  if (card_entries_.size() >= kMostCards || id.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::bad_alloc();  // past what the compact entries hold
  }
  const auto card = static_cast<std::uint32_t>(card_entries_.size());
  const std::uint64_t hash = hash_of(id);
  // A repeated id makes no new entry: the last card wins, and card_entries_ still gets an element
  // so that its positions match the cards.
  if (const auto found = entry_of(id, hash)) {
    Entry& entry = entries_[*found];
    entry.last = card;
    ++entry.count;
    card_entries_.push_back(*found);
    return;
  }
  // With 16 slots the ninth distinct id grows the table, as 9 * 2 > 16. This must come before the
  // probe below, since growing moves the entries to other slots.
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    grow();
  }
  const auto entry = static_cast<std::uint32_t>(entries_.size());
  // The text is kept as an offset, not a view, because appending to texts_ may move its buffer.
  // The offset is its size before the append.
  entries_.push_back({.hash = hash,
                      .text_start = texts_.size(),
                      .text_size = static_cast<std::uint32_t>(id.size()),
                      .last = card,
                      .count = 1});
  texts_.append(id);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot] != 0) {
    slot = (slot + 1) & mask;
  }
  slots_[slot] = entry + 1;
  card_entries_.push_back(entry);
}

std::optional<std::size_t> EarlierCardIndex::find(std::string_view id) const noexcept {
  const auto entry = entry_of(id, hash_of(id));
  return entry ? std::optional<std::size_t>(entries_[*entry].last) : std::nullopt;
}

// Unlike find, marks the entry, and so every card that shares the id. For earlier ids a, b, a,
// match("a") gives 2 and gone() then gives only 1.
std::optional<std::size_t> EarlierCardIndex::match(std::string_view id) noexcept {
  const auto entry = entry_of(id, hash_of(id));
  if (!entry) {
    return std::nullopt;
  }
  entries_[*entry].met = true;
  return entries_[*entry].last;
}

bool EarlierCardIndex::met(std::size_t card) const noexcept {
  return card < card_entries_.size() && entries_[card_entries_[card]].met;
}

std::vector<std::size_t> EarlierCardIndex::gone() const {
  std::vector<std::size_t> gone;
  for (std::size_t card = 0; card < card_entries_.size(); ++card) {
    if (!entries_[card_entries_[card]].met) {
      gone.push_back(card);
    }
  }
  return gone;
}

std::size_t EarlierCardIndex::gone_count() const noexcept {
  std::size_t count = 0;
  for (const std::uint32_t entry : card_entries_) {
    count += entries_[entry].met ? 0U : 1U;
  }
  return count;
}

std::vector<RepeatedId> EarlierCardIndex::repeated_ids() const {
  std::vector<RepeatedId> repeated;
  for (const Entry& entry : entries_) {
    if (entry.count > 1) {
      repeated.push_back(
          {.id = texts_.substr(entry.text_start, entry.text_size), .count = entry.count});
    }
  }
  // Entries stand in the order their ids were first added, so the result needs its own sort.
  std::sort(repeated.data(), repeated.data() + repeated.size(),
            [](const RepeatedId& a, const RepeatedId& b) { return a.id < b.id; });
  return repeated;
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
