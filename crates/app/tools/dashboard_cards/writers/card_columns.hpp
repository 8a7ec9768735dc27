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
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// The column of that name, or none.
std::optional<CardColumn> column_named(std::string_view name);

class CardColumns {
 public:
  // Every column a card has: the fields and "attention", and with `since`
  // "changes" and "before".
  static CardColumns all(bool since);

  // Adds `column` after those chosen; false, and nothing added, when it is
  // among them already.
  bool add(CardColumn column);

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
