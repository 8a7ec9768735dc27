#include "dashboard/external.hpp"

#include <cstddef>

#include "dashboard/internal/upper_case.hpp"
#include "dashboard/internal/utf8.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

namespace {

// RFC 3986's unreserved characters: the only bytes a path segment carries
// as they are.
bool is_unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Browsers resolve these segments, and their percent-encoded forms too, so
// no encoding keeps them in their place.
bool is_dot_segment(std::string_view segment) { return segment == "." || segment == ".."; }

// `segment` as one path segment: every other byte percent-encoded, so that
// a "/", "?", "#" or "%" from the data cannot leave it.
void append_segment(Text& url, std::string_view segment) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  for (const char c : segment) {
    if (is_unreserved(c)) {
      url.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      url.push_back('%');
      url.push_back(kHex[byte >> 4U]);
      url.push_back(kHex[byte & 0x0FU]);
    }
  }
}

// "<origin>/store/<store_slug><kind><id>", with `kind` "/customers/" or
// "/orders/", the slug and the id each one path segment; empty when
// either is a dot segment.
Text shopify_admin_url(std::string_view store_slug, std::string_view kind, std::string_view id) {
  constexpr std::string_view kStorePath = "/store/";
  Text url;
  if (is_dot_segment(store_slug) || is_dot_segment(id)) {
    return url;
  }
  url.reserve(shopify_admin_origin.size() + kStorePath.size() + store_slug.size() + kind.size() +
              id.size());
  url.append(shopify_admin_origin).append(kStorePath);
  append_segment(url, store_slug);
  url.append(kind);
  append_segment(url, id);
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
  const internal::UpperCase upper =
      internal::to_upper_full(internal::decode_first_scalar(name).scalar);
  for (std::size_t i = 0; i < upper.size; ++i) {
    internal::append_utf8(initial, upper.scalars[i]);
  }
  return initial;
}

Text shopify_customer_admin_url(std::string_view store_slug, std::string_view customer_id) {
  return shopify_admin_url(store_slug, "/customers/", customer_id);
}

Text shopify_order_admin_url(std::string_view store_slug, std::string_view order_id) {
  return shopify_admin_url(store_slug, "/orders/", order_id);
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
