// Snapshots read from JSON text, as an array or one per line: every field,
// and the first problem reported with the snapshot's index (or line), the
// field's name and, where the JSON text itself is wrong, the line and
// column. Cards written back as JSON.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/card_fields.hpp"
#include "dashboard/projection.hpp"
#include "input/array_windows.hpp"
#include "input/snapshot_fields.hpp"
#include "input/snapshot_reader.hpp"
#include "input/unknown_fields.hpp"
#include "snapshot_json.hpp"
#include "writers/card_json.hpp"

namespace app::dashboard::tools {
namespace {

// Feeds JSON text to the snapshot readers and the card writer and compares the outcome with exact
// values or exact messages. The two helpers after this type wrap the plain reader: one gathers the
// snapshots delivered together with the failure, the other turns that failure into one printable
// line. Later tests call read_placed_snapshots directly, to get at byte places, skipped snapshots
// and tallies of unknown members. One generator supplies the inputs of thousands of snapshots, so
// the same data is read in array and line form and across window boundaries. Each test builds its
// own input, so none depends on another having run.
struct ReadResult {
  std::vector<DashboardSnapshot> snapshots;
  Failure error;
};

// Snapshots delivered before a failure stay in the result beside the error. No handler for
// refusals is passed on, so a refused snapshot comes back as the error rather than being skipped,
// and an empty error means the text was accepted.
ReadResult read(std::string_view text) {
  // Held in a named local so that the copy lives until the reader has returned; the reader works
  // from padded.text(), not from the caller's view.
  const PaddedCopy padded(text);
  ReadResult result;
  result.error = read_snapshots(padded.text(), [&](const DashboardSnapshot& snapshot) {
    // The callback gets a const reference, so this stores a copy that remains usable after the
    // reader moves on to the next snapshot.
    result.snapshots.push_back(snapshot);
  });
  return result;
}

// The error line for `text` read from "in.json", or "(accepted)".
std::string problem(std::string_view text) {
  // Not const, because the error's source is filled in below before the error is described.
  auto result = read(text);
  if (!result.error) {
    return "(accepted)";
  }
  // The reader is handed text without a file name, so the caller supplies one. This is where the
  // "in.json: " that starts the expected messages comes from.
  result.error->source = "in.json";
  return describe(*result.error);
}

// The first object sets the snapshot's fields to values that can be told apart, so two fields
// swapped by the reader would show. The second has just the two required fields and must equal a
// default snapshot with those two set: a field left out keeps its default, and an empty
// customer_name is present, not missing.
TEST(read_snapshots, reads_every_field) {
  const auto result = read(R"([{
    "id": "r-1", "customer_name": "Wrenna", "contact_handle": "wren", "avatar_key": null,
    "shopify_customer_id": "c", "shopify_order_id": "o", "detail_text_1": "1",
    "detail_text_2": "2", "tracking_status": "In Transit", "tracking_date": "2026-02-27",
    "items": ["Hoodie", "Mug"], "entries": [{"text": "e", "detail_1": "d"}],
    "notes": [{"date": "", "body": "  b  ", "detail": null}],
    "updated_at": "1970-01-01T00:01:40Z", "detail_text_3": "3", "detail_text_4": "4",
    "detail_text_5": "5", "detail_text_6": "6", "detail_text_7": "7",
    "detail_list_1": ["x"], "detail_list_2": [], "partial": true, "detail_flag": true
  }, {"id": "r-2", "customer_name": ""}])");

  // The text streamed after an assertion is evaluated only when the assertion fails, so the error
  // is not dereferenced while it is empty.
  ASSERT_FALSE(result.error) << describe(*result.error);
  const auto& snapshots = result.snapshots;
  // Fatal on a wrong count, because the comparisons below index elements 0 and 1.
  ASSERT_EQ(snapshots.size(), 2U);
  // Null and absent both become std::nullopt, as avatar_key and the entry's detail_2 show. Blanks
  // inside a text are kept ("  b  "), and 00:01:40 after the epoch is 1 * 60 + 40 = 100 seconds.
  const DashboardSnapshot expected{
      .id = "r-1",
      .customer_name = "Wrenna",
      .contact_handle = "wren",
      .avatar_key = std::nullopt,
      .shopify_customer_id = "c",
      .shopify_order_id = "o",
      .detail_text_1 = "1",
      .detail_text_2 = "2",
      .tracking_status = "In Transit",
      .tracking_date = "2026-02-27",
      .items = {"Hoodie", "Mug"},
      .entries = {{.text = "e", .detail_1 = "d", .detail_2 = std::nullopt}},
      .notes = {{.date = "", .body = "  b  ", .detail = std::nullopt}},
      .updated_at = TimePoint{std::chrono::seconds{100}},
      .detail_text_3 = "3",
      .detail_text_4 = "4",
      .detail_text_5 = "5",
      .detail_text_6 = "6",
      .detail_text_7 = "7",
      .detail_list_1 = {"x"},
      .detail_list_2 = {},
      .partial = true,
      .detail_flag = true,
  };
  EXPECT_TRUE(snapshots[0] == expected);
  EXPECT_TRUE(snapshots[1] == (DashboardSnapshot{.id = "r-2", .customer_name = ""}));
}

