#include "writers/card_lines.hpp"

#include <algorithm>
#include <string_view>

#include "common/shown_text.hpp"
#include "common/text_width.hpp"
#include "dashboard/projection.hpp"
#include "writers/palette.hpp"

namespace app::dashboard::tools {

namespace {

constexpr std::string_view kBold = "1";  // the name, as in the card view
constexpr std::string_view kCut = "…";   // ends a text that was cut

// The columns of a line, each followed by one blank.
constexpr std::size_t kInitialColumns = 2;
constexpr std::size_t kStatusColumns = 9;  // "Delivered", "Returning", "no status"
constexpr std::size_t kAgeColumns = 11;    // "12 h 15 min"
constexpr std::size_t kNameColumns = 20;   // without a width
constexpr std::size_t kLeastNameColumns = 8;
// The longest list of reasons a card can have (a status is either none or
// one that returns), and its blank: "stale,no-status,missing-data".
constexpr std::size_t kReasonColumns = 29;
constexpr std::size_t kFixedColumns = kInitialColumns + 1 + 1 + kStatusColumns + 1 + kAgeColumns;

// `text` in at most `columns` columns, cut between clusters and ended with
// kCut when it does not fit.
std::string fitted(std::string_view text, std::size_t columns) {
  if (display_width(text) <= columns) {
    return std::string(text);
  }
  const std::size_t cut_width = display_width(kCut);
  if (columns < cut_width) {
    return {};
  }
  std::string_view cut = text.substr(0, fitting_prefix(text, columns - cut_width).bytes);
  while (cut.ends_with(' ')) {
    cut.remove_suffix(1);  // "Wren…", not "Wren …"
  }
  return std::string(cut) + std::string(kCut);
}

class Line {
 public:
  Line(std::string& out, bool colour) : out_(out), colour_(colour) {}

  // `text` in its tone, then blanks up to `columns`, which it may pass when
  // it is wider.
  void cell(std::string_view text, std::string_view sgr, std::size_t columns) {
    out_.append(pending_blanks_, ' ');
    if (colour_ && !sgr.empty() && !text.empty()) {
      out_.append("\x1b[").append(sgr).append("m").append(text).append("\x1b[0m");
    } else {
      out_ += text;
    }
    const std::size_t width = display_width(text);
    pending_blanks_ = (columns > width ? columns - width : 0) + 1;
  }

  // Ends the line without the blanks that would end it.
  void end() { out_ += '\n'; }

 private:
  std::string& out_;
  bool colour_;
  std::size_t pending_blanks_ = 0;
};

std::string status_text(const CardView& view) {
  switch (view.badge) {
    case BadgeKind::Labelled:
      return std::string(TRACKING_STATUS_LABELS.at(*view.facts.status_row).label);
    case BadgeKind::NoStatus:
      return "no status";
    case BadgeKind::Unlabelled:
      break;
  }
  return shown_text(view.card.status);
}

}  // namespace

std::string short_age_wording(const std::string& age) {
  if (age == "never updated") {
    return "never";
  }
  if (age == "updated in the future") {
    return "in future";
  }
  std::string_view text = age;
  if (text.starts_with("updated ")) {
    text.remove_prefix(8);
  }
  if (text.ends_with(" ago")) {
    text.remove_suffix(4);
  }
  return std::string(text);
}

void append_card_line(std::string& out, const CardView& view, const TextStyle& style) {
  const std::size_t width = style.width == 0 ? 0 : std::max(style.width, kNarrowestText);
  std::string reasons;
  for (const AttentionReason reason : view.facts.reasons) {
    reasons += reasons.empty() ? "" : ",";
    reasons += to_string(reason);
  }
  std::string name = shown_text(view.card.customer_name);
  std::string status = status_text(view);
  std::size_t name_columns = kNameColumns;
  if (width != 0) {
    // The name's column is the same on every line of a width: what the
    // longest list of reasons leaves it, but on a narrow line, where that
    // list would leave the name almost nothing though most cards have one
    // reason or none, half the room and no less than its least; the
    // reasons take the rest.
    const std::size_t room = width - kFixedColumns;
    const std::size_t half = std::min(room, kReasonColumns + kNameColumns - 1) / 2;
    const std::size_t past_reasons = room > kReasonColumns ? room - kReasonColumns : 0;
    name_columns = std::min(room, std::max({kLeastNameColumns, half, past_reasons}));
    name = fitted(name, name_columns);
    status = fitted(status, kStatusColumns);
    reasons = fitted(reasons, room - name_columns - 1);
  }
  std::string age;
  for (const CardRow& row : view.details) {
    if (row.label == "updated") {
      age = short_age_wording(row.value.text);
    }
  }
  Line line(out, style.colour);
  line.cell(fitted(shown_text(view.card.initials), kInitialColumns), kBold, kInitialColumns);
  line.cell(name, kBold, name_columns);
  line.cell(status, sgr_of(view.status.tone), kStatusColumns);
  if (reasons.empty()) {
    line.cell(age, "", 0);
  } else {
    line.cell(age, "", kAgeColumns);
    line.cell(reasons, sgr_of(Tone::Warning), 0);
  }
  line.end();
}

}  // namespace app::dashboard::tools
