#include "writers/card_text.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "common/long_clusters.hpp"
#include "common/shown_text.hpp"
#include "common/text_width.hpp"
#include "writers/palette.hpp"
#include "writers/wrapped_lines.hpp"

namespace app::dashboard::tools {

namespace {

// The SGR parameter of the card's name and the summaries; the colours of
// everything else are the palette's.
constexpr std::string_view kBold = "1";

constexpr std::size_t kLabelIndent = 4;
constexpr std::size_t kValueIndent = 15;  // the labels' column plus the longest label and a blank

// `text` as the terminal shows it: made safe by shown_text, and each cluster
// too long to show cut with a mark, so that one cluster costs a bounded line.
std::string shown(std::string_view text) {
  std::string safe = shown_text(text);
  return may_hold_long_cluster(safe) ? with_long_clusters_cut(safe) : safe;
}

void append_shown(std::string& out, std::string_view text) { out += shown(text); }

// Columns a text takes on a terminal.
std::size_t columns(std::string_view text) { return display_width(text); }

// `text` without the blanks that end it, which no one sees and which get in
// the way of whoever copies or compares the lines.
std::string_view without_end_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Ends the line `out` ends with, dropping its closing blanks (the padding
// before a value that turned out empty).
void end_line(std::string& out) {
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  out += '\n';
}

class Painter {
 public:
  explicit Painter(bool colour) : colour_(colour) {}

  // Appends `text` to `out`, in the colour `sgr` when there is colour.
  void operator()(std::string& out, std::string_view text, std::string_view sgr) const {
    if (!colour_ || sgr.empty() || text.empty()) {
      out += text;
      return;
    }
    out.append("\x1b[").append(sgr).append("m").append(text).append("\x1b[0m");
  }

 private:
  bool colour_;
};

// Whether a card's lines are written as they come, neither fitted to a
// width nor coloured: then each is built in place, with no lines to wrap.
bool written_as_they_come(const TextStyle& style) { return style.width == 0 && !style.colour; }

// A label in the labels' column, and the blanks up to the values' column.
void append_label(std::string& out, std::string_view label) {
  out.append(kLabelIndent, ' ');
  out += label;
  out.append(kValueIndent - kLabelIndent - label.size(), ' ');
}

// One labelled line, its value wrapped under itself.
void append_labelled(std::string& out, std::string_view label, std::span<const TextPart> value,
                     std::string_view sgr, const TextStyle& style) {
  const std::size_t width = style.width == 0 ? 0 : std::max(style.width, kNarrowestText);
  const std::size_t room = width == 0 ? 0 : width - kValueIndent;
  const Painter paint(style.colour);
  const auto lines = wrapped_lines(value, room, room);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 0) {
      append_label(out, label);
    } else {
      out.append(kValueIndent, ' ');
    }
    paint(out, without_end_blanks(lines[i]), sgr);
    end_line(out);
  }
}

// A card's row: its value made safe to show on a terminal, and the instant
// after it, never cut.
void append_row(std::string& out, const CardRow& row, const TextStyle& style) {
  if (written_as_they_come(style)) {
    // The line append_labelled makes of the two parts, built in place.
    append_label(out, row.label);
    append_shown(out, row.value.text);
    if (row.time) {
      out.append(" (").append(row.time->local).append(")");
    }
    end_line(out);
    return;
  }
  const std::string value = shown(row.value.text);
  const std::string time = row.time ? "(" + row.time->local + ")" : std::string();
  const std::array parts{TextPart{value}, TextPart{time, PartBreaks::Never}};
  append_labelled(out, row.label, std::span(parts.data(), row.time ? 2 : 1), sgr_of(row.tone),
                  style);
}

// An admin link's row. The link is never cut, so that it can be clicked and
// copied whole: when it does not fit beside its label, it goes on a line of
// its own, from the first column. As a terminal hyperlink (OSC 8), the text
// shown is still the link itself.
void append_link_row(std::string& out, std::string_view label, std::string_view url,
                     const TextStyle& style) {
  const std::size_t width = style.width == 0 ? 0 : std::max(style.width, kNarrowestText);
  out.append(kLabelIndent, ' ');
  out += label;
  if (width != 0 && columns(url) > width - kValueIndent) {
    end_line(out);
  } else {
    out.append(kValueIndent - kLabelIndent - label.size(), ' ');
  }
  if (style.hyperlinks) {
    out.append("\x1b]8;;").append(url).append("\x1b\\");
    out += url;
    out += "\x1b]8;;\x1b\\";
  } else {
    out += url;
  }
  end_line(out);
}

// The card's name and id in bold, and its flags in their tones: beside the
// name while they leave it at least half of the line, else each on a line
// of its own under it.
void append_name_line(std::string& out, const CardView& view, const TextStyle& style) {
  const DashboardCard& card = view.card;
  if (written_as_they_come(style)) {
    // The line the parts below make, built in place.
    out += '[';
    append_shown(out, card.initials);
    out += "] ";
    append_shown(out, card.customer_name);
    out += "  (";
    append_shown(out, card.id);
    out += ')';
    for (std::size_t f = 0; f < view.flags.size(); ++f) {
      out.append(f == 0 ? "  " : ", ").append(view.flags[f].wording);
    }
    end_line(out);
    return;
  }
  // Two blanks before the id: the name part ends with one.
  std::string name = "[";
  append_shown(name, card.initials);
  name += "] ";
  append_shown(name, card.customer_name);
  name += ' ';
  std::string id = "(";
  append_shown(id, card.id);
  id += ')';
  const std::array parts{TextPart{name}, TextPart{id, PartBreaks::WhenTooLong}};
  const std::size_t width = style.width == 0 ? 0 : std::max(style.width, kNarrowestText);
  std::size_t marker_room = 0;
  for (std::size_t f = 0; width != 0 && f < view.flags.size(); ++f) {
    marker_room += columns(view.flags[f].wording) + 2;  // after "  " or ", "
  }
  const Painter paint(style.colour);
  const bool beside = width == 0 || marker_room * 2 <= width;
  const auto lines = wrapped_lines(parts, width == 0 ? 0 : width - (beside ? marker_room : 0),
                                   width == 0 ? 0 : width - kLabelIndent);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) {
      out.append(kLabelIndent, ' ');
    }
    paint(out, without_end_blanks(lines[i]), kBold);
    for (std::size_t f = 0; i == 0 && beside && f < view.flags.size(); ++f) {
      out += f == 0 ? "  " : ", ";
      paint(out, view.flags[f].wording, sgr_of(view.flags[f].tone));
    }
    end_line(out);
  }
  for (std::size_t f = 0; !beside && f < view.flags.size(); ++f) {
    for (const std::string& line :
         wrapped_lines(view.flags[f].wording, width - kLabelIndent, width - kLabelIndent)) {
      out.append(kLabelIndent, ' ');
      paint(out, without_end_blanks(line), sgr_of(view.flags[f].tone));
      end_line(out);
    }
  }
}

