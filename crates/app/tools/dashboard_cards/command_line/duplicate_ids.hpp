// Finds the ids that more than one snapshot of the input gives, in bounded
// memory. The first look keeps 8 bytes a snapshot, a hash of its id; only
// when two hashes meet does a second look over the input name the ids, by
// their texts, so a hash that two different ids share is never reported.
//
// One thread at a time. Throws only std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app::dashboard::tools {

class DuplicateIds {
 public:
  // The first look: once for every snapshot's id.
  void note(std::string_view id);

  // After the first look: whether two ids may be the same, which only the
  // second look can tell. Frees the hashes of the ids seen once.
  bool suspected();

  // The second look, when suspected: once for every snapshot's id.
  void confirm(std::string_view id);

  struct Found {
    std::string id;
    std::size_t snapshots = 0;
  };
  // The ids that more than one snapshot gives, by id, with how many give each.
  std::vector<Found> found() const;

 private:
  std::vector<std::uint64_t> hashes_;           // first look: every id's; then those seen twice
  std::map<std::string, std::size_t> counted_;  // second look: the ids of those hashes
};

// The first ten ids of `found`, shown safely, with their counts:
// "\"r-1\" (2), \"r-7\" (3)", and " and 4 more" after ten.
std::string named_ids(const std::vector<DuplicateIds::Found>& found);

// The warning for `found`, one line without its newline: how many ids, and
// the first ten of them, shown safely, with their counts.
std::string duplicate_ids_warning(const std::vector<DuplicateIds::Found>& found);

}  // namespace app::dashboard::tools