// Compares whole messages, so a change of wording, of the order in which problems are found, or of
// a position breaks a case here. Snapshot indexes count from 0, while lines and columns count from
// 1.
TEST(read_snapshots, names_the_first_problem) {
  struct Case {
    std::string what;
    // A std::string and not a C string, since some inputs hold zero bytes. Those cases pass the
    // length explicitly: "[\0]\0" with length 4 keeps all four bytes, whereas the pointer alone
    // would give just "[".
    std::string json;
    std::string description;
  };
  // Columns can be checked by counting. In the misspelt literal case the key "partial" takes
  // columns 36 to 44, the colon 45 and a blank 46, so "ture" starts at column 47. Suggestions
  // follow a distance: "detail_text_8" is one changed character away from seven fields, and the
  // first of them is named.
  const Case cases[] = {
      {"a second snapshot that is not an object", R"([{"id": "a", "customer_name": "b"}, 7])",
       "in.json: snapshot 1: expected an object, got a number"},
      {"no id", R"([{"customer_name": "b"}])", R"(in.json: snapshot 0: field "id": missing)"},
      {"no name", R"([{"id": "a"}])", R"(in.json: snapshot 0: field "customer_name": missing)"},
      {"a misspelt field", R"([{"id": "a", "customer_name": "b", "itmes": []}])",
       R"(in.json: snapshot 0: field "itmes": unknown field; did you mean "items"?)"},
      // Two edits, the most, each a letter left out or one too many, and one changed.
      {"a letter left out and one changed", R"([{"id": "a", "customer_name": "b", "itmz": []}])",
       R"(in.json: snapshot 0: field "itmz": unknown field; did you mean "items"?)"},
      {"a letter too many and one changed", R"([{"id": "a", "customer_name": "b", "iteemz": []}])",
       R"(in.json: snapshot 0: field "iteemz": unknown field; did you mean "items"?)"},
      {"part of a field's name", R"([{"id": "a", "customer_name": "b", "status": "x"}])",
       R"(in.json: snapshot 0: field "status": unknown field; did you mean "tracking_status"?)"},
      // Two neighbours swapped count one edit, even at the start of a name
      // as short as the one meant.
      {"a short name with a swap", R"([{"di": "a", "customer_name": "b"}])",
       R"(in.json: snapshot 0: field "di": unknown field; did you mean "id"?)"},
      {"two swaps", R"([{"id": "a", "cutsomer_nmae": "b"}])",
       R"(in.json: snapshot 0: field "cutsomer_nmae": unknown field; did you mean "customer_name"?)"},
      {"two letters too many", R"([{"id": "a", "customer_name": "b", "itemsxy": []}])",
       R"(in.json: snapshot 0: field "itemsxy": unknown field; did you mean "items"?)"},
      // Lengths three apart are three edits at least: no field is close.
      {"three letters too many", R"([{"id": "a", "customer_name": "b", "itemsxyz": []}])",
       R"(in.json: snapshot 0: field "itemsxyz": unknown field)"},
      {"two letters changed", R"([{"id": "a", "cuxtomer_nxme": "b"}])",
       R"(in.json: snapshot 0: field "cuxtomer_nxme": unknown field; did you mean "customer_name"?)"},
      // A name as short as its distance to a field is no typo of it.
      {"a short name like none", R"([{"id": "a", "customer_name": "b", "ab": ""}])",
       R"(in.json: snapshot 0: field "ab": unknown field)"},
      // Of fields equally close, the first in the snapshot's order.
      {"as close to several fields", R"([{"id": "a", "customer_name": "b", "detail_text_8": ""}])",
       R"(in.json: snapshot 0: field "detail_text_8": unknown field; did you mean "detail_text_1"?)"},
      {"a field like none", R"([{"id": "a", "customer_name": "b", "colour": "x"}])",
       R"(in.json: snapshot 0: field "colour": unknown field)"},
      // A part is a whole word of a field's name, from one "_" to the next.
      {"the start of a field's name, ending inside a word",
       R"([{"id": "a", "customer_name": "b", "shop": "x"}])",
       R"(in.json: snapshot 0: field "shop": unknown field)"},
      {"the end of a field's name, starting inside a word",
       R"([{"id": "a", "customer_name": "b", "rder_id": "x"}])",
       R"(in.json: snapshot 0: field "rder_id": unknown field)"},
      {"a number for a text", R"([{"id": "a", "customer_name": 5}])",
       R"(in.json: snapshot 0: field "customer_name": expected a string, got a number)"},
      // An id may be a whole number, as exports write them; not any other.
      {"a whole number for the id", R"([{"id": 5000000000123, "customer_name": "b"}])",
       "(accepted)"},
      {"zero for the order's id", R"([{"id": "a", "customer_name": "b", "shopify_order_id": 0}])",
       "(accepted)"},
      // The parser gives a number with the blanks after it, up to the comma.
      {"a whole number for the id, blanks after it",
       "[{\"id\": 5000000000123 \n\t, \"customer_name\": \"b\"}]", "(accepted)"},
      {"a whole number for another text", R"([{"id": "a", "customer_name": "b", "avatar_key": 7}])",
       R"(in.json: snapshot 0: field "avatar_key": expected a string or null, got a number)"},
      // The id's type is told before any missing field.
      {"a negative number for the id, and no name", R"([{"id": -1}])",
       R"(in.json: snapshot 0: field "id": expected a string, or a whole number without sign, )"
       R"(fraction or exponent; got "-1")"},
      {"a fraction for an id", R"([{"id": "a", "customer_name": "b", "shopify_customer_id": 1.0}])",
       R"(in.json: snapshot 0: field "shopify_customer_id": expected a string, or a whole )"
       R"(number without sign, fraction or exponent; got "1.0")"},
      {"an exponent for an id", R"([{"id": 1e3, "customer_name": "b"}])",
       R"(in.json: snapshot 0: field "id": expected a string, or a whole number without sign, )"
       R"(fraction or exponent; got "1e3")"},
      {"null for a required text", R"([{"id": null, "customer_name": "b"}])",
       R"(in.json: snapshot 0: field "id": expected a string, got null)"},
      {"a number for an optional text",
       R"([{"id": "a", "customer_name": "b", "contact_handle": 1}])",
       R"(in.json: snapshot 0: field "contact_handle": expected a string or null, got a number)"},
      {"a number in a list", R"([{"id": "a", "customer_name": "b", "items": ["x", 2]}])",
       R"(in.json: snapshot 0: field "items[1]": expected a string, got a number)"},
      {"an object for a list", R"([{"id": "a", "customer_name": "b", "items": {}}])",
       R"(in.json: snapshot 0: field "items": expected an array, got an object)"},
      {"a text for a flag", R"([{"id": "a", "customer_name": "b", "partial": "yes"}])",
       R"(in.json: snapshot 0: field "partial": expected true or false, got a string)"},
      {"a huge number for a flag", R"([{"id": "a", "customer_name": "b", "partial": 1e400}])",
       R"(in.json: snapshot 0: field "partial": expected true or false, got a number)"},
      {"a number for a time", R"([{"id": "a", "customer_name": "b", "updated_at": 0}])",
       R"(in.json: snapshot 0: field "updated_at": expected an RFC 3339 time or null, got a number)"},
      {"a note without its body", R"([{"id": "a", "customer_name": "b", "notes": [{"date": ""}]}])",
       R"(in.json: snapshot 0: field "notes[0].body": missing)"},
      {"a note's field twice",
       R"([{"id": "a", "customer_name": "b", "notes": [{"date": "", "body": "", "date": ""}]}])",
       R"(in.json: snapshot 0: field "notes[0].date": given twice; one of the values would be lost)"},
      {"an unknown field in an entry",
       R"([{"id": "a", "customer_name": "b", "entries": [{"text": ""}, {"text": "", "extra": 1}]}])",
       R"(in.json: snapshot 0: field "entries[1].extra": unknown field)"},
      {"a number in an entry's text",
       R"([{"id": "a", "customer_name": "b", "entries": [{"text": ""}, {"text": 1}]}])",
       R"(in.json: snapshot 0: field "entries[1].text": expected a string, got a number)"},
      {"an array for an entry", R"([{"id": "a", "customer_name": "b", "entries": [[]]}])",
       R"(in.json: snapshot 0: field "entries[0]": expected an object, got an array)"},
      {"a field twice", R"([{"id": "a", "customer_name": "b", "id": "c"}])",
       R"(in.json: snapshot 0: field "id": given twice; one of the values would be lost)"},
      {"a time that is not one",
       R"([{"id": "a", "customer_name": "b", "updated_at": "yesterday"}])",
       R"(in.json: snapshot 0: field "updated_at": not an RFC 3339 time: expected a date as YYYY-MM-DD: "yesterday")"},
      {"month 13", R"([{"id": "a", "customer_name": "b", "updated_at": "2026-13-01T00:00:00Z"}])",
       R"(in.json: snapshot 0: field "updated_at": month out of range: "2026-13-01T00:00:00Z")"},
      // The JSON text itself is wrong: with the line and column.
      {"no value", "[{\"id\": \"a\",\n  \"customer_name\": }]",
       "in.json: snapshot 0: field \"customer_name\": line 2, column 20: not valid JSON: "
       "unexpected \"}\""},
      {"no comma", R"([{"id": "a" "customer_name": "b"}])",
       "in.json: snapshot 0: line 1, column 13: not valid JSON: unexpected "
       "\"\\\"customer_name\\\"\""},
      {"a misspelt literal", R"([{"id": "a", "customer_name": "b", "partial": ture}])",
       "in.json: snapshot 0: field \"partial\": line 1, column 47: not valid JSON: unexpected "
       "\"ture\""},
      {"a bad escape", R"([{"id": "a\q", "customer_name": "b"}])",
       "in.json: snapshot 0: field \"id\": line 1, column 14: not valid JSON: a bad escape "
       "sequence "
       "in a string"},
      {"a raw control character", "[{\"id\": \"a\",\n \"customer_name\": \"b\x01\"}]",
       "in.json: line 2, column 21: not valid JSON: a control character in a string must be "
       "escaped"},
      {"the last control character", "[{\"id\": \"a\",\n \"customer_name\": \"b\x1f\"}]",
       "in.json: line 2, column 21: not valid JSON: a control character in a string must be "
       "escaped"},
      {"a string never closed", "[{\"id\": \"a\", \"customer_name\": \"b}]",
       "in.json: line 1, column 31: not valid JSON: a string is not closed"},
      {"the input ends inside the array", R"([{"id": "a", "customer_name": "b"})",
       "in.json: line 1, column 35: not valid JSON: the input ends inside an array or object"},
      {"a long number for a snapshot", "[" + std::string(100'000, '9') + "]",
       "in.json: snapshot 0: expected an object, got a number"},
      // Past the most a snapshot may take, a value that is no object is
      // still refused for what it is.
      {"an array past 16 MiB for a snapshot",
       R"([{"id": "a", "customer_name": "b"}, [)" + std::string(std::size_t{17} << 20, '1') + "]]",
       "in.json: snapshot 1: expected an object, got an array"},
      {"text after the array", R"([{"id": "a", "customer_name": "b"}] x)",
       "in.json: line 1, column 37: unexpected text after the array of snapshots: \"x\""},
      {"text after the array holding a bracket", R"([{"id": "a", "customer_name": "b"}] "x]")",
       R"(in.json: line 1, column 37: unexpected text after the array of snapshots: "\"x")"},
      {"a second array", "[]\n[]",
       "in.json: line 2, column 1: unexpected text after the array "
       "of snapshots: \"[\""},
      // Bytes that are not UTF-8, shown escaped.
      {"Latin-1", "[{\"id\": \"caf\xe9\"}]",
       "in.json: line 1, column 13: not UTF-8: \"d\\\": \\\"caf\\xe9\\\"}]\"; save the file as "
       "UTF-8"},
      // The bytes shown before it start on a character.
      {"Latin-1 after characters of three bytes", "[{\"id\": \"\u20ac\u20ac\u20ac\xff\"}]",
       "in.json: line 1, column 19: not UTF-8: \"\u20ac\u20ac\\xff\\\"}]\"; save the file as "
       "UTF-8"},
      // NDJSON: the line names the snapshot.
      {"NDJSON: a field missing", "{\"id\": \"a\", \"customer_name\": \"b\"}\n{\"id\": \"c\"}\n",
       "in.json: line 2: field \"customer_name\": missing"},
      {"NDJSON: no value", "{\"id\": \"a\", \"customer_name\": \"b\"}\n\n{\"id\": }\n",
       "in.json: line 3: field \"id\": column 8: not valid JSON: unexpected \"}\""},
      {"NDJSON: an array on a line", "{\"id\": \"a\", \"customer_name\": \"b\"}\n[1]\n",
       "in.json: line 2: expected an object, got an array"},
      {"NDJSON: a raw control character", "{\"id\": \"a\", \"customer_name\": \"b\x01\"}\n",
       "in.json: line 1, column 32: not valid JSON: a control character in a string must be "
       "escaped"},
      {"NDJSON: the last line cut short",
       "{\"id\": \"a\", \"customer_name\": \"b\"}\n{\"id\": \"c\"",
       "in.json: line 2, column 11: not valid JSON: the input ends inside an array or object"},
      // Found before the JSON reader starts.
      {"a CSV file", "id,customer_name\na,b\n",
       "in.json: expected a JSON array of snapshots, or one snapshot per line (NDJSON)"},
      {"nothing", "", "in.json: empty input"},
      {"only blanks", " \n\t", "in.json: empty input"},
      {"UTF-16 with a byte-order mark", std::string("\xff\xfe[\0]\0", 6),
       "in.json: the file is UTF-16; save it as UTF-8"},
      {"UTF-16LE", std::string("[\0]\0", 4), "in.json: the file is UTF-16; save it as UTF-8"},
      {"UTF-16BE", std::string("\0[\0]", 4), "in.json: the file is UTF-16; save it as UTF-8"},
      {"UTF-32 with a byte-order mark", std::string("\xff\xfe\0\0[\0\0\0", 8),
       "in.json: the file is UTF-32; save it as UTF-8"},
      {"UTF-32BE", std::string("\0\0\0[\0\0\0]", 8),
       "in.json: the file is UTF-32; save it as UTF-8"},
      {"UTF-32LE", std::string("[\0\0\0]\0\0\0", 8),
       "in.json: the file is UTF-32; save it as UTF-8"},
      {"UTF-32LE, its first byte the least that is not zero", std::string("\x01\0\0\0", 4),
       "in.json: the file is UTF-32; save it as UTF-8"},
      {"UTF-32BE, its last byte the least that is not zero", std::string("\0\0\0\x01", 4),
       "in.json: the file is UTF-32; save it as UTF-8"},
      {"four zero bytes: no character of either", std::string(4, '\0'),
       "in.json: expected a JSON array of snapshots, or one snapshot per line (NDJSON)"},
      {"UTF-16BE with a byte-order mark", std::string("\xfe\xff\0[\0]", 6),
       "in.json: the file is UTF-16; save it as UTF-8"},
      // Two zero bytes and then text: neither UTF-16 nor UTF-32.
      {"zero bytes first", std::string("\0\0{}", 4),
       "in.json: expected a JSON array of snapshots, or one snapshot per line (NDJSON)"},
      {"UTF-32BE with a byte-order mark", std::string("\0\0\xfe\xff\0\0\0[\0\0\0]", 12),
       "in.json: the file is UTF-32; save it as UTF-8"},
      // 0xFF followed by anything but 0xFE starts no byte-order mark.
      {"a JPEG, which starts with 0xFF", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11),
       "in.json: expected a JSON array of snapshots, or one snapshot per line (NDJSON)"},
      {"a lone 0xFF", "\xff",
       "in.json: expected a JSON array of snapshots, or one snapshot per line (NDJSON)"},
      // A byte-order mark is all three of its bytes.
      {"a byte-order mark's first two bytes, then another", "\xef\xbb\xbe[]",
       "in.json: expected a JSON array of snapshots, or one snapshot per line (NDJSON)"},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure's output. The expectation below is not fatal, so one run
    // reports each case that differs.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(problem(c.json), c.description);
  }
}

