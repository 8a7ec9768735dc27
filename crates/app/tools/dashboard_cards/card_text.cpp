#include "card_text.hpp"

#include <string_view>

#include "rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

std::string shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr std::string_view kHexDigits = "0123456789abcdef";
      out += "\\x";
      out += kHexDigits[byte >> 4U];
      out += kHexDigits[byte & 0xFU];
    } else {
      out += c;
    }
  }
  return out;
}

std::string joined(const TextList& list) {
  if (list.empty()) {
    return "(none)";
  }
  std::string out;
  for (const Text& text : list) {
    out += (out.empty() ? "" : ", ") + shown(text);
  }
  return out;
}

void line(std::string& out, std::string_view label, std::string_view value) {
  out += "    ";
  out += label;
  out.append(11 - label.size(), ' ');
  out += value;
  out += '\n';
}

}  // namespace

std::string render_cards_text(const std::vector<DashboardCard>& cards) {
  std::string out;
  for (const DashboardCard& card : cards) {
    if (!out.empty()) {
      out += '\n';
    }
    out.append("[").append(shown(card.initials)).append("] ");
    out.append(shown(card.customer_name)).append("  (").append(shown(card.id)).append(")");
    out.append(card.stale ? "  STALE\n" : "\n");
    line(out, "contact", shown(card.contact_label));
    line(out, "status", shown(card.status));
    if (card.latest_status_label.empty()) {
      line(out, "latest", "(none)");
    } else {
      std::string latest = shown(card.latest_status_label);
      if (!card.latest_status_date.empty()) {
        latest += " on " + shown(card.latest_status_date);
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
    line(out, "customer", card.shopify_customer_url ? shown(*card.shopify_customer_url) : "(none)");
    line(out, "order", card.shopify_order_url ? shown(*card.shopify_order_url) : "(none)");
  }
  return out;
}

}  // namespace app::dashboard::tools
