#include "command_line/option_values.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "command_line/options.hpp"
#include "common/shown_text.hpp"
#include "dashboard/internal/rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` without `prefix` when it starts with it, ignoring case.
std::optional<std::string_view> after_prefix(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return std::nullopt;
  }
  if (!std::equal(prefix.begin(), prefix.end(), text.begin(),
                  [](char a, char b) { return a == ascii_lower(b); })) {
    return std::nullopt;
  }
  return text.substr(prefix.size());
}

// The handle that starts `rest` when a path, query or fragment, or nothing,
// follows it.
std::optional<std::string> leading_handle(std::string_view rest, std::string_view after = {}) {
  const std::size_t end = rest.find_first_of("/?#.");
  const std::string_view handle = rest.substr(0, end);
  rest.remove_prefix(handle.size());
  if (!after.empty()) {
    const auto beyond = after_prefix(rest, after);
    if (!beyond) {
      return std::nullopt;
    }
    rest = *beyond;
  }
  if (!is_store_handle(handle) || (!rest.empty() && rest.find_first_of("/?#") != 0)) {
    return std::nullopt;
  }
  return std::string(handle);
}

}  // namespace

bool is_store_handle(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::optional<std::string> store_handle_from(std::string_view text) {
  if (is_store_handle(text)) {
    return std::string(text);
  }
  std::string_view rest = text;
  if (const auto beyond = after_prefix(rest, "https://")) {
    rest = *beyond;
  }
  if (const auto admin = after_prefix(rest, "admin.shopify.com/store/")) {
    return leading_handle(*admin);
  }
  return leading_handle(rest, ".myshopify.com");
}

std::string store_handle_problem(std::string_view value) {
  return "a store handle is the ASCII letters, digits and hyphens of the store's admin "
         "address, admin.shopify.com/store/HANDLE (the address itself, or "
         "HANDLE.myshopify.com, will do); got " +
         quoted_excerpt(value);
}

std::optional<OutputFormat> format_of_file(std::string_view name) {
  for (const FormatRow& row : kFormats) {
    const std::string_view extension = row.extension;
    if (name.size() > extension.size() &&
        std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                   [](char a, char b) { return a == ascii_lower(b); })) {
      return row.value;
    }
  }
  return std::nullopt;
}

std::string listed(std::span<const std::string_view> words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i != 0) {
      text += i + 1 == words.size() ? " or " : ", ";
    }
    text += words[i];
  }
  return text;
}

Failure add_columns(CardColumns& chosen, std::string_view list) {
  const auto refused = [](const std::string& problem) -> Failure {
    std::string known;
    for (const std::string_view name : column_names()) {
      known += known.empty() ? "" : ", ";
      known += name;
    }
    return usage_error("option --columns: " + problem + "; known columns: " + known);
  };
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name.empty()) {
      return refused("an empty column name");
    }
    const std::optional<CardColumn> column = column_named(name);
    if (!column) {
      return refused("unknown column " + quoted_excerpt(name));
    }
    if (!chosen.add(*column)) {
      return usage_error("option --columns: the column " + quoted_excerpt(name) +
                         " is given twice");
    }
    if (comma == std::string_view::npos) {
      return std::nullopt;
    }
    list.remove_prefix(comma + 1);
  }
}

}  // namespace app::dashboard::tools
