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

// The columns of a line without a width.
constexpr std::size_t kUnlimitedAs = 80;

// A cell's text and the columns it takes, measured once.
struct Cell {
  std::string text;
  std::size_t width = 0;
};

Cell measured(std::string text) {
  const std::size_t width = display_width(text);
  return {.text = std::move(text), .width = width};
}

// `text` in at most `columns` columns, cut between clusters and ended with
// kCut when it does not fit or when `cut` says it was cut already.
Cell fitted(std::string_view text, std::size_t columns, bool cut = false) {
  if (!cut) {
    const TextPrefix whole = fitting_prefix(text, columns);
    if (whole.bytes == text.size()) {
      return {.text = std::string(text), .width = whole.width};
    }
  }
  const std::size_t cut_width = display_width(kCut);
  if (columns < cut_width) {
    return {};
  }
  const TextPrefix prefix = fitting_prefix(text, columns - cut_width);
  std::string_view kept = text.substr(0, prefix.bytes);
  std::size_t width = prefix.width;
  while (kept.ends_with(' ')) {
    kept.remove_suffix(1);  // "Wren…", not "Wren …"
    --width;
  }
  return {.text = std::string(kept) + std::string(kCut), .width = width + cut_width};
}

// `text` in a column before the name: cut before the first cluster that
// terminals draw apart, so that what follows stands at the same place in
// every terminal, and fitted to the column.
Cell settled(std::string_view text, std::size_t columns) {
  const TextPrefix prefix = settled_prefix(text);
  if (prefix.bytes == text.size() && prefix.width <= columns) {
    return {.text = std::string(text), .width = prefix.width};
  }
  return fitted(text.substr(0, prefix.bytes), columns, prefix.bytes < text.size());
}

// The age in `columns`: whole, or its largest unit ("12 h" of "12 h 15
// min"), which is never cut.
Cell fitted_age(const std::string& age, std::size_t columns) {
  if (age.size() <= columns) {
    return measured(age);
  }
  const std::size_t unit_end = age.find(' ', age.find(' ') + 1);
  return unit_end <= columns ? measured(age.substr(0, unit_end)) : fitted(age, columns);
}

class Line {
 public:
  Line(std::string& out, bool colour) : out_(out), colour_(colour) {}

  // The cell's text in its tone, then blanks up to `columns`, which it may
  // pass when it is wider. The blanks are written before the next text, so
  // that a line never ends with them.
  void cell(const Cell& cell, std::string_view sgr, std::size_t columns) {
    last(cell.text, sgr);
    pending_blanks_ += (columns > cell.width ? columns - cell.width : 0) + 1;
  }

  // `text` in its tone as the line's last cell, which nothing pads.
  void last(std::string_view text, std::string_view sgr) {
    if (text.empty()) {
      return;
    }
    out_.append(pending_blanks_, ' ');
    pending_blanks_ = 0;
    if (colour_ && !sgr.empty()) {
      out_.append("\x1b[").append(sgr).append("m").append(text).append("\x1b[0m");
    } else {
      out_ += text;
    }
  }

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

// The value of the view's row labelled `label`, as it may be shown; empty
// when the card has no such row.
std::string row_text(const CardView& view, std::string_view label) {
  for (const CardRow& row : view.details) {
    if (row.label == label) {
      return shown_text(row.value.text);
    }
  }
  return {};
}

}  // namespace

LineColumns line_columns(std::size_t width, bool since) {
  // With --since the changes take their least from the id and the
  // reasons, so that the least line still fits in the narrowest width.
  LineColumns columns{.id = since ? std::size_t{5} : 6,
                      .status = 9,
                      .age = 9,
                      .reasons = since ? std::size_t{3} : 6,
                      .changes = since ? std::size_t{3} : 0,
                      .name = 6};
  const std::size_t blanks = since ? 5 : 4;
  const std::size_t least = columns.id + columns.status + columns.age + columns.reasons +
                            columns.changes + columns.name + blanks;
  const std::size_t line = width == 0 ? kUnlimitedAs : std::max(width, kNarrowestText);
  std::size_t room = line > least ? line - least : 0;
  const auto grow = [&room](std::size_t& column, std::size_t most) {
    const std::size_t more = std::min(room, most > column ? most - column : 0);
    column += more;
    room -= more;
  };
  grow(columns.age, 11);
  grow(columns.status, 16);
  grow(columns.id, 8);
  grow(columns.name, 12);
  grow(columns.reasons, 28);
  if (since) {
    grow(columns.changes, 32);
  }
  columns.name += room;
  return columns;
}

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

void append_card_line(std::string& out, const CardView& view, const TextStyle& style, bool since) {
  const LineColumns columns = line_columns(style.width, since);
  std::string reasons;
  for (const AttentionReason reason : view.facts.reasons) {
    reasons += reasons.empty() ? "" : ",";
    reasons += to_string(reason);
  }
  std::string id = with_long_clusters_cut(shown_text(view.card.id));
  std::string status = with_long_clusters_cut(status_text(view));
  std::string changes = with_long_clusters_cut(row_text(view, "changes"));
  std::string name = with_long_clusters_cut(shown_text(view.card.customer_name));
  std::string age = short_age_wording(row_text(view, "updated"));
  // With no width nothing is cut, and the name, which no cell follows,
  // needs no measure.
  const bool fit = style.width != 0;
  Line line(out, style.colour);
  line.cell(fit ? settled(id, columns.id) : measured(std::move(id)), "", columns.id);
  line.cell(fit ? settled(status, columns.status) : measured(std::move(status)),
            sgr_of(view.status.tone), columns.status);
  line.cell(fit ? fitted_age(age, columns.age) : measured(std::move(age)), "", columns.age);
  line.cell(fit ? fitted(reasons, columns.reasons) : measured(std::move(reasons)),
            sgr_of(Tone::Warning), columns.reasons);
  if (since) {
    line.cell(fit ? settled(changes, columns.changes) : measured(std::move(changes)),
              sgr_of(Tone::Warning), columns.changes);
  }
  line.last(fit ? fitted(name, columns.name).text : name, kBold);
  line.end();
}

}  // namespace app::dashboard::tools
