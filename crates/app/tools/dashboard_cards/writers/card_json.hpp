// Writes cards as JSON: one object per card, every field of the card in the
// record's order, under its own name, and the tool's own "attention" list
// (with --since, "changes" and "before" after it), and the cards of an
// earlier run that are gone, as that run wrote them, with the same two. `readiness` is written
// as its name, `updated_at` in RFC 3339 (UTC), absent values as null. Bytes that are not UTF-8
// (which the reader never lets in) would be written as U+FFFD, so the output is always valid JSON.
// Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dashboard/records.hpp"
#include "view/attention.hpp"
#include "view/card_changes.hpp"
#include "writers/card_columns.hpp"

namespace app::dashboard::tools {

// Appends `text` as a JSON string, quotes included: `a"b` gives `"a\"b"`.
void append_json_string(std::string& out, std::string_view text);

// Appends `card` as one line of compact JSON, without the newline.
void append_card_json(std::string& out, const DashboardCard& card);

// The same, with the card's attention reasons after its fields, as the
// tool writes cards: "attention":["stale","no-status"], by their names in
// the rule's order (kAttentionReasons), empty when the card needs none.
void append_card_json(std::string& out, const DashboardCard& card, AttentionReasons reasons);

// The same, with what changed since an earlier run (--since) after the
// reasons: "changes":["status-changed","newly-stale"] by the names of
// kCardChanges in their order, empty for none, and "before", the earlier
// card's {"status":...,"stale":...,"attention":[...]}, or null for a new
// card.
void append_card_json(std::string& out, const DashboardCard& card, AttentionReasons reasons,
                      CardChanges changes, const std::optional<EarlierState>& before);

// The same with only the members `columns` names, in their order:
// {"id":"r-1","status":"Delivered","attention":[]} for --columns
// id,status,attention. "changes" and "before" are written as above.
void append_card_json(std::string& out, const DashboardCard& card, AttentionReasons reasons,
                      CardChanges changes, const std::optional<EarlierState>& before,
                      const CardColumns& columns);

// The parts of a card that are records, as JSON writes them, for the
// formats that hold them in one text: {"text":"Hoodie","detail_1":null,
// "detail_2":null}; ["stale","no-status"]; ["new"]; and
// {"status":"In Transit","stale":false,"attention":[]}, or null.
void append_entry_json(std::string& out, const SnapshotEntry& entry);
void append_list_item_json(std::string& out, const CardListItem& item);
void append_reason_names(std::string& out, AttentionReasons reasons);
void append_change_names(std::string& out, CardChanges changes);
void append_before_json(std::string& out, const std::optional<EarlierState>& before);

// Appends an earlier card that is gone (--only gone): `members`, its own
// members as the earlier run wrote them (earlier_card_members.hpp), then
// "changes":["gone"] and "before" with the earlier card's state, in the
// shape of a card of this run: {...,"changes":["gone"],"before":{...}}.
void append_gone_card_json(std::string& out, std::string_view members, const EarlierState& before);

// The same with --columns: of the members `columns` names, in their order,
// those an earlier card is known by (id, customer_name, status, stale,
// attention), with "changes":["gone"] and "before"; the others are left
// out, as the earlier card's own are not read again.
void append_gone_card_json(std::string& out, std::string_view id, std::string_view customer_name,
                           const EarlierState& before, const CardColumns& columns);

}  // namespace app::dashboard::tools
