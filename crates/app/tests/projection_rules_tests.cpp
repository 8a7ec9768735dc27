// The projection's rules: staleness, readiness, the status fallback, the
// latest-status summary, and the card that one snapshot gives as a whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <list>
#include <optional>
#include <random>
#include <ranges>
#include <span>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "card_printer.hpp"
#include "dashboard/avatar.hpp"
#include "dashboard/external.hpp"
#include "dashboard/projection.hpp"
#include "dashboard/version.hpp"
#include "varied_snapshots.hpp"

namespace app::dashboard {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

// Takes whole seconds since the epoch, negative ones for times before it. The count is scaled up
// to ticks on conversion, so the ends of the range are built from Ticks directly below.
TimePoint t(long long whole_seconds) { return TimePoint{seconds{whole_seconds}}; }

// The two ends of what a tick count can hold. Subtracting one from the other does not fit in the
// same type, so a staleness check that simply took now minus updated_at would overflow on them.
constexpr TimePoint kEarliest = TimePoint{Ticks{std::numeric_limits<Ticks::rep>::min()}};
constexpr TimePoint kLatest = TimePoint{Ticks{std::numeric_limits<Ticks::rep>::max()}};

// Sets just the two texts and leaves each other member at its default, so a test states only the
// members it is about.
DashboardSnapshot snapshot_named(std::string id) {
  return DashboardSnapshot{.id = std::move(id), .customer_name = "Name"};
}

// The limit is exclusive: a snapshot is stale once its age is more than twelve hours, not when it
// reaches them. One that was never refreshed, or was refreshed after now, is not stale.
TEST(is_stale, follows_the_twelve_hour_limit_exactly) {
  struct Case {
    const char* what;
    std::optional<TimePoint> updated_at;
    TimePoint now;
    bool stale;
  };
  // From t(1) to t(43201) is 43200 s, exactly 12 h, so not stale; one tick more is. From -50000 to
  // -6000 is 44000 s, so times before the epoch age like the others. The last two rows put the
  // same limit at the ends of the range, where adding or subtracting it still fits.
  const Case cases[] = {
      {"never refreshed", std::nullopt, t(1'000'000), false},
      {"refreshed after now", t(500), t(400), false},
      {"same instant", t(500), t(500), false},
      {"age 60 s", t(100), t(160), false},
      {"age exactly 12 h", t(1), t(43201), false},
      {"age 12 h + 100 ns", t(1), t(43201) + Ticks{1}, true},
      {"age 12 h + 2 s", t(1), t(43203), true},
      {"before the epoch", t(-50'000), t(-6'000), true},
      {"widest span forwards", kEarliest, kLatest, true},
      {"widest span backwards", kLatest, kEarliest, false},
      {"both earliest", kEarliest, kEarliest, false},
      {"both latest", kLatest, kLatest, false},
      {"12 h before the latest", kLatest - STALE_AFTER, kLatest, false},
      {"just past 12 h from the earliest", kEarliest, kEarliest + STALE_AFTER + Ticks{1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_stale(c.updated_at, c.now), c.stale);
  }
  // The rows at the ends of the range are computed from STALE_AFTER and would follow a changed
  // limit, so its value is pinned here.
  EXPECT_EQ(STALE_AFTER, hours{12});
}

// The whole text must match, including its case and any trailing space. A label is not itself a
// status: "In Transit" gives "Shipped", but "Shipped" gives none.
TEST(tracking_status_label, matches_four_statuses_exactly) {
  struct Case {
    const char* status;
    std::optional<std::string_view> label;
  };
  const Case cases[] = {
      {"In Transit", "Shipped"},   {"Delivered", "Delivered"},   {"Return Underway", "Returning"},
      {"Returned", "Returned"},    {"Shipped", std::nullopt},    {"in transit", std::nullopt},
      {"DELIVERED", std::nullopt}, {"Delivered ", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("status \"") + c.status + '"');
    EXPECT_EQ(tracking_status_label(c.status), c.label);
  }
}

// Builds a snapshot with just the members that the summary reads, besides its id and name. A date
// may be absent, which is distinct from empty here although the summary treats both alike.
DashboardSnapshot tracked(std::string id, OptText status, OptText date, TextList items) {
  DashboardSnapshot snapshot = snapshot_named(std::move(id));
  snapshot.tracking_status = std::move(status);
  snapshot.tracking_date = std::move(date);
  snapshot.items = std::move(items);
  return snapshot;
}

// Only snapshots whose status has a label compete. Among them the greatest date wins, compared as
// text and not as a calendar date, and an equal date later in the list replaces an earlier one.
TEST(latest_tracking_summary, picks_the_latest_labelled_status) {
  struct Case {
    const char* what;
    std::vector<DashboardSnapshot> snapshots;
    // Label, date and items, all three from the winning snapshot. An empty summary is expected
    // when no snapshot has a labelled status.
    TrackingSummary expected;
  };
  // Text order decides some of these rows: "2026-03" is a prefix of "2026-03-01" and so the
  // smaller. The byte C3 is 195 unsigned and beats 'z' at 122, but as a signed char it would be
  // -61 and lose. An absent date counts as empty, so it ties with "" and the later snapshot wins.
  const Case cases[] = {
      {"no snapshots", {}, {}},
      {"no status", {tracked("a", std::nullopt, "2026-03-01", {"Mug"})}, {}},
      {"unlabelled status", {tracked("a", "Shipped", "2026-03-01", {"Mug"})}, {}},
      {"empty status", {tracked("a", "", "2026-03-01", {"Mug"})}, {}},
      {"one labelled",
       {tracked("a", "In Transit", "2026-02-27", {"Hoodie", "Mug"})},
       {"Shipped", "2026-02-27", {"Hoodie", "Mug"}}},
      {"absent date is empty",
       {tracked("a", "Returned", std::nullopt, {"Cap"})},
       {"Returned", "", {"Cap"}}},
      {"greatest date wins wherever it stands",
       {tracked("a", "Delivered", "2026-03-02", {"A"}),
        tracked("b", "In Transit", "2026-03-01", {"B"}),
        tracked("c", "Returned", "2026-02-28", {"C"})},
       {"Delivered", "2026-03-02", {"A"}}},
      {"a tie goes to the last",
       {tracked("a", "Delivered", "2026-03-01", {"A"}),
        tracked("b", "Return Underway", "2026-03-01", {"B"}),
        tracked("c", "In Transit", "2026-02-01", {"C"})},
       {"Returning", "2026-03-01", {"B"}}},
      {"a proper prefix is smaller",
       {tracked("a", "Delivered", "2026-03-01", {"A"}),
        tracked("b", "In Transit", "2026-03", {"B"})},
       {"Delivered", "2026-03-01", {"A"}}},
      {"absent ties with empty, the last wins",
       {tracked("a", "Delivered", "", {"A"}), tracked("b", "Returned", std::nullopt, {"B"})},
       {"Returned", "", {"B"}}},
      {"unlabelled snapshots are not candidates even when later",
       {tracked("a", "Delivered", "2026-01-01", {"A"}),
        tracked("b", "Shipped", "2026-12-31", {"B"})},
       {"Delivered", "2026-01-01", {"A"}}},
      {"bytes compare unsigned",
       {tracked("a", "Delivered", "\xC3\xA9", {"A"}), tracked("b", "Returned", "z", {"B"})},
       {"Delivered", "\xC3\xA9", {"A"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(latest_tracking_summary(c.snapshots), c.expected);
  }
}

TEST(project_snapshots, yields_one_card_per_snapshot_in_order) {
  // No snapshots is a valid input and gives no cards.
  EXPECT_TRUE(project_snapshots({}, "shop", t(0)).empty());

  const std::vector<DashboardSnapshot> snapshots = {
      snapshot_named("first"), snapshot_named("second"), snapshot_named("third")};
  const std::vector<DashboardCard> cards = project_snapshots(snapshots, "shop", t(0));
  ASSERT_EQ(cards.size(), 3U);
  // The three snapshots differ only in id, so it is the id that shows a swapped or repeated card.
  // Comparing with project_snapshot ties the range form to the single form, so a rule changed in
  // one must hold in both.
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i], project_snapshot(snapshots[i], "shop", t(0)));
    EXPECT_EQ(cards[i].id, snapshots[i].id);
  }
}

// A folder of avatars for the test's life, with "avatar-0.png" in it.
class AvatarFolder {
 public:
  // The random number in the name keeps test processes that run at the same time out of each
  // other's folders. The output stream is a temporary, so the file is written and closed before
  // the constructor returns and before a cache can look for it.
  AvatarFolder()
      : folder_(std::filesystem::temp_directory_path() /
                ("zephrin-ranges-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "avatar-0.png") << "png";
  }
  // The destructor deletes the folder, so a copy would delete it while the other object still
  // relied on it.
  AvatarFolder(const AvatarFolder&) = delete;
  AvatarFolder& operator=(const AvatarFolder&) = delete;
  ~AvatarFolder() {
    // With an error code, a failed removal is not thrown as a filesystem error, which would end
    // the process if it left a destructor. A folder that cannot be removed is simply left behind.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The cache reads a folder that this object deletes, so the object must outlive it. The tests
  // declare the folder first, which makes it the last to be destroyed.
  AvatarCache cache() const { return AvatarCache(folder_); }

 private:
  std::filesystem::path folder_;
};

// The cards from a vector are the reference. Every other source and destination must give equal
// cards, with the same avatar cache passed each time.
TEST(project_snapshots, gives_the_same_cards_from_any_range_and_into_any_output) {
  const AvatarFolder folder;
  const AvatarCache avatars = folder.cache();
  const std::vector<DashboardSnapshot> snapshots = testing::varied_snapshots(300, 1);
  const std::vector<DashboardCard> cards = project_snapshots(snapshots, "shop", t(0), avatars);
  ASSERT_EQ(cards.size(), snapshots.size());
  // Guards the comparisons below: if no card had an avatar path, they would pass even when an
  // overload dropped the cache.
  ASSERT_TRUE(
      std::ranges::any_of(cards, [](const DashboardCard& c) { return c.avatar_path.has_value(); }));

  // A deque is not contiguous and a list has no random access, so code that relied on a pointer
  // and a length, or on indexing, would fail on one of them.
  const std::deque<DashboardSnapshot> deque(snapshots.begin(), snapshots.end());
  const std::list<DashboardSnapshot> list(snapshots.begin(), snapshots.end());
  EXPECT_EQ(project_snapshots(deque, "shop", t(0), avatars), cards);
  EXPECT_EQ(project_snapshots(list, "shop", t(0), avatars), cards);
  // A range of rvalues moves each snapshot into its card: the same cards.
  std::vector<DashboardSnapshot> given_up = snapshots;
  EXPECT_EQ(project_snapshots(std::ranges::subrange(std::make_move_iterator(given_up.begin()),
                                                    std::make_move_iterator(given_up.end())),
                              "shop", t(0), avatars),
            cards);
  // A braced list works as a source too. Picking the snapshots at 0 and 3 shows that cards follow
  // the list given, not positions in some other container.
  EXPECT_EQ(project_snapshots({snapshots[0], snapshots[3]}, "shop", t(0), avatars),
            (std::vector<DashboardCard>{cards[0], cards[3]}));

  // Into storage of the caller's, and appended to a vector already holding cards.
  std::vector<DashboardCard> placed(cards.size());
  // Writing through begin() does not grow a vector, so placed was sized to one slot per snapshot
  // beforehand. The returned iterator stands just past the last card written, here the end.
  const auto end = project_snapshots_to(list, "shop", t(0), placed.begin(), avatars);
  EXPECT_EQ(end, placed.end());
  EXPECT_EQ(placed, cards);
  // Starts with one card, so appending 300 gives 301, and the new ones begin at index 1. The size
  // is asserted first because std::equal reads as many elements from the second range as the first
  // has.
  std::vector<DashboardCard> appended{cards[1]};
  project_snapshots_to(deque, "shop", t(0), std::back_inserter(appended), avatars);
  ASSERT_EQ(appended.size(), cards.size() + 1);
  EXPECT_TRUE(std::equal(cards.begin(), cards.end(), appended.begin() + 1));
}

// An rvalue container gives up its elements' texts and lists, while an lvalue, a const container
// or a view keeps them. The cards must be equal either way.
TEST(project_snapshots, moves_from_a_container_given_up) {
  const AvatarFolder folder;
  const AvatarCache avatars = folder.cache();
  // Texts longer than any short-string buffer, so a copy would leave them whole.
  std::vector<DashboardSnapshot> snapshots = testing::varied_snapshots(40, 2);
  // The additions also make sure that no name or item list starts out empty, since an empty one
  // would look as if it had been moved from.
  for (DashboardSnapshot& snapshot : snapshots) {
    snapshot.customer_name += std::string(64, 'n');
    snapshot.items.emplace_back(64, 'i');
  }
  // Projected from an lvalue, so the snapshots stay whole and can serve as the source of each copy
  // given up below.
  const std::vector<DashboardCard> copied = project_snapshots(snapshots, "shop", t(0), avatars);
  const std::deque<DashboardSnapshot> as_deque(snapshots.begin(), snapshots.end());

  // Looks at one string and one list in each snapshot as signs of a move. It also holds for a
  // container with no elements left, so it accepts either the elements or the whole container
  // having been taken.
  auto given_up_emptied = [](const auto& given_up) {
    return std::ranges::all_of(given_up, [](const DashboardSnapshot& snapshot) {
      return snapshot.customer_name.empty() && snapshot.items.empty();
    });
  };
  std::vector<DashboardSnapshot> vector = snapshots;
  EXPECT_EQ(project_snapshots(std::move(vector), "shop", t(0), avatars), copied);
  EXPECT_TRUE(given_up_emptied(vector));  // NOLINT(bugprone-use-after-move)

  // Repeats the check on a deque, so that moving does not depend on the source being a vector.
  std::deque<DashboardSnapshot> deque = as_deque;
  EXPECT_EQ(project_snapshots(std::move(deque), "shop", t(0), avatars), copied);
  EXPECT_TRUE(given_up_emptied(deque));  // NOLINT(bugprone-use-after-move)

  // The call without an avatar cache must move as well. Its reference is projected without a cache
  // too, because the avatar paths in the other cards would not match.
  std::vector<DashboardSnapshot> without_cache = snapshots;
  EXPECT_EQ(project_snapshots(std::move(without_cache), "shop", t(0)),
            project_snapshots(snapshots, "shop", t(0)));
  EXPECT_TRUE(given_up_emptied(without_cache));  // NOLINT(bugprone-use-after-move)

  // A const container, and a view of the caller's, are copied from.
  const std::vector<DashboardSnapshot> kept = snapshots;
  // std::move on a const object gives a const rvalue, which cannot be moved from, so the elements
  // have to be copied.
  EXPECT_EQ(project_snapshots(std::move(kept), "shop", t(0), avatars), copied);  // NOLINT
  std::vector<DashboardSnapshot> viewed = snapshots;
  // The span is a temporary, but the snapshots it refers to still belong to the caller. Being an
  // rvalue is therefore not enough reason to move: the range must own its elements.
  EXPECT_EQ(project_snapshots(std::span(viewed), "shop", t(0), avatars), copied);
  // Equal cards alone would not show that a source had been emptied, so both sources are compared
  // with the originals.
  EXPECT_EQ(kept, snapshots);
  EXPECT_EQ(viewed, snapshots);
}

// The single-snapshot form has a moving path and a copying path, and a field handled in just one
// of them shows up here as unequal cards.
TEST(project_snapshot, gives_the_same_card_from_a_snapshot_moved_in) {
  const AvatarFolder folder;
  const AvatarCache avatars = folder.cache();
  for (const DashboardSnapshot& snapshot : testing::varied_snapshots(300, 1)) {
    SCOPED_TRACE(snapshot.id);
    // A copy is given up so that the loop's own snapshot stays whole for the other side of the
    // comparison.
    DashboardSnapshot given_up = snapshot;
    EXPECT_EQ(project_snapshot(std::move(given_up), "shop", t(0), avatars),
              project_snapshot(snapshot, "shop", t(0), avatars));
    // Assigning gives the moved-from object a full value again, so the second call does not
    // project what the first one left over.
    given_up = snapshot;
    EXPECT_EQ(project_snapshot(std::move(given_up), "shop", t(0)),
              project_snapshot(snapshot, "shop", t(0)));
  }
}

// The card holds its avatar path as UTF-8 text, and this function turns it into a filesystem path,
// or into none when the card has no avatar.
TEST(avatar_file_path, names_the_cards_avatar_file) {
  EXPECT_EQ(avatar_file_path(DashboardCard{}), std::nullopt);
  // A folder with a letter outside ASCII: the path holds the same UTF-8.
  const DashboardCard card{.avatar_path = "/data/avat\xc3\xa4rs/c0ffee42.png"};
  const std::optional<std::filesystem::path> path = avatar_file_path(card);
  // Stops the test here if there is no path, because the lines below dereference it.
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->filename().u8string() == u8"c0ffee42.png");
  // The bytes C3 A4 are the UTF-8 form of U+00E4. Comparing through u8string does not depend on
  // the platform's own path encoding, so bytes read in another encoding would show as a different
  // name.
  EXPECT_TRUE(path->parent_path().filename().u8string() == u8"avat\u00e4rs");
}

// Readiness follows the partial flag and nothing else, even though the enumeration also has values
// for a missing image and a missing note.
TEST(project_snapshot, readiness_depends_on_partial_alone) {
  DashboardSnapshot full = snapshot_named("full");
  // Has a status but neither an avatar key nor notes, and is still expected to be Ready.
  full.tracking_status = "Delivered";
  full.avatar_key = std::nullopt;
  full.notes = {};
  EXPECT_EQ(project_snapshot(full, "", t(0)).readiness, CardReadiness::Ready);

  DashboardSnapshot partial = full;
  // With the flag set, a note, a contact handle and a refresh time do not bring the card back to
  // Ready.
  partial.partial = true;
  partial.notes = {SnapshotNote{.date = "2026-02-27", .body = "note", .detail = "x"}};
  partial.contact_handle = "someone";
  partial.updated_at = t(0);
  EXPECT_EQ(project_snapshot(partial, "", t(0)).readiness, CardReadiness::MissingPartialData);
}

// Pins the order of the list, the printed names and the numeric values together. A new enumerator
// has to be added to the list and to the expected text.
TEST(card_readiness, lists_every_value_in_order) {
  std::ostringstream printed;
  for (const CardReadiness readiness : ALL_CARD_READINESS) {
    printed << readiness << ' ';
  }
  EXPECT_EQ(printed.str(), "Ready MissingImage MissingNote MissingPartialData ");
  for (std::size_t i = 0; i < ALL_CARD_READINESS.size(); ++i) {
    // Each value equals its position in the list, counting from 0, so reordering the enumerators
    // or giving one its own number fails here.
    EXPECT_EQ(static_cast<std::size_t>(ALL_CARD_READINESS[i]), i);
  }
  // A release's version, or that of the release a build is heading for: a
  // commit's (~git…) or, from a source without git history, ~~unknown.
  const std::string release = ZEPHRIN_DASHBOARD_VERSION_STRING;
  EXPECT_TRUE(library_version() == release || library_version().starts_with(release + "~git") ||
              library_version() == release + "~~unknown")
      << library_version();
}

// The two ways to get a name differ for a value outside the enumeration: to_string gives an empty
// text, while the stream operator prints the type and the number.
TEST(card_readiness, prints_its_name) {
  struct Case {
    CardReadiness readiness;
    const char* name;
    const char* printed;
  };
  // The value 7 matches no enumerator and stands for any such value: its name is empty, and it
  // prints as "CardReadiness(7)".
  const Case cases[] = {
      {CardReadiness::Ready, "Ready", "Ready"},
      {CardReadiness::MissingImage, "MissingImage", "MissingImage"},
      {CardReadiness::MissingNote, "MissingNote", "MissingNote"},
      {CardReadiness::MissingPartialData, "MissingPartialData", "MissingPartialData"},
      {static_cast<CardReadiness>(7), "", "CardReadiness(7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(to_string(c.readiness), c.name);
    std::ostringstream out;
    out << c.readiness;
    EXPECT_EQ(out.str(), c.printed);
  }
}

// The inverse of to_string for the listed values. A text is accepted only if it equals a name
// exactly, so nothing is trimmed, case-folded or completed.
TEST(readiness_from_string, reads_back_every_name_exactly) {
  for (const CardReadiness readiness : ALL_CARD_READINESS) {
    SCOPED_TRACE(to_string(readiness));
    EXPECT_EQ(readiness_from_string(to_string(readiness)), readiness);
  }
  // Besides near misses in case and spacing, this refuses a name cut short by one letter, the form
  // printed for an unknown value, and a number in place of a name.
  const char* const refused[] = {
      "",
      "ready",
      "READY",
      " Ready",
      "Ready ",
      "Missing Note",
      "MissingPartialDat",
      "CardReadiness(7)",
      "3",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_EQ(readiness_from_string(text), std::nullopt);
  }
  // The length of 6 takes in the zero byte after "Ready". Without it the view would end at 5
  // characters and match, so this shows that the whole view is compared, not just the text up to a
  // terminator.
  EXPECT_EQ(readiness_from_string(std::string_view("Ready\0", 6)), std::nullopt);
}

// An absent status becomes "Missing", but an empty one is a value and stays empty. The card keeps
// the raw status even when it has no label.
TEST(project_snapshot, status_falls_back_only_when_absent) {
  struct Case {
    const char* what;
    OptText tracking_status;
    const char* status;
    const char* label;
  };
  const Case cases[] = {
      {"absent", std::nullopt, "Missing", ""},
      {"empty", "", "", ""},
      {"unlabelled", "Shipped", "Shipped", ""},
      {"labelled", "In Transit", "In Transit", "Shipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DashboardSnapshot snapshot = snapshot_named("s");
    snapshot.tracking_status = c.tracking_status;
    // Date and items are set in every case, so when the summary's are empty the cause is the
    // missing label and not missing input.
    snapshot.tracking_date = "2026-02-27";
    snapshot.items = {"Hoodie"};
    const DashboardCard card = project_snapshot(snapshot, "", t(0));
    EXPECT_EQ(card.status, c.status);
    EXPECT_EQ(card.latest_status_label, c.label);
    // The summary's date and items come only with a label.
    EXPECT_EQ(card.latest_status_date.empty(), card.latest_status_label.empty());
    EXPECT_EQ(card.latest_status_items.empty(), card.latest_status_label.empty());
    // The card's own items do not depend on the label; only the summary's copy of them does.
    EXPECT_EQ(card.items, TextList{"Hoodie"});
  }
}

// Presence decides whether a link exists, not content: an absent identifier gives no link, while
// an empty one still gives a link with an empty last part.
TEST(project_snapshot, links_exist_only_for_present_identifiers) {
  DashboardSnapshot snapshot = snapshot_named("s");
  EXPECT_EQ(project_snapshot(snapshot, "shop", t(0)).shopify_customer_url, std::nullopt);
  EXPECT_EQ(project_snapshot(snapshot, "shop", t(0)).shopify_order_url, std::nullopt);

  snapshot.shopify_customer_id = "";
  snapshot.shopify_order_id = "o-9";
  const DashboardCard card = project_snapshot(snapshot, "", t(0));
  // The expected links are built on the library's own origin, so this test pins only the path. The
  // store name is empty here, which leaves two slashes in a row after "store".
  const std::string origin(shopify_admin_origin);
  EXPECT_EQ(card.shopify_customer_url, OptText(origin + "/store//customers/"));
  EXPECT_EQ(card.shopify_order_url, OptText(origin + "/store//orders/o-9"));
}

// Compares whole cards, so a field that no other test looks at still has to come out right. A
// member left out of an expected card is expected at its default.
TEST(project_snapshot, builds_the_whole_card) {
  struct Case {
    const char* what;
    DashboardSnapshot snapshot;
    DashboardCard expected;
  };
  // The first snapshot was refreshed at 100 s and is projected at 160 s, an age of 60 s, so it is
  // not stale. In the second, the handle "@wren" becomes the label "@@wren": the sign is put in
  // front even when the handle already has one. The notes and detail_text_1 are filled in but set
  // nothing in the expected cards.
  const Case cases[] = {
      {"a tracked order",
       {
           .id = "r-1",
           .customer_name = "Wrenna",
           .tracking_status = "In Transit",
           .tracking_date = "2026-02-27",
           .items = {"Hoodie", "Mug"},
           .notes = {SnapshotNote{.date = "2026-02-27", .body = "  Packed and waiting pickup  "}},
           .updated_at = t(100),
       },
       {
           .id = "r-1",
           .customer_name = "Wrenna",
           .status = "In Transit",
           .tracking_date = "2026-02-27",
           .items = {"Hoodie", "Mug"},
           .entries = {},
           .updated_at = t(100),
           .avatar_key = std::nullopt,
           .contact_label = "No contact info",
           .initials = "W",
           .shopify_customer_url = std::nullopt,
           .shopify_order_url = std::nullopt,
           .blank_optional_text = std::nullopt,
           .detail_text_2 = std::nullopt,
           .card_key = "r-1",
           .blank_text = "",
           .detail_flag = false,
           .detail_text_3 = "",
           .detail_text_5 = std::nullopt,
           .detail_text_4 = std::nullopt,
           .detail_text_6 = std::nullopt,
           .detail_text_7 = std::nullopt,
           .detail_list_1 = {},
           .detail_list_2 = {},
           .contact_handle = std::nullopt,
           .avatar_path = std::nullopt,
           .latest_status_label = "Shipped",
           .latest_status_date = "2026-02-27",
           .latest_status_items = {"Hoodie", "Mug"},
           .blank_list = {},
           .stale = false,
           .readiness = CardReadiness::Ready,
           .blank_flag_1 = false,
           .blank_flag_2 = false,
           .blank_flag_3 = false,
           .blank_flag_4 = false,
       }},
      // Each detail has a value of its own, so a detail copied to the wrong
      // field (detail_text_4 and _5 stand in opposite orders) shows.
      {"every detail filled",
       {
           .id = "s",
           .customer_name = "Name",
           .contact_handle = "@wren",
           .detail_text_1 = "one",
           .detail_text_2 = "two",
           .entries = {SnapshotEntry{.text = "e", .detail_1 = "d1", .detail_2 = std::nullopt}},
           .detail_text_3 = "three",
           .detail_text_4 = "four",
           .detail_text_5 = "five",
           .detail_text_6 = "six",
           .detail_text_7 = "seven",
           .detail_list_1 = {"l1"},
           .detail_list_2 = {"l2a", "l2b"},
           .detail_flag = true,
       },
       {
           .id = "s",
           .customer_name = "Name",
           .status = "Missing",
           .entries = {SnapshotEntry{.text = "e", .detail_1 = "d1", .detail_2 = std::nullopt}},
           .contact_label = "@@wren",
           .initials = "N",
           .detail_text_2 = "two",
           .card_key = "s",
           .detail_flag = true,
           .detail_text_3 = "three",
           .detail_text_5 = "five",
           .detail_text_4 = "four",
           .detail_text_6 = "six",
           .detail_text_7 = "seven",
           .detail_list_1 = {"l1"},
           .detail_list_2 = {"l2a", "l2b"},
           .contact_handle = "@wren",
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case uses an empty store name and no avatar cache, so neither expected card has an
    // avatar path.
    EXPECT_EQ(project_snapshot(c.snapshot, "", t(160)), c.expected);
  }
}

}  // namespace
}  // namespace app::dashboard
