#include "input/field_table_reader.hpp"

#include <algorithm>
#include <bitset>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/shown_text.hpp"
#include "dashboard/card_fields.hpp"
#include "dashboard/internal/rfc3339.hpp"
#include "input/reader_refusal.hpp"
#include "input/snapshot_fields.hpp"

namespace app::dashboard::tools {

namespace {

namespace od = simdjson::ondemand;
using od::json_type;

std::string_view type_name(json_type type) {
  switch (type) {
    case json_type::array:
      return "an array";
    case json_type::object:
      return "an object";
    case json_type::number:
      return "a number";
    case json_type::string:
      return "a string";
    case json_type::boolean:
      return "a boolean";
    case json_type::null:
      break;
  }
  return "null";
}

// Refuses a value of the wrong type, saying what `field` takes.
void expect(json_type got, json_type wanted, const auto& field) {
  if (got != wanted) {
    refuse("expected " + std::string(expected_json(field)) + ", got " +
           std::string(type_name(got)));
  }
}

// A null that is really "null": the parser tells the type by its first
// letter.
bool is_null(od::value& value, json_type type) {
  if (type != json_type::null) {
    return false;
  }
  if (!checked(value.is_null())) {
    throw Refusal{{}, {}, simdjson::N_ATOM_ERROR};
  }
  return true;
}

// --- The records' field tables, from card_fields.hpp ---

template <typename Record, typename Visitor>
void for_each_field(Record& record, Visitor&& visit) {
  if constexpr (RecordOf<Record, DashboardSnapshot>) {
    for_each_snapshot_field(record, visit);
  } else if constexpr (RecordOf<Record, SnapshotEntry>) {
    for_each_entry_field(record, visit);
  } else {
    for_each_note_field(record, visit);
  }
}

// Calls `visit(member)` with the field at `index` in the record's order.
template <typename Record, typename Visitor>
void visit_field(Record& record, std::size_t index, Visitor&& visit) {
  std::size_t i = 0;
  for_each_field(record, [&](std::string_view /*name*/, auto& member) {
    if (i++ == index) {
      visit(member);
    }
  });
}

constexpr std::size_t kMostFields = 32;
constexpr std::size_t kNoField = kMostFields;

template <typename Record>
class FieldNames {
 public:
  FieldNames() {
    Record record{};
    for_each_field(
        record, [this](std::string_view name, const auto& /*member*/) { names_.push_back(name); });
    if (names_.size() > kMostFields) {
      throw std::logic_error("more fields than the reader's set of seen fields holds");
    }
  }

  // The index of `name`, or kNoField. Members usually come in the record's
  // order, so the search starts after the previous one's index.
  std::size_t find(std::string_view name, std::size_t after) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      const std::size_t index = (after + i) % names_.size();
      if (names_[index] == name) {
        return index;
      }
    }
    return kNoField;
  }

  const std::vector<std::string_view>& all() const { return names_; }

 private:
  std::vector<std::string_view> names_;
};

template <typename Record>
const FieldNames<Record>& field_names() {
  static const FieldNames<Record> kNames;
  return kNames;
}

// Where a value stands for the policy on unknown members: the record's
// name from the outside in ("" for the snapshot, "notes[]" for a note).
struct Context {
  const FieldPolicy& policy;
  std::string_view outer;
};

// A member that no field of its record takes: refused, or passed over and
// tallied by its name from the outside in ("notes[].author").
void pass_over_unknown(std::string_view name, const std::vector<std::string_view>& names,
                       const Context& context) {
  if (context.outer.empty() && name == "card_key") {
    // Only the cards this tool writes carry it: the wrong file was given.
    throw Refusal{std::string(name),
                  "a card's field: this is a card a run wrote, not a snapshot "
                  "(--since reads those)"};
  }
  UnknownFields* const unknown = context.policy.unknown;
  if (!context.policy.refuse_unknown && unknown == nullptr) {
    return;
  }
  // Most unknown members are of the snapshot itself, named as they stand.
  const std::string nested =
      context.outer.empty() ? std::string() : std::string(context.outer) + "." + std::string(name);
  const std::string_view full = context.outer.empty() ? name : std::string_view(nested);
  if (context.policy.refuse_unknown) {
    const auto closest = [&] { return std::string(closest_field(name, names).value_or("")); };
    // Worked out once for each name, however many snapshots carry it.
    const std::string meant =
        unknown != nullptr ? unknown->refused_suggestion(full, closest) : closest();
    throw Refusal{std::string(name),
                  meant.empty() ? "unknown field"
                                : "unknown field; did you mean " + quoted_excerpt(meant) + "?"};
  }
  if (!unknown->count_again(full)) {
    // A new name: its suggestion is worked out once.
    unknown->add(full, closest_field(name, names).value_or(std::string_view()));
  }
}

// --- Values, read as their field's type ---

template <typename Record>
void read_object(od::value& value, Record& record, const Context& context);

void read_value(od::value& value, Text& text, const Context& /*context*/) {
  expect(checked(value.type()), json_type::string, text);
  text = checked(value.get_string());
}

void read_value(od::value& value, OptText& text, const Context& /*context*/) {
  const json_type type = checked(value.type());
  if (is_null(value, type)) {
    text.reset();
    return;
  }
  expect(type, json_type::string, text);
  text.emplace(checked(value.get_string()));
}

