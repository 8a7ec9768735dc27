/*
 * Builds six fixed snapshots in id order, r-1001 to r-1006, reading no clock or file. The gaps
 * matter: a member left out of an initializer keeps its default, which is how a snapshot comes to
 * lack a contact, status or refresh time.
 */
#include "pipeline/sample.hpp"

#include <chrono>

namespace app::dashboard::tools {

// With `now` at 12:00, r-1001 was refreshed at 11:40, r-1002 at 09:00 and r-1004 two days before;
// r-1006 sets no time.
std::vector<DashboardSnapshot> sample_snapshots(TimePoint now) {
  using std::chrono::hours;
  using std::chrono::minutes;
  // Designators must keep the members' declaration order. Non-ASCII letters are UTF-8 bytes;
  // r-1003's literal is split because "\x9Fe" would read the "e" as another hex digit.
  return {
      {.id = "r-1001",
       .customer_name = "Wrenna Holloway",
       .contact_handle = "wrenna",
       .shopify_customer_id = "cust-123",
       .shopify_order_id = "ord-456",
       .tracking_status = "In Transit",
       .tracking_date = "2026-02-27",
       .items = {"Hoodie", "Mug"},
       .updated_at = now - minutes{20}},
      {.id = "r-1002",
       .customer_name = "\xC3\x89lodie Marchand",
       .tracking_status = "Delivered",
       .tracking_date = "2026-02-25",
       .items = {"Poster"},
       .notes = {{.date = "2026-02-25", .body = "Left with the neighbour"}},
       .updated_at = now - hours{3}},
      {.id = "r-1003",
       .customer_name = "\xC3\x9F"
                        "en Adler",
       .contact_handle = "sen.adler",
       .shopify_order_id = "ord-789",
       .tracking_status = "Return Underway",
       .tracking_date = "2026-03-02",
       .items = {"Canvas Tote"},
       .updated_at = now - hours{1},
       .partial = true},
      {.id = "r-1004",
       .customer_name = "Kestro Lindqvist",
       .contact_handle = "kestro",
       .tracking_status = "Returned",
       .tracking_date = "2026-02-20",
       .items = {"Beanie", "Scarf"},
       .updated_at = now - hours{48}},
      {.id = "r-1005",
       .customer_name = "yem osei",
       .contact_handle = "yem",
       .tracking_status = "Shipped",
       .items = {"Enamel Pin"},
       .updated_at = now - hours{12}},
      {.id = "r-1006", .customer_name = "\xC3\x98yvind Berg", .items = {"Gift Card"}},
  };
}

}  // namespace app::dashboard::tools
