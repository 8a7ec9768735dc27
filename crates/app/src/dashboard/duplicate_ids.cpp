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
    if (hashes_[i] == hashes_[i - 1] && (twice.empty() || twice.back() != hashes_[i])) {
      twice.push_back(hashes_[i]);
    }
  }
  hashes_ = std::move(twice);
  return !hashes_.empty();
}

void DuplicateIdFinder::confirm(std::string_view id) {
  if (std::binary_search(hashes_.data(), hashes_.data() + hashes_.size(), hash_of(id))) {
    confirmed_.emplace_back(id);
  }
}

std::vector<RepeatedId> DuplicateIdFinder::found() const {
  std::vector<Text> ids = confirmed_;
  std::sort(ids.data(), ids.data() + ids.size());
  std::vector<RepeatedId> found;
  for (std::size_t first = 0; first < ids.size();) {
    std::size_t last = first + 1;
    while (last < ids.size() && ids[last] == ids[first]) {
      ++last;
    }
    if (last - first > 1) {
      found.push_back({.id = ids[first], .count = last - first});
    }
    first = last;
  }
  return found;
}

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
