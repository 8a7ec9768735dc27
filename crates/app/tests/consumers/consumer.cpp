// A program of another team that takes the library, built with their strict
// warnings: snapshots made with designated initialisers that leave fields
// out, the clock's time turned into a TimePoint, avatars looked for in a
// folder resolved once (here: none), the version macros, and every call a
// team reaches for: any range of snapshots, a braced list, cards written
// through an output iterator, snapshots moved in, RFC 3339 times, the card's
// fields visited, the readiness values listed, printed and read back, the
// cards that need attention and their order, what changed since earlier
// cards, and the version of the library loaded.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iterator>
#include <list>
#include <optional>
#include <ranges>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dashboard/attention.hpp"
#include "dashboard/avatar.hpp"
#include "dashboard/card_fields.hpp"
#include "dashboard/changes.hpp"
#include "dashboard/external.hpp"
#include "dashboard/projection.hpp"
#include "dashboard/time.hpp"
#include "dashboard/version.hpp"

static_assert(ZEPHRIN_DASHBOARD_VERSION_MAJOR == 0 && ZEPHRIN_DASHBOARD_VERSION_MINOR >= 2);

namespace {

using namespace app::dashboard;

bool check(bool holds, const char* what) {
  if (!holds) {
    std::printf("wrong: %s\n", what);
  }
  return holds;
}

}  // namespace

int main() {
  const std::vector<DashboardSnapshot> snapshots = {
      {.id = "r-1", .customer_name = "émile", .tracking_status = "In Transit"},
      {.id = "r-2", .customer_name = "Wren", .avatar_key = "c0ffee42", .partial = true},
  };
  const TimePoint now = to_time_point(std::chrono::system_clock::now());
  const AvatarCache no_avatars(std::nullopt);
  const std::vector<DashboardCard> cards =
      project_snapshots(snapshots, "maplecrest7", now, no_avatars);
  std::printf("%s %s (library %s, loaded %.*s)\n", cards.at(0).initials.c_str(),
              cards.at(0).status.c_str(), ZEPHRIN_DASHBOARD_VERSION_STRING,
              static_cast<int>(library_version().size()), library_version().data());
  bool right = check(cards.at(0).initials == "É" && cards.at(0).latest_status_label == "Shipped" &&
                         !cards.at(1).avatar_path.has_value() &&
                         cards.at(1).readiness == CardReadiness::MissingPartialData &&
                         to_string(cards.at(1).readiness) == "MissingPartialData",
                     "the cards");
  const std::string_view release = ZEPHRIN_DASHBOARD_VERSION_STRING;
  right &= check(
      library_version() == release || library_version().starts_with(std::string(release) + "~git"),
      "library_version");

  // Any range, a braced list, an output iterator, moved snapshots.
  const std::deque<DashboardSnapshot> deque(snapshots.begin(), snapshots.end());
  const std::list<DashboardSnapshot> list(snapshots.begin(), snapshots.end());
  right &= check(project_snapshots(deque, "maplecrest7", now, no_avatars) == cards, "a deque");
  right &= check(project_snapshots(list, "maplecrest7", now, no_avatars) == cards, "a list");
#if !defined(__clang__) || __clang_major__ >= 15
  // clang 14 cannot compile libstdc++ 12's views themselves.
  auto partial =
      snapshots | std::views::filter([](const DashboardSnapshot& s) { return s.partial; });
  right &= check(project_snapshots(partial, "maplecrest7", now, no_avatars) ==
                     std::vector<DashboardCard>{cards.at(1)},
                 "a filtered view");
#endif
  right &= check(project_snapshots({snapshots.at(0), snapshots.at(1)}, "maplecrest7", now,
                                   no_avatars) == cards,
                 "a braced list");
  std::vector<DashboardCard> mine;
  project_snapshots_to(list, "maplecrest7", now, std::back_inserter(mine), no_avatars);
  right &= check(mine == cards, "an output iterator");
  std::vector<DashboardSnapshot> container_given_up = snapshots;
  right &= check(
      project_snapshots(std::move(container_given_up), "maplecrest7", now, no_avatars) == cards,
      "a container given up");
  DashboardSnapshot given_up = snapshots.at(0);
  right &=
      check(project_snapshot(std::move(given_up), "maplecrest7", now, no_avatars) == cards.at(0),
            "a moved snapshot");

  // Times.
  const std::optional<TimePoint> read = parse_rfc3339("2026-02-27T10:15:00.25+01:00");
  right &= check(read.has_value() && format_rfc3339(*read) == "2026-02-27T09:15:00.25Z",
                 "RFC 3339 times");
  right &= check(!parse_rfc3339("2025-02-29T00:00:00Z").has_value(), "29 February 2025");

  // The avatar as a path, the fields visited, the readiness values.
  DashboardCard with_avatar = cards.at(1);
  with_avatar.avatar_path = "/data/avat\xc3\xa4rs/c0ffee42.png";
  const std::optional<std::filesystem::path> avatar = avatar_file_path(with_avatar);
  right &= check(avatar.has_value() && avatar->filename() == "c0ffee42.png" &&
                     avatar->parent_path().filename().u8string() == u8"avatärs",
                 "avatar_file_path");
  std::size_t fields = 0;
  std::string first_field;
  for_each_card_field(cards.at(0), [&](std::string_view name, const auto& /*value*/) {
    first_field = fields++ == 0 ? std::string(name) : first_field;
  });
  right &= check(fields == 36 && first_field == "id", "for_each_card_field");
  std::ostringstream printed;
  for (const CardReadiness readiness : ALL_CARD_READINESS) {
    printed << readiness << ' ';
  }
  right &= check(printed.str() == "Ready MissingImage MissingNote MissingPartialData ",
                 "ALL_CARD_READINESS and operator<<");
  right &= check(readiness_from_string("MissingNote") == CardReadiness::MissingNote &&
                     !readiness_from_string("ready").has_value(),
                 "readiness_from_string");

  // Attention and what changed: r-2 has no status and arrived incomplete.
  std::vector<DashboardCard> ordered = cards;
  std::stable_sort(ordered.begin(), ordered.end(), attention_before);
  std::string reasons;
  for (const AttentionReason reason : attention_reasons(ordered.at(0))) {
    reasons.append(to_string(reason)).append(" ");
  }
  right &= check(ordered.at(0).id == "r-2" && reasons == "no-status missing-data " &&
                     !needs_attention(ordered.at(1)),
                 "attention");
  const CardComparison changes = compare_cards(std::vector{cards.at(1)}, cards);
  right &= check(changes.deltas.size() == 1 && !changes.deltas.at(0).changed() &&
                     changes.gone == std::vector<std::size_t>{0} && changes.duplicate_ids.empty(),
                 "compare_cards");

  // Links that outside ids cannot steer.
  right &=
      check(shopify_order_admin_url("acme", "1/../../settings?x=1#") ==
                "https://admin.shopify.com/store/acme/orders/1%2F..%2F..%2Fsettings%3Fx%3D1%23",
            "an id as one path segment");
  return right ? 0 : 1;
}
