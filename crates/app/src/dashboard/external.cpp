#include "dashboard/external.hpp"

#include <cstddef>

#include "dashboard/upper_case.hpp"
#include "dashboard/utf8.hpp"

namespace app::dashboard {

namespace {

// "<origin>/store/<store_slug><kind><id>", with `kind` "/customers/" or
// "/orders/".
Text shopify_admin_url(std::string_view store_slug, std::string_view kind, std::string_view id) {
  constexpr std::string_view kStorePath = "/store/";
  Text url;
  url.reserve(shopify_admin_origin.size() + kStorePath.size() + store_slug.size() + kind.size() +
              id.size());
  url.append(shopify_admin_origin).append(kStorePath).append(store_slug).append(kind).append(id);
  return url;
}

}  // namespace

Text contact_label(const OptText& handle) {
  if (!handle.has_value() || handle->empty()) {
    return "No contact info";
  }
  return "@" + *handle;
}

Text initials_for(std::string_view name) {
  Text initial;
  if (name.empty()) {
    initial.push_back('?');
    return initial;
  }
  // Most names start with an ASCII letter.
  if (const auto lead = static_cast<unsigned char>(name.front()); lead < 0x80) {
    const bool lower = lead >= 'a' && lead <= 'z';
    initial.push_back(static_cast<char>(lower ? lead - ('a' - 'A') : lead));
    return initial;
  }
  const UpperCase upper = to_upper_full(decode_first_scalar(name).scalar);
  for (std::size_t i = 0; i < upper.size; ++i) {
    append_utf8(initial, upper.scalars[i]);
  }
  return initial;
}

Text shopify_customer_admin_url(std::string_view store_slug, std::string_view customer_id) {
  return shopify_admin_url(store_slug, "/customers/", customer_id);
}

Text shopify_order_admin_url(std::string_view store_slug, std::string_view order_id) {
  return shopify_admin_url(store_slug, "/orders/", order_id);
}

}  // namespace app::dashboard
