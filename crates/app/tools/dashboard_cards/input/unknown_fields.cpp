/*
 * Tallies passed-over names in one map and remembers refused names' suggestions in another, so
 * neither affects the other's limit. A member goes to count_again first, and a false answer tells
 * the caller to work out a suggestion and call add. At the end found() lists the tally and
 * unknown_field_warnings turns that list into lines.
 */
#include "input/unknown_fields.hpp"

#include <algorithm>

#include "common/shown_text.hpp"

namespace app::dashboard::tools {

bool UnknownFields::count_again(std::string_view name) {
  const auto found = names_.find(name);
  if (found == names_.end()) {
    if (names_.size() < kMostNames) {
      return false;
    }
    // Counts members, not names: an unkept name met three times adds three, even within one
    // snapshot.
    ++members_not_kept_;
    return true;
  }
  Tally& tally = found->second;
  // A name given twice in the snapshot at offset 40 counts once; the next snapshot's offset
  // differs, so it counts again.
  if (tally.last_snapshot != snapshot_) {
    tally.last_snapshot = snapshot_;
    ++tally.snapshots;
  }
  return true;
}

void UnknownFields::add(std::string_view name, std::string_view meant) {
  // The size is read before the insertion, so the first name gets order 0 and the next 1. add
  // checks no limit itself; count_again does, by returning false only while there is room.
  names_.emplace(std::string(name), Tally{.order = names_.size(),
                                          .meant = std::string(meant),
                                          .snapshots = 1,
                                          .last_snapshot = snapshot_});
}

std::string UnknownFields::refused_suggestion(std::string_view name,
                                              const std::function<std::string()>& closest) {
  const auto found = refused_.find(name);
  if (found != refused_.end()) {
    return found->second;
  }
  std::string meant = closest();
  // An empty suggestion is kept too, so a name with nothing close is not searched for again.
  if (refused_.size() < kMostNames) {
    refused_.emplace(std::string(name), meant);
  }
  return meant;
}

std::vector<UnknownFields::Found> UnknownFields::found() const {
  std::vector<std::pair<std::size_t, Found>> ordered;
  ordered.reserve(names_.size());
  for (const auto& [name, tally] : names_) {
    ordered.push_back(
        {tally.order, {.name = name, .meant = tally.meant, .snapshots = tally.snapshots}});
  }
  // The map has no order of its own. Each order number is unique, so comparing it alone settles
  // the sequence.
  std::ranges::sort(ordered, {}, &std::pair<std::size_t, Found>::first);
  std::vector<Found> found;
  found.reserve(ordered.size());
  for (auto& [order, name] : ordered) {
    found.push_back(std::move(name));
  }
  return found;
}

std::vector<std::string> unknown_field_warnings(std::string_view source,
                                                const UnknownFields& unknown) {
  std::vector<std::string> lines;
  const std::string start = shown_text(source) + ": unknown field ";
  for (const UnknownFields::Found& found : unknown.found()) {
    std::string line = start + quoted_excerpt(found.name) + " in " +
                       std::to_string(found.snapshots) +
                       (found.snapshots == 1 ? " snapshot" : " snapshots") + ", passed over";
    if (!found.meant.empty()) {
      line += "; did you mean " + quoted_excerpt(found.meant) + "?";
    }
    lines.push_back(std::move(line));
  }
  // Stands last, since these members have no name left to show.
  if (unknown.members_not_kept() != 0) {
    lines.push_back(shown_text(source) + ": " + std::to_string(unknown.members_not_kept()) +
                    " more members of other unknown fields, passed over");
  }
  return lines;
}

}  // namespace app::dashboard::tools
