#include "input/earlier_cards_reader.hpp"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <string>

#include "input/array_reader.hpp"
#include "input/json_objects.hpp"
#include "input/ndjson_reader.hpp"
#include "input/reader_refusal.hpp"
#include "input/snapshot_reader.hpp"

namespace app::dashboard::tools {

namespace {

namespace od = simdjson::ondemand;

std::string_view text_of(od::value& value) {
  if (checked(value.type()) != od::json_type::string) {
    refuse("expected a string");
  }
  return checked(value.get_string());
}

// Reads the members of one card that changes are told by into `card`.
void read_card(od::value& value, EarlierCardFields& card) {
  if (checked(value.type()) != od::json_type::object) {
    refuse("expected an object");
  }
  constexpr std::array<std::string_view, 5> kNeeded{"id", "customer_name", "status", "stale",
                                                    "attention"};
  std::array<bool, kNeeded.size()> seen{};
  bool snapshot_like = false;
  card.attention.clear();
  for (auto member : checked(value.get_object())) {
    od::field field = checked(std::move(member));
    const std::string_view name = checked(field.unescaped_key());
    const auto* found = std::ranges::find(kNeeded, name);
    if (found == kNeeded.end()) {
      // A snapshot's own field: the file is probably the snapshots.
      snapshot_like = snapshot_like || name == "tracking_status";
      continue;
    }
    const auto index = static_cast<std::size_t>(found - kNeeded.begin());
    seen.at(index) = true;
    try {
      od::value member_value = field.value();
      switch (index) {
        case 0:
          card.id = text_of(member_value);
          break;
        case 1:
          card.customer_name = text_of(member_value);
          break;
        case 2:
          card.status = text_of(member_value);
          break;
        case 3:
          if (checked(member_value.type()) != od::json_type::boolean) {
            refuse("expected true or false");
          }
          card.stale = checked(member_value.get_bool());
          break;
        default: {
          if (checked(member_value.type()) != od::json_type::array) {
            refuse("expected an array of reasons");
          }
          std::size_t place = 0;
          for (auto element : checked(member_value.get_array())) {
            od::value reason = checked(element);
            try {
              card.attention.push_back(text_of(reason));
            } catch (Refusal& refusal) {
              add_outer_name(refusal, "[" + std::to_string(place) + "]");
              throw;
            }
            ++place;
          }
          break;
        }
      }
    } catch (Refusal& refusal) {
      add_outer_name(refusal, name);
      throw;
    }
  }
  for (std::size_t i = 0; i < kNeeded.size(); ++i) {
    if (!seen.at(i)) {
      throw Refusal{std::string(kNeeded.at(i)),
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
    return std::nullopt;  // no cards: an NDJSON run that showed none
  }
  if (auto refused = refuse_start(json_text, kCardNoun)) {
    return refused;
  }
  EarlierCardFields card;
  const JsonObjectSink read_object = [&](od::value& object, std::size_t begin) {
    card.begin = begin;
    read_card(object, card);
    on_card(card);
  };
  auto error = json_text[first] == '[' ? read_array(padded, first, read_object)
                                       : read_ndjson(padded, first, read_object);
  if (error) {
    error->record = kCardNoun.one;
    error->message += "; " + std::string(kCardNoun.hint);
  }
  return error;
}

}  // namespace app::dashboard::tools
