// A deterministic set of varied snapshots for tests that need many: every
// optional field absent in some and present (sometimes empty) in others,
// non-ASCII and invalid UTF-8 names, all four labelled statuses and others,
// partial payloads, and instants on both sides of the staleness limit.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dashboard/records.hpp"

namespace app::dashboard::testing {

// Snapshot i has the avatar key "avatar-<i % avatar_key_count>" when i is a
// multiple of 3, so the caller can put files in the cache for some of them.
inline std::vector<DashboardSnapshot> varied_snapshots(std::size_t count,
                                                       std::size_t avatar_key_count = 16) {
  static constexpr std::array kNames = {"Wrenna",
                                        "\xC3\x9F"
                                        "ophie",
                                        "\xC5\x89"
                                        "ame",
                                        "\xCE\x90"
                                        "ris",
                                        "",
                                        " Kestro",
                                        "\xEF\xAC\x81"
                                        "on",
                                        "\xFF"
                                        "bad",
                                        "\xF0\x9F\x98\x80"};
  static constexpr std::array kStatuses = {"In Transit", "Delivered", "Return Underway",
                                           "Returned",   "Shipped",   ""};
  const auto text_or_absent = [](std::size_t i, std::size_t every, std::string text) -> OptText {
    if (i % every == 0) {
      return std::nullopt;
    }
    return i % every == 1 ? std::string() : std::move(text);
  };

  const auto name_in = [](std::string_view first, const std::string& n) {
    return first.empty() ? std::string() : std::string(first) + " " + n;
  };

  std::vector<DashboardSnapshot> snapshots;
  snapshots.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    DashboardSnapshot snapshot{
        .id = "r-" + n,
        .customer_name = name_in(kNames[i % kNames.size()], n),
        .contact_handle = text_or_absent(i, 4, "handle" + n),
        .shopify_customer_id = text_or_absent(i, 5, "cust-" + n),
        .shopify_order_id = text_or_absent(i, 7, "ord-" + n),
        .detail_text_1 = text_or_absent(i, 2, "d1-" + n),
        .detail_text_2 = text_or_absent(i, 3, "d2-" + n),
        .tracking_status = text_or_absent(i, 11, kStatuses[i % kStatuses.size()]),
        .tracking_date = text_or_absent(i, 13, "2026-02-" + std::to_string(10 + i % 19)),
        .items = TextList(i % 4, "Item " + n),
        .entries = std::vector<SnapshotEntry>(i % 3, SnapshotEntry{.text = "entry " + n}),
        .notes = std::vector<SnapshotNote>(i % 2, SnapshotNote{.body = "  note  "}),
        .detail_text_3 = text_or_absent(i, 6, "d3-" + n),
        .detail_text_4 = text_or_absent(i, 8, "d4-" + n),
        .detail_text_5 = text_or_absent(i, 9, "d5-" + n),
        .detail_text_6 = text_or_absent(i, 10, "d6-" + n),
        .detail_text_7 = text_or_absent(i, 12, "d7-" + n),
        .detail_list_1 = TextList(i % 3, "l1"),
        .detail_list_2 = TextList(i % 5, "l2"),
        .partial = i % 7 == 3,
        .detail_flag = i % 2 == 0,
    };
    if (i % 3 == 0) {
      snapshot.avatar_key = "avatar-" + std::to_string(i % avatar_key_count);
    }
    if (i % 5 != 0) {
      // Seconds from the epoch, spread around 12 hours before t = 100000.
      snapshot.updated_at = TimePoint{std::chrono::seconds{100'000 - 43'100 - (i * 7) % 200}};
    }
    snapshots.push_back(std::move(snapshot));
  }
  return snapshots;
}

}  // namespace app::dashboard::testing
