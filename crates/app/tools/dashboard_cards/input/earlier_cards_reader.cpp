#include "input/earlier_cards_reader.hpp"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "input/array_reader.hpp"
#include "input/json_objects.hpp"
#include "input/ndjson_reader.hpp"
#include "input/reader_refusal.hpp"
#include "input/snapshot_reader.hpp"

namespace app::dashboard::tools {

namespace {

namespace od = simdjson::ondemand;

// The type is looked at before the value is taken, so a number or null here is refused in these
// words.
std::string_view text_of(od::value& value) {
  if (checked(value.type()) != od::json_type::string) {
    refuse("expected a string");
  }
  return checked(value.get_string());
}

// A member of a card that changes are told by; the rest are passed over.
enum class Member : std::uint8_t {
  Id,
  CustomerName,
  Status,
  Stale,
  Attention,
  Readiness,
  CustomerUrl,
  OrderUrl
};

struct MemberRow {
  std::string_view name;
  Member member;
  // Every version wrote it. The others came later (a card of 0.1.0 has no
  // "attention") or may be left out, and are read when they are there.
  bool required;
};

// A row's place is also its index in read_card's `seen`, and the order decides which absence is
// told first: a card with neither "id" nor "status" is refused for "id".
constexpr std::array<MemberRow, 8> kMembers{{
    {"id", Member::Id, true},
    {"customer_name", Member::CustomerName, true},
    {"status", Member::Status, true},
    {"stale", Member::Stale, true},
    {"attention", Member::Attention, false},
    {"readiness", Member::Readiness, false},
    {"shopify_customer_url", Member::CustomerUrl, false},
    {"shopify_order_url", Member::OrderUrl, false},
}};

// A text, or empty for null.
std::string_view text_or_null(od::value& value) {
  // Null and "" both come out as an empty view, so the sink cannot tell them apart.
  if (checked(value.type()) == od::json_type::null) {
    return {};
  }
  if (checked(value.type()) != od::json_type::string) {
    refuse("expected a string or null");
  }
  return checked(value.get_string());
}

void read_reasons(od::value& value, std::vector<std::string_view>& reasons) {
  if (checked(value.type()) != od::json_type::array) {
    refuse("expected an array of reasons");
  }
  std::size_t place = 0;
  // Counted from 0: a number as the third reason is refused at "[2]", and read_card then adds
  // "attention" outside it.
  for (auto element : checked(value.get_array())) {
    od::value reason = checked(element);
    try {
      reasons.push_back(text_of(reason));
    } catch (Refusal& refusal) {
      add_outer_name(refusal, "[" + std::to_string(place) + "]");
      throw;
    }
    ++place;
  }
}

void read_member(Member member, od::value& value, EarlierCardFields& card) {
  switch (member) {
    case Member::Id:
      card.id = text_of(value);
      return;
    case Member::CustomerName:
      card.customer_name = text_of(value);
      return;
    case Member::Status:
      card.status = text_of(value);
      return;
    case Member::Stale:
      if (checked(value.type()) != od::json_type::boolean) {
        refuse("expected true or false");
      }
      card.stale = checked(value.get_bool());
      return;
    case Member::Attention:
      // Set even for an empty array, so that a card with no reasons differs from a card without
      // the member.
      card.has_attention = true;
      read_reasons(value, card.attention);
      return;
    case Member::Readiness:
      card.readiness = text_of(value);
      return;
    case Member::CustomerUrl:
      card.customer_url = text_or_null(value);
      return;
    case Member::OrderUrl:
      card.order_url = text_or_null(value);
      return;
  }
}

// Reads the members of one card that changes are told by into `card`.
void read_card(od::value& value, EarlierCardFields& card) {
  if (checked(value.type()) != od::json_type::object) {
    refuse("expected an object");
  }
  std::array<bool, kMembers.size()> seen{};
  bool snapshot_like = false;
  card.attention.clear();
  card.has_attention = false;
  card.readiness = {};
  card.customer_url = {};
  card.order_url = {};
  for (auto member : checked(value.get_object())) {
    od::field field = checked(std::move(member));
    const std::string_view name = checked(field.unescaped_key());
    const auto* found = std::ranges::find(kMembers, name, &MemberRow::name);
    if (found == kMembers.end()) {
      // A snapshot's own field: the file is probably the snapshots.
      snapshot_like = snapshot_like || name == "tracking_status";
      continue;
    }
    // As the snapshots' reader refuses it: one of the values would be lost.
    if (seen.at(static_cast<std::size_t>(found - kMembers.begin()))) {
      throw Refusal{std::string(name), "given twice; one of the values would be lost"};
    }
    seen.at(static_cast<std::size_t>(found - kMembers.begin())) = true;
    try {
      od::value member_value = field.value();
      read_member(found->member, member_value, card);
    } catch (Refusal& refusal) {
      add_outer_name(refusal, name);
      throw;
    }
  }
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    if (kMembers.at(i).required && !seen.at(i)) {
      throw Refusal{std::string(kMembers.at(i).name),
                    snapshot_like ? "missing: this is a snapshot, not a card" : "missing"};
    }
  }
}

}  // namespace

Failure read_earlier_cards(PaddedText padded, const EarlierCardSink& on_card) {
  const std::string_view json_text = padded.view();
  const std::size_t first = json_text.find_first_not_of(
      " \t\n\r", json_text.starts_with("\xef\xbb\xbf") ? 3 : 0);  // after a byte-order mark
  if (first == std::string_view::npos) {
    // As an empty input is refused: a failed "> cards.json" leaves such a
    // file, and every card would pass for new.
    return ToolError{.message = "empty input; " + std::string(kCardNoun.hint)};
  }
  if (auto refused = refuse_start(json_text, kCardNoun)) {
    return refused;
  }
  EarlierCardFields card;
  // The sink's problem leaves the reading as it stands, past the reader's
  // own handling of errors.
  struct SinkStopped {
    ToolError error;
  };
  const JsonObjectSink read_object = [&](od::value& object, std::size_t begin) {
    card.begin = begin;
    read_card(object, card);
    if (auto problem = on_card(card)) {
      throw SinkStopped{std::move(*problem)};
    }
  };
  Failure error;
  try {
    error = json_text[first] == '[' ? read_array(padded, first, read_object)
                                    : read_ndjson(padded, first, read_object);
  } catch (SinkStopped& stopped) {
    return std::move(stopped.error);
  }
  if (error) {
    error->record = kCardNoun.one;
    error->message += "; " + std::string(kCardNoun.hint);
  }
  return error;
}

}  // namespace app::dashboard::tools
