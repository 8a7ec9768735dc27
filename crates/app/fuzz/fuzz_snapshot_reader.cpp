// The tool's snapshot reader on any bytes: it never crashes; it refuses the
// input through the one error path (a ToolError whose line is valid UTF-8
// with no control characters, and short however long the input) or accepts
// it; and every accepted input, written back by a separate writer (from the
// field table) as an array and as NDJSON, and read again, gives the same
// snapshots in both forms. Read again under a policy that skips what it
// would refuse, it ends, names each skipped snapshot by a line of the same
// kind, and takes from accepted input the same snapshots, skipping none.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/internal/utf8.hpp"
#include "fuzz_check.hpp"
#include "input/snapshot_reader.hpp"
#include "snapshot_json.hpp"

namespace {

using namespace app::dashboard;
using namespace app::dashboard::tools;

std::vector<DashboardSnapshot> read_all(std::string_view text, std::optional<ToolError>& error) {
  const PaddedCopy padded(text);
  std::vector<DashboardSnapshot> snapshots;
  error = read_snapshots(padded.text(),
                         [&](const DashboardSnapshot& snapshot) { snapshots.push_back(snapshot); });
  return snapshots;
}

// Checks a refusal's line as the tool prints it.
void check_refusal(ToolError error) {
  error.source = "in.json";
  const std::string line = describe(error);
  FUZZ_CHECK(error.status == ExitStatus::BadInput);
  FUZZ_CHECK(!error.message.empty());
  FUZZ_CHECK(internal::is_valid_utf8(line));
  FUZZ_CHECK(line.find_first_of(std::string_view("\0\n\r\x1b", 4)) == std::string::npos);
  FUZZ_CHECK(line.size() < 1000);
}

// Reads `text` skipping what would be refused, passing over unknown
// members; checks each skipped snapshot's line.
std::vector<DashboardSnapshot> read_skipping(std::string_view text, std::size_t& skipped,
                                             std::optional<ToolError>& error) {
  const PaddedCopy padded(text);
  std::vector<DashboardSnapshot> snapshots;
  error = read_placed_snapshots(padded.text(),
                                [&](const DashboardSnapshot& snapshot, std::size_t /*place*/) {
                                  snapshots.push_back(snapshot);
                                },
                                {.on_skipped =
                                     [&](const ToolError& refusal) {
                                       check_refusal(refusal);
                                       ++skipped;
                                     },
                                 .fields = {.refuse_unknown = false}});
  return snapshots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<ToolError> error;
  const std::vector<DashboardSnapshot> snapshots = read_all(text, error);

  std::size_t skipped = 0;
  std::optional<ToolError> skipping_error;
  const std::vector<DashboardSnapshot> kept = read_skipping(text, skipped, skipping_error);
  if (skipping_error) {
    check_refusal(*skipping_error);
  }
  if (error) {
    check_refusal(*error);
    return 0;
  }
  FUZZ_CHECK(!skipping_error && skipped == 0 && kept == snapshots);

  std::string array = "[";
  std::string lines;
  for (const DashboardSnapshot& snapshot : snapshots) {
    const std::string json = testing::snapshot_json(snapshot);
    array += (array.size() == 1 ? "" : ",") + json;
    lines += json + "\n";
  }
  array += "]";
  for (const std::string& written : {array, lines}) {
    std::optional<ToolError> error_again;
    const std::vector<DashboardSnapshot> again = read_all(written, error_again);
    FUZZ_CHECK(!error_again || (written.empty() && snapshots.empty()));
    FUZZ_CHECK(again == snapshots);
  }
  return 0;
}
