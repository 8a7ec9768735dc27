// Checks of one card as the page writes it (writers/card_html.hpp): the
// card is valid UTF-8 without control characters but tab and line feed;
// its tags are closed in the order opened and no '<', '>' or '"' of the
// data breaks out of its place; every '&' starts one of the writer's
// entities; and a customer name and id that are UTF-8 without controls
// read back from their elements as the text view shows them (bidi
// controls as visible escapes). A check that fails aborts
// (fuzz_check.hpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/shown_text.hpp"
#include "common/text_width.hpp"
#include "dashboard/internal/utf8.hpp"
#include "dashboard/records.hpp"
#include "fuzz_check.hpp"

namespace app::dashboard::fuzzing {

// The page's entities for & < > " and '.
inline constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{
    {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}}};

// Element text with the page's entities read back.
inline std::string unescaped(std::string_view html) {
  std::string text;
  for (std::size_t pos = 0; pos < html.size();) {
    const auto* const entity = std::ranges::find_if(
        kEntities, [&](const auto& row) { return html.substr(pos).starts_with(row.first); });
    if (entity != kEntities.end()) {
      text += entity->second;
      pos += entity->first.size();
    } else {
      text += html[pos++];
    }
  }
  return text;
}

// Whether `text` is UTF-8 whose only control characters (C0, DEL, C1) are
// among `allowed`.
inline bool is_utf8_without_controls(std::string_view text, std::u32string_view allowed) {
  for (std::size_t pos = 0; pos < text.size();) {
    const internal::DecodedScalar decoded = internal::decode_first_scalar(text.substr(pos));
    const char32_t scalar = decoded.scalar;
    const bool control = scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F);
    if (!decoded.valid || (control && allowed.find(scalar) == std::u32string_view::npos)) {
      return false;
    }
    pos += decoded.length;
  }
  return true;
}

// The text of the first element that `open` starts, up to `close`.
inline std::string_view element_text(std::string_view html, std::string_view open,
                                     std::string_view close) {
  const std::size_t start = html.find(open);
  FUZZ_CHECK(start != std::string_view::npos);
  const std::size_t end = html.find(close, start + open.size());
  FUZZ_CHECK(end != std::string_view::npos);
  return html.substr(start + open.size(), end - start - open.size());
}

// Every tag of `html` closed in the order opened (<img> has no end), no
// '<' or '"' left open, no '>' outside a tag, every '&' an entity's start.
inline void check_markup(std::string_view html) {
  std::vector<std::string_view> open;
  for (std::size_t pos = 0; pos < html.size(); ++pos) {
    const std::string_view rest = html.substr(pos);
    FUZZ_CHECK(rest[0] != '>');
    FUZZ_CHECK(rest[0] != '&' || std::ranges::any_of(kEntities, [&](const auto& row) {
                 return rest.starts_with(row.first);
               }));
    if (rest[0] != '<') {
      continue;
    }
    const std::size_t end = rest.find('>');
    FUZZ_CHECK(end != std::string_view::npos);
    const std::string_view tag = rest.substr(1, end - 1);
    FUZZ_CHECK(tag.find('<') == std::string_view::npos && std::ranges::count(tag, '"') % 2 == 0);
    if (tag.starts_with('/')) {
      FUZZ_CHECK(!open.empty() && open.back() == tag.substr(1));
      open.pop_back();
    } else if (const std::string_view name = tag.substr(0, tag.find(' ')); name != "img") {
      open.push_back(name);
    }
    pos += end;
  }
  FUZZ_CHECK(open.empty());
}

// `html` without its tags: the text a reader sees.
inline std::string without_tags(std::string_view html) {
  std::string text;
  for (std::size_t pos = 0; pos < html.size();) {
    const std::size_t tag = html.find('<', pos);
    text += html.substr(pos, tag == std::string_view::npos ? html.size() - pos : tag - pos);
    pos = tag == std::string_view::npos ? html.size() : html.find('>', tag) + 1;
  }
  return text;
}

// A clean name or id reads back as the text view shows it: the page shows
// bidi controls as the same visible escapes, in a span of their own, and
// cuts a cluster too long to show as the text view does.
inline void check_page_card(std::string_view html, const DashboardCard& card) {
  FUZZ_CHECK(is_utf8_without_controls(html, U"\t\n"));
  check_markup(html);
  if (is_utf8_without_controls(card.customer_name, U"")) {
    FUZZ_CHECK(unescaped(without_tags(element_text(html, "<h3 dir=\"auto\">", "</h3>"))) ==
               tools::shown_text(tools::with_long_clusters_cut(card.customer_name)));
  }
  if (is_utf8_without_controls(card.id, U"")) {
    // The id's span holds no span of its own: a control's escape would end
    // it early, so the id is read up to the span that closes it.
    const std::string_view open = "<span class=\"id\" dir=\"auto\">";
    const std::size_t start = html.find(open);
    FUZZ_CHECK(start != std::string_view::npos);
    std::size_t end = start + open.size();
    for (std::size_t depth = 1; depth != 0;) {
      const std::size_t next_open = html.find("<span", end);
      const std::size_t next_close = html.find("</span>", end);
      FUZZ_CHECK(next_close != std::string_view::npos);
      if (next_open < next_close) {
        ++depth;
        end = next_open + 5;
      } else {
        --depth;
        end = next_close + (depth == 0 ? 0 : 7);
      }
    }
    const std::string_view inner = html.substr(start + open.size(), end - start - open.size());
    FUZZ_CHECK(unescaped(without_tags(inner)) ==
               tools::shown_text(tools::with_long_clusters_cut(card.id)));
  }
}

}  // namespace app::dashboard::fuzzing