// The counterpart of the refusals: variations in layout that must change nothing. They cover a
// byte-order mark before either form, CRLF line ends with an empty line between snapshots, blanks
// around tokens, explicit nulls for optional fields, and empty texts for the required ones.
TEST(read_snapshots, accepts_what_is_well_formed) {
  const std::string cases[] = {
      "[]",
      "\xef\xbb\xbf[]",  // a UTF-8 byte-order mark
      "\xef\xbb\xbf{\"id\": \"\", \"customer_name\": \"\"}",
      "{\"id\": \"\", \"customer_name\": \"\"}\r\n\r\n{\"id\": \"\", \"customer_name\": \"\"}",
      " [ { \"id\" : \"\" , \"customer_name\" : \"\" } ]\n",
      // Each blank that JSON allows before the array.
      " []",
      "\t[]",
      "\n[]",
      "\r[]",
      R"([{"id": "a", "customer_name": "b", "updated_at": null, "contact_handle": null}])",
      R"([{"id": "a", "customer_name": "\u00e9\ud83d\ude00", "items": []}])",
  };
  // These cases carry no names, so the JSON itself is printed when one is refused, and the message
  // from problem() says why.
  for (const std::string& json : cases) {
    EXPECT_EQ(problem(json), "(accepted)") << json;
  }
}

