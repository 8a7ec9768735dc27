// Writes card views to an output stream as they come, in one of the output
// formats, with no document of the whole output in memory: text goes out
// in blocks of about a megabyte. JSON, NDJSON and CSV carry the cards
// themselves (their chosen keys), and with --only gone the earlier cards
// gone after them; the text view (a block or a line per card) and the page
// lay out the views, and list the cards gone.
//
// A write that fails is remembered; `finish` reports it after the last
// card, so the caller has one place to turn it into exit status 1.
//
// One thread at a time: a writer may be handed from thread to thread, as
// long as each hand-over is synchronised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "view/card_selection.hpp"
#include "view/card_view.hpp"
#include "view/earlier_cards.hpp"
#include "writers/card_columns.hpp"
#include "writers/card_html.hpp"
#include "writers/card_text.hpp"
#include "writers/output_format.hpp"

namespace app::dashboard::tools {

struct WriterSettings {
  OutputFormat format = OutputFormat::Json;
  CardCounts counts{};           // of the whole input, for the summaries
  bool attention_first = false;  // the page puts the cards that need attention under a heading
  TextStyle text{};              // for the text view
  TimeZone zone{};               // the summaries' time is shown in it
  // When not empty, the views show no admin links, and this says why: the
  // text view and the page say it once, at the top.
  std::string links_left_out{};
  // With --since (counts.since): the earlier cards, whose cards gone the
  // text view and the page list after the cards. Not owned;
  // outlives the writer.
  const EarlierCards* earlier = nullptr;
  // The keys of JSON and NDJSON cards, and CSV's columns; absent: every
  // key (for CSV, those of a card without --since).
  std::optional<CardColumns> columns{};
  bool lines = false;  // the text view gives each card one line
  // CSV onto a terminal: its cells' controls are shown as escapes, as the
  // text view shows them, so that data never drives the screen. Into a
  // file or a pipe they stay as they are, for the spreadsheet.
  bool csv_escapes_controls = false;
  bool byte_order_mark = false;  // CSV begins with UTF-8's byte-order mark
};

class CardWriter {
 public:
  CardWriter(std::FILE* stream, WriterSettings settings);
  CardWriter(const CardWriter&) = delete;
  CardWriter& operator=(const CardWriter&) = delete;
  ~CardWriter() = default;

  // Writes one card; `avatar_png` is its avatar image for the page.
  void write(const CardView& view, const std::optional<std::string>& avatar_png = std::nullopt);

  // Writes a gone card of the earlier run after this run's cards, in JSON
  // or NDJSON (the other formats list the gone cards themselves): its
  // `members` as the earlier run wrote them, and "changes":["gone"].
  void write_gone(const GoneCard& card, std::string_view members);

  // Passes on what is written so far, for output read while it is made.
  // False when a write failed.
  bool flush_now();

  // The counts the text view's summary and the page's end show, when they
  // are known only once the cards are written.
  void set_counts(const CardCounts& counts) { settings_.counts = counts; }

  // Writes what closes the output and flushes it. False when any write
  // failed; `errno` then says why, whichever thread wrote.
  bool finish();

 private:
  void append_json(const CardView& view);
  // With csv_escapes_controls, shows the controls of the CSV row that
  // starts at `row_start` in the buffer as escapes.
  void show_row_controls(std::size_t row_start);

  void write_page_card(const CardView& view, const std::optional<std::string>& avatar_png);
  void end_page_container();
  void append_gone_list_html();
  void flush_if_full();
  void flush();

  std::FILE* stream_;
  WriterSettings settings_;
  CardColumns csv_columns_;
  std::size_t written_ = 0;
  // The page's open section, the grid or list of rows open in it, the
  // cards in that, and the cards drawn whole so far.
  enum class PageContainer : std::uint8_t { None, Grid, Rows };
  std::optional<PageSection> section_;
  PageContainer container_ = PageContainer::None;
  std::size_t in_container_ = 0;
  std::size_t full_cards_ = 0;
  std::string buffer_;
  int failure_errno_ = 0;  // of the block whose write failed, if one did
};

}  // namespace app::dashboard::tools
