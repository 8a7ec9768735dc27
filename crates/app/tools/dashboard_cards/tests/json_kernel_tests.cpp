// Every simdjson kernel this processor runs reads the same snapshots and
// earlier cards, and refuses the same records with the same words, as the
// fallback kernel, which touches one byte at a time: the kernels' block
// sizes (16, 32 and 64 bytes) must not show in what is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "input/earlier_cards_reader.hpp"
#include "input/json_kernel.hpp"
#include "input/snapshot_reader.hpp"
#include "snapshot_json.hpp"

namespace app::dashboard::tools {
namespace {

// Puts the kernel simdjson picked back after each test.
class JsonKernels : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(use_json_kernel(picked_)); }

 private:
  std::string picked_ = json_kernel();
};

// A text of `count` snapshots, one a line, whose texts hold escapes and
// characters of one to four bytes at every offset from a block's edge; every
// 37th is refused (a flag that is a string) and every 41st carries a member
// that no field takes.
std::string messy_lines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string pad(i % 67, 'a');
    text += R"({"id":")" + std::to_string(i) + R"(","customer_name":")" + pad +
            R"(\u00e9\"\\\n\ud83d\ude00 Zo\u00eb )" + pad.substr(0, i % 13) +
            "\xd7\xa9\xe0\xa4\xa8\xe4\xb8\xad\xf0\x9f\x98\x80" + R"(","items":[")" + pad +
            R"(\t", "\u4e2d"],"partial":)" + (i % 37 == 5 ? R"("yes")" : "false") +
            (i % 41 == 3 ? R"(,"order_total":"1.50")" : "") + "}\n";
  }
  return text;
}

// What a reading of `text` under `--keep-going` gives, written out: each
// snapshot as JSON and each refusal as the tool reports it.
std::string transcript(std::string_view text) {
  const PaddedCopy padded(text);
  std::string out;
  UnknownFields unknown;
  const ReadPolicy policy{.on_skipped = [&](const ToolError& error) { out += describe(error); },
                          .fields = {.refuse_unknown = false, .unknown = &unknown}};
  const Failure error = read_placed_snapshots(
      padded.text(),
      [&](const DashboardSnapshot& snapshot, std::size_t begin) {
        out += std::to_string(begin) + " " + testing::snapshot_json(snapshot) + "\n";
      },
      policy);
  return out + (error ? describe(*error) : "(whole)");
}

// The cards of `text` read as an earlier run's, written out.
std::string earlier_transcript(std::string_view text) {
  const PaddedCopy padded(text);
  std::string out;
  const Failure error = read_earlier_cards(padded.text(), [&](const EarlierCardFields& card) {
    out += std::to_string(card.begin) + " " + std::string(card.id) + "|" +
           std::string(card.customer_name) + "|" + std::string(card.status) + "\n";
    return Failure{};
  });
  return out + (error ? describe(*error) : "(whole)");
}

TEST_F(JsonKernels, every_kernel_reads_what_the_fallback_reads) {
  const std::vector<std::string> kernels = runnable_json_kernels();
  ASSERT_NE(std::ranges::find(kernels, "fallback"), kernels.end());
  const std::string lines = messy_lines(8000);  // more than one of the array's windows
  std::string array = lines;
  for (std::size_t at = array.find("}\n{"); at != std::string::npos; at = array.find("}\n{", at)) {
    array[++at] = ',';
  }
  array = "[" + array + "]";
  const std::string cards =
      R"([{"id":"a\u00e9","customer_name":"\ud83d\ude00 )" + std::string(70, 'x') +
      R"(","status":"In Transit","stale":false},{"id":"b","customer_name":"Zo\u00eb","status":"\"q\"","stale":true}])";
  // (what, the text, how it is read)
  const struct {
    std::string_view what;
    const std::string& text;
    std::string (*read)(std::string_view);
  } rows[] = {
      {"snapshots, one a line", lines, transcript},
      {"snapshots in an array of windows", array, transcript},
      {"an earlier run's cards", cards, earlier_transcript},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(use_json_kernel("fallback"));
    const std::string expected = row.read(row.text);
    if (row.read == transcript) {
      ASSERT_NE(expected.find(": expected true or false"), std::string::npos)
          << expected.substr(0, 2000);
    }
    for (const std::string& kernel : kernels) {
      SCOPED_TRACE(kernel);
      ASSERT_TRUE(use_json_kernel(kernel));
      EXPECT_EQ(json_kernel(), kernel);
      EXPECT_EQ(row.read(row.text), expected);
    }
  }
}

TEST_F(JsonKernels, a_kernel_that_is_not_there_is_not_taken) {
  const std::string before = json_kernel();
  EXPECT_FALSE(use_json_kernel("nonesuch"));
  EXPECT_FALSE(use_json_kernel(""));
  EXPECT_EQ(json_kernel(), before);
  EXPECT_EQ(check_json_kernel(), std::nullopt);  // simdjson's own pick runs here
}

}  // namespace
}  // namespace app::dashboard::tools