// `text` as a bold paragraph, its lines after the first indented.
void append_paragraph(std::string& out, std::span<const TextPart> text, const TextStyle& style) {
  const std::size_t width = style.width == 0 ? 0 : std::max(style.width, kNarrowestText);
  const auto lines = wrapped_lines(text, width, width == 0 ? 0 : width - kLabelIndent);
  const Painter paint(style.colour);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) {
      out.append(kLabelIndent, ' ');
    }
    paint(out, without_end_blanks(lines[i]), kBold);
    end_line(out);
  }
}

}  // namespace

void append_card_text(std::string& out, const CardView& view, const TextStyle& style) {
  append_name_line(out, view, style);
  append_row(out, view.contact, style);
  append_row(out, view.status, style);
  for (const CardRow& row : view.details) {
    append_row(out, row, style);
  }
  if (view.show_links) {
    for (const AdminLink& link : view.links) {
      if (link.url) {
        append_link_row(out, link.name, shown_text(*link.url), style);
      } else {
        const TextPart none{kNoneWording};
        append_labelled(out, link.name, std::span(&none, 1), sgr_of(Tone::Muted), style);
      }
    }
  }
}

void append_summary_text(std::string& out, const SummaryView& summary, const TextStyle& style) {
  std::string text =
      "Summary: " + summary.cards + ", " + summary.shown + "; " + summary.attention.text + ": ";
  for (std::size_t i = 0; i < summary.reasons.size(); ++i) {
    text += (i == 0 ? "" : ", ") + summary.reasons[i].text;
  }
  text += "; statuses: ";
  for (std::size_t i = 0; i < summary.statuses.size(); ++i) {
    text += (i == 0 ? "" : ", ") + summary.statuses[i].text;
  }
  text += "; now";
  const std::array parts{TextPart{text}, TextPart{summary.now.local, PartBreaks::Never}};
  append_paragraph(out, parts, style);
  if (!summary.changes.empty()) {
    std::string changes = "Changes " + shown(summary.since) + ": ";
    for (std::size_t i = 0; i < summary.changes.size(); ++i) {
      changes += (i == 0 ? "" : ", ") + summary.changes[i].text;
    }
    const TextPart part{changes};
    append_paragraph(out, std::span(&part, 1), style);
  }
}

void append_gone_heading_text(std::string& out, const SummaryView& summary, std::size_t gone,
                              const TextStyle& style) {
  const std::string heading = "Gone " + shown(summary.since) + " (" + count_wording(gone) + "):";
  const TextPart part{heading};
  append_paragraph(out, std::span(&part, 1), style);
}

void append_gone_text(std::string& out, const GoneCard& card, const TextStyle& style) {
  const LastStatusWording last = last_status_wording(card.status);
  const std::string id = shown(card.id) + ":";
  const std::string rest =
      shown(card.customer_name) + " (" + std::string(last.lead) + shown(last.status) + ")";
  const std::array parts{TextPart{id, PartBreaks::WhenTooLong}, TextPart{rest}};
  const std::size_t width = style.width == 0 ? 0 : std::max(style.width, kNarrowestText);
  const auto lines = wrapped_lines(parts, width == 0 ? 0 : width - kLabelIndent,
                                   width == 0 ? 0 : width - kValueIndent);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.append(i == 0 ? kLabelIndent : kValueIndent, ' ');
    out += without_end_blanks(lines[i]);
    end_line(out);
  }
}

}  // namespace app::dashboard::tools
