/*
 * Finds ids that occur more than once, in two passes: the first keeps only hashes, the second
 * looks at the ids whose hash repeated. The order of calls matters: note for each id, then
 * suspected, then confirm for each id. That is because suspected replaces the noted hashes with
 * the sorted repeated ones, which confirm searches.
 */
#include "dashboard/duplicate_ids.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

namespace {

std::uint64_t hash_of(std::string_view id) { return std::hash<std::string_view>{}(id); }

}  // namespace

void DuplicateIdFinder::note(std::string_view id) { hashes_.push_back(hash_of(id)); }

bool DuplicateIdFinder::suspected() {
  // Plain pointers, so that no standard template instantiated here is
  // exported from the shared library.
  std::sort(hashes_.data(), hashes_.data() + hashes_.size());
  std::vector<std::uint64_t> twice;
  for (std::size_t i = 1; i < hashes_.size(); ++i) {
    // Sorted hashes 3, 5, 5, 5, 9 leave just one 5, and `twice` stays sorted for the binary
    // search.
    if (hashes_[i] == hashes_[i - 1] && (twice.empty() || twice.back() != hashes_[i])) {
      twice.push_back(hashes_[i]);
    }
  }
  hashes_ = std::move(twice);
  return !hashes_.empty();
}

void DuplicateIdFinder::confirm(std::string_view id) {
  if (std::binary_search(hashes_.data(), hashes_.data() + hashes_.size(), hash_of(id))) {
    // An equal hash only makes an id a candidate, since different ids can share one.
    confirmed_.add(id);
  }
}

std::vector<RepeatedId> DuplicateIdFinder::found() const { return confirmed_.repeated_ids(); }

std::vector<RepeatedId> repeated_ids(std::span<const DashboardCard> cards) {
  DuplicateIdFinder finder;
  for (const DashboardCard& card : cards) {
    finder.note(card.id);
  }
  if (finder.suspected()) {
    for (const DashboardCard& card : cards) {
      finder.confirm(card.id);
    }
  }
  return finder.found();
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
