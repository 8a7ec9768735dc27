// The one error type inside the snapshot reader's parts, and the helpers
// that raise it. A Refusal is thrown where a problem is found and caught by
// the part that knows where in the input it stands, which turns it into the
// tool's ToolError (json_diagnosis.hpp); it never leaves the reader.
#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>
#include <utility>

namespace app::dashboard::tools {

// A problem found while reading. `field` grows from the inside out as the
// refusal passes through the objects and lists that hold it: "body",
// "[1].body", "notes[1].body". A refusal with a `json_error` is one of the
// JSON text itself, located where the parser stopped.
struct Refusal {
  std::string field;
  std::string message;
  simdjson::error_code json_error = simdjson::SUCCESS;
  std::string id{};  // the snapshot's id, when it was read before the problem
};

[[noreturn]] inline void refuse(std::string message) { throw Refusal{{}, std::move(message)}; }

// The value of a parser's result, or a refusal of the JSON text.
template <typename T>
T checked(simdjson::simdjson_result<T> result) {
  T value{};
  if (const simdjson::error_code error = std::move(result).get(value); error != simdjson::SUCCESS) {
    throw Refusal{{}, {}, error};
  }
  return value;
}

// "notes" and "[1].body" -> "notes[1].body"; "[1]" and "body" -> "[1].body".
inline void add_outer_name(Refusal& refusal, std::string_view outer) {
  if (refusal.field.empty()) {
    refusal.field = outer;
  } else if (refusal.field.front() == '[') {
    refusal.field.insert(0, outer);
  } else {
    refusal.field.insert(0, std::string(outer) + ".");
  }
}

}  // namespace app::dashboard::tools
