#include "writers/card_html.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/shown_text.hpp"
#include "common/text_width.hpp"
#include "dashboard/internal/utf8.hpp"
#include "dashboard/projection.hpp"
#include "writers/html_text.hpp"
#include "writers/page_charts.hpp"
#include "writers/page_style.hpp"
#include "writers/palette.hpp"

namespace app::dashboard::tools {

namespace {

// Where the page's style sheet takes the palette's tones.
constexpr std::string_view kLightTones = "/* the tones of writers/palette.hpp, light */";
constexpr std::string_view kDarkTones = "/* the tones of writers/palette.hpp, dark */";
static_assert(kPageStyle.find(kLightTones) < kPageStyle.find(kDarkTones) &&
              kPageStyle.find(kDarkTones) != std::string_view::npos);

// The style sheet, the palette's tones in their places.
void append_page_style(std::string& out) {
  const std::size_t light = kPageStyle.find(kLightTones);
  const std::size_t dark = kPageStyle.find(kDarkTones);
  out += kPageStyle.substr(0, light);
  out += tone_properties(Scheme::Light, 2);
  out += kPageStyle.substr(light + kLightTones.size(), dark - light - kLightTones.size());
  out += tone_properties(Scheme::Dark, 4);
  out += kPageStyle.substr(dark + kDarkTones.size());
}

// Every kind of card a header count links to: "attention", the reasons,
// the statuses, and the page's own name for --only's "other",
// kOtherStatusKind. Each has an empty target element, "#only-" and its
// name, and the cards of that kind carry the name as a class.
// With --since, the changes' names and "changed" follow.
std::vector<std::string_view> count_kinds(const CardCounts& counts) {
  std::vector<std::string_view> kinds;
  for (const std::string_view kind : card_kinds()) {
    kinds.push_back(kind == kOtherKind ? kOtherStatusKind : kind);
  }
  if (counts.since) {
    for (const ChangeRow& row : kCardChanges) {
      kinds.push_back(row.name);
    }
    kinds.push_back(kChangedKind);
  }
  return kinds;
}

// How many of the cards shown are of `kind`, one of count_kinds(): the
// cards the page shows under that kind's link. A kind is matched as
// is_of_kind matches it, and as append_card_classes names the cards.
std::size_t shown_of_kind(const CardCounts& counts, std::string_view kind) {
  if (kind == "attention") {
    return counts.shown_attention;
  }
  for (std::size_t row = 0; row < kAttentionReasons.size(); ++row) {
    if (kind == to_string(kAttentionReasons[row].reason)) {
      return counts.shown_reasons[row];
    }
  }
  if (kind == kOtherStatusKind) {
    return counts.shown_other_status;
  }
  for (std::size_t row = 0; row < TRACKING_STATUS_LABELS.size(); ++row) {
    if (kind == status_filter_name(row)) {
      return counts.shown_statuses[row];
    }
  }
  for (std::size_t row = 0; row < kCardChanges.size(); ++row) {
    if (kind == kCardChanges.at(row).name) {
      return counts.shown_changes.at(row);
    }
  }
  return kind == kChangedKind ? counts.shown_changed : 0;
}

// The rules that show only the cards of the kind whose target is chosen,
// laid out as every card is, say in the header how many they are, and mark
// its link there.
void append_filter_style(std::string& out, const std::vector<std::string_view>& kinds) {
  for (const std::string_view kind : kinds) {
    out.append("#only-").append(kind).append(":target ~ main .card.").append(kind);
    out += " { display: grid; }\n";
    out.append("#only-").append(kind).append(":target ~ main .row.").append(kind);
    out += " { display: block; }\n";
    out.append("#only-").append(kind).append(":target ~ header .shown-only.").append(kind);
    out += " { display: inline; }\n";
    out.append("#only-").append(kind).append(R"(:target ~ header a[href="#only-)").append(kind);
    out += "\"] { outline: 2px solid currentColor; outline-offset: 2px; }\n";
  }
}

// "6 of 6 shown", and for each kind the number its link shows, each but
// the first hidden until its kind's target is chosen.
void append_shown_counts(std::string& out, const CardCounts& counts, const SummaryView& summary,
                         const std::vector<std::string_view>& kinds) {
  out += R"(<span class="shown-every">)";
  append_html_text(out, summary.shown);
  out += "</span>";
  for (const std::string_view kind : kinds) {
    out.append(R"(<span class="shown-only )").append(kind).append(R"(">)");
    out += count_wording(shown_of_kind(counts, kind)) + " of " + count_wording(counts.cards) +
           " shown";
    out += "</span>";
  }
}

void append_count_link(std::string& out, const CountWording& count) {
  out.append(R"(<a target="_self" href="#only-)").append(count.name).append(R"(">)");
  append_html_text(out, count.text);
  out += "</a>";
}

void append_count_links(std::string& out, const std::vector<CountWording>& counts) {
  for (std::size_t i = 0; i < counts.size(); ++i) {
    out += i == 0 ? "" : " · ";
    append_count_link(out, counts[i]);
  }
}

// The classes that --only's kinds and the header's links pick the card by,
// after `base`, "card" or "row".
void append_card_classes(std::string& out, std::string_view base, const CardView& view) {
  out += base;
  for (const std::string_view kind : card_kinds()) {
    if (is_of_kind(view.facts, kind)) {
      out.append(" ").append(kind);
    }
  }
  if (view.badge == BadgeKind::Unlabelled) {
    out.append(" ").append(kOtherStatusKind);
  }
  for (const ChangeRow& row : kCardChanges) {
    if (view.facts.changes.has(row.change)) {
      out.append(" ").append(row.name);
    }
  }
  if (view.facts.changes.any()) {
    out.append(" ").append(kChangedKind);
  }
}

void append_badge(std::string& out, const CardView& view) {
  out += R"(<span class="badge)";
  switch (view.badge) {
    case BadgeKind::Labelled:
      out.append(" ").append(status_filter_name(*view.facts.status_row));
      break;
    case BadgeKind::NoStatus:
      out += " no-status";
      break;
    case BadgeKind::Unlabelled:
      break;
  }
  out += R"(" dir="auto">)";
  append_html_text(out, view.status.value.text);
  out += "</span>";
}

// The initial the avatar shows: a character the page would show as an
// escape (a name that begins with U+202E) gives "?", as an empty name does,
// since its escape could not fit the circle; the name shows it whole.
std::string_view avatar_initial(std::string_view initials) {
  for (std::size_t pos = 0; pos < initials.size();) {
    const internal::DecodedScalar decoded = internal::decode_first_scalar(initials.substr(pos));
    if (is_hidden_control(decoded.scalar)) {
      return "?";
    }
    pos += decoded.length;
  }
  return initials;
}

// The name --only and the classes give `reason`: "missing-data".
std::string_view reason_name(AttentionReason reason) { return to_string(reason); }

// A value; each text of its list in a run of its own (<bdi>), so that a
// list of items in several scripts keeps its order.
void append_value(std::string& out, const ShownValue& value) {
  if (value.empty) {
    out += R"(<span class="empty">)";
    append_html_text(out, value.text);
    out += "</span>";
    return;
  }
  if (value.list.empty()) {
    append_html_text(out, value.text);
    return;
  }
  append_html_text(out, value.lead);
  for (std::size_t i = 0; i < value.list.size(); ++i) {
    out += i == 0 ? "<bdi>" : ", <bdi>";
    append_html_text(out, value.list[i]);
    out += "</bdi>";
  }
}

// The local reading for people, the instant in UTC for machines:
// <time datetime="2026-03-01T11:30:00Z">2026-03-01T12:30:00+01:00</time>.
void append_time(std::string& out, const ShownTime& time) {
  out += R"(<time datetime=")";
  append_html_escaped(out, time.utc);
  out += R"(">)";
  append_html_text(out, time.local);
  out += "</time>";
}

