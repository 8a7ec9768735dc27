// GoogleTest printers for the dashboard records, so that a failed equality
// check on a whole card shows every field instead of raw bytes.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dashboard/projection.hpp"
#include "dashboard/records.hpp"

namespace app::dashboard {

namespace printing {

inline void print(std::ostream& out, const Text& text) { out << '"' << text << '"'; }

inline void print(std::ostream& out, bool flag) { out << (flag ? "true" : "false"); }

inline void print(std::ostream& out, CardReadiness readiness) { out << readiness; }

inline void print(std::ostream& out, TimePoint time) {
  out << "t+" << time.time_since_epoch().count() << "ticks";
}

inline void print(std::ostream& out, const SnapshotEntry& entry);
inline void print(std::ostream& out, const CardListItem& item);

template <typename T>
void print(std::ostream& out, const std::optional<T>& value) {
  if (!value.has_value()) {
    out << "absent";
    return;
  }
  print(out, *value);
}

template <typename T>
void print(std::ostream& out, const std::vector<T>& values) {
  out << '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    out << (i == 0 ? "" : ", ");
    print(out, values[i]);
  }
  out << ']';
}

inline void print(std::ostream& out, const SnapshotEntry& entry) {
  out << '{';
  print(out, entry.text);
  out << ", ";
  print(out, entry.detail_1);
  out << ", ";
  print(out, entry.detail_2);
  out << '}';
}

inline void print(std::ostream& out, const CardListItem& item) {
  out << '{';
  print(out, item.text_1);
  out << ", ";
  print(out, item.text_2);
  out << ", ";
  print(out, item.text_3);
  out << ", ";
  print(out, item.text_4);
  out << '}';
}

}  // namespace printing

inline void PrintTo(const DashboardCard& card, std::ostream* out) {
  const auto field = [out](const char* name, const auto& value) {
    *out << "\n  " << name << ": ";
    printing::print(*out, value);
  };
  *out << "DashboardCard{";
  field("id", card.id);
  field("customer_name", card.customer_name);
  field("status", card.status);
  field("tracking_date", card.tracking_date);
  field("items", card.items);
  field("entries", card.entries);
  field("updated_at", card.updated_at);
  field("avatar_key", card.avatar_key);
  field("contact_label", card.contact_label);
  field("initials", card.initials);
  field("shopify_customer_url", card.shopify_customer_url);
  field("shopify_order_url", card.shopify_order_url);
  field("blank_optional_text", card.blank_optional_text);
  field("detail_text_2", card.detail_text_2);
  field("card_key", card.card_key);
  field("blank_text", card.blank_text);
  field("detail_flag", card.detail_flag);
  field("detail_text_3", card.detail_text_3);
  field("detail_text_5", card.detail_text_5);
  field("detail_text_4", card.detail_text_4);
  field("detail_text_6", card.detail_text_6);
  field("detail_text_7", card.detail_text_7);
  field("detail_list_1", card.detail_list_1);
  field("detail_list_2", card.detail_list_2);
  field("contact_handle", card.contact_handle);
  field("avatar_path", card.avatar_path);
  field("latest_status_label", card.latest_status_label);
  field("latest_status_date", card.latest_status_date);
  field("latest_status_items", card.latest_status_items);
  field("blank_list", card.blank_list);
  field("stale", card.stale);
  field("readiness", card.readiness);
  field("blank_flag_1", card.blank_flag_1);
  field("blank_flag_2", card.blank_flag_2);
  field("blank_flag_3", card.blank_flag_3);
  field("blank_flag_4", card.blank_flag_4);
  *out << "\n}";
}

inline void PrintTo(const TrackingSummary& summary, std::ostream* out) {
  *out << "TrackingSummary{";
  printing::print(*out, summary.label);
  *out << ", ";
  printing::print(*out, summary.date);
  *out << ", ";
  printing::print(*out, summary.items);
  *out << '}';
}

}  // namespace app::dashboard
