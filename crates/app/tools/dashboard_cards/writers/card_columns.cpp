/*
 * Numbers the columns by position: the card's fields in the order for_each_card_field visits them,
 * then three extra columns right after. The names, the count and the extra columns' numbers all
 * derive from that visit, so a new field shifts them together.
 */
#include "writers/card_columns.hpp"

#include <algorithm>

#include "dashboard/card_fields.hpp"

namespace app::dashboard::tools {

namespace {

std::vector<std::string_view> field_names() {
  std::vector<std::string_view> names;
  // Only the names are taken from this temporary card; they are kept as views after it is gone, so
  // they must not point into it.
  for_each_card_field(DashboardCard{}, [&names](std::string_view name, const auto& /*value*/) {
    names.push_back(name);
  });
  return names;
}

}  // namespace

std::size_t card_field_count() {
  static const std::size_t kCount = field_names().size();
  return kCount;
}

CardColumn attention_column() { return static_cast<CardColumn>(card_field_count()); }
CardColumn changes_column() { return static_cast<CardColumn>(card_field_count() + 1); }
CardColumn before_column() { return static_cast<CardColumn>(card_field_count() + 2); }

const std::vector<std::string_view>& column_names() {
  static const auto kNames = [] {
    std::vector<std::string_view> names = field_names();
    // This order must match attention_column(), changes_column() and before_column(), which count
    // 0, 1 and 2 past the fields.
    names.insert(names.end(), {"attention", "changes", "before"});
    return names;
  }();
  return kNames;
}

std::optional<CardColumn> column_named(std::string_view name) {
  const auto& names = column_names();
  const auto found = std::ranges::find(names, name);
  if (found == names.end()) {
    return std::nullopt;
  }
  return static_cast<CardColumn>(found - names.begin());
}

CardColumns CardColumns::all(bool since) {
  CardColumns all;
  // Without `since` the last two names, "changes" and "before", are left off.
  const std::size_t count = column_names().size() - (since ? 0 : 2);
  for (std::size_t column = 0; column < count; ++column) {
    all.columns_.push_back(static_cast<CardColumn>(column));
  }
  return all;
}

bool CardColumns::add(CardColumn column) {
  if (std::ranges::find(columns_, column) != columns_.end()) {
    return false;
  }
  columns_.push_back(column);
  return true;
}

bool CardColumns::need_since() const {
  return std::ranges::any_of(columns_, [](CardColumn column) {
    return column == changes_column() || column == before_column();
  });
}

// Order counts too: the same columns rearranged are not whole.
bool CardColumns::whole(bool since) const { return *this == all(since); }

}  // namespace app::dashboard::tools
