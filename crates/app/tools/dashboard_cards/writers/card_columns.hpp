// The columns of a structured card (JSON, NDJSON, CSV): the card's fields
// under their JSON names in the record's order, then "attention", and with
// --since "changes" and "before". --columns picks some of them and their
// order; without it a card has them all.
//
// A CardColumns is a plain value; its functions are pure, safe from any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app::dashboard::tools {

// A column: the index of a card field in the record's order
// (for_each_card_field), or one of the three after the fields.
using CardColumn = std::uint8_t;

// The number of the card's fields, and the columns after them.
std::size_t card_field_count();
CardColumn attention_column();
CardColumn changes_column();
CardColumn before_column();

// Every column's name, in order: "id", ..., "blank_flag_4", "attention",
// "changes", "before".
const std::vector<std::string_view>& column_names();

class CardColumns {
 public:
  // Every column a card has: the fields and "attention", and with `since`
  // "changes" and "before".
  static CardColumns all(bool since);

  // The columns named in `list`, separated by commas, in its order:
  // "id,status,attention". A name that is unknown, given twice or empty is
  // refused with a message that lists the known names.
  static std::variant<CardColumns, std::string> parse(std::string_view list);

  std::span<const CardColumn> columns() const { return columns_; }
  // True when "changes" or "before" is among them, which need --since.
  bool need_since() const;
  // True when they are every column, in order: a card is written whole.
  bool whole(bool since) const;

  bool operator==(const CardColumns&) const = default;

 private:
  std::vector<CardColumn> columns_;
};

}  // namespace app::dashboard::tools
