// Reads the cards an earlier run wrote (-f json or -f ndjson) for --since,
// keeping of each card only what telling changes needs: its id, name,
// status, whether it was stale and its attention reasons by name. The
// other members of a card are passed over unread, so cards of a version
// that writes more fields still read.
//
// The same readers as the snapshots' (array_reader.hpp, ndjson_reader.hpp)
// walk the text; a card without "id", "customer_name" or "status" as
// texts, "stale" as true or false or "attention" as an array of texts is
// refused, naming the card and the field, so that a snapshot file given by
// mistake says so; every refusal ends saying what --since takes. Blank text is no cards: an earlier
// NDJSON run that showed none. Errors come back as a ToolError without its source. Safe from
// several threads on different inputs.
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
  std::vector<std::string_view> attention;  // the reasons' names, as written
};

using EarlierCardSink = std::function<void(const EarlierCardFields&)>;

// Calls `on_card` with each card of `padded`, in order, until the end
// or the first problem, which is returned.
Failure read_earlier_cards(PaddedText padded, const EarlierCardSink& on_card);

}  // namespace app::dashboard::tools
