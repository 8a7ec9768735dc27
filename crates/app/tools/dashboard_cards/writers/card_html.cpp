#include "writers/card_html.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dashboard/projection.hpp"
#include "dashboard/utf8.hpp"

namespace app::dashboard::tools {

namespace {

// Appends `text` escaped for HTML element text and quoted attribute values.
void append_html_escaped(std::string& out, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80) {
      const DecodedScalar decoded = decode_first_scalar(text.substr(pos));
      const bool c1_control = decoded.valid && decoded.scalar >= 0x80 && decoded.scalar <= 0x9F;
      if (decoded.valid && !c1_control) {
        out.append(text, pos, decoded.length);
      } else {
        append_utf8(out, kReplacementCharacter);
      }
      pos += decoded.length;
      continue;
    }
    switch (byte) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) {
          append_utf8(out, kReplacementCharacter);
        } else {
          out += static_cast<char>(byte);
        }
    }
    ++pos;
  }
}

// Light and dark schemes, a grid that fills the width, and a print layout
// in the light scheme whatever the screen's. Every text colour has at least
// 4.5:1 contrast against its background. Cards off screen are laid out at
// an estimated size until they come near the screen.
constexpr std::string_view kStyle = R"css(
:root { color-scheme: light dark; --page: #f4f5f7; --card: #ffffff; --text: #1b1f24;
  --muted: #4a5360; --line: #d5d9e0; --link: #1d4ed8; --avatar: #334155; --avatar-text: #ffffff;
  --shipped: #dbeafe; --shipped-text: #1e3a8a; --delivered: #dcfce7; --delivered-text: #14532d;
  --returning: #fef3c7; --returning-text: #78350f; --returned: #ede9fe; --returned-text: #4c1d95;
  --other: #e5e7eb; --other-text: #1f2937; --stale: #fee2e2; --stale-text: #7f1d1d;
  --no-status: #fce7f3; --no-status-text: #831843; --data: #ffedd5; --data-text: #7c2d12; }
@media screen and (prefers-color-scheme: dark) {
  :root { --page: #0f1216; --card: #1a1f26; --text: #e6e9ee; --muted: #aab3bf; --line: #323a45;
    --link: #93c5fd; --avatar: #cbd5e1; --avatar-text: #0f172a;
    --shipped: #1e3a8a; --shipped-text: #dbeafe; --delivered: #14532d; --delivered-text: #dcfce7;
    --returning: #78350f; --returning-text: #fef3c7; --returned: #4c1d95; --returned-text: #ede9fe;
    --other: #374151; --other-text: #f3f4f6; --stale: #7f1d1d; --stale-text: #fee2e2;
    --no-status: #831843; --no-status-text: #fce7f3; --data: #7c2d12; --data-text: #ffedd5; } }
* { box-sizing: border-box; }
body { margin: 0; padding: 1.5rem; background: var(--page); color: var(--text);
  font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", sans-serif; }
h1 { margin: 0 0 0.25rem; font-size: 1.5rem; }
header p { margin: 0 0 0.4rem; }
.summary { color: var(--muted); }
header { margin: 0 0 1.25rem; }
.show-all { display: none; }
h2 { margin: 1.25rem 0 0.75rem; font-size: 1.2rem; }
.grid { display: grid; gap: 1rem; grid-template-columns: repeat(auto-fill, minmax(19rem, 1fr));
  margin: 0 0 1rem; content-visibility: auto; contain-intrinsic-size: auto 600rem; }
.card { background: var(--card); border: 1px solid var(--line); border-radius: 0.75rem;
  padding: 1rem; overflow-wrap: anywhere; display: grid; grid-template-columns: auto 1fr;
  column-gap: 0.75rem; align-content: start; }
.avatar { grid-row: 1 / span 2; width: 3rem; height: 3rem; border-radius: 50%; display: grid;
  place-items: center; background: var(--avatar); color: var(--avatar-text);
  font-size: 1.3rem; font-weight: 600; font-style: normal; object-fit: cover; }
.status, dl, .links { grid-column: 1 / -1; }
h3 { margin: 0; font-size: 1.1rem; align-self: end; }
h3, .contact, .badge, .id, dd { unicode-bidi: isolate; }
.contact, .id { margin: 0; color: var(--muted); }
.status { display: flex; gap: 0.5rem; align-items: center; flex-wrap: wrap; margin: 0.75rem 0 0; }
.badge, .flag { border-radius: 999px; padding: 0.1rem 0.6rem; font-weight: 600;
  background: var(--other); color: var(--other-text); }
.badge.shipped { background: var(--shipped); color: var(--shipped-text); }
.badge.delivered { background: var(--delivered); color: var(--delivered-text); }
.badge.returning { background: var(--returning); color: var(--returning-text); }
.badge.returned { background: var(--returned); color: var(--returned-text); }
.badge.no-status { background: var(--no-status); color: var(--no-status-text);
  border: 2px dashed currentColor; }
.flag { border-radius: 0.4rem; }
.flag.stale { background: var(--stale); color: var(--stale-text); }
.flag.missing-data { background: var(--data); color: var(--data-text); }
dl { display: grid; grid-template-columns: auto 1fr; gap: 0.2rem 0.75rem; margin: 0.75rem 0 0; }
dt { color: var(--muted); }
dd { margin: 0; }
.links { display: flex; gap: 1rem; flex-wrap: wrap; margin: 0.75rem 0 0; }
a { color: var(--link); }
.empty { color: var(--muted); }
.only:target ~ main .card, .only:target ~ main h2 { display: none; }
.only:target ~ main .grid { contain-intrinsic-size: auto 0; }
.only:target ~ header .show-all { display: block; }
@media print {
  :root { --page: #ffffff; --text: #000000; --muted: #333333; --line: #999999; --link: #000000; }
  body { padding: 0; }
  .grid { grid-template-columns: repeat(2, 1fr); }
  .grid { content-visibility: visible; }
  .card { break-inside: avoid; }
  .links a::after { content: " (" attr(href) ")"; font-size: 0.8em; }
}
)css";

// Every kind of card a header count links to: "attention", the reasons,
// the statuses, kOtherStatusKind. Each has an empty target element, "#only-"
// and its name, and the cards of that kind carry the name as a class.
std::vector<std::string_view> count_kinds() {
  std::vector<std::string_view> kinds = card_kinds();
  kinds.push_back(kOtherStatusKind);
  return kinds;
}

// The rules that show only the cards of the kind whose target is chosen,
// and mark its link in the header.
void append_filter_style(std::string& out, const std::vector<std::string_view>& kinds) {
  for (const std::string_view kind : kinds) {
    out.append("#only-").append(kind).append(":target ~ main .card.").append(kind);
    out += " { display: block; }\n";
    out.append("#only-").append(kind).append(R"(:target ~ header a[href="#only-)").append(kind);
    out += "\"] { outline: 2px solid currentColor; outline-offset: 2px; }\n";
  }
}

void append_base64(std::string& out, std::string_view bytes) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto byte = [bytes](std::size_t i) -> std::uint32_t {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0U;
  };
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t group = (byte(i) << 16U) | (byte(i + 1) << 8U) | byte(i + 2);
    out += kDigits[(group >> 18U) & 63U];
    out += kDigits[(group >> 12U) & 63U];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6U) & 63U] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63U] : '=';
  }
}

