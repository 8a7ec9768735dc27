// Writes cards to an output stream as they are made, in one of the output
// formats, with no document of the whole output in memory: text goes out
// in blocks of about a megabyte.
//
// A write that fails is remembered; `finish` reports it after the last
// card, so the caller has one place to turn it into exit status 1.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "command_line.hpp"
#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// What the whole run holds, known before the first card is written (the
// page's header line shows it).
struct CardsSummary {
  std::size_t cards = 0;
  std::size_t stale = 0;
  std::size_t missing_partial_data = 0;
  TimePoint now{};
  // When not empty, the cards carry no admin links, and this says why: the
  // text view and the page say it once, at the top.
  std::string links_left_out{};
};

class CardWriter {
 public:
  CardWriter(std::FILE* stream, OutputFormat format, CardsSummary summary);
  CardWriter(const CardWriter&) = delete;
  CardWriter& operator=(const CardWriter&) = delete;
  ~CardWriter() = default;

  void write(const DashboardCard& card);

  // Writes what closes the output and flushes it. False when any write
  // failed; `errno` then says why.
  bool finish();

 private:
  void flush_if_full();
  void flush();

  std::FILE* stream_;
  OutputFormat format_;
  CardsSummary summary_;
  std::size_t written_ = 0;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace app::dashboard::tools