// Checks the writer by parsing its output with an independent parser rather than by comparing one
// long string, so escaping and field order are verified separately.
TEST(append_card_json, writes_every_field_in_order) {
  // The name holds a quote, a line end and a control character, which JSON text must escape. The
  // time adds 5,000,000 ticks of 100 ns, half a second, to 100 seconds and so has to come out as
  // 00:01:40.5.
  const DashboardSnapshot snapshot{
      .id = "r-1",
      .customer_name = "Wrenna \"W\"\n\x01",
      .tracking_status = "In Transit",
      .updated_at = TimePoint{std::chrono::seconds{100}} + Ticks{5'000'000},
      .partial = true,
  };
  DashboardCard card = project_snapshot(snapshot, "", TimePoint{});
  // Set after the projection, so the nested objects have known contents whatever the projection
  // made of the snapshot. The third text gets a byte that is not UTF-8, to see it replaced on
  // writing.
  card.blank_list = {{.text_1 = "1", .text_2 = "2", .text_3 = "3", .text_4 = "4"}};
  card.entries = {{.text = "e", .detail_1 = std::nullopt, .detail_2 = "d"}};
  card.detail_text_3 = "bad \xff byte";
  std::string text;
  append_card_json(text, card);
  // The customer's name contains a line end, so this fails if it is written raw. A consumer that
  // reads one card per line depends on it.
  EXPECT_EQ(text.find('\n'), std::string::npos) << "one card, one line";

  // Owns the parsed document: the object, and the key views collected from it, point into the
  // parser, so it has to outlive them and must not parse anything else meanwhile.
  simdjson::dom::parser parser;
  // The conversion to an object throws if the text is not valid JSON or not an object, which fails
  // the test here rather than at a later lookup.
  const simdjson::dom::object json = parser.parse(text).get_object();
  std::vector<std::string_view> keys;
  // Iteration follows the order of the text and does not merge repeated keys, so the comparison
  // below also catches a field written twice, left out or out of place.
  for (const auto member : json) {
    keys.push_back(member.key);
  }
  std::vector<std::string_view> fields;
  // Takes the expected names from the same field list that describes the card, so a field added
  // there is expected in the JSON without a change to this test.
  for_each_card_field(
      card, [&fields](std::string_view name, const auto& /*value*/) { fields.emplace_back(name); });
  EXPECT_EQ(keys, fields);  // every field, in the card's order
  EXPECT_EQ(std::string_view(json["customer_name"]), "Wrenna \"W\"\n\x01");
  EXPECT_EQ(std::string_view(json["readiness"]), "MissingPartialData");
  EXPECT_EQ(std::string_view(json["updated_at"]), "1970-01-01T00:01:40.5Z");
  EXPECT_EQ(std::string_view(json["latest_status_label"]), "Shipped");
  // The single bad byte comes back as U+FFFD, the three bytes ef bf bd, with the text around it
  // intact. Without the replacement the output would not be UTF-8 and the parse above would fail.
  EXPECT_EQ(std::string_view(json["detail_text_3"]), "bad \xef\xbf\xbd byte");
  EXPECT_TRUE(json["shopify_order_url"].is_null());
  EXPECT_EQ(std::string_view(json["blank_list"].at(0)["text_4"]), "4");
  // Compares the entry as text, which shows that an absent detail is written as null and not left
  // out, and that the members keep their order.
  EXPECT_EQ(simdjson::minify(json["entries"].at(0)),
            R"({"text":"e","detail_1":null,"detail_2":"d"})");
}

