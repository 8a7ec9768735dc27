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

// The store handle a value of --store or DASHBOARD_CARDS_STORE names is
// the library's store_handle (dashboard/external.hpp).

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
