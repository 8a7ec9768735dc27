// The contact line, the initial and the admin links.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dashboard/external.hpp"
#include "dashboard/internal/utf8.hpp"
#include "dashboard/projection.hpp"

namespace app::dashboard {
namespace {

TEST(contact_label, prefixes_a_present_handle) {
  struct Case {
    OptText handle;
    const char* label;
  };
  // An absent handle and an empty one read the same. Anything else gets one "@" in front and is
  // otherwise left as it is, so "@wren" becomes "@@wren" and the spaces around " wren " stay.
  const Case cases[] = {
      {std::nullopt, "No contact info"},
      {"", "No contact info"},
      {"wren", "@wren"},
      {"@wren", "@@wren"},
      {" wren ", "@ wren "},
  };
  for (const Case& c : cases) {
    // Prints "(absent)" for a missing handle, so a failure there can be told from one for the
    // empty handle.
    EXPECT_EQ(contact_label(c.handle), c.label) << c.handle.value_or("(absent)");
  }
}

TEST(initials_for, upper_cases_the_first_character_fully) {
  struct Case {
    // Both texts are std::string rather than const char*, because one row holds a NUL character,
    // where a C string would end.
    std::string name;
    std::string initial;
  };
  // Some literals are split because a hex escape swallows every hex digit after it: the "e" of
  // "en" would join \x9F. Upper-casing can lengthen the text, as ß gives "SS" and ﬃ gives "FFI",
  // so the result is not always one character. A name that starts with malformed UTF-8 gives
  // U+FFFD, whose bytes are EF BF BD, and the empty name gives "?".
  const Case cases[] = {
      {"", "?"},
      {"wrenna", "W"},
      {"Wrenna", "W"},
      {"\xC3\x9F"
       "en",
       "SS"},  // ß
      {"\xC5\x89",
       "\xCA\xBC"
       "N"},                                     // ŉ -> ʼN
      {"\xC7\x85", "\xC7\x84"},                  // ǅ -> Ǆ
      {"\xCE\x90", "\xCE\x99\xCC\x88\xCC\x81"},  // ΐ -> Ϊ́
      {"\xEF\xAC\x81"
       "ona",
       "FI"},                   // ﬁ
      {"\xEF\xAC\x83", "FFI"},  // ﬃ
      {"\xC4\xB1"
       "lkay",
       "I"},           // dotless ı
      {"ilkay", "I"},  // no Turkish tailoring
      {"\xC3\xA9"
       "lise",
       "\xC3\x89"},                              // é -> É
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},  // Deseret, outside the BMP
      {"7 Seas", "7"},
      {"\xF0\x9F\x98\x80 smile", "\xF0\x9F\x98\x80"},  // emoji stays
      {" wren", " "},                                  // no trimming
      {"\xFF"
       "abc",
       "\xEF\xBF\xBD"},                               // invalid byte
      {"\xE2\x82", "\xEF\xBF\xBD"},                   // truncated sequence
      {"\xED\xA0\x80", "\xEF\xBF\xBD"},               // encoded surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD"},                   // overlong "/"
      {std::string("\0x", 2), std::string("\0", 1)},  // NUL is a character
      {"\x80"
       "a",
       "\xEF\xBF\xBD"},  // a lone continuation byte, just above ASCII
  };
  for (const Case& c : cases) {
    const std::string initial = initials_for(c.name);
    EXPECT_EQ(initial, c.initial) << "name: " << c.name;
    // Holds for the malformed names too, so the initial can be used where valid UTF-8 is required
    // even when the name itself cannot.
    EXPECT_TRUE(internal::is_valid_utf8(initial));
  }
}

TEST(shopify_admin_urls, keep_slug_and_id_each_in_one_path_segment) {
  const std::string origin(shopify_admin_origin);
  // The expected links are built from the same constant as the real ones and would follow a change
  // to it, so its value is checked here once against a literal.
  EXPECT_EQ(origin, "https://admin.shopify.com");
  struct Case {
    const char* what;
    std::string slug;
    // Used both as customer id and as order id, so each row checks the two links against one rule.
    std::string id;
    std::string customer_url;
    std::string order_url;
  };
  // With this slug and "ord-456" the customer link has 25 + 7 + 96 + 11 + 7 = 146 characters; with
  // the long id it has 439.
  const std::string long_slug(96, 's');  // the URL passes 127 and 255 bytes
  const std::string long_id(300, '7');
  // Letters, digits and "-", ".", "_", "~" stay; any other byte becomes "%" and two upper-case hex
  // digits, so é gives %C3%A9 and the "%" of "%2e" gives %252e. The characters ` { @ [ / : are the
  // direct neighbours of a-z, A-Z and 0-9 and show an off-by-one in a range test. A slug or id
  // that is just "." or ".." gives an empty text, because URL resolution treats such a segment as
  // a step in the path and percent-encoding does not alter dots.
  const Case cases[] = {
      {"the sample's store", "maplecrest7", "cust-123",
       origin + "/store/maplecrest7/customers/cust-123",
       origin + "/store/maplecrest7/orders/cust-123"},
      {"empty slug", "", "c", origin + "/store//customers/c", origin + "/store//orders/c"},
      {"both empty", "", "", origin + "/store//customers/", origin + "/store//orders/"},
      {"realistic ids as they are", "acme-2", "5000000000123_A.b~c",
       origin + "/store/acme-2/customers/5000000000123_A.b~c",
       origin + "/store/acme-2/orders/5000000000123_A.b~c"},
      {"a path in the id stays in its segment", "acme", "1/../../settings?x=1#",
       origin + "/store/acme/customers/1%2F..%2F..%2Fsettings%3Fx%3D1%23",
       origin + "/store/acme/orders/1%2F..%2F..%2Fsettings%3Fx%3D1%23"},
      {"the slug too", "a b/..", "c", origin + "/store/a%20b%2F../customers/c",
       origin + "/store/a%20b%2F../orders/c"},
      {"an encoded dot is encoded again", "acme", "%2e%2E",
       origin + "/store/acme/customers/%252e%252E", origin + "/store/acme/orders/%252e%252E"},
      {"the bounds of the unreserved ranges", "azAZ09",
       "`{@[/:", origin + "/store/azAZ09/customers/%60%7B%40%5B%2F%3A",
       origin + "/store/azAZ09/orders/%60%7B%40%5B%2F%3A"},
      {"bytes above ASCII, and not UTF-8", "acme", "\xc3\xa9\xff\x01",
       origin + "/store/acme/customers/%C3%A9%FF%01", origin + "/store/acme/orders/%C3%A9%FF%01"},
      {"three dots are a name", "...", "...", origin + "/store/.../customers/...",
       origin + "/store/.../orders/..."},
      {"a dot id gives no link", "acme", ".", "", ""},
      {"nor does a dot-dot id", "acme", "..", "", ""},
      {"nor a dot-dot slug", "..", "c", "", ""},
      {"nor a dot slug", ".", "c", "", ""},
      {"long slug", long_slug, "ord-456", origin + "/store/" + long_slug + "/customers/ord-456",
       origin + "/store/" + long_slug + "/orders/ord-456"},
      {"long slug and id", long_slug, long_id,
       origin + "/store/" + long_slug + "/customers/" + long_id,
       origin + "/store/" + long_slug + "/orders/" + long_id},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shopify_customer_admin_url(c.slug, c.id), c.customer_url);
    EXPECT_EQ(shopify_order_admin_url(c.slug, c.id), c.order_url);
    // The card carries the link, or none where the rule gives an empty text.
    const DashboardCard card =
        project_snapshot({.shopify_customer_id = c.id, .shopify_order_id = c.id}, c.slug,
                         TimePoint{}, AvatarCache(std::nullopt));
    // Compared as optionals, so a card holding an empty text instead of no link would fail.
    EXPECT_EQ(card.shopify_customer_url,
              c.customer_url.empty() ? std::nullopt : std::optional(c.customer_url));
    EXPECT_EQ(card.shopify_order_url,
              c.order_url.empty() ? std::nullopt : std::optional(c.order_url));
  }
}

