// The members of the input that no field of the snapshot's records takes,
// tallied by name, so that a run that passes over them can say once what it
// passed over: each name ("order_total", "notes[].author") with how many
// snapshots carry it, and the known field it was probably meant to be.
//
// Memory stays bounded whatever the input holds: past kMostNames different
// names, further ones are only counted. A name met again costs one look-up:
// its suggestion is worked out when the name is first met. The same holds
// for the names that --strict refuses, whose suggestions are kept apart
// (they are refused, not passed over). One thread at a time; throws only
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app::dashboard::tools {

class UnknownFields {
 public:
  static constexpr std::size_t kMostNames = 100;

  // Begins the snapshot that starts at `begin` in the input: a name counts
  // once for each snapshot that carries it, however often, and a snapshot
  // read again from the same place (after a window of the input that cut
  // it short) is the same snapshot.
  void start_snapshot(std::size_t begin) { snapshot_ = begin; }

  // Counts a member named `name` inside the snapshot (e.g.
  // "notes[].author") when the name was met before, or when no further
  // name is kept; false for a new name, which `add` then keeps.
  bool count_again(std::string_view name);

  // Keeps the new name `name`, counted once, with the known field it was
  // probably meant to be, or empty.
  void add(std::string_view name, std::string_view meant);

  // The known field that the refused name `name` was probably meant to
  // be, or empty: `closest()` the first time `name` is met, kept for the
  // next (past kMostNames refused names, worked out each time).
  std::string refused_suggestion(std::string_view name,
                                 const std::function<std::string()>& closest);

  struct Found {
    std::string name;
    std::string meant;  // empty when no known field is close
    std::size_t snapshots = 0;
  };
  // The names in the order they were first met.
  std::vector<Found> found() const;
  // How many members of further names, past kMostNames of them, were met.
  std::size_t members_not_kept() const { return members_not_kept_; }

 private:
  struct Tally {
    std::size_t order = 0;
    std::string meant;
    std::size_t snapshots = 0;
    std::size_t last_snapshot = 0;  // where the last snapshot that carried it starts
  };
  // Looks names up by std::string_view, without a copy.
  struct NameHash {
    using is_transparent = void;  // NOLINT(readability-identifier-naming): the standard names it
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_map<std::string, Tally, NameHash, std::equal_to<>> names_;
  std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> refused_;
  std::size_t members_not_kept_ = 0;
  std::size_t snapshot_ = 0;  // where the snapshot being read starts
};

// The warnings for what `unknown` found in the input named `source`, one
// line (without its newline) per name, in the order they were first met:
//   orders.json: unknown field "order_total" in 3 snapshots, passed over
// with "; did you mean "F"?" where a known field is close.
std::vector<std::string> unknown_field_warnings(std::string_view source,
                                                const UnknownFields& unknown);

}  // namespace app::dashboard::tools