// "<dt>Latest</dt><dd>Shipped on 2026-02-27: Hoodie, Mug</dd>": the label
// starts with a capital.
void append_row(std::string& out, const CardRow& row) {
  out += "<dt>";
  const char first = row.label.empty() ? '\0' : row.label.front();
  if (first >= 'a' && first <= 'z') {
    out += static_cast<char>(first - 'a' + 'A');
    out += row.label.substr(1);
  } else {
    out += row.label;
  }
  out += "</dt><dd>";
  append_value(out, row.value);
  if (row.time) {
    out += " (";
    append_time(out, *row.time);
    out += ")";
  }
  out += "</dd>";
}

}  // namespace

void append_page_start(std::string& out, const CardCounts& counts, const TimeZone& zone,
                       std::string_view links_left_out) {
  const SummaryView summary = make_summary_view(counts, zone);
  const std::vector<std::string_view> kinds = count_kinds(counts);
  out += R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src data:; style-src 'unsafe-inline'">
<meta name="referrer" content="no-referrer">
<base target="_blank">
<title>Order dashboard</title>
<style>)";
  append_page_style(out);
  append_filter_style(out, kinds);
  if (counts.since) {
    // The cards gone are no kind of card a count shows.
    out += ".only:target ~ main .gone { display: none; }\n";
  }
  out += "</style>\n</head>\n<body>\n";
  for (const std::string_view kind : kinds) {
    out.append(R"(<i id="only-)").append(kind).append(R"(" class="only"></i>)");
  }
  out += "\n<header>\n<h1>Order dashboard</h1>\n<p class=\"summary\">";
  append_html_text(out, summary.cards + " · ");
  append_shown_counts(out, counts, summary, kinds);
  out += " · now ";
  append_time(out, summary.now);
  out += "</p>\n";
  if (!links_left_out.empty()) {
    out += R"(<p class="summary">)";
    append_html_text(out, links_left_out);
    out += "</p>\n";
  }
  out += R"(<p class="counts">)";
  append_count_link(out, summary.attention);
  out += ": ";
  append_count_links(out, summary.reasons);
  out += "</p>\n<p class=\"counts\">Statuses: ";
  append_count_links(out, summary.statuses);
  if (!summary.changes.empty()) {
    // Every change a link to its cards but the last, the cards gone, which
    // links to their list, when there is one.
    out += "</p>\n<p class=\"counts\">Changes ";
    append_html_text(out, summary.since + ": ");
    const std::vector<CountWording> linked(summary.changes.begin(), summary.changes.end() - 1);
    append_count_links(out, linked);
    out += " · ";
    if (counts.gone != 0) {
      out.append(R"(<a target="_self" href="#)").append(kGoneListId).append(R"(">)");
      append_html_text(out, summary.changes.back().text);
      out += "</a>";
    } else {
      append_html_text(out, summary.changes.back().text);
    }
  }
  out += "</p>\n";
  append_page_charts(out, counts);
  out +=
      "<p class=\"show-all\"><a target=\"_self\" href=\"#\">Show all "
      "cards</a></p>\n</header>\n<main>\n";
}

