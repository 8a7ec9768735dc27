// Evaluates the calls that the public headers show as examples, so that a
// test can hold each example to what the library does. Reads one call per
// line from standard input, the function's name and its arguments separated
// by tabs, and writes one line per call: the result, or "none" for an empty
// optional, or "unknown function NAME" for a call it cannot make.
//   initials_for<TAB>wrenna           -> W
//   parse_rfc3339<TAB>2026-02-29T00:00:00Z -> none
// An absent handle of contact_label, an absent avatar key or an absent
// time is given as "none"; a time (a TimePoint) as an RFC 3339 time that
// names it; an enumerator as C++ writes it (CardReadiness::Ready), looked
// up in this file's own table. A readiness, a reason or a change is written
// by its name, a truth value as "true" or "false".

#include <array>
#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dashboard/attention.hpp"
#include "dashboard/avatar.hpp"
#include "dashboard/changes.hpp"
#include "dashboard/external.hpp"
#include "dashboard/projection.hpp"
#include "dashboard/records.hpp"
#include "dashboard/time.hpp"

namespace {

using app::dashboard::AttentionReason;
using app::dashboard::CardChange;
using app::dashboard::CardReadiness;
using app::dashboard::OptText;
using app::dashboard::TimePoint;

// The enumerators as the examples write them, listed here rather than
// named by the library, whose names are what the examples check.
template <typename Enum>
struct Enumerator {
  std::string_view written;
  Enum value;
};
constexpr std::array<Enumerator<CardReadiness>, 4> READINESS_ENUMERATORS{{
    {"CardReadiness::Ready", CardReadiness::Ready},
    {"CardReadiness::MissingImage", CardReadiness::MissingImage},
    {"CardReadiness::MissingNote", CardReadiness::MissingNote},
    {"CardReadiness::MissingPartialData", CardReadiness::MissingPartialData},
}};
constexpr std::array<Enumerator<AttentionReason>, 4> REASON_ENUMERATORS{{
    {"AttentionReason::Stale", AttentionReason::Stale},
    {"AttentionReason::NoStatus", AttentionReason::NoStatus},
    {"AttentionReason::MissingData", AttentionReason::MissingData},
    {"AttentionReason::Returning", AttentionReason::Returning},
}};
constexpr std::array<Enumerator<CardChange>, 4> CHANGE_ENUMERATORS{{
    {"CardChange::New", CardChange::New},
    {"CardChange::StatusChanged", CardChange::StatusChanged},
    {"CardChange::NewlyStale", CardChange::NewlyStale},
    {"CardChange::AttentionGained", CardChange::AttentionGained},
}};

// "true" or "false".
std::string truth(bool value) { return value ? "true" : "false"; }

// The name `to_string` gives the enumerator written as `written`, or none
// when the table does not hold it.
template <typename Enum, std::size_t Size>
std::optional<std::string> enumerator_name(const std::array<Enumerator<Enum>, Size>& table,
                                           std::string_view written) {
  for (const auto& enumerator : table) {
    if (enumerator.written == written) {
      return std::string(app::dashboard::to_string(enumerator.value));
    }
  }
  return std::nullopt;
}

// The instant an argument names: none for "none", and for a text that is
// not an RFC 3339 time, which the caller reports.
std::optional<TimePoint> time_argument(const std::string& text) {
  return text == "none" ? std::nullopt : app::dashboard::parse_rfc3339(text);
}

std::vector<std::string> split_at_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) {
      return fields;
    }
    start = tab + 1;
  }
}