void append_count_link(std::string& out, const CountWording& count) {
  out.append(R"(<a target="_self" href="#only-)").append(count.name).append(R"(">)");
  append_html_escaped(out, count.text);
  out += "</a>";
}

void append_count_links(std::string& out, const std::vector<CountWording>& counts) {
  for (std::size_t i = 0; i < counts.size(); ++i) {
    out += i == 0 ? "" : " · ";
    append_count_link(out, counts[i]);
  }
}

// The classes that --only's kinds and the header's links pick the card by.
void append_card_classes(std::string& out, const CardView& view) {
  out += "card";
  for (const std::string_view kind : card_kinds()) {
    if (is_of_kind(view.facts, kind)) {
      out.append(" ").append(kind);
    }
  }
  if (view.badge.kind == BadgeKind::Unlabelled) {
    out.append(" ").append(kOtherStatusKind);
  }
}

void append_badge(std::string& out, const StatusBadge& badge,
                  const std::optional<std::size_t>& status_row) {
  out += R"(<span class="badge)";
  switch (badge.kind) {
    case BadgeKind::Labelled:
      out.append(" ").append(status_filter_name(*status_row));
      break;
    case BadgeKind::NoStatus:
      out += " no-status";
      break;
    case BadgeKind::Unlabelled:
      break;
  }
  out += R"(">)";
  append_html_escaped(out, badge.text);
  out += "</span>";
}

