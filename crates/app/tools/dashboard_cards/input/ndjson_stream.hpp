// Reads one snapshot per line (NDJSON) as the lines arrive, from a pipe
// that another program writes a line at a time (`tail -f orders.ndjson |
// dashboard_cards --keep-going`), and hands each snapshot on as soon as the
// line that ends it is in. Bytes are taken as they come, up to the last
// newline that ends whole snapshots, and read as NDJSON (ndjson_reader.hpp)
// under a policy that skips: a bad line, one that is not UTF-8 included, is
// skipped and named, with its line counted from the start of the input.
//
// Memory holds the lines not yet read, not the input. Nothing is printed.
// One thread; throws only std::bad_alloc and what the callbacks throw.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "common/tool_error.hpp"
#include "input/snapshot_reader.hpp"

namespace app::dashboard::tools {

// How a stream ended, when no problem ended it: read whole as NDJSON, or
// turned out not to be NDJSON (its first byte that is not white space is
// no "{"), with what was read of it so far, to be read on as a whole.
struct StreamEnd {
  bool ndjson = true;
  std::string head{};  // when not ndjson
};

// Called with each snapshot and its place as its line arrives; a problem
// it returns ends the stream with it.
using StreamSink = std::function<Failure(const DashboardSnapshot&, std::size_t begin)>;

// Reads `stream` to its end, or to the problem that ends it. `policy.on_skipped`
// must be set; places given to `sink` count from the start of the input.
// `after_lines` is called each time the snapshots of the lines in so far
// have been handed on.
Result<StreamEnd> stream_ndjson(std::FILE* stream, const StreamSink& sink, const ReadPolicy& policy,
                                const std::function<void()>& after_lines);

}  // namespace app::dashboard::tools
