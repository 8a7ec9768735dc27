#include "dashboard/external.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "dashboard/upper_case.hpp"
#include "dashboard/utf8.hpp"

namespace app::dashboard {

namespace {

// `kind` is a literal: passed as a pointer, it leaves room for every
// argument in registers, where a third string_view would go on the stack
// and be read back at a cost.
template <std::size_t KindSize>
Text shopify_admin_url(std::string_view store_slug, const char (&kind)[KindSize],
                       std::string_view id) {
  constexpr std::string_view kStorePrefix = "/store/";
  const std::array<std::string_view, 5> parts = {shopify_admin_origin, kStorePrefix, store_slug,
                                                 std::string_view(kind, KindSize - 1), id};
  std::size_t size = 0;
  for (const std::string_view part : parts) {
    size += part.size();
  }
  // Sized once, then filled: cheaper than five appends, each of which
  // checks the capacity again.
  Text url(size, '\0');
  char* out = url.data();
  for (const std::string_view part : parts) {
    out = std::copy(part.begin(), part.end(), out);
  }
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
  // One named result on every path, so it is built in the caller's object
  // rather than moved there (a move of a short string copies its bytes).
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
