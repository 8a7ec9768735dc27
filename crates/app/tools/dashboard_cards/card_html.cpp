/*
 * Builds the page by appending pieces to a string the caller owns, keeping no state of its own
 * between calls. append_page_start leaves `<main>` open, append_card_html adds one article to it,
 * and append_page_end closes it, so they must run in that order. Text fields of a card reach the
 * page through append_html_escaped, while fixed labels, counts and ages are appended as they are.
 * An avatar goes from read_avatar through append_base64 into a data URI, and the initials stand in
 * when read_avatar returns nothing.
 */
#include "card_html.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "dashboard/external.hpp"
#include "dashboard/utf8.hpp"
#include "platform.hpp"
#include "rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

// Appends `text` escaped for HTML element text and quoted attribute values.
void append_html_escaped(std::string& out, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80) {
      const DecodedScalar decoded = decode_first_scalar(text.substr(pos));
      // C1 controls are well-formed UTF-8, so the decoder accepts them and they need a test of
      // their own. The bytes C2 85 decode to U+0085 and come out as one U+FFFD.
      const bool c1_control = decoded.valid && decoded.scalar >= 0x80 && decoded.scalar <= 0x9F;
      if (decoded.valid && !c1_control) {
        out.append(text, pos, decoded.length);
      } else {
        append_utf8(out, kReplacementCharacter);
      }
      // Invalid bytes are stepped over by the decoder's length too, so the loop relies on that
      // length being at least 1.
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
        // Tab and newline pass through as ordinary white space. Carriage return does not: it is
        // replaced like the other controls, and so is DEL (0x7F).
        if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) {
          append_utf8(out, kReplacementCharacter);
        } else {
          out += static_cast<char>(byte);
        }
    }
    ++pos;
  }
}

