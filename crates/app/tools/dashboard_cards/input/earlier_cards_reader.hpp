// Reads the cards an earlier run wrote (-f json or -f ndjson) for --since,
// keeping of each card only what telling changes needs: its id, name,
// status, whether it was stale, its attention reasons by name, and what
// judging those reasons and the store takes when a card lacks them. The
// other members of a card are passed over unread, so cards of a version
// that writes more fields still read.
//
// The same readers as the snapshots' (array_reader.hpp, ndjson_reader.hpp)
// walk the text. "id", "customer_name" and "status" (texts) and "stale"
// (true or false) are in the cards of every version, and a card without
// them is refused, naming the card and the field, so that a snapshot file
// given by mistake says so. "attention" (an array of texts) came later:
// a card of 0.1.0 has none, and its caller judges the reasons from
// "status", "stale" and "readiness". "readiness" and the two admin links
// ("shopify_customer_url", "shopify_order_url", texts or null) are read
// when they are there. A member of these given twice in one card is
// refused, as the snapshots' reader refuses a field given twice. Blank text, or none, is refused as
// empty input: it is what a failed "> cards.json" leaves, and would make every card new. Every
// refusal ends saying what --since takes. Errors come back as a ToolError without its source. Safe
// from several threads on different inputs.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common/tool_error.hpp"
#include "input/padded_text.hpp"

namespace app::dashboard::tools {

// One card of the earlier run; the views are valid only during the call.
struct EarlierCardFields {
  std::size_t begin = 0;  // where its "{" stands in the text
  std::string_view id;
  std::string_view customer_name;
  std::string_view status;
  bool stale = false;
  bool has_attention = false;               // false for a card of 0.1.0
  std::vector<std::string_view> attention;  // the reasons' names, as written
  std::string_view readiness;               // empty when the card has none
  std::string_view customer_url;            // the admin links; empty when null or absent
  std::string_view order_url;
};

// Called with each card; a problem it returns ends the reading with it.
using EarlierCardSink = std::function<Failure(const EarlierCardFields&)>;

// Calls `on_card` with each card of `padded`, in order, until the end
// or the first problem, the reader's or the sink's, which is returned.
Failure read_earlier_cards(PaddedText padded, const EarlierCardSink& on_card);

}  // namespace app::dashboard::tools