void append_section_start(std::string& out, PageSection section, const CardCounts& counts) {
  switch (section) {
    case PageSection::All:
      break;
    case PageSection::Attention:
      out += "<h2>Needs attention (" + count_wording(counts.shown_attention) + ")</h2>\n";
      break;
    case PageSection::Others:
      out +=
          "<h2>Other cards (" + count_wording(counts.shown - counts.shown_attention) + ")</h2>\n";
      break;
  }
}

void append_grid_start(std::string& out) { out += "<div class=\"grid\">\n"; }
void append_grid_end(std::string& out) { out += "</div>\n"; }
void append_rows_start(std::string& out) { out += "<ol class=\"rows\">\n"; }
void append_rows_end(std::string& out) { out += "</ol>\n"; }

void append_card_row_html(std::string& out, const CardView& view) {
  // One element a row, the fewest a card can have (a list of a million
  // rows loads in a fifth of the time it takes with a few elements each):
  // each text of the data is a run of its own direction between the
  // page's own isolates, U+2068 and U+2069, which the data cannot end,
  // since its own bidi controls are shown as escapes.
  constexpr std::string_view kIsolate = "\u2068";
  constexpr std::string_view kIsolateEnd = "\u2069";
  constexpr std::string_view kBetween = " · ";
  out += R"(<li class=")";
  append_card_classes(out, "row", view);
  out += R"(">)";
  for (const std::string_view text :
       {std::string_view(view.card.customer_name), std::string_view(view.status.value.text),
        std::string_view(view.card.id)}) {
    out += kIsolate;
    append_html_text(out, text);
    out += kIsolateEnd;
    out += kBetween;
  }
  bool first = true;
  for (const CardRow& row : view.details) {
    if (row.label == "updated" || row.label == "attention") {
      out += first ? "" : kBetween;
      first = false;
      append_html_text(out, row.value.text);
    }
  }
  out += "</li>\n";
}

