// The readers of option values that more than one part needs: the
// options' actions (option_table.cpp) and the plan, which reads the store
// of DASHBOARD_CARDS_STORE and the format of --output's name. Pure
// functions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/tool_error.hpp"
#include "writers/card_columns.hpp"
#include "writers/output_format.hpp"

namespace app::dashboard::tools {

// True for a store handle: one or more ASCII letters, digits and hyphens.
bool is_store_handle(std::string_view text);

// The store handle that `text` names: a handle as it is, the store's admin
// address as people copy it from their browser
// ("https://admin.shopify.com/store/acme", with or without a path, query
// or fragment after it, with or without "https://"), or the shop's domain
// ("acme.myshopify.com", the same); none for anything else.
std::optional<std::string> store_handle_from(std::string_view text);

// What is wrong with `value` as a store handle, for a message.
std::string store_handle_problem(std::string_view value);

// The format a file's name asks for by its extension, in any case.
std::optional<OutputFormat> format_of_file(std::string_view name);

// Adds the columns named in `list`, separated by commas, in its order
// ("id,status,attention"), after those `chosen` holds already, so that
// --columns given again adds to the list as --only does. A name that is
// unknown, empty, or chosen already is refused, the known names listed.
Failure add_columns(CardColumns& chosen, std::string_view list);

// "a, b, c or d"
std::string listed(std::span<const std::string_view> words);

}  // namespace app::dashboard::tools