void append_value(std::string& out, const ShownValue& value) {
  if (value.empty) {
    out += R"(<span class="empty">)";
    append_html_escaped(out, value.text);
    out += "</span>";
  } else {
    append_html_escaped(out, value.text);
  }
}

}  // namespace

void append_page_start(std::string& out, const CardCounts& counts,
                       std::string_view links_left_out) {
  const SummaryView summary = make_summary_view(counts);
  const std::vector<std::string_view> kinds = count_kinds();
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
  out += kStyle;
  append_filter_style(out, kinds);
  out += "</style>\n</head>\n<body>\n";
  for (const std::string_view kind : kinds) {
    out.append(R"(<i id="only-)").append(kind).append(R"(" class="only"></i>)");
  }
  out += "\n<header>\n<h1>Order dashboard</h1>\n<p class=\"summary\">";
  append_html_escaped(out, summary.cards + " · " + summary.shown + " · now " + summary.now);
  out += "</p>\n";
  if (!links_left_out.empty()) {
    out += R"(<p class="summary">)";
    append_html_escaped(out, links_left_out);
    out += "</p>\n";
  }
  out += R"(<p class="counts">)";
  append_count_link(out, summary.attention);
  out += ": ";
  append_count_links(out, summary.reasons);
  out += "</p>\n<p class=\"counts\">Statuses: ";
  append_count_links(out, summary.statuses);
  out +=
      "</p>\n<p class=\"show-all\"><a target=\"_self\" href=\"#\">Show all "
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
  out += "<div class=\"grid\">\n";
}

void append_section_end(std::string& out) { out += "</div>\n"; }

void append_grid_break(std::string& out) { out += "</div>\n<div class=\"grid\">\n"; }

void append_card_html(std::string& out, const CardView& view,
                      const std::optional<std::string>& avatar_png) {
  // One line per card: no blank text between its elements, which a page of
  // many thousands of cards would otherwise parse as that many more nodes.
  const DashboardCard& card = view.card;
  out += R"(<article class=")";
  append_card_classes(out, view);
  out += R"(">)";
  if (avatar_png) {
    out += R"(<img class="avatar" alt="Avatar of )";
    append_html_escaped(out, card.customer_name);
    out += R"(" src="data:image/png;base64,)";
    append_base64(out, *avatar_png);
    out += R"(">)";
  } else {
    out += R"(<i class="avatar" aria-hidden="true">)";
    append_html_escaped(out, card.initials);
    out += "</i>";
  }
  out += "<h3>";
  append_html_escaped(out, card.customer_name);
  out += R"(</h3><p class="contact">)";
  append_html_escaped(out, card.contact_label);
  out += R"(</p><p class="status">)";
  append_badge(out, view.badge, view.facts.status_row);
  out += R"(<span class="id">)";
  append_html_escaped(out, card.id);
  out += "</span>";
  if (view.facts.reasons.has(AttentionReason::Stale)) {
    out += R"(<span class="flag stale">Stale: )";
    append_html_escaped(out, view.age);
    out += "</span>";
  }
  if (view.facts.reasons.has(AttentionReason::MissingData)) {
    out += R"(<span class="flag missing-data">)";
    append_html_escaped(out, view.readiness);
    out += "</span>";
  }
  out += "</p><dl>";
  if (!view.attention.empty()) {
    out += "<dt>Attention</dt><dd>";
    append_html_escaped(out, view.attention);
    out += "</dd>";
  }
  out += "<dt>Latest</dt><dd>";
  append_value(out, view.latest);
  out += "</dd><dt>Items</dt><dd>";
  append_value(out, view.items);
  out += "</dd><dt>Updated</dt><dd>";
  append_html_escaped(out, view.age);
  out += "</dd><dt>Readiness</dt><dd>";
  append_html_escaped(out, view.readiness);
  out += "</dd></dl>";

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

void append_page_end(std::string& out, const CardCounts& counts) {
  if (counts.shown == 0) {
    out += "<p class=\"empty\">No cards to show.</p>\n";
  }
  out += "</main>\n</body>\n</html>\n";
}

}  // namespace app::dashboard::tools
