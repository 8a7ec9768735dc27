/*
 * Strips the admin origin and then the store path from the front of a link, leaving the store
 * segment as a view into the caller's text.
 */
#include "view/admin_link_store.hpp"

#include "dashboard/external.hpp"

namespace app::dashboard::tools {

std::optional<std::string_view> store_of_admin_link(std::string_view url) {
  constexpr std::string_view kStorePath = "/store/";
  if (!url.starts_with(shopify_admin_origin)) {
    return std::nullopt;
  }
  url.remove_prefix(shopify_admin_origin.size());
  if (!url.starts_with(kStorePath)) {
    return std::nullopt;
  }
  url.remove_prefix(kStorePath.size());
  const std::size_t end = url.find('/');
  // The closing slash is required: ".../store/acme" yields nothing, as does ".../store//orders".
  if (end == std::string_view::npos || end == 0) {
    return std::nullopt;
  }
  return url.substr(0, end);
}

}  // namespace app::dashboard::tools