TEST(append_card_json, writes_times_and_texts_as_they_are) {
  struct Case {
    std::string what;
    // An empty time is expected to be written as null without quotes.
    std::optional<TimePoint> time;
    std::string text;
    std::string expected;  // "updated_at":...,"customer_name":...
  };
  const Case cases[] = {
      {"whole seconds", TimePoint{std::chrono::seconds{100}}, "plain",
       R"("1970-01-01T00:01:40Z" "plain")"},
      {"a fraction without trailing zeros", TimePoint{Ticks{1'234'500}}, "tab\there",
       R"("1970-01-01T00:00:00.12345Z" "tab\there")"},
      {"the last tick of the years written",
       TimePoint{std::chrono::sys_days{std::chrono::year{10000} / 1 / 1}} - Ticks{1},
       "\xc3\xa9\xe2\x80\xae\"\\",
       "\"9999-12-31T23:59:59.9999999Z\" \"\xc3\xa9\xe2\x80\xae\\\"\\\\\""},
      {"the first instant", TimePoint{std::chrono::sys_days{std::chrono::year{0} / 1 / 1}},
       std::string("\x1f\x7f\0", 3),
       R"("0000-01-01T00:00:00Z" "\u001f)"
       "\x7f"
       R"(\u0000")"},
      {"no time", std::nullopt, "\xe9 cut \xf0\x9f", "null \"\xef\xbf\xbd cut \xef\xbf\xbd\""},
      {"a lone continuation byte", TimePoint{Ticks{1}}, "a\x80z",
       "\"1970-01-01T00:00:00.0000001Z\" \"a\xef\xbf\xbdz\""},
      {"a tab, line ends and other controls", TimePoint{Ticks{-1}}, "\t\n\r\b\f",
       R"("1969-12-31T23:59:59.9999999Z" "\t\n\r\u0008\u000c")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A default card, so the two fields set here are the ones that differ between cases. The
    // projection is left out because the writer alone is under test.
    DashboardCard card;
    card.updated_at = c.time;
    card.customer_name = c.text;
    std::string text;
    append_card_json(text, card);
    // Cuts a member's value out of the raw text, from after its marker up to the comma and quote
    // that start the next member. A quote inside a text is written with a backslash before it, so
    // it does not end the cut early; the texts used here must not end in a comma.
    const auto value_of = [&](std::string_view key) {
      const std::string marker = "\"" + std::string(key) + "\":";
      const std::size_t start = text.find(marker) + marker.size();
      return text.substr(start, text.find(",\"", start) - start);
    };
    // Joins the two values with one blank, quotes included, which is the form the expected strings
    // have.
    EXPECT_EQ(value_of("updated_at") + " " + value_of("customer_name"), c.expected);
  }
}

// Snapshots of every shape, many enough to fill several of the reader's
// windows, with texts that look like the boundaries between snapshots.
std::vector<DashboardSnapshot> many_snapshots() {
  std::vector<DashboardSnapshot> snapshots;
  for (int i = 0; i < 14'000; ++i) {
    // Once encoded, the name reads as the end of one snapshot and the start of the next. A reader
    // that looked for boundaries without regard to quotes would split here.
    DashboardSnapshot s{.id = "r-" + std::to_string(i),
                        .customer_name = "name }, {\"id\": " + std::to_string(i)};
    if (i % 3 == 0) {
      // The three entries add real "}, {" sequences inside a snapshot, between objects of its own
      // array, besides the one hidden in a text.
      s.entries = {{.text = "a"}, {.text = "b", .detail_1 = "}, {"}, {.text = "c"}};
    }
    if (i % 7 == 0) {
      // Bodies run from 0 to 499 characters, which varies the snapshots' lengths, so window ends
      // fall at different points within them. At i = 0 the body is empty but still present.
      s.notes = {
          {.date = "2026-02-27", .body = std::string(static_cast<std::size_t>(i % 500), 'x')}};
    }
    if (i % 2 == 0) {
      s.updated_at = TimePoint{std::chrono::seconds{i}};
    }
    s.items = {"Hoodie", "Mug"};
    s.partial = i % 5 == 0;
    snapshots.push_back(std::move(s));
  }
  // One far longer than a window.
  snapshots[9'876].detail_text_7 = std::string(std::size_t{5} << 20, 'y');
  return snapshots;
}

// Encodes the same snapshots in three layouts and expects identical results, so what lies between
// snapshots cannot influence what is read.
TEST(read_snapshots, reads_large_inputs_the_same_in_every_form) {
  const std::vector<DashboardSnapshot> snapshots = many_snapshots();
  std::string one_line = "[";
  std::string pretty = "[\n";
  std::string lines;
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    const std::string json = testing::snapshot_json(snapshots[i]);
    // The comma goes before each snapshot but the first, which avoids having to remove a trailing
    // one. JSON does not allow a comma before the closing bracket.
    one_line += (i == 0 ? "" : ",") + json;
    pretty += (i == 0 ? "  " : ",\n  ") + json;
    lines += json + "\n";
  }
  one_line += "]";
  pretty += "\n]\n";
  for (const auto& [what, text] :
       {std::pair{"one line", one_line}, std::pair{"pretty", pretty}, std::pair{"NDJSON", lines}}) {
    SCOPED_TRACE(what);
    const ReadResult result = read(text);
    ASSERT_FALSE(result.error) << describe(*result.error);
    // Checked before the contents, so that a lost or repeated snapshot is reported as two counts.
    // The comparison after it yields just true or false.
    ASSERT_EQ(result.snapshots.size(), snapshots.size());
    EXPECT_TRUE(result.snapshots == snapshots);
  }
}

TEST(SnapshotRereader, reads_each_snapshot_again_from_where_it_was_placed) {
  // Places across windows, one snapshot longer than a window, pretty
  // printing and NDJSON; read again backwards, as a sorted run would.
  const std::vector<DashboardSnapshot> snapshots = many_snapshots();
  // Starts with a byte-order mark and a blank, and later puts a blank before the commas and a tab
  // after them. A place worked out from assumed separators would therefore miss the opening brace.
  std::string pretty = "\xef\xbb\xbf [\n";
  std::string lines;
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    const std::string json = testing::snapshot_json(snapshots[i]);
    pretty += (i == 0 ? "  " : " ,\n\t") + json;
    lines += json + "\r\n";
  }
  pretty += "\n]\n";
  for (const auto& [what, text] : {std::pair{"array", pretty}, std::pair{"NDJSON", lines}}) {
    SCOPED_TRACE(what);
    // Has to stay alive for the whole loop body: the places index this input, and the rereader
    // goes back to it long after the first pass has ended.
    const PaddedCopy padded(text);
    const PaddedText input = padded.text();
    std::vector<std::size_t> places;
    ASSERT_FALSE(read_placed_snapshots(input, [&](const DashboardSnapshot& /*snapshot*/,
                                                  std::size_t place) { places.push_back(place); }));
    ASSERT_EQ(places.size(), snapshots.size());
    SnapshotRereader again(input);
    // Counts down with an unsigned index: the test compares the old value and then decrements, so
    // the body sees size - 1 down to 0 and the loop ends without wrapping into the body.
    for (std::size_t i = places.size(); i-- > 0;) {
      // Confirms that the place is the offset of the snapshot's own opening brace and not of a
      // separator before it, which the second reading relies on.
      ASSERT_EQ(input.view()[places[i]], '{') << i;
      ASSERT_TRUE(again.read(places[i]) == snapshots[i]) << i;
    }
    // One byte before a snapshot is a tab in the array form and a line end in the other, so
    // nothing starts there. The end of the input is tried as well. Both are misuse by the caller,
    // reported by an exception rather than as an input error.
    EXPECT_THROW(again.read(places[1] - 1), std::logic_error);
    EXPECT_THROW(again.read(input.size()), std::logic_error);
  }
}

