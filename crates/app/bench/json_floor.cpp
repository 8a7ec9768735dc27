// The floor of dashboard_cards' reading: the file loaded into memory, then
// every value in it visited once with simdjson's On-Demand API, texts
// unescaped and flags read, nothing kept. tool_vs_jq.py times it beside the
// tool. Prints the number of values visited.
//
//   json_floor FILE

#include <simdjson.h>

#include <cstddef>
#include <cstdio>

namespace {

namespace od = simdjson::ondemand;

// Visits `value` and everything inside it; returns the count of values
// read.
std::size_t visit(od::value value) {
  od::json_type type{};
  if (value.type().get(type) != simdjson::SUCCESS) {
    return 0;
  }
  std::size_t count = 1;
  bool read = true;  // a scalar's value could be read
  switch (type) {
    case od::json_type::object:
      for (auto field : value.get_object()) {
        std::string_view key;
        od::value item;
        if (field.unescaped_key().get(key) == simdjson::SUCCESS &&
            field.value().get(item) == simdjson::SUCCESS) {
          count += visit(item);
        }
      }
      break;
    case od::json_type::array:
      for (auto element : value.get_array()) {
        od::value item;
        if (element.get(item) == simdjson::SUCCESS) {
          count += visit(item);
        }
      }
      break;
    case od::json_type::string: {
      std::string_view text;
      read = value.get_string().get(text) == simdjson::SUCCESS;
      break;
    }
    case od::json_type::boolean: {
      bool flag = false;
      read = value.get_bool().get(flag) == simdjson::SUCCESS;
      break;
    }
    case od::json_type::number: {
      double number = 0;
      read = value.get_double().get(number) == simdjson::SUCCESS;
      break;
    }
    case od::json_type::null: {
      bool null = false;
      read = value.is_null().get(null) == simdjson::SUCCESS;
      break;
    }
  }
  return read ? count : count - 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    static_cast<void>(std::fputs("usage: json_floor FILE\n", stderr));
    return 2;
  }
  simdjson::padded_string text;
  od::parser parser;
  od::document document;
  od::value root;
  if (simdjson::padded_string::load(argv[1]).get(text) != simdjson::SUCCESS ||
      parser.iterate(text).get(document) != simdjson::SUCCESS ||
      document.get_value().get(root) != simdjson::SUCCESS) {
    static_cast<void>(std::fputs("json_floor: cannot read the file as JSON\n", stderr));
    return 1;
  }
  static_cast<void>(std::printf("%zu values\n", visit(root)));
  return 0;
}
