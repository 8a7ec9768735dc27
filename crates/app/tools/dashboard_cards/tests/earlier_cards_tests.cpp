// --since: the rule for what changed in a card, the earlier cards kept and
// matched by id, and the reading of an earlier run's cards.

#include "view/earlier_cards.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dashboard/projection.hpp"
#include "input/earlier_cards_reader.hpp"
#include "input/forward_input.hpp"
#include "input/input_bytes.hpp"
#include "input/snapshot_reader.hpp"
#include "view/card_changes.hpp"

namespace app::dashboard::tools {
namespace {

AttentionReasons reasons_of(std::initializer_list<AttentionReason> list) {
  AttentionReasons reasons;
  for (const AttentionReason reason : list) {
    reasons.add(reason);
  }
  return reasons;
}

// The names of `changes`, in kCardChanges' order, "new,newly-stale".
std::string names_of(CardChanges changes) {
  std::string names;
  for (const ChangeRow& row : kCardChanges) {
    if (changes.has(row.change)) {
      names += names.empty() ? "" : ",";
      names += row.name;
    }
  }
  return names;
}

TEST(changes_since, tells_each_change_from_the_earlier_card) {
  using enum AttentionReason;
  const EarlierState fresh{.status = "In Transit"};
  const EarlierState stale{.status = "In Transit", .stale = true, .reasons = reasons_of({Stale})};
  struct Row {
    const char* what;
    std::optional<EarlierState> before;
    std::string_view status;
    AttentionReasons reasons;
    const char* changes;
  };
  const Row rows[] = {
      {"no earlier card: new, and nothing else", std::nullopt, "In Transit",
       reasons_of({Stale, NoStatus}), "new"},
      {"as it was", fresh, "In Transit", {}, ""},
      {"another status", fresh, "Delivered", {}, "status-changed"},
      {"a status differing only in case", fresh, "in transit", {}, "status-changed"},
      {"gone stale", fresh, "In Transit", reasons_of({Stale}), "newly-stale,attention-gained"},
      {"stale then and now", stale, "In Transit", reasons_of({Stale}), ""},
      {"fresh again", stale, "In Transit", {}, ""},
      {"a reason gained", fresh, "In Transit", reasons_of({MissingData}), "attention-gained"},
      {"a reason gained beside one kept", stale, "In Transit", reasons_of({Stale, ReturnUnderway}),
       "attention-gained"},
      {"every change at once", fresh, "Delivered", reasons_of({Stale}),
       "status-changed,newly-stale,attention-gained"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const CardChanges changes =
        changes_since(row.before, row.status, row.reasons.has(Stale), row.reasons);
    EXPECT_EQ(names_of(changes), row.changes);
    // "changed" is any change; each other kind is its change.
    EXPECT_EQ(is_of_change_kind(changes, kChangedKind), changes.any());
    EXPECT_EQ(is_of_change_kind(changes, "new"), changes.has(CardChange::New));
    EXPECT_EQ(is_of_change_kind(changes, "newly-stale"), changes.has(CardChange::NewlyStale));
  }
}

TEST(changes_since, newly_stale_follows_the_earlier_stale_flag_not_its_reasons) {
  // The earlier run judged staleness at its own time and wrote it as "stale".
  const EarlierState judged_stale{.status = "Shipped", .stale = true};
  EXPECT_EQ(
      names_of(changes_since(judged_stale, "Shipped", true, reasons_of({AttentionReason::Stale}))),
      "attention-gained");
}

TEST(card_status, is_the_status_the_projection_gives_the_card) {
  const TimePoint now{};
  for (const OptText& status : {OptText("In Transit"), OptText(""), OptText()}) {
    const DashboardSnapshot snapshot{.id = "r-1", .tracking_status = status};
    EXPECT_EQ(card_status(snapshot), project_snapshot(snapshot, "", now).status);
  }
}

TEST(reasons_named, reads_the_names_and_passes_over_unknown_ones) {
  const std::vector<std::string_view> names{"returning", "a-later-reason", "stale"};
  EXPECT_EQ(reasons_named(names),
            reasons_of({AttentionReason::Stale, AttentionReason::ReturnUnderway}));
  EXPECT_FALSE(reasons_named({}).any());
}

TEST(earlier_cards, match_by_the_whole_id_and_list_the_cards_gone_in_order) {
  EarlierCards earlier;
  // Ids that run into the names after them in the kept text, an id given
  // twice, and an empty one.
  earlier.add("a-1", "0Ann", "Shipped", false, {});
  earlier.add("a-10", "Bo", "Delivered", true, reasons_of({AttentionReason::Stale}));
  earlier.add("a-2", "Cy", "Shipped", false, {});
  earlier.add("a-1", "Ann again", "Returned", false, {});
  earlier.add("", "Nobody", "Missing", false, {});
  earlier.add("a-3", "Di", "Delivered", false, {});
  earlier.index();

  const auto first = earlier.find("a-1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, "Shipped");  // the first card of the id
  const auto stale = earlier.find("a-10");
  ASSERT_TRUE(stale);
  EXPECT_TRUE(stale->stale);
  EXPECT_TRUE(stale->reasons.has(AttentionReason::Stale));
  EXPECT_FALSE(earlier.find("a-10A"));
  EXPECT_FALSE(earlier.find("a-"));
  EXPECT_EQ(earlier.gone_count(), 6U);  // find() meets none

  EXPECT_TRUE(earlier.match("a-1"));
  EXPECT_TRUE(earlier.match(""));
  EXPECT_FALSE(earlier.match("a-4"));
  EXPECT_TRUE(earlier.match("a-3"));
  EXPECT_EQ(earlier.gone_count(), 2U);
  std::vector<std::string> gone;
  earlier.for_each_gone([&](const GoneCard& card) {
    gone.push_back(std::string(card.id) + "|" + std::string(card.customer_name) + "|" +
                   std::string(card.status));
  });
  EXPECT_EQ(gone, (std::vector<std::string>{"a-10|Bo|Delivered", "a-2|Cy|Shipped"}));
}

// The cards of `text` as "id|name|status|stale|reasons" lines, or the error
// line as read from "old.json".
std::string read_cards(std::string_view text) {
  const PaddedCopy padded(text);
  std::string lines;
  auto error = read_earlier_cards(padded.text(), [&](const EarlierCardFields& card) {
    lines += std::string(card.id) + "|" + std::string(card.customer_name) + "|" +
             std::string(card.status) + "|" + (card.stale ? "stale" : "fresh");
    for (const std::string_view reason : card.attention) {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict)
      // about a literal + std::string in a Release build.
      lines += '|';
      lines += reason;
    }
    lines += "\n";
  });
  if (error) {
    error->source = "old.json";
    return describe(*error);
  }
  return lines;
}

TEST(read_earlier_cards, reads_what_changes_need_and_refuses_what_is_not_cards) {
  constexpr std::string_view kHint =
      "; --since takes the cards an earlier run wrote with -f json or -f ndjson";
  struct Row {
    const char* what;
    std::string_view text;
    std::string result;
  };
  const Row rows[] = {
      {"an array of cards, other members passed over",
       R"([{"id":"a-1","customer_name":"Ann","status":"Shipped","items":["x"],"stale":false,)"
       R"("attention":[],"changes":["new"],"before":null},)"
       "\n"
       R"({"attention":["stale","no-status"],"stale":true,"status":"Missing",)"
       R"("customer_name":"B\u00f6","id":"a-2"}])",
       "a-1|Ann|Shipped|fresh\na-2|B\xC3\xB6|Missing|stale|stale|no-status\n"},
      {"NDJSON",
       "{\"id\":\"a-1\",\"customer_name\":\"Ann\",\"status\":\"S\",\"stale\":false,"
       "\"attention\":[]}\n",
       "a-1|Ann|S|fresh\n"},
      {"an empty array", "[]\n", ""},
      {"after a byte-order mark, its three bytes and no more",
       "\xef\xbb\xbf[{\"id\":\"a-1\",\"customer_name\":\"Ann\",\"status\":\"S\",\"stale\":false,"
       "\"attention\":[]}]",
       "a-1|Ann|S|fresh\n"},
      {"no cards at all: an NDJSON run that showed none", " \n", ""},
      {"a snapshot", R"([{"id":"r-1","customer_name":"Ann","tracking_status":"Shipped"}])",
       "old.json: card 0: field \"status\": missing: this is a snapshot, not a card" +
           std::string(kHint)},
      {"a card without its stale flag",
       R"([{"id":"a-1","customer_name":"A","status":"S","attention":[]}])",
       "old.json: card 0: field \"stale\": missing" + std::string(kHint)},
      {"stale as a string",
       "{\"id\":\"a-1\",\"customer_name\":\"A\",\"status\":\"S\",\"stale\":\"no\","
       "\"attention\":[]}\n",
       "old.json: line 1: field \"stale\": expected true or false" + std::string(kHint)},
      {"a reason that is no text",
       R"([{"id":"a-1","customer_name":"A","status":"S","stale":true,"attention":[1]}])",
       "old.json: card 0: field \"attention[0]\": expected a string" + std::string(kHint)},
      {"an id as a number", R"([{"id":7,"customer_name":"A","status":"S","stale":true}])",
       "old.json: card 0: field \"id\": expected a string" + std::string(kHint)},
      {"not JSON", "Summary: 3 cards",
       "old.json: expected a JSON array of cards, or one card per line (NDJSON)" +
           std::string(kHint)},
      {"a list of texts", R"(["a-1"])",
       "old.json: card 0: expected an object" + std::string(kHint)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(read_cards(row.text), row.result);
  }
}

// The earlier cards' file, read once: its bytes stay what the file holds
// after the memory behind the reader is given back, with the reader's
// padding after them, for a size on a page's end and one off it.
TEST(forward_input, keeps_the_bytes_of_the_file_after_giving_memory_back) {
  // A name of this run's own: other builds of the tests may run at the same time.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("dashboard_cards_forward_input_test-" + std::to_string(std::random_device{}()) + ".ndjson");
  for (const std::size_t size : {std::size_t{40} << 20, (std::size_t{40} << 20) + 123}) {
    SCOPED_TRACE(size);
    std::string bytes(size, ' ');
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>('a' + (i * 7919 % 26));
    }
    bytes[0] = '{';  // what cards may start with
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    auto opened = ForwardInput::open(path.string(), kCardNoun);
    ASSERT_TRUE(std::holds_alternative<ForwardInput>(opened));
    auto& input = std::get<ForwardInput>(opened);
    for (std::size_t offset = 0; offset <= size; offset += std::size_t{1} << 20) {
      input.release_before(offset);
    }
    const std::string_view view = input.text().view();
    EXPECT_TRUE(view == bytes);
    const std::string_view padding(view.data() + view.size(), kReadPadding);
    EXPECT_EQ(padding.find_first_not_of(std::string_view("\0 ", 2)), std::string_view::npos);
  }
  std::filesystem::remove(path);
}

// The input and the earlier cards are read from files that are closed once
// read: a run holds no file open that it no longer reads.
TEST(input_files, are_closed_once_read) {
#if defined(__linux__)
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("dashboard_cards_closed_test-" + std::to_string(std::random_device{}()) + ".json");
  std::ofstream(path) << "[]\n";
  const auto open_files = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  const auto before = open_files();
  {
    const auto read = read_input(path.string());
    ASSERT_TRUE(std::holds_alternative<InputBytes>(read));
    EXPECT_EQ(open_files(), before) << "read_input";
  }
  {
    const auto opened = ForwardInput::open(path.string(), kCardNoun);
    ASSERT_TRUE(std::holds_alternative<ForwardInput>(opened));
    EXPECT_EQ(open_files(), before) << "ForwardInput::open";
  }
  std::filesystem::remove(path);
#else
  GTEST_SKIP() << "counts the open files in /proc";
#endif
}

// What was read of standard input before its kind was known comes first,
// and the rest of the stream after it, whether that head is shorter than
// the part checked for binary input, exactly as long or longer.
TEST(InputBytes, reads_the_rest_of_the_stream_after_a_head_of_any_size) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("dashboard_cards_head_test-" + std::to_string(std::random_device{}()) + ".json");
  const std::string rest = "{\"id\": \"a\", \"customer_name\": \"b\"}]\n";
  std::ofstream(path, std::ios::binary) << rest;
  for (const std::size_t size :
       {InputBytes::kHeadSize - 1, InputBytes::kHeadSize, InputBytes::kHeadSize + 1}) {
    SCOPED_TRACE(size);
    const std::string head = std::string(size - 1, ' ') + "[";
    std::FILE* stream = std::fopen(path.string().c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    const auto read = InputBytes::read_all(stream, kSnapshotNoun, head);
    static_cast<void>(std::fclose(stream));
    ASSERT_TRUE(std::holds_alternative<InputBytes>(read));
    const std::string_view text = std::get<InputBytes>(read).text().view();
    EXPECT_EQ(text.size(), head.size() + rest.size());
    EXPECT_TRUE(text == head + rest);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace app::dashboard::tools