// A store's handle read from each form people copy it in, and given back:
// the handle of an admin link names its store, in any case.
TEST(store_handle, reads_every_form_and_gives_the_address_back) {
  struct Row {
    const char* what;
    std::string_view text;
    std::optional<std::string_view> handle;
  };
  // The handle comes back in the case it was written in, although the host is recognised in any
  // case, as in Acme.MyShopify.com. It ends at the next "/" or at a "?". The host has to match as
  // a whole: admin.shopify.com.evil only begins like the admin address and gives nothing. Blank
  // text and an empty store segment give no handle rather than an empty one.
  const Row rows[] = {
      {"a handle", "acme", "acme"},
      {"a handle in capitals", "ACME", "ACME"},
      {"an order's admin link", "https://admin.shopify.com/store/acme/orders/o-1", "acme"},
      {"the admin address without a scheme", "admin.shopify.com/store/acme?x=1", "acme"},
      {"the shop's domain", "https://Acme.MyShopify.com/admin", "Acme"},
      {"blank", "  ", std::nullopt},
      {"empty", "", std::nullopt},
      {"an empty store in a link", "https://admin.shopify.com/store//orders/1", std::nullopt},
      {"another host", "https://example.com/store/acme", std::nullopt},
      {"a host that starts as the admin's", "https://admin.shopify.com.evil/store/a", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(store_handle(row.text), row.handle);
    // Rows without a handle are skipped, as dereferencing an empty optional is undefined.
    if (row.handle) {
      // The address built from a handle must read back as that same handle, capitals included, so
      // a change to the form written needs the reader changed with it.
      EXPECT_EQ(store_handle(store_admin_address(*row.handle)), row.handle);
      EXPECT_EQ(store_handle(shopify_order_admin_url(*row.handle, "1")), row.handle);
    }
  }
  // The handle is not trimmed: with a leading space it yields an empty text instead of an address,
  // which callers need to check for.
  EXPECT_EQ(store_admin_address(" acme"), "");
}

TEST(same_store, compares_handles_without_regard_to_case) {
  // Ignoring case matters because store_handle keeps the capitals it finds, so one store can
  // arrive as "acme" and as "ACME".
  EXPECT_TRUE(same_store("acme", "ACME"));
  EXPECT_TRUE(same_store("Maple-Crest7", "maple-crest7"));
  // The whole handle has to agree; one being the start of the other is not enough.
  EXPECT_FALSE(same_store("acme", "acme2"));
  EXPECT_FALSE(same_store("acme", "globex"));
}

}  // namespace
}  // namespace app::dashboard
