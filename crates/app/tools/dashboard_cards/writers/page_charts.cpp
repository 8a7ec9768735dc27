/*
 * Draws two bar charts of the card counts as inline SVG, one by tracking status and one by age of
 * the last refresh. append_page_charts drives it: status_bars and age_bars turn the counts into a
 * common list of bars, and append_chart lays that list out as figure markup. chart_text puts the
 * same bars into a sentence, which append_chart escapes and embeds as the drawing's title. Nothing
 * is kept between calls; the functions append to the caller's string or return new values.
 */
#include "writers/page_charts.hpp"

#include <algorithm>

#include "dashboard/projection.hpp"
#include "view/card_view.hpp"
#include "writers/html_text.hpp"

namespace app::dashboard::tools {

namespace {

// The chart's drawing, in the SVG's own units: a row per bar, the wording
// on the left, the bar, and its count after it.
constexpr std::size_t kRowHeight = 20;
constexpr std::size_t kBarHeight = 14;
constexpr std::size_t kLabelWidth = 110;
constexpr std::size_t kBarRoom = 150;
constexpr std::size_t kCountGap = 4;
// A count's digits and commas, at the page's 12 px, take at most this much
// each; the chart is wide enough for its longest count after the longest
// bar, since an SVG cuts off what runs past its edge.
constexpr std::size_t kCountCharacterWidth = 8;
constexpr std::size_t kChartWidth = kLabelWidth + kBarRoom + 60;

// "40%": the share of `count` in `cards`, rounded to the nearest whole.
std::string share_wording(std::size_t count, std::size_t cards) {
  // Keeps the division below from dividing by zero when there are no cards.
  if (cards == 0) {
    return "0%";
  }
  // Adding half the divisor before an integer division rounds halves up: 2 of 3 gives (400 + 3) /
  // 6 = 67, and 1 of 200 gives 400 / 400 = 1.
  return std::to_string((count * 200 + cards) / (cards * 2)) + "%";
}

// Only the chart_text sentence is escaped here. The id, the title and the bars' strings enter the
// markup as they are, so they must be fixed wording, not card data. The id must also be unique on
// the page, since aria-labelledby finds the title element by it.
void append_chart(std::string& out, std::string_view id, std::string_view title, std::size_t cards,
                  const std::vector<ChartBar>& bars) {
  std::size_t most = 0;
  for (const ChartBar& bar : bars) {
    most = std::max(most, bar.count);
  }
  // The fixed 320 units hold a count of six characters: 110 + 150 + 4 + (6 + 1) * 8 = 320. A
  // seventh, as in "100,000", widens the chart to 328.
  const std::size_t width =
      std::max(kChartWidth, kLabelWidth + kBarRoom + kCountGap +
                                (count_wording(most).size() + 1) * kCountCharacterWidth);
  const std::size_t height = bars.size() * kRowHeight;
  out.append(R"(<figure class="chart"><figcaption>)").append(title).append("</figcaption>");
  out.append(R"(<svg role="img" aria-labelledby="chart-)").append(id).append(R"(" viewBox="0 0 )");
  out.append(std::to_string(width)).append(" ").append(std::to_string(height));
  out.append(R"(" width=")").append(std::to_string(width));
  out.append(R"(" height=")").append(std::to_string(height)).append(R"(">)");
  out.append(R"(<title id="chart-)").append(id).append(R"(">)");
  append_html_text(out, chart_text(title, cards, bars));
  out += "</title>";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const ChartBar& bar = bars[i];
    // Everything in a row is placed from its top: for the third bar top is 40, the texts' y is 50
    // and the bar's is 43.
    const std::size_t top = i * kRowHeight;
    // A bar of any card is seen, however few it holds.
    const std::size_t length =
        most == 0 || bar.count == 0 ? 0 : std::max<std::size_t>(1, bar.count * kBarRoom / most);
    const std::string middle = std::to_string(top + kRowHeight / 2);
    // The link wraps the whole row, so the wording and the count lead to the target as the bar
    // does; the same test below closes it.
    if (!bar.only.empty()) {
      out.append(R"(<a target="_self" tabindex="-1" href="#only-)")
          .append(bar.only)
          .append(R"(">)");
    }
    out.append(R"(<text class="label" x="0" y=")").append(middle).append(R"(">)");
    out.append(bar.wording).append("</text>");
    out.append(R"(<rect class="bar )").append(bar.tone).append(R"(" x=")");
    out.append(std::to_string(kLabelWidth)).append(R"(" y=")");
    out.append(std::to_string(top + (kRowHeight - kBarHeight) / 2)).append(R"(" width=")");
    out.append(std::to_string(length)).append(R"(" height=")");
    out.append(std::to_string(kBarHeight)).append(R"("/>)");
    out.append(R"(<text class="count" x=")")
        .append(std::to_string(kLabelWidth + length + kCountGap));
    out.append(R"(" y=")").append(middle).append(R"(">)");
    out.append(count_wording(bar.count)).append("</text>");
    if (!bar.only.empty()) {
      out += "</a>";
    }
  }
  out += "</svg></figure>";
}

}  // namespace

std::vector<ChartBar> status_bars(const CardCounts& counts) {
  std::vector<ChartBar> bars;
  // One row index reads the labels, the counts and the filter names, so all three must keep the
  // same order.
  for (std::size_t row = 0; row < TRACKING_STATUS_LABELS.size(); ++row) {
    bars.push_back({.wording = TRACKING_STATUS_LABELS.at(row).label,
                    .count = counts.statuses.at(row),
                    .tone = status_filter_name(row),
                    .only = status_filter_name(row)});
  }
  bars.push_back({.wording = "Other status",
                  .count = counts.other_status,
                  .tone = "other",
                  .only = kOtherStatusKind});
  // This count is kept among the attention reasons, not the statuses, so it is looked up by reason
  // and does not depend on that table's order. It stays 0 if no row matches.
  std::size_t no_status = 0;
  for (std::size_t row = 0; row < kAttentionReasons.size(); ++row) {
    if (kAttentionReasons.at(row).reason == AttentionReason::NoStatus) {
      no_status = counts.reasons.at(row);
    }
  }
  bars.push_back({.wording = "No status",
                  .count = no_status,
                  .tone = "no-status",
                  .only = to_string(AttentionReason::NoStatus)});
  return bars;
}

std::vector<ChartBar> age_bars(const CardCounts& counts) {
  std::vector<ChartBar> bars;
  for (std::size_t row = 0; row < kAgeBuckets.size(); ++row) {
    const AgeBucketRow& bucket = kAgeBuckets.at(row);
    const bool never = bucket.value == AgeBucket::Never;
    // A stale bucket takes the stale tone before Never is considered. Only stale buckets get a
    // target, the same one for each; an empty one makes append_chart leave the link out.
    bars.push_back({.wording = bucket.wording,
                    .count = counts.ages.at(row),
                    .tone = bucket.stale ? "stale"
                            : never      ? "never"
                                         : "fresh",
                    .only = bucket.stale ? to_string(AttentionReason::Stale) : ""});
  }
  return bars;
}

// Each share is rounded by itself, so they need not add up to 100%: three bars of 1 in 3 cards
// read 33% each.
std::string chart_text(std::string_view title, std::size_t cards,
                       const std::vector<ChartBar>& bars) {
  std::string text =
      std::string(title) + " of " + count_wording(cards) + (cards == 1 ? " card: " : " cards: ");
  for (std::size_t i = 0; i < bars.size(); ++i) {
    text += i == 0 ? "" : ", ";
    text += std::string(bars[i].wording) + " " + count_wording(bars[i].count) + " (" +
            share_wording(bars[i].count, cards) + ")";
  }
  return text;
}

void append_page_charts(std::string& out, const CardCounts& counts) {
  out += R"(<div class="charts">)";
  append_chart(out, "statuses", "Statuses", counts.cards, status_bars(counts));
  append_chart(out, "ages", "Last refresh", counts.cards, age_bars(counts));
  out += "</div>\n";
}

}  // namespace app::dashboard::tools
