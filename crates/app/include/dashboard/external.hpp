// Presentation rules for what a card shows of the outside world: the
// customer's contact line and initial, and links into the Shopify admin.
//
// Each rule is a pure function of its arguments: no state, no I/O, safe to
// call from any thread. Arguments are only read; results are new texts, and
// building them may throw std::bad_alloc, the only exception here. Bytes
// that are not valid UTF-8 are copied into the results as they are, except
// by `initials_for`.
#pragma once

#include <string_view>

#include "dashboard/export.hpp"
#include "dashboard/records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// Scheme and host of the Shopify admin web application, without a trailing
// slash; every admin link starts with it.
inline constexpr std::string_view shopify_admin_origin = "https://admin.shopify.com";

// The card's contact line: "@" and the handle exactly as stored, or
// "No contact info" when the handle is absent or empty.
//   "wren" -> "@wren", "@wren" -> "@@wren", "" -> "No contact info"
ZEPHRIN_DASHBOARD_EXPORT Text contact_label(const OptText& handle);

// The upper-case form of the name's first character, as UTF-8. It is one to
// three characters, since some letters upper-case to several (ß to "SS"). A name
// is not trimmed, so a leading blank gives a blank. An empty name gives "?".
// Bytes that are not valid UTF-8 decode to U+FFFD, so the result is always
// valid UTF-8.
//   "wrenna" -> "W", "ßen" -> "SS", "ﬁona" -> "FI", "" -> "?"
ZEPHRIN_DASHBOARD_EXPORT Text initials_for(std::string_view name);

// Admin links. The store slug and the id come from outside (an export, a
// setting), so each goes into the link as one path segment: every byte but
// RFC 3986's unreserved ones (ASCII letters, digits, "-", ".", "_", "~")
// is percent-encoded, and data cannot steer the link elsewhere in the
// admin. Ids and slugs of those characters alone, as real ones are, come
// out as they are. An empty id or slug stays empty in the link. A slug or
// id of "." or ".." gives an empty text, meaning no link: browsers resolve
// those segments even percent-encoded, and the card then carries none.

// Admin link to a customer.
//   ("maplecrest7", "cust-123") ->
//   "https://admin.shopify.com/store/maplecrest7/customers/cust-123"
//   ("acme", "1/../../settings?x=1#") ->
//   "https://admin.shopify.com/store/acme/customers/1%2F..%2F..%2Fsettings%3Fx%3D1%23"
ZEPHRIN_DASHBOARD_EXPORT Text shopify_customer_admin_url(std::string_view store_slug,
                                                         std::string_view customer_id);

// Admin link to an order, by the same rule.
//   ("maplecrest7", "ord-456") ->
//   "https://admin.shopify.com/store/maplecrest7/orders/ord-456"
ZEPHRIN_DASHBOARD_EXPORT Text shopify_order_admin_url(std::string_view store_slug,
                                                      std::string_view order_id);

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
