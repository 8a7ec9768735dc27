// Presentation rules for what a card shows of the outside world: the
// customer's contact line and initial, and links into the Shopify admin.
//
// Each rule is a pure function of its arguments: no state, no I/O, safe to
// call from any thread. Arguments are only read; results are new texts, and
// building them may throw std::bad_alloc, the only exception here. Bytes
// that are not valid UTF-8 are copied into the results as they are, except
// by `initials_for`.
#pragma once

#include <optional>
#include <string_view>

#include "export.hpp"
#include "records.hpp"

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

// True when `text` is empty or blanks alone (space, tab, CR, LF, vertical
// tab, form feed): a text that says nothing, such as an id of a careless
// export's blank column.
//   "", " ", "   " -> true
//   "a", " a " -> false
ZEPHRIN_DASHBOARD_EXPORT bool is_blank(std::string_view text) noexcept;

// Store handles: the store's part of its admin address,
// admin.shopify.com/store/HANDLE, one or more ASCII letters, digits and
// hyphens. A handle names the same store in any letter case.

// True for a store handle.
//   "acme", "Maple-Crest7" -> true
//   "", " acme", "acme.myshopify.com" -> false
ZEPHRIN_DASHBOARD_EXPORT bool is_store_handle(std::string_view text) noexcept;

// The handle `text` names, as written there: a handle itself, the store's
// admin address (with or without "https://", with a path, query or
// fragment after the handle, as an admin link has), or its domain
// HANDLE.myshopify.com (the same with or without "https://" and a path).
// The scheme and the hosts are read in any case; none for anything else.
//   "acme" -> "acme"
//   "https://admin.shopify.com/store/acme/orders/o-1" -> "acme"
//   "admin.shopify.com/store/Acme" -> "Acme"
//   "https://acme.myshopify.com/admin" -> "acme"
//   "", "https://example.com/store/acme", "admin.shopify.com/store/" -> none
ZEPHRIN_DASHBOARD_EXPORT std::optional<std::string_view> store_handle(
    std::string_view text) noexcept;

// The store's admin address, the inverse of store_handle; empty for a text
// that is not a handle.
//   "acme" -> "https://admin.shopify.com/store/acme"
//   "a/b" -> ""
ZEPHRIN_DASHBOARD_EXPORT Text store_admin_address(std::string_view handle);

// True when `a` and `b` are handles of one store: equal but for the case
// of their ASCII letters.
ZEPHRIN_DASHBOARD_EXPORT bool same_store(std::string_view a, std::string_view b) noexcept;

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
