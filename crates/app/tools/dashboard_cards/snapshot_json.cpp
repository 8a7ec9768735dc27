/*
 * Turns a parsed JSON array into snapshots, and a card into an ordered JSON object. For reading,
 * each record type has a table from member name to setter; read_object looks every member up
 * there, and the setter calls a typed reader that checks the JSON type. Lists inside a snapshot go
 * through read_list back into read_object, with the path to the current place growing on the way.
 * The readers throw a FieldError at the first problem, and snapshots_from_json catches it and adds
 * the index of the snapshot.
 */
#include "snapshot_json.hpp"

#include <functional>
#include <map>
#include <string_view>

#include "rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

using nlohmann::json;

// Thrown inside this file only, to stop at the first problem; the entry
// point turns it into an InputError.
struct FieldError {
  // The path inside the snapshot, such as "notes[1].body"; empty when the snapshot itself is not
  // an object.
  std::string field;
  std::string message;
};

// Words for error messages, with the article. Integers and fractions are both "a number", since no
// field tells them apart.
std::string type_name(const json& value) {
  if (value.is_number()) {
    return "a number";
  }
  if (value.is_boolean()) {
    return "a boolean";
  }
  if (value.is_null()) {
    return "null";
  }
  if (value.is_string()) {
    return "a string";
  }
  if (value.is_array()) {
    return "an array";
  }
  return "an object";
}

// Does not return, so the readers can call it as a guard and then convert the value without a
// further check.
[[noreturn]] void wrong_type(const std::string& field, std::string_view expected,
                             const json& value) {
  throw FieldError{field, "expected " + std::string(expected) + ", got " + type_name(value)};
}

Text read_text(const json& value, const std::string& field) {
  if (!value.is_string()) {
    wrong_type(field, "a string", value);
  }
  return value.get<std::string>();
}

// A null and a member left out end the same way, as an absent text. An empty string is kept as a
// present one.
OptText read_opt_text(const json& value, const std::string& field) {
  if (value.is_null()) {
    return std::nullopt;
  }
  if (!value.is_string()) {
    wrong_type(field, "a string or null", value);
  }
  return value.get<std::string>();
}

bool read_flag(const json& value, const std::string& field) {
  if (!value.is_boolean()) {
    wrong_type(field, "true or false", value);
  }
  return value.get<bool>();
}

// `read_element` is a plain function pointer, from which Element is deduced. Each element is read
// under its own path: the second of "notes" gets "notes[1]", and a problem in its body is then
// reported as "notes[1].body".
template <typename Element>
std::vector<Element> read_list(const json& value, const std::string& field,
                               Element (*read_element)(const json&, const std::string&)) {
  if (!value.is_array()) {
    wrong_type(field, "an array", value);
  }
  std::vector<Element> list;
  list.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    list.push_back(read_element(value[i], field + "[" + std::to_string(i) + "]"));
  }
  return list;
}

// Fixes the element reader so that the function has the two-parameter shape field() asks for;
// read_entries and read_notes do the same for the record lists.
TextList read_text_list(const json& value, const std::string& field) {
  return read_list(value, field, read_text);
}

std::optional<TimePoint> read_time(const json& value, const std::string& field) {
  if (value.is_null()) {
    return std::nullopt;
  }
  if (!value.is_string()) {
    wrong_type(field, "an RFC 3339 time or null", value);
  }
  const auto time = parse_rfc3339(value.get<std::string>());
  if (!time) {
    // dump() writes the text back as a JSON string, quoted and with control characters escaped, so
    // the message stays on one line.
    throw FieldError{field, "not an RFC 3339 time: " + value.dump()};
  }
  return time;
}

// Reads an object's members into a record through a table of setters, with
// the required members checked after.
template <typename Record>
using Setters = std::map<std::string, std::function<void(Record&, const json&, const std::string&)>,
                         std::less<>>;

