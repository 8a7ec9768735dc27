// Snapshots from JSON and cards to JSON, for the dashboard_cards tool.
//
// Input is an array of objects whose members are named as the snapshot's
// fields. Optional texts may be left out or be null; lists and flags may be
// left out (empty, false); `id` and `customer_name` are required;
// `updated_at` is an RFC 3339 time. Any other member is an error, so a typo
// cannot pass silently. Nothing is printed here: problems come back as
// values for the caller to report.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// What is wrong with the input, and where.
struct InputError {
  std::optional<std::size_t> snapshot;  // index in the array, when inside one
  std::string field;                    // e.g. "updated_at" or "notes[1].body"; may be empty
  std::string message;                  // e.g. "not an RFC 3339 time: \"yesterday\""
};

// "snapshot 3: field \"updated_at\": not an RFC 3339 time: \"yesterday\"".
std::string describe(const InputError& error);

// Every snapshot of the array, or the first error found.
std::variant<std::vector<DashboardSnapshot>, InputError> snapshots_from_json(
    const nlohmann::json& document);

// The card with every field; `readiness` as its name, `updated_at` in
// RFC 3339 (UTC).
nlohmann::ordered_json card_to_json(const DashboardCard& card);

}  // namespace app::dashboard::tools