// Positions must be counted from the start of the input, not of the window being read, so the
// faults are placed after thousands of snapshots and beyond the 5 MiB one.
TEST(read_snapshots, locates_problems_deep_in_large_inputs) {
  const std::vector<DashboardSnapshot> snapshots = many_snapshots();
  std::string array = "[\n";
  std::string lines;
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    std::string json = testing::snapshot_json(snapshots[i]);
    if (i == 13'000) {
      json.replace(json.find("\"id\":"), 5, "\"idd\":");
    }
    array += (i == 0 ? "" : ",\n") + json;
    lines += json + "\n";
  }
  array += "\n]\n";
  EXPECT_EQ(problem(array),
            "in.json: snapshot 13000: field \"idd\": unknown field; did you mean "
            "\"id\"?");
  EXPECT_EQ(problem(lines),
            "in.json: line 13001: field \"idd\": unknown field; did you mean "
            "\"id\"?");
  // Puts a comma before the last snapshot's closing brace, so the brace stands where a member
  // should. The replacement below then repairs the renamed member, since that earlier problem
  // would be reported first.
  array.insert(array.rfind("}\n]"), ",");
  EXPECT_EQ(problem(array.replace(array.find("\"idd\":"), 6, "\"id\":")),
            "in.json: snapshot 13999: line 14001, column " +
                std::to_string(array.size() - array.rfind("\n", array.size() - 5) - 4) +
                ": not valid JSON: unexpected \"}\"");
}

TEST(read_snapshots, skips_each_refused_snapshot_once_across_windows) {
  // Every 97th snapshot, and the one longer than a window, refused by its
  // first member: the parser passes over the rest of it, entries that look
  // like boundaries included, and a window that cuts one short reads it
  // again from the next without naming it twice.
  std::vector<DashboardSnapshot> snapshots = many_snapshots();
  // Gives 5, 102, 199 and so on up to 13,973, which is 145 snapshots. 9,876 leaves 79 when divided
  // by 97, so it has to be listed separately and makes 146.
  const auto refused = [](std::size_t i) { return i % 97 == 5 || i == 9'876; };
  std::string array = "[\n";
  std::string lines;
  std::vector<DashboardSnapshot> kept;
  std::vector<std::size_t> expected;
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    std::string json = testing::snapshot_json(snapshots[i]);
    if (refused(i)) {
      // The old value of the id becomes the value of an added member: "id":"r-5" turns into
      // "id":1.5,"x":"r-5". The JSON stays valid, and the fraction is met first, so the refusal
      // names the id and not the unknown member.
      json.replace(json.find("\"id\":"), 5, "\"id\":1.5,\"x\":");
      expected.push_back(i);
    } else {
      kept.push_back(snapshots[i]);
    }
    array += (i == 0 ? "" : ",\n") + json;
    lines += json + "\n";
  }
  array += "\n]\n";
  for (const auto& [what, text] : {std::pair{"array", array}, std::pair{"NDJSON", lines}}) {
    SCOPED_TRACE(what);
    const PaddedCopy padded(text);
    std::vector<DashboardSnapshot> read_back;
    std::vector<std::size_t> skipped;
    // With a handler for skipped snapshots, a refusal goes to the handler and reading continues,
    // so the returned error is expected to stay empty.
    const auto error = read_placed_snapshots(
        padded.text(),
        [&](const DashboardSnapshot& snapshot, std::size_t /*place*/) {
          read_back.push_back(snapshot);
        },
        {.on_skipped = [&](const ToolError& refusal) {
          EXPECT_EQ(refusal.field, "id");
          // An array identifies the refused snapshot by index, NDJSON by line. The text has one
          // snapshot per line and no empty lines, so line n holds snapshot n - 1 and both forms
          // give the same list.
          skipped.push_back(refusal.snapshot ? *refusal.snapshot : *refusal.snapshot_line - 1);
        }});
    ASSERT_FALSE(error) << describe(*error);
    // Comparing in order and with repeats shows a snapshot that was named twice or at the wrong
    // time, which a comparison of counts or sets could miss.
    EXPECT_EQ(skipped, expected);
    ASSERT_EQ(read_back.size(), kept.size());
    EXPECT_TRUE(read_back == kept);
  }
}

TEST(read_snapshots, skips_once_a_refused_value_that_a_window_cuts_short) {
  // A window ends at the last "}, {" in its second half. Here that lies in
  // a refused value whose text runs past the window's end: the value is not
  // whole in the window, so it is read again from the next one and skipped
  // once there, and the snapshots on both sides of it are read.
  const std::string rest(kWindowSize / 2, 'z');
  const struct {
    const char* what;
    std::string value;
    // The field the refusal must name. It is empty for the array, which is refused as a whole and
    // not for one of its members.
    const char* field;
  } cases[] = {
      {"an object refused by its first member, the boundary in a text",
       R"({"id": 1.5, "customer_name": "a }, {\"id\": 1)" + rest + "\"}", "id"},
      {"an array, which is no snapshot, the boundary between its objects",
       R"([{"id": "a"}, {"id": ")" + rest + "\"}]", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string array = "[";
    std::vector<std::string> ids;
    const auto add = [&](const std::string& id) {
      array += R"({"id": ")" + id + R"(", "customer_name": "n"},)" + "\n";
      ids.push_back(id);
    };
    // Fills up to three quarters of the first window with accepted snapshots, so the misleading
    // boundary lands in the window's second half. The lengths derive from kWindowSize, so the
    // layout holds if that constant changes.
    while (array.size() < kWindowSize * 3 / 4) {
      add("r-" + std::to_string(ids.size()));
    }
    // The ids gathered so far belong to the snapshots before the refused one, so their number is
    // its index in the array.
    const std::size_t refused = ids.size();
    array += c.value + ",\n";
    // Adds accepted snapshots until two windows are full, so reading has to resume correctly after
    // the refused value. They get another prefix, and their ids go into the same list, in the
    // order of the text.
    while (array.size() < 2 * kWindowSize) {
      add("s-" + std::to_string(ids.size()));
    }
    // Erases from this offset to the end, which is exactly the comma and the line end. Left in
    // place, the comma before the closing bracket would be an error of its own.
    array.erase(array.size() - 2);  // the last ",\n"
    array += "]";
    const PaddedCopy padded(array);
    std::vector<std::string> read_back;
    std::vector<std::size_t> skipped;
    const auto error =
        read_placed_snapshots(padded.text(),
                              [&](const DashboardSnapshot& snapshot, std::size_t /*place*/) {
                                read_back.push_back(snapshot.id);
                              },
                              {.on_skipped = [&](const ToolError& refusal) {
                                EXPECT_EQ(refusal.field, c.field);
                                skipped.push_back(*refusal.snapshot);
                              }});
    ASSERT_FALSE(error) << describe(*error);
    EXPECT_EQ(skipped, std::vector<std::size_t>{refused});
    EXPECT_TRUE(read_back == ids);
  }
}