// A json object keeps its members sorted by name and holds each name once, so a setter runs at
// most once per record, and the first problem reported is the first by name, not by place in the
// text. Missing members are looked for last, after the present ones have been read.
template <typename Record>
Record read_object(const json& value, const std::string& prefix, const Setters<Record>& setters,
                   std::initializer_list<std::string_view> required) {
  if (!value.is_object()) {
    throw FieldError{prefix, "expected an object, got " + type_name(value)};
  }
  // Snapshots are read with an empty prefix, so their members are named "id" and not ".id"; a
  // note's prefix "notes[1]" gives "notes[1].date".
  const std::string dotted = prefix.empty() ? "" : prefix + ".";
  Record record{};
  for (const auto& [name, member] : value.items()) {
    const auto setter = setters.find(name);
    if (setter == setters.end()) {
      throw FieldError{dotted + name, "unknown field"};
    }
    setter->second(record, member, dotted + name);
  }
  // Presence is enough here: a required member given as null has already been refused by
  // read_text.
  for (const std::string_view name : required) {
    if (!value.contains(name)) {
      throw FieldError{dotted + std::string(name), "missing"};
    }
  }
  return record;
}

// One member's setter: reads the JSON value with `read` into `member`.
template <typename Record, typename Value>
typename Setters<Record>::value_type field(const char* name, Value Record::*member,
                                           Value (*read)(const json&, const std::string&)) {
  // The shared Value type ties the member to its reader, so a table line that pairs a text reader
  // with a flag does not compile. The assignment happens after `read` returns; when it throws, the
  // member keeps its old value.
  return {name, [member, read](Record& record, const json& value, const std::string& path) {
            record.*member = read(value, path);
          }};
}

// The table is built on the first call and shared by later ones; it is not changed afterwards.
SnapshotEntry read_entry(const json& value, const std::string& path) {
  static const Setters<SnapshotEntry> setters{
      field("text", &SnapshotEntry::text, read_text),
      field("detail_1", &SnapshotEntry::detail_1, read_opt_text),
      field("detail_2", &SnapshotEntry::detail_2, read_opt_text),
  };
  return read_object(value, path, setters, {"text"});
}

// `date` is taken as plain text and not parsed, unlike the snapshot's `updated_at`.
SnapshotNote read_note(const json& value, const std::string& path) {
  static const Setters<SnapshotNote> setters{
      field("date", &SnapshotNote::date, read_text),
      field("body", &SnapshotNote::body, read_text),
      field("detail", &SnapshotNote::detail, read_opt_text),
  };
  return read_object(value, path, setters, {"date", "body"});
}

std::vector<SnapshotEntry> read_entries(const json& value, const std::string& path) {
  return read_list(value, path, read_entry);
}

std::vector<SnapshotNote> read_notes(const json& value, const std::string& path) {
  return read_list(value, path, read_note);
}

DashboardSnapshot read_snapshot(const json& value) {
  using S = DashboardSnapshot;
  // A name that is not in this table is refused as an unknown field, so a new snapshot member
  // needs a line here before input may use it. The table in snapshot_reader.cpp lists the same
  // names and has to change along with it.
  static const Setters<S> setters{
      field("id", &S::id, read_text),
      field("customer_name", &S::customer_name, read_text),
      field("contact_handle", &S::contact_handle, read_opt_text),
      field("avatar_key", &S::avatar_key, read_opt_text),
      field("shopify_customer_id", &S::shopify_customer_id, read_opt_text),
      field("shopify_order_id", &S::shopify_order_id, read_opt_text),
      field("detail_text_1", &S::detail_text_1, read_opt_text),
      field("detail_text_2", &S::detail_text_2, read_opt_text),
      field("tracking_status", &S::tracking_status, read_opt_text),
      field("tracking_date", &S::tracking_date, read_opt_text),
      field("items", &S::items, read_text_list),
      field("entries", &S::entries, read_entries),
      field("notes", &S::notes, read_notes),
      field("updated_at", &S::updated_at, read_time),
      field("detail_text_3", &S::detail_text_3, read_opt_text),
      field("detail_text_4", &S::detail_text_4, read_opt_text),
      field("detail_text_5", &S::detail_text_5, read_opt_text),
      field("detail_text_6", &S::detail_text_6, read_opt_text),
      field("detail_text_7", &S::detail_text_7, read_opt_text),
      field("detail_list_1", &S::detail_list_1, read_text_list),
      field("detail_list_2", &S::detail_list_2, read_text_list),
      field("partial", &S::partial, read_flag),
      field("detail_flag", &S::detail_flag, read_flag),
  };
  return read_object(value, "", setters, {"id", "customer_name"});
}

