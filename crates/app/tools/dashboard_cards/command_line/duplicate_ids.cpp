/*
 * Repeated ids are found through hashes_, which note() fills, suspected() cuts down to the
 * repeated hashes and confirm() checks ids against. The calls must come in that order, with
 * found() last.
 */
#include "command_line/duplicate_ids.hpp"

#include <algorithm>
#include <functional>

#include "command_line/command_line.hpp"
#include "common/shown_text.hpp"

namespace app::dashboard::tools {

namespace {

std::uint64_t hash_of(std::string_view id) { return std::hash<std::string_view>{}(id); }

}  // namespace

void DuplicateIds::note(std::string_view id) { hashes_.push_back(hash_of(id)); }

// Call this once: a second call would find no pairs left and empty the list.
bool DuplicateIds::suspected() {
  std::ranges::sort(hashes_);
  std::vector<std::uint64_t> twice;
  for (std::size_t i = 1; i < hashes_.size(); ++i) {
    // Equal hashes are neighbours after the sort, and the check of twice.back() keeps one copy of
    // each: 5, 5, 5, 9 leaves just 5.
    if (hashes_[i] == hashes_[i - 1] && (twice.empty() || twice.back() != hashes_[i])) {
      twice.push_back(hashes_[i]);
    }
  }
  hashes_ = std::move(twice);
  return !hashes_.empty();
}

void DuplicateIds::confirm(std::string_view id) {
  // The search relies on the ascending order suspected() left.
  if (std::ranges::binary_search(hashes_, hash_of(id))) {
    ++counted_[std::string(id)];
  }
}

std::vector<DuplicateIds::Found> DuplicateIds::found() const {
  std::vector<Found> found;
  for (const auto& [id, snapshots] : counted_) {
    // An id that merely shares its hash with a different one is counted once, so it drops out
    // here.
    if (snapshots > 1) {
      found.push_back({.id = id, .snapshots = snapshots});
    }
  }
  return found;
}

std::string named_ids(const std::vector<DuplicateIds::Found>& found) {
  constexpr std::size_t kNamed = 10;
  std::string names;
  for (std::size_t i = 0; i < found.size() && i < kNamed; ++i) {
    names += (i == 0 ? "" : ", ") + quoted_excerpt(found[i].id) + " (" +
             std::to_string(found[i].snapshots) + ")";
  }
  if (found.size() > kNamed) {
    names += " and " + std::to_string(found.size() - kNamed) + " more";
  }
  return names;
}

std::string duplicate_ids_warning(const std::vector<DuplicateIds::Found>& found) {
  return std::string(kProgramName) + ": " + std::to_string(found.size()) +
         (found.size() == 1 ? " id is" : " ids are") +
         " given by more than one snapshot, and each snapshot gives a card: " + named_ids(found);
}

}  // namespace app::dashboard::tools