TEST(read_snapshots, skips_lines_of_ndjson_that_are_not_json) {
  const std::string good = R"({"id": "a", "customer_name": "b"})";
  const std::string text = good + "\n{\"id\": \"c\", \"customer_name\": \n" + "hello\n" + good +
                           "\n[1]\n" + good + "\n{\"id\": \"unclosed}\n" + good + "\n";
  const PaddedCopy padded(text);
  std::size_t cards = 0;
  std::vector<std::string> skipped;
  const auto error = read_placed_snapshots(
      padded.text(), [&](const DashboardSnapshot& /*snapshot*/, std::size_t /*place*/) { ++cards; },
      {.on_skipped = [&](ToolError refusal) {
        refusal.source = "in.ndjson";
        skipped.push_back(describe(refusal));
      }});
  ASSERT_FALSE(error) << describe(*error);
  EXPECT_EQ(cards, 4U);
  ASSERT_EQ(skipped.size(), 4U);
  for (const auto& [i, line] : {std::pair{0, "line 2"}, std::pair{1, "line 3"},
                                std::pair{2, "line 5"}, std::pair{3, "line 7"}}) {
    EXPECT_TRUE(skipped[static_cast<std::size_t>(i)].starts_with("in.ndjson: " + std::string(line)))
        << skipped[static_cast<std::size_t>(i)];
  }
}

TEST(read_snapshots, skips_a_bad_or_unfinished_last_line_of_ndjson_once) {
  // A text the parser cannot read spoils the batch that holds it: the lines
  // before it are read first, then it is skipped, then nothing is left,
  // however the input ends after it. A snapshot that the input ends inside
  // is that line's problem, not the line's before it.
  const std::string good = R"({"id": "a", "customer_name": "b"})";
  for (const std::string ending : {"", "\n", "\n\n \r\n"}) {
    // Three ways to spoil the last line: a text left open, a raw control character, and an object
    // cut off after a comma. Each is combined with an input that ends at once, after one line end,
    // and after several blank lines.
    for (const std::string bad :
         {"{\"id\": \"unclosed}", "{\"id\": \"\x01\"}", "{\"id\": \"a\","}) {
      SCOPED_TRACE(::testing::PrintToString(bad + ending));
      const std::string text = good + "\n" + good + "\n" + bad + ending;
      const PaddedCopy padded(text);
      std::size_t cards = 0;
      std::vector<std::string> skipped;
      const auto error = read_placed_snapshots(
          padded.text(),
          [&](const DashboardSnapshot& /*snapshot*/, std::size_t /*place*/) { ++cards; },
          {.on_skipped = [&](ToolError refusal) {
            refusal.source = "in.ndjson";
            skipped.push_back(describe(refusal).substr(0, 18));
          }});
      ASSERT_FALSE(error) << describe(*error);
      EXPECT_EQ(cards, 2U);
      EXPECT_EQ(skipped, std::vector<std::string>{"in.ndjson: line 3:"});
    }
  }
}

TEST(read_snapshots, passes_over_unknown_members_and_tallies_them_by_snapshot) {
  // The first snapshot repeats an unknown member and the second has the same unknown member in two
  // notes. Each counts once per snapshot: "order_total" gives 2 from three occurrences, and
  // "notes[].author" gives 1 from two. A repeated unknown member is not refused as a known one
  // would be.
  const std::string text = R"([
    {"id": "a", "customer_name": "b", "order_total": 5, "order_total": 6},
    {"id": "c", "customer_name": "d", "tracking_stauts": "x", "order_total": {"n": [1]},
     "notes": [{"date": "", "body": "", "author": "z"}, {"date": "", "body": "", "author": 1}]}
  ])";
  const PaddedCopy padded(text);
  UnknownFields unknown;
  std::vector<std::string> names;
  const auto error =
      read_placed_snapshots(padded.text(),
                            [&](const DashboardSnapshot& snapshot, std::size_t /*place*/) {
                              names.push_back(snapshot.customer_name);
                            },
                            {.fields = {.refuse_unknown = false, .unknown = &unknown}});
  ASSERT_FALSE(error) << describe(*error);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "d"}));
  // Also fixes the order of the warnings, in which the members first appear in the text. Indexes
  // are dropped from the names, so a member of different notes is tallied under a single name.
  EXPECT_EQ(unknown_field_warnings("in.json", unknown),
            (std::vector<std::string>{
                "in.json: unknown field \"order_total\" in 2 snapshots, passed over",
                "in.json: unknown field \"tracking_stauts\" in 1 snapshot, passed over; did you "
                "mean \"tracking_status\"?",
                "in.json: unknown field \"notes[].author\" in 1 snapshot, passed over"}));
}

// Over many windows, each snapshot is tallied once: an object passed over
// and followed by more members ends in "}, " as snapshots do between them,
// which is not where a window may end.
// Names that hold "}, {" mislead where a window is cut, and the snapshot
// cut short is read again from the next window: it still counts once.
TEST(read_snapshots, tallies_unknown_members_once_across_windows) {
  constexpr std::size_t kCount = 40'000;  // 4 MiB: several windows
  // The first name is plain filler, which leaves the nested "extra" object as the misleading
  // boundary. The second puts boundary-like sequences into a text as well.
  for (const std::string& name : {std::string(50, 'n'), std::string("a }, { b a }, { b")}) {
    SCOPED_TRACE(name);
    std::string text = "[";
    for (std::size_t i = 0; i < kCount; ++i) {
      text += (i == 0 ? R"({"id": "r-)" : R"(, {"id": "r-)") + std::to_string(i) +
              R"(", "extra": {"k": )" + std::to_string(i) + R"(}, "customer_name": ")" + name +
              R"("})";
    }
    text += "]";
    const PaddedCopy padded(text);
    UnknownFields unknown;
    std::size_t read = 0;
    const auto error = read_placed_snapshots(
        padded.text(),
        [&](const DashboardSnapshot& /*snapshot*/, std::size_t /*place*/) { ++read; },
        {.fields = {.refuse_unknown = false, .unknown = &unknown}});
    ASSERT_FALSE(error) << describe(*error);
    EXPECT_EQ(read, kCount);
    // The exact count is the check: a snapshot tallied in the window that cut it short and again
    // in the next would raise the number above 40,000.
    EXPECT_EQ(unknown_field_warnings("in.json", unknown),
              (std::vector<std::string>{
                  "in.json: unknown field \"extra\" in 40000 snapshots, passed over"}));
  }
}

