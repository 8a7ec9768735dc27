#include "writers/card_columns.hpp"

#include <algorithm>

#include "common/shown_text.hpp"
#include "dashboard/card_fields.hpp"

namespace app::dashboard::tools {

namespace {

std::vector<std::string_view> field_names() {
  std::vector<std::string_view> names;
  for_each_card_field(DashboardCard{}, [&names](std::string_view name, const auto& /*value*/) {
    names.push_back(name);
  });
  return names;
}

// "; known columns: id, customer_name, ..."
std::string known_names() {
  std::string text = "; known columns: ";
  const auto& names = column_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += i == 0 ? "" : ", ";
    text += names[i];
  }
  return text;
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
    names.insert(names.end(), {"attention", "changes", "before"});
    return names;
  }();
  return kNames;
}

CardColumns CardColumns::all(bool since) {
  CardColumns all;
  const std::size_t count = column_names().size() - (since ? 0 : 2);
  for (std::size_t column = 0; column < count; ++column) {
    all.columns_.push_back(static_cast<CardColumn>(column));
  }
  return all;
}

std::variant<CardColumns, std::string> CardColumns::parse(std::string_view list) {
  CardColumns chosen;
  const auto& names = column_names();
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const auto found = std::ranges::find(names, name);
    if (name.empty()) {
      return "an empty column name" + known_names();
    }
    if (found == names.end()) {
      return "unknown column " + quoted_excerpt(name) + known_names();
    }
    const auto column = static_cast<CardColumn>(found - names.begin());
    if (std::ranges::find(chosen.columns_, column) != chosen.columns_.end()) {
      return "the column " + quoted_excerpt(name) + " is given twice";
    }
    chosen.columns_.push_back(column);
    if (comma == std::string_view::npos) {
      return chosen;
    }
    list.remove_prefix(comma + 1);
  }
}

bool CardColumns::need_since() const {
  return std::ranges::any_of(columns_, [](CardColumn column) {
    return column == changes_column() || column == before_column();
  });
}

bool CardColumns::whole(bool since) const { return *this == all(since); }

}  // namespace app::dashboard::tools
