#include "writers/card_writer.hpp"

#include <cerrno>
#include <utility>

#include "common/shown_text.hpp"
#include "writers/card_csv.hpp"
#include "writers/card_json.hpp"
#include "writers/card_lines.hpp"
#include "writers/wrapped_lines.hpp"

namespace app::dashboard::tools {

namespace {

// A threshold, not a ceiling: the size is checked after a whole card is appended, so a block can
// be larger than these 1,048,576 bytes.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

}  // namespace

CardWriter::CardWriter(std::FILE* stream, WriterSettings settings)
    : stream_(stream),
      settings_(std::move(settings)),
      csv_columns_(settings_.columns.value_or(CardColumns::all(false))) {
  buffer_.reserve(kBlockSize + kBlockSize / 4);
  if (settings_.format == OutputFormat::Json) {
    buffer_ += '[';
  } else if (settings_.format == OutputFormat::Csv) {
    buffer_ += settings_.byte_order_mark ? kUtf8ByteOrderMark : "";
    append_csv_header(buffer_, csv_columns_);
  } else if (settings_.format == OutputFormat::Html) {
    append_page_start(buffer_, settings_.counts, settings_.zone, settings_.links_left_out);
  } else if (settings_.format == OutputFormat::Text && !settings_.lines &&
             !settings_.links_left_out.empty() && settings_.counts.shown != 0) {
    // Fitted as a value is: a note is no reason for a line to run over.
    // One line per card shows no links, so it leaves the note out.
    const std::size_t width = settings_.text.width;
    for (const std::string& line :
         wrapped_lines("(" + settings_.links_left_out + ")", width, width)) {
      buffer_ += line;
      buffer_ += '\n';
    }
    buffer_ += '\n';
  }
}

void CardWriter::write(const CardView& view, const std::optional<std::string>& avatar_png) {
  switch (settings_.format) {
    case OutputFormat::Json:
      buffer_ += written_ == 0 ? "\n" : ",\n";
      append_json(view);
      break;
    case OutputFormat::Ndjson:
      append_json(view);
      buffer_ += '\n';
      break;
    case OutputFormat::Text:
      if (settings_.lines) {
        append_card_line(buffer_, view, settings_.text, settings_.counts.since);
        break;
      }
      if (written_ != 0) {
        buffer_ += '\n';
      }
      append_card_text(buffer_, view, settings_.text);
      break;
    case OutputFormat::Csv: {
      const std::size_t row_start = buffer_.size();
      append_card_csv(buffer_, view.card, csv_columns_, view.facts.reasons, view.facts.changes,
                      view.facts.before);
      show_row_controls(row_start);
      break;
    }
    case OutputFormat::Html:
      write_page_card(view, avatar_png);
      break;
  }
  ++written_;
  flush_if_full();
}

void CardWriter::write_gone(const GoneCard& card, std::string_view members) {
  if (settings_.format == OutputFormat::Csv) {
    const std::size_t row_start = buffer_.size();
    append_gone_card_csv(buffer_, card, csv_columns_);
    show_row_controls(row_start);
    ++written_;
    flush_if_full();
    return;
  }
  if (settings_.format == OutputFormat::Json) {
    buffer_ += written_ == 0 ? "\n" : ",\n";
  } else if (settings_.format != OutputFormat::Ndjson) {
    return;
  }
  const EarlierState before{.status = card.status, .stale = card.stale, .reasons = card.reasons};
  if (settings_.columns) {
    append_gone_card_json(buffer_, card.id, card.customer_name, before, *settings_.columns);
  } else {
    append_gone_card_json(buffer_, members, before);
  }
  if (settings_.format == OutputFormat::Ndjson) {
    buffer_ += '\n';
  }
  ++written_;
  flush_if_full();
}

void CardWriter::show_row_controls(std::size_t row_start) {
  if (!settings_.csv_escapes_controls) {
    return;
  }
  // The row's own line end stays; every control within it is escaped.
  constexpr std::string_view kRowEnd = "\r\n";
  std::string_view row = std::string_view(buffer_).substr(row_start);
  const bool ended = row.ends_with(kRowEnd);
  row.remove_suffix(ended ? kRowEnd.size() : 0);
  std::string shown = shown_text(row);
  shown += ended ? kRowEnd : "";
  buffer_.replace(row_start, std::string::npos, shown);
}

bool CardWriter::flush_now() {
  flush();
  return std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
}

bool CardWriter::finish() {
  switch (settings_.format) {
    case OutputFormat::Json:
      buffer_ += written_ == 0 ? "]\n" : "\n]\n";
      break;
    case OutputFormat::Ndjson:
    case OutputFormat::Csv:
      break;
    case OutputFormat::Text: {
      buffer_ += written_ == 0 ? "" : "\n";
      const SummaryView summary = make_summary_view(settings_.counts, settings_.zone);
      if (settings_.earlier != nullptr && settings_.counts.gone != 0) {
        append_gone_heading_text(buffer_, summary, settings_.counts.gone, settings_.text);
        settings_.earlier->for_each_gone([this](const GoneCard& card) {
          append_gone_text(buffer_, card, settings_.text);
          flush_if_full();
        });
        buffer_ += '\n';
      }
      append_summary_text(buffer_, summary, settings_.text);
      break;
    }
    case OutputFormat::Html:
      end_page_container();
      append_empty_note(buffer_, settings_.counts);
      append_gone_list_html();
      append_page_end(buffer_);
      break;
  }
  flush();
  if (std::fflush(stream_) == 0 && std::ferror(stream_) == 0) {
    return true;
  }
  // A failed block's errno was kept: it may have been written on another
  // thread, with an errno of its own.
  if (failure_errno_ != 0) {
    errno = failure_errno_;
  }
  return false;
}

// A card of the page goes into its section, and there into a grid of cards
// or, on a page past kFullCardsUpTo cards, a list of rows: each opened when
// the one before is full or of the other kind.
void CardWriter::write_page_card(const CardView& view,
                                 const std::optional<std::string>& avatar_png) {
  PageSection section = PageSection::All;
  if (settings_.attention_first && settings_.counts.shown_attention != 0) {
    section = !view.facts.reasons.empty() ? PageSection::Attention : PageSection::Others;
  }
  if (section_ != section) {
    end_page_container();
    append_section_start(buffer_, section, settings_.counts);
    section_ = section;
  }
  const bool as_row = settings_.counts.shown > kFullCardsUpTo &&
                      (view.facts.reasons.empty() || full_cards_ == kFullCardsUpTo);
  const PageContainer container = as_row ? PageContainer::Rows : PageContainer::Grid;
  const std::size_t room = as_row ? kRowsPerList : kCardsPerGrid;
  if (container_ != container || in_container_ == room) {
    end_page_container();
    if (as_row) {
      append_rows_start(buffer_);
    } else {
      append_grid_start(buffer_);
    }
    container_ = container;
  }
  ++in_container_;
  if (as_row) {
    append_card_row_html(buffer_, view);
  } else {
    ++full_cards_;
    append_card_html(buffer_, view, avatar_png);
  }
}

void CardWriter::end_page_container() {
  switch (container_) {
    case PageContainer::None:
      break;
    case PageContainer::Grid:
      append_grid_end(buffer_);
      break;
    case PageContainer::Rows:
      append_rows_end(buffer_);
      break;
  }
  container_ = PageContainer::None;
  in_container_ = 0;
}

// The page lists the cards gone after this run's, folded, where the
// header's count of them leads: the cards that need attention come first,
// however many are gone.
void CardWriter::append_gone_list_html() {
  if (settings_.earlier == nullptr || settings_.counts.gone == 0) {
    return;
  }
  append_gone_start(buffer_, make_summary_view(settings_.counts, settings_.zone),
                    settings_.counts.gone);
  settings_.earlier->for_each_gone([this](const GoneCard& card) {
    append_gone_html(buffer_, card);
    flush_if_full();
  });
  append_gone_end(buffer_);
}

void CardWriter::append_json(const CardView& view) {
  if (settings_.columns) {
    append_card_json(buffer_, view.card, view.facts.reasons, view.facts.changes, view.facts.before,
                     *settings_.columns);
  } else if (settings_.counts.since) {
    append_card_json(buffer_, view.card, view.facts.reasons, view.facts.changes, view.facts.before);
  } else {
    append_card_json(buffer_, view.card, view.facts.reasons);
  }
}

void CardWriter::flush_if_full() {
  if (buffer_.size() >= kBlockSize) {
    flush();
  }
}

// A failed write leaves the stream's error flag set: no block is written
// after it, and finish() reports it.
void CardWriter::flush() {
  if (std::ferror(stream_) == 0 && !buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) {
    failure_errno_ = errno;
  }
  // Cleared even when the block was not written: after a failure, later output is dropped instead
  // of piling up in memory.
  buffer_.clear();
}

}  // namespace app::dashboard::tools