// The reader walks values without recursion, so it sets no limit on nesting:
// values nested to the parser's customary limit of 1024 levels, one level past
// it and far past it are passed over like any other unknown value.
TEST(read_snapshots, passes_over_unknown_values_nested_at_any_depth) {
  for (const std::size_t depth : {std::size_t{1024}, std::size_t{1025}, std::size_t{100'000}}) {
    SCOPED_TRACE(depth);
    // The innermost array is empty, while the objects below end in the number 1. Together they
    // nest both kinds of bracket to the same depth.
    std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i) {
      objects += "{\"n\":";
    }
    objects += "1" + std::string(depth, '}');
    const std::string text = R"({"id": "a", "customer_name": "b", "deep": )" + arrays +
                             R"(, "deeper": )" + objects + "}\n";
    const PaddedCopy padded(text);
    UnknownFields unknown;
    std::size_t cards = 0;
    const auto error = read_placed_snapshots(
        padded.text(),
        [&](const DashboardSnapshot& /*snapshot*/, std::size_t /*place*/) { ++cards; },
        {.fields = {.refuse_unknown = false, .unknown = &unknown}});
    // Reaching the end without an error means that both values were passed over completely. Had
    // the reader lost count of the brackets, it would have met a member or the closing brace in
    // the wrong place.
    ASSERT_FALSE(error) << describe(*error);
    EXPECT_EQ(cards, 1U);
    EXPECT_EQ(unknown_field_warnings("in.ndjson", unknown),
              (std::vector<std::string>{
                  "in.ndjson: unknown field \"deep\" in 1 snapshot, passed over",
                  "in.ndjson: unknown field \"deeper\" in 1 snapshot, passed over"}));
  }
}

// The parser passes over an unknown value by counting brackets of either
// kind; the message names the first bracket that closes what it did not
// open, however far on the parser noticed, and input cut short after one as
// cut short.
TEST(read_snapshots, names_the_first_fault_about_a_value_passed_over) {
  const struct {
    const char* what;
    std::string json;
    std::string description;
  } cases[] = {
      {"an array closed by a brace", R"([{"id": "a", "customer_name": "b", "x": [[}, "y": 1}])",
       "in.json: snapshot 0: line 1, column 43: not valid JSON: unexpected \"}\""},
      {"an object closed by a bracket",
       R"([{"id": "a", "customer_name": "b", "x": [{"k": [1]}, {"k": 1]}]}])",
       "in.json: snapshot 0: line 1, column 61: not valid JSON: unexpected \"]\""},
      {"brackets in texts are none", R"([{"id": "a", "customer_name": "b", "x": ["a}\"]", [}]])",
       "in.json: snapshot 0: line 1, column 52: not valid JSON: unexpected \"}\""},
      {"at the end of the input", R"([{"id": "a", "customer_name": "b", "x": [})",
       "in.json: line 1, column 42: not valid JSON: unexpected \"}\""},
      {"on a line of NDJSON", "{\"id\": \"a\", \"customer_name\": \"b\"}\n{\"x\": [[}]}\n",
       "in.json: line 2, column 9: not valid JSON: unexpected \"}\""},
      {"cut short after a value passed over",
       R"([{"id": "a", "customer_name": "b", "x": {"k": [1]}, "items": ["m"])",
       "in.json: snapshot 0: line 1, column 67: not valid JSON: the input ends inside an array "
       "or object"},
      {"an escaped backslash ends no text",
       R"([{"id": "a", "customer_name": "b", "x": ["\\", [}]])",
       "in.json: snapshot 0: line 1, column 49: not valid JSON: unexpected \"}\""},
      // After a quote left out, brackets typed inside texts are not blamed.
      {"a quote left out", R"([{"id": "a, "customer_name": "b", "x": "[}"}])",
       "in.json: line 1, column 43: not valid JSON: a string is not closed"},
      {"a quote left out on a line of NDJSON",
       "{\"id\": \"a, \"customer_name\": \"b\", \"x\": \"see [1}\"}\n",
       "in.json: line 1, column 49: not valid JSON: a control character in a string must be "
       "escaped"},
      // Where the parser stops before the wrong bracket, it is the first fault.
      {"a comma missing before it", R"([{"id": "a" "customer_name": "b", "x": [}]}])",
       "in.json: snapshot 0: line 1, column 13: not valid JSON: unexpected "
       "\"\\\"customer_name\\\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PaddedCopy padded(c.json);
    UnknownFields unknown;
    // Unknown members are allowed and no handler is given for skipped snapshots. The odd member is
    // therefore passed over instead of being refused by name, and the fault in the JSON comes back
    // as the error.
    auto error = read_placed_snapshots(
        padded.text(), [](const DashboardSnapshot& /*snapshot*/, std::size_t /*place*/) {},
        {.fields = {.refuse_unknown = false, .unknown = &unknown}});
    // Fatal, because the next statement writes through the error, which must not be empty.
    ASSERT_TRUE(error);
    error->source = "in.json";
    EXPECT_EQ(describe(*error), c.description);
  }
}

TEST(snapshot_field_rows, lists_every_field_with_its_type) {
  // The rows describe the input format as text. They are counted against the field list the
  // snapshot itself provides, so a field added there without a row makes the sizes differ.
  const std::vector<FieldRow> rows = snapshot_field_rows();
  std::size_t snapshot_fields = 0;
  const DashboardSnapshot empty{};
  for_each_snapshot_field(empty, [&](std::string_view, const auto&) { ++snapshot_fields; });
  EXPECT_EQ(rows.size(), snapshot_fields + 6);  // and the entries' and notes' three each
  // Finds a row by name and renders its type, with the required mark if set. A missing row gives
  // "(none)", so the comparison fails with a readable text instead of dereferencing the end
  // iterator.
  const auto row = [&](std::string_view name) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const FieldRow& r) { return r.name == name; });
    return found == rows.end() ? std::string("(none)")
                               : std::string(found->type) + (found->required ? ", required" : "");
  };
  EXPECT_EQ(row("id"), "string, required");
  EXPECT_EQ(row("avatar_key"), "string or null");
  EXPECT_EQ(row("notes[].body"), "string, required");
  EXPECT_EQ(row("entries[].detail_2"), "string or null");
  EXPECT_EQ(row("updated_at"), "RFC 3339 time or null");
  EXPECT_EQ(row("detail_list_2"), "array of strings");
  EXPECT_EQ(row("partial"), "true or false");
}

}  // namespace
}  // namespace app::dashboard::tools
