// What each key of a structured card means (JSON, NDJSON, and CSV's
// columns), for the man page and whoever reads the cards: the card's
// fields under their JSON names in the record's order, then the tool's own
// keys. One row per column of card_columns.hpp, in its order; a test holds
// the two together, and the library's records.hpp holds what the fields
// are. Constant data, safe from any thread.
#pragma once

#include <array>
#include <string_view>

namespace app::dashboard::tools {

struct CardKeyRow {
  std::string_view name;
  std::string_view type;  // as JSON writes it: "text", "text or null", "list of texts", ...
  std::string_view meaning;
  // Always empty by the projection's rule: absent, empty or false on every
  // card. The card keeps the slot for the application's other parts.
  bool always_empty = false;
};

inline constexpr std::array kCardKeys{
    CardKeyRow{"id", "text", "the snapshot's id, e.g. r-1"},
    CardKeyRow{"customer_name", "text", "the customer's display name"},
    CardKeyRow{"status", "text",
               "the carrier's tracking status as given (e.g. In Transit), or Missing when the "
               "snapshot has none"},
    CardKeyRow{"tracking_date", "text or null",
               "the date of that status, year-month-day, as given"},
    CardKeyRow{"items", "list of texts", "the titles of the items ordered"},
    CardKeyRow{"entries", "list of {text, detail_1, detail_2}",
               "the snapshot's entries, carried unread"},
    CardKeyRow{"updated_at", "RFC 3339 time or null",
               "when the snapshot's data was last refreshed, in UTC; null when never"},
    CardKeyRow{"avatar_key", "text or null",
               "the key the customer's avatar image is cached under (KEY.png)"},
    CardKeyRow{"contact_label", "text",
               "the contact line: @ and the contact handle, or No contact info"},
    CardKeyRow{"initials", "text",
               "the upper-case form of the name's first character (? for an empty name)"},
    CardKeyRow{"shopify_customer_url", "text or null",
               "the customer's page in the Shopify admin; null without a customer id or a "
               "store, for an id that is empty or blanks alone, or for an id of . or .."},
    CardKeyRow{"shopify_order_url", "text or null",
               "the order's page in the Shopify admin; null without an order id or a store, "
               "for an id that is empty or blanks alone, or for an id of . or .."},
    CardKeyRow{"blank_optional_text", "null", "always null", true},
    CardKeyRow{"detail_text_2", "text or null", "the snapshot's detail_text_2, copied"},
    CardKeyRow{"card_key", "text",
               "the card's key in the dashboard's list, a second copy of the id"},
    CardKeyRow{"blank_text", "text", "always empty", true},
    CardKeyRow{"detail_flag", "true or false", "the snapshot's detail_flag, copied"},
    CardKeyRow{"detail_text_3", "text",
               "the snapshot's detail_text_3, copied; empty when it has none"},
    CardKeyRow{"detail_text_5", "text or null",
               "the snapshot's detail_text_5, copied (it comes before detail_text_4)"},
    CardKeyRow{"detail_text_4", "text or null", "the snapshot's detail_text_4, copied"},
    CardKeyRow{"detail_text_6", "text or null", "the snapshot's detail_text_6, copied"},
    CardKeyRow{"detail_text_7", "text or null", "the snapshot's detail_text_7, copied"},
    CardKeyRow{"detail_list_1", "list of texts", "the snapshot's detail_list_1, copied"},
    CardKeyRow{"detail_list_2", "list of texts", "the snapshot's detail_list_2, copied"},
    CardKeyRow{"contact_handle", "text or null", "the customer's contact handle, without the @"},
    CardKeyRow{"avatar_path", "text or null",
               "the cached avatar image's path, when the file is there"},
    CardKeyRow{"latest_status_label", "text",
               "the status's short label: Shipped (for In Transit), Delivered, Returning (for "
               "Return Underway) or Returned; empty for any other status"},
    CardKeyRow{"latest_status_date", "text",
               "the tracking date beside that label; empty without a label or a date"},
    CardKeyRow{"latest_status_items", "list of texts",
               "the items beside that label; empty without a label"},
    CardKeyRow{"blank_list", "list of {text_1, text_2, text_3, text_4}", "always empty", true},
    CardKeyRow{"stale", "true or false",
               "the data was refreshed more than 12 hours before the run's time"},
    CardKeyRow{"readiness", "text",
               "MissingPartialData when the snapshot's payload arrived incomplete (partial), "
               "else Ready"},
    CardKeyRow{"blank_flag_1", "false", "always false", true},
    CardKeyRow{"blank_flag_2", "false", "always false", true},
    CardKeyRow{"blank_flag_3", "false", "always false", true},
    CardKeyRow{"blank_flag_4", "false", "always false", true},
    CardKeyRow{"attention", "list of texts",
               "why the card needs attention, by the reasons' names in this order: stale, "
               "no-status, missing-data, returning; empty for none"},
    CardKeyRow{"changes", "list of texts",
               "with --since: what changed since the earlier run: new, status-changed, "
               "newly-stale, attention-gained, or gone for an earlier card no card has the id "
               "of now"},
    CardKeyRow{"before", "{status, stale, attention} or null",
               "with --since: what the earlier run said of the card, null for a new card"},
};

// What the man page and the docs say of the keys that are always empty.
inline constexpr std::string_view kAlwaysEmptyNote =
    "The keys that are always empty by the projection's rule (blank_optional_text, blank_text, "
    "blank_list and blank_flag_1 to blank_flag_4) keep the card in the shape of the "
    "application's dashboard record, whose other parts fill those slots; two fields of the "
    "snapshot, detail_text_1 and notes, never reach a card.";

}  // namespace app::dashboard::tools
