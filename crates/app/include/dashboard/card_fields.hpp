// The one list of the fields of each record, for code that must treat
// every field: a reader or writer of snapshots and cards (JSON, a database
// row, a form), a printer, a comparison that names the field that differs.
//
// `for_each_card_field(card, visit)` calls `visit(name, value)` once per
// field of `DashboardCard`, in the record's order, with the field's name as
// it is written in JSON; `for_each_snapshot_field` does the same for
// `DashboardSnapshot`, and the entry, note and list-item records have theirs.
// Each binds every member by a structured binding, so a member added to a
// record stops this header from compiling until it is listed here too, and
// whoever visits the fields then sees it. The snapshot's lists take a
// snapshot or a const one, so that the reader can fill one through them.
//
//   for_each_card_field(card, [](std::string_view name, const auto& value) {
//     // value is a Text, OptText, TextList, bool, std::optional<TimePoint>,
//     // CardReadiness or a list of records: overload or `if constexpr` on it.
//   });
//
// Header-only templates; they touch nothing but the record and call the
// visitor on the calling thread. They throw only what the visitor throws.
#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

#include "records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// `Record`, or a const one.
template <typename Record, typename Wanted>
concept RecordOf = std::same_as<std::remove_const_t<Record>, Wanted>;

// An entry's fields in the record's order, named as JSON names them.
template <RecordOf<SnapshotEntry> Entry, typename Visitor>
void for_each_entry_field(Entry& entry, Visitor&& visit) {
  auto& [text, detail_1, detail_2] = entry;
  visit(std::string_view("text"), text);
  visit(std::string_view("detail_1"), detail_1);
  visit(std::string_view("detail_2"), detail_2);
}

// A note's fields in the record's order, named as JSON names them.
template <RecordOf<SnapshotNote> Note, typename Visitor>
void for_each_note_field(Note& note, Visitor&& visit) {
  auto& [date, body, detail] = note;
  visit(std::string_view("date"), date);
  visit(std::string_view("body"), body);
  visit(std::string_view("detail"), detail);
}

// The snapshot's fields in the record's order, named as the input names
// them.
template <RecordOf<DashboardSnapshot> Snapshot, typename Visitor>
void for_each_snapshot_field(Snapshot& snapshot, Visitor&& visit) {
  auto& [id, customer_name, contact_handle, avatar_key, shopify_customer_id, shopify_order_id,
         detail_text_1, detail_text_2, tracking_status, tracking_date, items, entries, notes,
         updated_at, detail_text_3, detail_text_4, detail_text_5, detail_text_6, detail_text_7,
         detail_list_1, detail_list_2, partial, detail_flag] = snapshot;
  visit(std::string_view("id"), id);
  visit(std::string_view("customer_name"), customer_name);
  visit(std::string_view("contact_handle"), contact_handle);
  visit(std::string_view("avatar_key"), avatar_key);
  visit(std::string_view("shopify_customer_id"), shopify_customer_id);
  visit(std::string_view("shopify_order_id"), shopify_order_id);
  visit(std::string_view("detail_text_1"), detail_text_1);
  visit(std::string_view("detail_text_2"), detail_text_2);
  visit(std::string_view("tracking_status"), tracking_status);
  visit(std::string_view("tracking_date"), tracking_date);
  visit(std::string_view("items"), items);
  visit(std::string_view("entries"), entries);
  visit(std::string_view("notes"), notes);
  visit(std::string_view("updated_at"), updated_at);
  visit(std::string_view("detail_text_3"), detail_text_3);
  visit(std::string_view("detail_text_4"), detail_text_4);
  visit(std::string_view("detail_text_5"), detail_text_5);
  visit(std::string_view("detail_text_6"), detail_text_6);
  visit(std::string_view("detail_text_7"), detail_text_7);
  visit(std::string_view("detail_list_1"), detail_list_1);
  visit(std::string_view("detail_list_2"), detail_list_2);
  visit(std::string_view("partial"), partial);
  visit(std::string_view("detail_flag"), detail_flag);
}

// A list item's fields in the record's order, named as JSON names them.
template <typename Visitor>
void for_each_list_item_field(const CardListItem& item, Visitor&& visit) {
  const auto& [text_1, text_2, text_3, text_4] = item;
  visit(std::string_view("text_1"), text_1);
  visit(std::string_view("text_2"), text_2);
  visit(std::string_view("text_3"), text_3);
  visit(std::string_view("text_4"), text_4);
}

// The card's fields in the record's order, named as JSON names them.
template <typename Visitor>
void for_each_card_field(const DashboardCard& card, Visitor&& visit) {
  const auto& [id, customer_name, status, tracking_date, items, entries, updated_at, avatar_key,
               contact_label, initials, shopify_customer_url, shopify_order_url,
               blank_optional_text, detail_text_2, card_key, blank_text, detail_flag, detail_text_3,
               detail_text_5, detail_text_4, detail_text_6, detail_text_7, detail_list_1,
               detail_list_2, contact_handle, avatar_path, latest_status_label, latest_status_date,
               latest_status_items, blank_list, stale, readiness, blank_flag_1, blank_flag_2,
               blank_flag_3, blank_flag_4] = card;
  visit(std::string_view("id"), id);
  visit(std::string_view("customer_name"), customer_name);
  visit(std::string_view("status"), status);
  visit(std::string_view("tracking_date"), tracking_date);
  visit(std::string_view("items"), items);
  visit(std::string_view("entries"), entries);
  visit(std::string_view("updated_at"), updated_at);
  visit(std::string_view("avatar_key"), avatar_key);
  visit(std::string_view("contact_label"), contact_label);
  visit(std::string_view("initials"), initials);
  visit(std::string_view("shopify_customer_url"), shopify_customer_url);
  visit(std::string_view("shopify_order_url"), shopify_order_url);
  visit(std::string_view("blank_optional_text"), blank_optional_text);
  visit(std::string_view("detail_text_2"), detail_text_2);
  visit(std::string_view("card_key"), card_key);
  visit(std::string_view("blank_text"), blank_text);
  visit(std::string_view("detail_flag"), detail_flag);
  visit(std::string_view("detail_text_3"), detail_text_3);
  visit(std::string_view("detail_text_5"), detail_text_5);
  visit(std::string_view("detail_text_4"), detail_text_4);
  visit(std::string_view("detail_text_6"), detail_text_6);
  visit(std::string_view("detail_text_7"), detail_text_7);
  visit(std::string_view("detail_list_1"), detail_list_1);
  visit(std::string_view("detail_list_2"), detail_list_2);
  visit(std::string_view("contact_handle"), contact_handle);
  visit(std::string_view("avatar_path"), avatar_path);
  visit(std::string_view("latest_status_label"), latest_status_label);
  visit(std::string_view("latest_status_date"), latest_status_date);
  visit(std::string_view("latest_status_items"), latest_status_items);
  visit(std::string_view("blank_list"), blank_list);
  visit(std::string_view("stale"), stale);
  visit(std::string_view("readiness"), readiness);
  visit(std::string_view("blank_flag_1"), blank_flag_1);
  visit(std::string_view("blank_flag_2"), blank_flag_2);
  visit(std::string_view("blank_flag_3"), blank_flag_3);
  visit(std::string_view("blank_flag_4"), blank_flag_4);
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