// "updated 14 h ago", "updated 3 min ago", "updated 2 d ago" for an
// instant `now` is after; "updated just now" under a minute; "updated
// <time>" for one after `now`; "never updated" when absent.
std::string age_text(const std::optional<TimePoint>& updated_at, TimePoint now) {
  if (!updated_at) {
    return "never updated";
  }
  if (*updated_at > now) {
    return "updated " + format_rfc3339(*updated_at).value_or("later than now");
  }
  // Both are in range of Ticks; their difference is taken in whole seconds
  // so that it cannot overflow.
  using std::chrono::floor;
  using std::chrono::seconds;
  // Each instant is floored before the subtraction, so the age counts second boundaries crossed.
  // From 10:00:00.9 to 10:01:00.1 only 59.2 s pass, but the result is 60 and reads "1 min ago".
  const auto age =
      floor<seconds>(now.time_since_epoch()) - floor<seconds>(updated_at->time_since_epoch());
  const auto count = age.count();
  if (count < 60) {
    return "updated just now";
  }
  if (count < 3600) {
    return "updated " + std::to_string(count / 60) + " min ago";
  }
  // Hours run up to two full days, so "1 d ago" never appears: 172799 s gives "47 h ago" and
  // 172800 s gives "2 d ago". The divisions drop the remainder.
  if (count < std::int64_t{48} * 3600) {
    return "updated " + std::to_string(count / 3600) + " h ago";
  }
  return "updated " + std::to_string(count / 86'400) + " d ago";
}

// 1,048,576 bytes. Base64 turns each 3 bytes into 4 characters, so the largest avatar adds
// 1,398,104 characters to the page.
constexpr std::size_t kLargestAvatar = std::size_t{1} << 20;

// Light and dark schemes, a grid that fills the width, and a print layout
// in the light scheme whatever the screen's.
// Every text colour has at least 4.5:1 contrast against its background.
constexpr std::string_view kStyle = R"css(
:root { color-scheme: light dark; --page: #f4f5f7; --card: #ffffff; --text: #1b1f24;
  --muted: #4a5360; --line: #d5d9e0; --link: #1d4ed8; --avatar: #334155; --avatar-text: #ffffff;
  --shipped: #dbeafe; --shipped-text: #1e3a8a; --delivered: #dcfce7; --delivered-text: #14532d;
  --returning: #fef3c7; --returning-text: #78350f; --returned: #ede9fe; --returned-text: #4c1d95;
  --other: #e5e7eb; --other-text: #1f2937; --stale: #fee2e2; --stale-text: #7f1d1d; }
@media screen and (prefers-color-scheme: dark) {
  :root { --page: #0f1216; --card: #1a1f26; --text: #e6e9ee; --muted: #aab3bf; --line: #323a45;
    --link: #93c5fd; --avatar: #cbd5e1; --avatar-text: #0f172a;
    --shipped: #1e3a8a; --shipped-text: #dbeafe; --delivered: #14532d; --delivered-text: #dcfce7;
    --returning: #78350f; --returning-text: #fef3c7; --returned: #4c1d95; --returned-text: #ede9fe;
    --other: #374151; --other-text: #f3f4f6; --stale: #7f1d1d; --stale-text: #fee2e2; } }
* { box-sizing: border-box; }
body { margin: 0; padding: 1.5rem; background: var(--page); color: var(--text);
  font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", sans-serif; }
h1 { margin: 0 0 0.25rem; font-size: 1.5rem; }
.summary { margin: 0 0 1.25rem; color: var(--muted); }
.grid { display: grid; gap: 1rem; grid-template-columns: repeat(auto-fill, minmax(19rem, 1fr)); }
.card { background: var(--card); border: 1px solid var(--line); border-radius: 0.75rem;
  padding: 1rem; overflow-wrap: anywhere; }
.top { display: flex; gap: 0.75rem; align-items: center; }
.avatar { flex: none; width: 3rem; height: 3rem; border-radius: 50%; display: grid;
  place-items: center; background: var(--avatar); color: var(--avatar-text);
  font-size: 1.3rem; font-weight: 600; object-fit: cover; }
h2 { margin: 0; font-size: 1.1rem; }
h2, .contact, .badge, .id, dd { unicode-bidi: isolate; }
.contact, .id { margin: 0; color: var(--muted); }
.status { display: flex; gap: 0.5rem; align-items: center; flex-wrap: wrap; margin: 0.75rem 0 0; }
.badge { border-radius: 999px; padding: 0.1rem 0.6rem; font-weight: 600;
  background: var(--other); color: var(--other-text); }
.badge.shipped { background: var(--shipped); color: var(--shipped-text); }
.badge.delivered { background: var(--delivered); color: var(--delivered-text); }
.badge.returning { background: var(--returning); color: var(--returning-text); }
.badge.returned { background: var(--returned); color: var(--returned-text); }
.stale { margin: 0.5rem 0 0; padding: 0.2rem 0.6rem; border-radius: 0.4rem; font-weight: 600;
  background: var(--stale); color: var(--stale-text); display: inline-block; }
dl { display: grid; grid-template-columns: auto 1fr; gap: 0.2rem 0.75rem; margin: 0.75rem 0 0; }
dt { color: var(--muted); }
dd { margin: 0; }
.links { display: flex; gap: 1rem; flex-wrap: wrap; margin: 0.75rem 0 0; }
a { color: var(--link); }
.empty { color: var(--muted); }
@media print {
  :root { --page: #ffffff; --text: #000000; --muted: #333333; --line: #999999; --link: #000000; }
  body { padding: 0; }
  .grid { grid-template-columns: repeat(2, 1fr); }
  .card { break-inside: avoid; }
  .links a::after { content: " (" attr(href) ")"; font-size: 0.8em; }
}
)css";

// The class of the status badge: one colour per latest-status label.
std::string_view badge_class(std::string_view label) {
  // The match is exact, case included, and the second class name must have a `.badge.<name>` rule
  // in kStyle to get its colours.
  if (label == "Shipped") {
    return "badge shipped";
  }
  if (label == "Delivered") {
    return "badge delivered";
  }
  if (label == "Returning") {
    return "badge returning";
  }
  if (label == "Returned") {
    return "badge returned";
  }
  // Any other label, the empty one included, keeps the neutral colours of the plain `.badge` rule.
  return "badge";
}

std::string_view readiness_text(CardReadiness readiness) {
  switch (readiness) {
    case CardReadiness::Ready:
      return "Ready";
    case CardReadiness::MissingImage:
      return "Missing image";
    case CardReadiness::MissingNote:
      return "Missing note";
    case CardReadiness::MissingPartialData:
      return "Missing partial data";
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler can
  // warn when an enumerator is added without a text.
  return "Unknown";
}

// Each element is escaped on its own and the separator is added raw. Only an empty list becomes
// "(none)".
void append_joined(std::string& out, const TextList& list) {
  if (list.empty()) {
    out += "(none)";
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i != 0) {
      out += ", ";
    }
    append_html_escaped(out, list[i]);
  }
}

// Packs three bytes into a 24-bit group and writes it as four 6-bit digits. The two bytes "Ma" (4D
// 61) make the group 4D6100, whose digits 19, 22 and 4 are "TWE", and "=" fills the fourth place.
void append_base64(std::string& out, std::string_view bytes) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Reads past the end give 0, so the last group needs no special case. The cast to unsigned char
  // matters: a negative char would spread its sign bits over the rest of the group.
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

// The avatar file's bytes when it is a PNG of at most kLargestAvatar bytes.
std::optional<std::string> read_avatar(const std::string& path) {
  std::FILE* file = open_for_reading(path);
  if (file == nullptr) {
    return std::nullopt;
  }
  // One byte more than the limit is asked for, so a file that is too large shows itself by filling
  // the buffer, without a separate size query.
  std::string bytes(kLargestAvatar + 1, '\0');
  const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
  // Must be asked before fclose, after which the stream is gone. A short count from fread alone
  // does not tell an error from the end of the file.
  const bool failed = std::ferror(file) != 0;
  static_cast<void>(std::fclose(file));  // read only: nothing to lose on close
  bytes.resize(size);
  // Only these eight leading bytes decide that the file is a PNG; the image data after them is not
  // decoded. An empty or shorter file fails the comparison.
  constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
  if (failed || size > kLargestAvatar || !bytes.starts_with(kPngSignature)) {
    return std::nullopt;
  }
  return bytes;
}

// A link only for a URL into the Shopify admin, which only the projection
// builds.
void append_admin_link(std::string& out, const OptText& url, std::string_view text) {
  // The added slash ends the prefix right after the origin, so a longer host name that merely
  // begins with the same characters does not match.
  const std::string admin = std::string(shopify_admin_origin) + "/";
  if (!url || !url->starts_with(admin)) {
    return;
  }
  out += R"(<a href=")";
  append_html_escaped(out, *url);
  out += R"(" target="_blank" rel="noopener noreferrer">)";
  // Appended without escaping, so callers must pass fixed text that holds no markup characters, as
  // append_card_html does.
  out += text;
  out += "</a>";
}

}  // namespace

void append_page_start(std::string& out, const CardsSummary& summary) {
  out += R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src data:; style-src 'unsafe-inline'">
<meta name="referrer" content="no-referrer">
<title>Order dashboard</title>
<style>)";
  // Goes in raw because HTML does not decode character references inside `<style>`: an escaped
  // quote would reach the CSS parser as `&quot;` and break the rules that use it.
  out += kStyle;
  out += R"(</style>
</head>
<body>
<header>
<h1>Order dashboard</h1>
<p class="summary">)";
  out += std::to_string(summary.cards);
  out += summary.cards == 1 ? " card" : " cards";
  out += " · ";
  out += std::to_string(summary.stale);
  out += " stale · ";
  out += std::to_string(summary.missing_partial_data);
  out += " missing partial data · now ";
  // A time that cannot be formatted does not stop the page; the header shows the placeholder
  // instead.
  append_html_escaped(out, format_rfc3339(summary.now).value_or("(out of range)"));
  out += "</p>\n";
  if (!summary.links_left_out.empty()) {
    out += R"(<p class="summary">)";
    append_html_escaped(out, summary.links_left_out);
    out += "</p>\n";
  }
  out += "</header>\n<main class=\"grid\">\n";
}