// The result of one call, as the headers write it.
std::string evaluate(const std::vector<std::string>& call) {
  namespace dashboard = app::dashboard;
  const std::string& name = call.front();
  const auto argument = [&call](std::size_t index) -> const std::string& { return call.at(index); };
  if (name == "contact_label" && call.size() == 2) {
    return dashboard::contact_label(argument(1) == "none" ? OptText{} : OptText{argument(1)});
  }
  if (name == "initials_for" && call.size() == 2) {
    return dashboard::initials_for(argument(1));
  }
  if (name == "shopify_customer_admin_url" && call.size() == 3) {
    return dashboard::shopify_customer_admin_url(argument(1), argument(2));
  }
  if (name == "shopify_order_admin_url" && call.size() == 3) {
    return dashboard::shopify_order_admin_url(argument(1), argument(2));
  }
  if (name == "parse_rfc3339" && call.size() == 2) {
    const auto time = dashboard::parse_rfc3339(argument(1));
    return time ? dashboard::format_rfc3339(*time) : "none";
  }
  if (name == "parse_rfc3339_explained" && call.size() == 2) {
    const auto parsed = dashboard::parse_rfc3339_explained(argument(1));
    if (const auto* time = std::get_if<TimePoint>(&parsed)) {
      return dashboard::format_rfc3339(*time);
    }
    return std::string(std::get<dashboard::TimeError>(parsed).reason);
  }
  if (name == "tracking_status_label" && call.size() == 2) {
    const auto label = dashboard::tracking_status_label(argument(1));
    return label ? std::string(*label) : "none";
  }
  if (name == "to_string" && call.size() == 2) {
    if (auto written = enumerator_name(READINESS_ENUMERATORS, argument(1))) {
      return *written;
    }
    if (auto written = enumerator_name(REASON_ENUMERATORS, argument(1))) {
      return *written;
    }
    if (auto written = enumerator_name(CHANGE_ENUMERATORS, argument(1))) {
      return *written;
    }
    return "unknown enumerator " + argument(1);
  }
  if (name == "cached_avatar_path" && call.size() == 2) {
    const auto path =
        dashboard::cached_avatar_path(argument(1) == "none" ? OptText{} : OptText{argument(1)});
    return path ? *path : "none";
  }
  if (name == "format_rfc3339" && call.size() == 2) {
    const auto time = time_argument(argument(1));
    return time ? dashboard::format_rfc3339(*time) : "unreadable time " + argument(1);
  }
  if (name == "is_stale" && call.size() == 3) {
    const auto updated_at = time_argument(argument(1));
    const auto now = time_argument(argument(2));
    if ((!updated_at && argument(1) != "none") || !now) {
      return "unreadable time among " + argument(1) + ", " + argument(2);
    }
    return dashboard::is_stale(updated_at, *now) ? "true" : "false";
  }
  if (name == "readiness_from_string" && call.size() == 2) {
    const auto readiness = dashboard::readiness_from_string(argument(1));
    return readiness ? std::string(dashboard::to_string(*readiness)) : "none";
  }
  if (name == "attention_reason_from_string" && call.size() == 2) {
    const auto reason = dashboard::attention_reason_from_string(argument(1));
    return reason ? std::string(dashboard::to_string(*reason)) : "none";
  }
  if (name == "card_change_from_string" && call.size() == 2) {
    const auto change = dashboard::card_change_from_string(argument(1));
    return change ? std::string(dashboard::to_string(*change)) : "none";
  }
  if (name == "counts_as_no_status" && call.size() == 2) {
    return truth(dashboard::counts_as_no_status(argument(1)));
  }
  if (name == "is_blank" && call.size() == 2) {
    return truth(dashboard::is_blank(argument(1)));
  }
  if (name == "is_store_handle" && call.size() == 2) {
    return truth(dashboard::is_store_handle(argument(1)));
  }
  if (name == "store_handle" && call.size() == 2) {
    const auto handle = dashboard::store_handle(argument(1));
    return handle ? std::string(*handle) : "none";
  }
  if (name == "store_admin_address" && call.size() == 2) {
    return dashboard::store_admin_address(argument(1));
  }
  return "unknown function " + name + " of " + std::to_string(call.size() - 1) + " arguments";
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::cout << evaluate(split_at_tabs(line)) << '\n';
  }
  return 0;
}