void append_card_html(std::string& out, const CardView& view,
                      const std::optional<std::string>& avatar_png) {
  // One line per card: no blank text between its elements, which a page of
  // many thousands of cards would otherwise parse as that many more nodes.
  const DashboardCard& card = view.card;
  out += R"(<article class=")";
  append_card_classes(out, "card", view);
  out += R"(">)";
  if (avatar_png) {
    out += R"(<img class="avatar" alt="Avatar of )";
    append_html_escaped(out, with_long_clusters_cut(card.customer_name));
    out += R"(" src="data:image/png;base64,)";
    append_base64(out, *avatar_png);
    out += R"(">)";
  } else {
    out += R"(<i class="avatar" aria-hidden="true">)";
    append_html_text(out, avatar_initial(card.initials));
    out += "</i>";
  }
  // Each text of the data in an element of its own direction (dir="auto"),
  // isolated from its neighbours by the style sheet.
  out += R"(<h3 dir="auto">)";
  append_html_text(out, card.customer_name);
  out += R"(</h3><p class="contact" dir="auto">)";
  append_html_text(out, view.contact.value.text);
  out += R"(</p><p class="status">)";
  append_badge(out, view);
  out += R"(<span class="id" dir="auto">)";
  append_html_text(out, card.id);
  out += "</span>";
  for (const CardFlag& flag : view.flags) {
    out.append(R"(<span class="flag )").append(reason_name(flag.reason)).append(R"(">)");
    append_html_text(out, flag.wording);
    out += "</span>";
  }
  out += "</p><dl>";
  for (const CardRow& row : view.details) {
    append_row(out, row);
  }
  out += "</dl>";

  bool any_link = false;
  for (const AdminLink& link : view.links) {
    if (!view.show_links || !link.url) {
      continue;
    }
    out += any_link ? "" : R"(<p class="links">)";
    any_link = true;
    out += R"(<a href=")";
    append_html_escaped(out, *link.url);
    out += R"(">)";
    out += link.wording;
    out += "</a>";
  }
  out += any_link ? "</p></article>\n" : "</article>\n";
}

void append_empty_note(std::string& out, const CardCounts& counts) {
  if (counts.shown == 0) {
    out += "<p class=\"empty\">No cards to show.</p>\n";
  }
}

void append_gone_start(std::string& out, const SummaryView& summary, std::size_t gone) {
  out += "<details class=\"gone\"><summary><h2>Gone ";
  append_html_text(out, summary.since + " (" + count_wording(gone) + ")");
  out.append("</h2></summary>\n<ul id=\"").append(kGoneListId).append("\">\n");
}

void append_gone_html(std::string& out, const GoneCard& card) {
  out += R"(<li><bdi class="id">)";
  append_html_text(out, card.id);
  out += "</bdi>: <bdi>";
  append_html_text(out, card.customer_name);
  const LastStatusWording last = last_status_wording(card.status);
  out += "</bdi> (";
  out += last.lead;
  if (!last.status.empty()) {
    out += "<bdi>";
    append_html_text(out, last.status);
    out += "</bdi>";
  }
  out += ")</li>\n";
}

void append_gone_end(std::string& out) { out += "</ul></details>\n"; }

void append_page_end(std::string& out) { out += "</main>\n</body>\n</html>\n"; }

}  // namespace app::dashboard::tools