// The snapshot's ids, which shop exports often write as numbers.
bool is_id_field(std::string_view name) {
  return name == "id" || name == "shopify_customer_id" || name == "shopify_order_id";
}

// Reads a whole number into a text field as its decimal digits, exactly as
// written: an id of 5000000000123 is the text "5000000000123", whatever a
// double could hold. False, reading nothing, when the value is no number.
// A number with a sign, a fraction or an exponent is refused: it names no id.
template <typename TextField>
bool read_whole_number(od::value& value, TextField& text) {
  if (checked(value.type()) != json_type::number) {
    return false;
  }
  std::string_view digits = value.raw_json_token();
  digits = digits.substr(0, digits.find_last_not_of(" \t\n\r") + 1);
  const bool whole = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
    return c >= '0' && c <= '9';
  }) && (digits.size() == 1 || digits.front() != '0');
  if (!whole) {
    refuse("expected a string, or a whole number without sign, fraction or exponent; got " +
           quoted_excerpt(digits));
  }
  text = std::string(digits);
  return true;
}

void read_value(od::value& value, std::optional<TimePoint>& time, const Context& /*context*/) {
  const json_type type = checked(value.type());
  if (is_null(value, type)) {
    time.reset();
    return;
  }
  expect(type, json_type::string, time);
  const std::string_view text = checked(value.get_string());
  auto parsed = parse_rfc3339_explained(text);
  if (const auto* problem = std::get_if<TimeError>(&parsed)) {
    refuse(std::string(problem->reason) + ": " + quoted_excerpt(text));
  }
  time = std::get<TimePoint>(parsed);
}

void read_value(od::value& value, bool& flag, const Context& /*context*/) {
  expect(checked(value.type()), json_type::boolean, flag);
  flag = checked(value.get_bool());
}

void read_value(od::value& value, SnapshotEntry& entry, const Context& context) {
  read_object(value, entry, context);
}
void read_value(od::value& value, SnapshotNote& note, const Context& context) {
  read_object(value, note, context);
}

template <typename Element>
void read_value(od::value& value, std::vector<Element>& list, const Context& context) {
  const std::string outer = std::string(context.outer) + "[]";
  const Context element_context{.policy = context.policy, .outer = outer};
  expect(checked(value.type()), json_type::array, list);
  std::size_t index = 0;
  for (auto element : checked(value.get_array())) {
    if (index == kMostListElements) {
      throw Refusal{"", "more than " + std::to_string(kMostListElements) +
                            " elements; a list of a snapshot holds at most that many"};
    }
    od::value item = checked(element);
    try {
      read_value(item, list.emplace_back(), element_context);
    } catch (Refusal& refusal) {
      add_outer_name(refusal, "[" + std::to_string(index) + "]");
      throw;
    }
    ++index;
  }
}

void clear(Text& text) { text.clear(); }
template <typename Value>
void clear(std::optional<Value>& value) {
  value.reset();
}
template <typename Element>
void clear(std::vector<Element>& list) {
  list.clear();
}
void clear(bool& flag) { flag = false; }

// Reads an object into `record` by its field table: each member is looked
// up, then read as its field's type. The record's old values go first, but
// its texts keep their storage for the next ones.
template <typename Record>
void read_object(od::value& value, Record& record, const Context& context) {
  expect(checked(value.type()), json_type::object, record);
  for_each_field(record, [](std::string_view /*name*/, auto& member) { clear(member); });
  const FieldNames<Record>& names = field_names<Record>();
  std::bitset<kMostFields> seen;
  std::size_t previous = 0;
  for (auto member : checked(value.get_object())) {
    od::field field = checked(std::move(member));
    const std::string_view name = checked(field.unescaped_key());
    const std::size_t index = names.find(name, previous);
    if (index == kNoField) {
      pass_over_unknown(name, names.all(), context);
      continue;
    }
    if (seen[index]) {
      throw Refusal{std::string(name), "given twice; one of the values would be lost"};
    }
    seen.set(index);
    previous = index + 1;
    try {
      visit_field(record, index, [&](auto& member_value) {
        using Member = std::remove_cvref_t<decltype(member_value)>;
        if constexpr (RecordOf<Record, DashboardSnapshot> &&
                      (std::is_same_v<Member, Text> || std::is_same_v<Member, OptText>)) {
          if (is_id_field(name) && read_whole_number(field.value(), member_value)) {
            return;
          }
        }
        read_value(field.value(), member_value, {.policy = context.policy, .outer = name});
      });
    } catch (Refusal& refusal) {
      add_outer_name(refusal, name);
      throw;
    }
  }
  std::size_t index = 0;
  for_each_field(record, [&](std::string_view name, const auto& member) {
    if (kRequired<std::remove_cvref_t<decltype(member)>> && !seen[index]) {
      throw Refusal{std::string(name), "missing"};
    }
    ++index;
  });
}

}  // namespace

void read_snapshot_object(simdjson::ondemand::value& value, std::size_t begin,
                          DashboardSnapshot& snapshot, const FieldPolicy& policy) {
  if (policy.unknown != nullptr) {
    policy.unknown->start_snapshot(begin);
  }
  try {
    read_object(value, snapshot, {.policy = policy, .outer = {}});
  } catch (Refusal& refusal) {
    // The id names the snapshot in the line that skips it.
    refusal.id = snapshot.id;
    throw;
  }
}

}  // namespace app::dashboard::tools
