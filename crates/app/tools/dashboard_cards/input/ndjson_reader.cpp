#include "input/ndjson_reader.hpp"

#include <algorithm>
#include <utility>

#include "input/array_windows.hpp"
#include "input/json_diagnosis.hpp"
#include "input/reader_refusal.hpp"

namespace app::dashboard::tools {

namespace od = simdjson::ondemand;

std::optional<ToolError> read_ndjson(std::string_view text, std::size_t first,
                                     const JsonObjectSink& sink) {
  od::parser parser;
  std::size_t start = first;
  std::size_t batch = kWindowSize;
  for (;;) {
    const std::string_view rest = text.substr(start);
    std::size_t snapshot_start = start;
    try {
      // No larger than the rest: the parser sets aside memory for a batch.
      od::document_stream stream =
          checked(parser.iterate_many(rest.data(), rest.size(), std::min(batch, rest.size() + 1)));
      for (auto it = stream.begin(); it != stream.end(); ++it) {
        snapshot_start = start + it.current_index();
        od::document_reference document = checked(*it);
        try {
          od::value value = checked(document.get_value());
          sink(value, snapshot_start);
        } catch (Refusal& refusal) {
          // A problem inside this line's snapshot: the line says which.
          const char* at = nullptr;
          const bool placed = refusal.json_error != simdjson::SUCCESS &&
                              document.current_location().get(at) == simdjson::SUCCESS;
          ToolError error = located(
              text, refusal, placed ? static_cast<std::size_t>(at - text.data()) : text.size(),
              snapshot_start);
          ToolError line;
          locate(line, text, snapshot_start);
          error.snapshot_line = line.line;
          throw ToolError(std::move(error));
        }
      }
      if (stream.truncated_bytes() != 0) {
        throw Refusal{{}, {}, simdjson::INCOMPLETE_ARRAY_OR_OBJECT};
      }
      return std::nullopt;
    } catch (Refusal& refusal) {
      if (refusal.json_error == simdjson::CAPACITY && batch < rest.size()) {
        // A snapshot longer than the batch: read on from it with room for it.
        start = snapshot_start;
        batch *= 2;
        continue;
      }
      return located(text, refusal, text.size(), snapshot_start);
    } catch (ToolError& error) {
      return std::move(error);
    }
  }
}

}  // namespace app::dashboard::tools
