// The store an admin link names, read back from a link the projection
// built (dashboard/external.hpp): the path segment after "/store/". --since
// uses it to tell an earlier run of another store from this run's.
// Pure function, safe from any thread.
#pragma once

#include <optional>
#include <string_view>

namespace app::dashboard::tools {

// The store segment of `url`, as it stands in the link; absent when `url`
// is not an admin link.
//   "https://admin.shopify.com/store/acme/orders/o-1" -> "acme"
//   "https://example.com/store/acme/orders/o-1" -> absent
std::optional<std::string_view> store_of_admin_link(std::string_view url);

}  // namespace app::dashboard::tools
