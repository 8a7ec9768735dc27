/*
 * Lays a card out as a heading line followed by indented lines of label and value. Values from the
 * card pass through shown_text before line() pads and appends them, and joined() does the same for
 * each element of a list.
 */
#include "card_text.hpp"

#include <string_view>

#include "rfc3339.hpp"
#include "shown_text.hpp"

namespace app::dashboard::tools {

namespace {

std::string joined(const TextList& list) {
  if (list.empty()) {
    return "(none)";
  }
  std::string out;
  for (const Text& text : list) {
    out += (out.empty() ? "" : ", ") + shown_text(text);
  }
  return out;
}

void line(std::string& out, std::string_view label, std::string_view value) {
  out += "    ";
  out += label;
  // Pads labels to 11 columns, so "latest" gets 5 spaces. A label longer than 11 characters would
  // wrap the unsigned count to a huge number.
  out.append(11 - label.size(), ' ');
  out += value;
  out += '\n';
}

}  // namespace

void append_card_text(std::string& out, const DashboardCard& card, bool admin_links) {
  out.append("[").append(shown_text(card.initials)).append("] ");
  out.append(shown_text(card.customer_name)).append("  (").append(shown_text(card.id)).append(")");
  out.append(card.stale ? "  STALE\n" : "\n");
  line(out, "contact", shown_text(card.contact_label));
  line(out, "status", shown_text(card.status));
  if (card.latest_status_label.empty()) {
    line(out, "latest", "(none)");
  } else {
    std::string latest = shown_text(card.latest_status_label);
    if (!card.latest_status_date.empty()) {
      latest += " on " + shown_text(card.latest_status_date);
    }
    if (!card.latest_status_items.empty()) {
      latest += ": " + joined(card.latest_status_items);
    }
    line(out, "latest", latest);
  }
  line(out, "items", joined(card.items));
  std::string updated = "never";
  if (card.updated_at) {
    updated = format_rfc3339(*card.updated_at).value_or("(out of range)");
  }
  line(out, "updated", updated + (card.stale ? " (stale)" : ""));
  line(out, "readiness", to_string(card.readiness));
  // Without admin links both lines disappear, whereas a missing URL with links on is shown as
  // "(none)".
  if (!admin_links) {
    return;
  }
  line(out, "customer",
       card.shopify_customer_url ? shown_text(*card.shopify_customer_url) : "(none)");
  line(out, "order", card.shopify_order_url ? shown_text(*card.shopify_order_url) : "(none)");
}

}  // namespace app::dashboard::tools
