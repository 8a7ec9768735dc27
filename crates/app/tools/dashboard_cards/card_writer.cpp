/*
 * Collects formatted cards in one buffer and hands it to the stream in blocks. The constructor
 * writes the opening, write() adds a card with the separator its format needs, and finish() must
 * come last to close the output and push out the rest.
 */
#include "card_writer.hpp"

#include <utility>

#include "card_html.hpp"
#include "card_json.hpp"
#include "card_text.hpp"

namespace app::dashboard::tools {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

}  // namespace

CardWriter::CardWriter(std::FILE* stream, OutputFormat format, CardsSummary summary)
    : stream_(stream), format_(format), summary_(std::move(summary)) {
  // The extra quarter leaves room for the card that crosses the block mark, usually without
  // reallocating.
  buffer_.reserve(kBlockSize + kBlockSize / 4);
  if (format_ == OutputFormat::Json) {
    buffer_ += '[';
  } else if (format_ == OutputFormat::Html) {
    append_page_start(buffer_, summary_);
  } else if (format_ == OutputFormat::Text && !summary_.links_left_out.empty() &&
             summary_.cards != 0) {
    buffer_ += "(" + summary_.links_left_out + ")\n\n";
  }
}

void CardWriter::write(const DashboardCard& card) {
  switch (format_) {
    case OutputFormat::Json:
      // The comma goes before a card, not after it, so the last one has none.
      buffer_ += written_ == 0 ? "\n" : ",\n";
      append_card_json(buffer_, card);
      break;
    case OutputFormat::Ndjson:
      append_card_json(buffer_, card);
      buffer_ += '\n';
      break;
    case OutputFormat::Text:
      if (written_ != 0) {
        buffer_ += '\n';
      }
      append_card_text(buffer_, card, summary_.links_left_out.empty());
      break;
    case OutputFormat::Html:
      append_card_html(buffer_, card, written_, summary_.now);
      break;
  }
  ++written_;
  flush_if_full();
}

bool CardWriter::finish() {
  if (format_ == OutputFormat::Json) {
    buffer_ += written_ == 0 ? "]\n" : "\n]\n";
  } else if (format_ == OutputFormat::Html) {
    append_page_end(buffer_, summary_);
  }
  flush();
  // fwrite may only fill the stdio buffer, so some errors first show here.
  if (!failed_ && (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)) {
    failed_ = true;
  }
  return !failed_;
}

void CardWriter::flush_if_full() {
  if (buffer_.size() >= kBlockSize) {
    flush();
  }
}

void CardWriter::flush() {
  if (!failed_ && !buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) {
    failed_ = true;
  }
  // Emptied after a failure too, which keeps memory bounded while later cards are still formatted.
  buffer_.clear();
}

}  // namespace app::dashboard::tools