void append_card_html(std::string& out, const DashboardCard& card, std::size_t index,
                      TimePoint now) {
  // The id ties the article's aria-labelledby to its `<h2>`, so `index` must differ between the
  // cards of one page.
  const std::string heading_id = "card-" + std::to_string(index);

  out += R"(<article class="card" aria-labelledby=")" + heading_id + R"(">
<div class="top">)";
  // The file is read anew for each card, and its bytes are held only until this card is drawn.
  const std::optional<std::string> image =
      card.avatar_path ? read_avatar(*card.avatar_path) : std::nullopt;
  if (image) {
    out += R"(<img class="avatar" alt="Avatar of )";
    append_html_escaped(out, card.customer_name);
    out += R"(" src="data:image/png;base64,)";
    // The base64 digits, "+", "/" and "=" have no special meaning in a quoted attribute, so they
    // need no escaping.
    append_base64(out, *image);
    out += R"(">)";
  } else {
    // Hidden from screen readers because the heading beside it already gives the full name.
    out += R"(<span class="avatar" aria-hidden="true">)";
    append_html_escaped(out, card.initials);
    out += "</span>";
  }
  out += R"(<div><h2 id=")" + heading_id + R"(">)";
  append_html_escaped(out, card.customer_name);
  out += R"(</h2><p class="contact">)";
  append_html_escaped(out, card.contact_label);
  out += "</p></div></div>\n";

  out += R"(<p class="status"><span class=")";
  // The colour follows the label while the text shown is the status itself: a card with status "In
  // Transit" and label "Shipped" reads "In Transit" in the shipped colours.
  out += badge_class(card.latest_status_label);
  out += R"(">)";
  append_html_escaped(out, card.status);
  out += R"(</span><span class="id">)";
  append_html_escaped(out, card.id);
  out += "</span></p>\n";
  if (card.stale) {
    out += R"(<p class="stale">Stale: )";
    out += age_text(card.updated_at, now);
    out += "</p>\n";
  }

  out += "<dl>\n<dt>Latest</dt><dd>";
  // An empty label hides the date and the items as well. With label "Delivered", date "Feb 3" and
  // items "Mug" and "Cap" the line reads "Delivered on Feb 3: Mug, Cap".
  if (card.latest_status_label.empty()) {
    out += "(none)";
  } else {
    append_html_escaped(out, card.latest_status_label);
    if (!card.latest_status_date.empty()) {
      out += " on ";
      append_html_escaped(out, card.latest_status_date);
    }
    if (!card.latest_status_items.empty()) {
      out += ": ";
      append_joined(out, card.latest_status_items);
    }
  }
  out += "</dd>\n<dt>Items</dt><dd>";
  append_joined(out, card.items);
  out += "</dd>\n<dt>Updated</dt><dd>";
  out += age_text(card.updated_at, now);
  out += "</dd>\n<dt>Readiness</dt><dd>";
  out += readiness_text(card.readiness);
  out += "</dd>\n</dl>\n";

  // One URL is enough to open the paragraph; append_admin_link then decides for each link by
  // itself whether it is written.
  if (card.shopify_customer_url || card.shopify_order_url) {
    out += R"(<p class="links">)";
    append_admin_link(out, card.shopify_customer_url, "Customer in Shopify admin");
    append_admin_link(out, card.shopify_order_url, "Order in Shopify admin");
    out += "</p>\n";
  }
  out += "</article>\n";
}

void append_page_end(std::string& out, const CardsSummary& summary) {
  // Goes by the summary's count, not by the articles appended, and must come before `</main>` so
  // that the notice stands inside the grid.
  if (summary.cards == 0) {
    out += "<p class=\"empty\">No cards.</p>\n";
  }
  out += "</main>\n</body>\n</html>\n";
}

}  // namespace app::dashboard::tools
