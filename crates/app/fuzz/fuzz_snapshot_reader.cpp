// The tool's snapshot reader on any bytes: it never crashes; it refuses the
// input through the one error path (a ToolError whose line is valid UTF-8
// with no control characters, and short however long the input) or accepts
// it; and every accepted input, written back as JSON by a separate writer
// and read again, gives the same snapshots.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/utf8.hpp"
#include "fuzz_check.hpp"
#include "rfc3339.hpp"
#include "snapshot_reader.hpp"

namespace {

using namespace app::dashboard;
using namespace app::dashboard::tools;
using nlohmann::json;

std::vector<DashboardSnapshot> read_all(std::string_view text, std::optional<ToolError>& error) {
  std::vector<DashboardSnapshot> snapshots;
  error = read_snapshots(
      text, [&](DashboardSnapshot&& snapshot) { snapshots.push_back(std::move(snapshot)); });
  return snapshots;
}

json optional_text(const OptText& text) { return text ? json(*text) : json(nullptr); }

// Every field of the snapshot, in the input's own names.
json snapshot_json(const DashboardSnapshot& s) {
  json entries = json::array();
  for (const SnapshotEntry& entry : s.entries) {
    entries.push_back({{"text", entry.text},
                       {"detail_1", optional_text(entry.detail_1)},
                       {"detail_2", optional_text(entry.detail_2)}});
  }
  json notes = json::array();
  for (const SnapshotNote& note : s.notes) {
    notes.push_back(
        {{"date", note.date}, {"body", note.body}, {"detail", optional_text(note.detail)}});
  }
  json updated_at = nullptr;
  if (s.updated_at) {
    const auto text = format_rfc3339(*s.updated_at);
    FUZZ_CHECK(text.has_value());  // every time read can be written back
    updated_at = *text;
  }
  return {{"id", s.id},
          {"customer_name", s.customer_name},
          {"contact_handle", optional_text(s.contact_handle)},
          {"avatar_key", optional_text(s.avatar_key)},
          {"shopify_customer_id", optional_text(s.shopify_customer_id)},
          {"shopify_order_id", optional_text(s.shopify_order_id)},
          {"detail_text_1", optional_text(s.detail_text_1)},
          {"detail_text_2", optional_text(s.detail_text_2)},
          {"tracking_status", optional_text(s.tracking_status)},
          {"tracking_date", optional_text(s.tracking_date)},
          {"items", s.items},
          {"entries", entries},
          {"notes", notes},
          {"updated_at", updated_at},
          {"detail_text_3", optional_text(s.detail_text_3)},
          {"detail_text_4", optional_text(s.detail_text_4)},
          {"detail_text_5", optional_text(s.detail_text_5)},
          {"detail_text_6", optional_text(s.detail_text_6)},
          {"detail_text_7", optional_text(s.detail_text_7)},
          {"detail_list_1", s.detail_list_1},
          {"detail_list_2", s.detail_list_2},
          {"partial", s.partial},
          {"detail_flag", s.detail_flag}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<ToolError> error;
  const std::vector<DashboardSnapshot> snapshots = read_all(text, error);

  if (error) {
    error->source = "in.json";
    const std::string line = describe(*error);
    FUZZ_CHECK(error->status == ExitStatus::BadInput);
    FUZZ_CHECK(!error->message.empty());
    FUZZ_CHECK(is_valid_utf8(line));
    FUZZ_CHECK(line.find_first_of(std::string_view("\0\n\r\x1b", 4)) == std::string::npos);
    FUZZ_CHECK(line.size() < 1000);
    return 0;
  }

  json array = json::array();
  for (const DashboardSnapshot& snapshot : snapshots) {
    array.push_back(snapshot_json(snapshot));
  }
  std::optional<ToolError> error_again;
  const std::vector<DashboardSnapshot> again = read_all(array.dump(), error_again);
  FUZZ_CHECK(!error_again);
  FUZZ_CHECK(again == snapshots);
  return 0;
}
