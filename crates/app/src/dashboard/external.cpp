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

char ascii_lower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` without `prefix` when it starts with it, ignoring ASCII case.
std::optional<std::string_view> after_prefix(std::string_view text,
                                             std::string_view prefix) noexcept {
  if (text.size() < prefix.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != prefix[i]) {
      return std::nullopt;
    }
  }
  return text.substr(prefix.size());
}

// The handle that starts `rest`, when `after` (if any) and then a path,
// query or fragment, or nothing, follow it.
std::optional<std::string_view> leading_handle(std::string_view rest,
                                               std::string_view after = {}) noexcept {
  const std::string_view handle = rest.substr(0, rest.find_first_of("/?#."));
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
  return handle;
}

constexpr std::string_view kAdminStore = "admin.shopify.com/store/";

}  // namespace

bool is_blank(std::string_view text) noexcept {
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') {
      return false;
    }
  }
  return true;
}

bool is_store_handle(std::string_view text) noexcept {
  if (text.empty()) {
    return false;
  }
  for (const char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) {
      return false;
    }
  }
  return true;
}

std::optional<std::string_view> store_handle(std::string_view text) noexcept {
  if (is_store_handle(text)) {
    return text;
  }
  std::string_view rest = text;
  if (const auto beyond = after_prefix(rest, "https://")) {
    rest = *beyond;
  }
  if (const auto admin = after_prefix(rest, kAdminStore)) {
    return leading_handle(*admin);
  }
  return leading_handle(rest, ".myshopify.com");
}

Text store_admin_address(std::string_view handle) {
  if (!is_store_handle(handle)) {
    return {};
  }
  Text address(shopify_admin_origin);
  address.append("/store/").append(handle);
  return address;
}

bool same_store(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) {
      return false;
    }
  }
  return true;
}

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