// An absent text becomes null, so the key still appears in the output. Both branches are spelled
// as ordered_json to give the conditional one type.
nlohmann::ordered_json opt_json(const OptText& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

// Builds the message from the parts that are set. The test is for presence, not value, so the
// first snapshot is shown as "snapshot 0: ".
std::string describe(const InputError& error) {
  std::string text;
  if (error.snapshot) {
    text += "snapshot " + std::to_string(*error.snapshot) + ": ";
  }
  if (!error.field.empty()) {
    // A field name may be an unknown one copied from the input; dump() quotes and escapes it.
    text += "field " + json(error.field).dump() + ": ";
  }
  return text + error.message;
}

// An empty array is valid and gives an empty vector.
std::variant<std::vector<DashboardSnapshot>, InputError> snapshots_from_json(const json& document) {
  if (!document.is_array()) {
    return InputError{std::nullopt, "",
                      "expected an array of snapshots, got " + type_name(document)};
  }
  std::vector<DashboardSnapshot> snapshots;
  snapshots.reserve(document.size());
  for (std::size_t i = 0; i < document.size(); ++i) {
    // The try stands inside the loop so that the index is known when a reader throws. The
    // snapshots read before the problem are dropped: the caller gets the whole array or an error.
    try {
      snapshots.push_back(read_snapshot(document[i]));
    } catch (const FieldError& error) {
      return InputError{i, error.field, error.message};
    }
  }
  return snapshots;
}

nlohmann::ordered_json card_to_json(const DashboardCard& card) {
  using ordered = nlohmann::ordered_json;
  const auto list_json = [](const TextList& list) { return ordered(list); };
  // Starts as an array because a default ordered_json is null: a card without entries must give []
  // and not null. The same holds for `blank_list` below.
  ordered entries = ordered::array();
  for (const SnapshotEntry& entry : card.entries) {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array of
    // arrays.
    entries.push_back({{"text", entry.text},
                       {"detail_1", opt_json(entry.detail_1)},
                       {"detail_2", opt_json(entry.detail_2)}});
  }
  ordered blank_list = ordered::array();
  for (const CardListItem& item : card.blank_list) {
    blank_list.push_back({{"text_1", item.text_1},
                          {"text_2", item.text_2},
                          {"text_3", item.text_3},
                          {"text_4", item.text_4}});
  }
  // Stays null in two cases: the card has no time, or its time lies outside the years
  // format_rfc3339 can write.
  ordered updated_at = nullptr;
  if (card.updated_at) {
    if (auto text = format_rfc3339(*card.updated_at)) {
      updated_at = *text;
    }
  }

  // An ordered object keeps the card's field order in the output.
  return ordered{
      {"id", card.id},
      {"customer_name", card.customer_name},
      {"status", card.status},
      {"tracking_date", opt_json(card.tracking_date)},
      {"items", list_json(card.items)},
      {"entries", entries},
      {"updated_at", updated_at},
      {"avatar_key", opt_json(card.avatar_key)},
      {"contact_label", card.contact_label},
      {"initials", card.initials},
      {"shopify_customer_url", opt_json(card.shopify_customer_url)},
      {"shopify_order_url", opt_json(card.shopify_order_url)},
      {"blank_optional_text", opt_json(card.blank_optional_text)},
      {"detail_text_2", opt_json(card.detail_text_2)},
      {"card_key", card.card_key},
      {"blank_text", card.blank_text},
      {"detail_flag", card.detail_flag},
      {"detail_text_3", card.detail_text_3},
      {"detail_text_5", opt_json(card.detail_text_5)},
      {"detail_text_4", opt_json(card.detail_text_4)},
      {"detail_text_6", opt_json(card.detail_text_6)},
      {"detail_text_7", opt_json(card.detail_text_7)},
      {"detail_list_1", list_json(card.detail_list_1)},
      {"detail_list_2", list_json(card.detail_list_2)},
      {"contact_handle", opt_json(card.contact_handle)},
      {"avatar_path", opt_json(card.avatar_path)},
      {"latest_status_label", card.latest_status_label},
      {"latest_status_date", card.latest_status_date},
      {"latest_status_items", list_json(card.latest_status_items)},
      {"blank_list", blank_list},
      {"stale", card.stale},
      {"readiness", std::string(to_string(card.readiness))},
      {"blank_flag_1", card.blank_flag_1},
      {"blank_flag_2", card.blank_flag_2},
      {"blank_flag_3", card.blank_flag_3},
      {"blank_flag_4", card.blank_flag_4},
  };
}

}  // namespace app::dashboard::tools
