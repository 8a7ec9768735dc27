// A whole snapshot built from the fuzzer's bytes, projected at a time the
// fuzzer chooses. The card must carry the snapshot's own texts and lists,
// and each derived field must follow its rule.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "byte_reader.hpp"
#include "dashboard/card_fields.hpp"
#include "dashboard/external.hpp"
#include "dashboard/internal/utf8.hpp"
#include "dashboard/projection.hpp"
#include "fuzz_check.hpp"
#ifndef _WIN32
#include "temporary_data_home.hpp"
#endif

namespace app::dashboard::fuzzing {
namespace {

// Each field of a snapshot from the fuzzer's bytes, by its type.
void take(ByteReader& in, Text& text) { text = in.take_text(); }
void take(ByteReader& in, OptText& text) { text = in.take_opt_text(); }
void take(ByteReader& in, TextList& list) { list = in.take_list(); }
void take(ByteReader& in, bool& flag) { flag = in.take_bool(); }
void take(ByteReader& in, std::optional<TimePoint>& time) {
  if (in.take_bool()) {
    time = TimePoint{Ticks{in.take_int64()}};
  }
}
template <typename Record>
void take(ByteReader& in, std::vector<Record>& list) {
  for (std::uint8_t n = in.take_byte() % 3U; n > 0; --n) {
    Record& record = list.emplace_back();
    const auto field = [&in](std::string_view /*name*/, auto& value) { take(in, value); };
    if constexpr (std::is_same_v<Record, SnapshotEntry>) {
      for_each_entry_field(record, field);
    } else {
      for_each_note_field(record, field);
    }
  }
}

// Every field of the snapshot, from the field table.
DashboardSnapshot read_snapshot(ByteReader& in) {
  DashboardSnapshot snapshot;
  for_each_snapshot_field(snapshot,
                          [&in](std::string_view /*name*/, auto& value) { take(in, value); });
  return snapshot;
}

// 128 bits hold the difference of any two 64-bit tick counts.
__extension__ using Int128 = __int128;

// Staleness from the exact age, computed in 128 bits.
bool stale_by_exact_age(const std::optional<TimePoint>& updated_at, TimePoint now) {
  if (!updated_at.has_value()) {
    return false;
  }
  const Int128 age = static_cast<Int128>(now.time_since_epoch().count()) -
                     static_cast<Int128>(updated_at->time_since_epoch().count());
  return age > static_cast<Int128>(STALE_AFTER.count());
}

// The text of one percent-encoded path segment; none when it holds a "/",
// a byte outside RFC 3986's unreserved set, or a broken escape.
std::optional<std::string> decoded_segment(std::string_view segment) {
  std::string text;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    const char c = segment[i];
    const bool unreserved = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved && static_cast<unsigned char>(c) < 0x80) {
      text.push_back(c);
      continue;
    }
    const std::string_view hex = "0123456789ABCDEF";
    if (c != '%' || i + 2 >= segment.size() || hex.find(segment[i + 1]) == hex.npos ||
        hex.find(segment[i + 2]) == hex.npos) {
      return std::nullopt;
    }
    text.push_back(static_cast<char>(hex.find(segment[i + 1]) * 16 + hex.find(segment[i + 2])));
    i += 2;
  }
  return text;
}

// The admin link of an id holds its rule: none without an id, or for a
// slug or id of "." or ".."; else the admin's origin, "/store/", the slug
// as one segment, `kind`, and the id as one segment.
bool admin_link_holds(const OptText& url, std::string_view slug, std::string_view kind,
                      const OptText& id) {
  const auto dots = [](std::string_view text) { return text == "." || text == ".."; };
  if (!id || dots(*id) || dots(slug)) {
    return !url;
  }
  const std::string prefix = std::string(shopify_admin_origin) + "/store/";
  if (!url || !url->starts_with(prefix)) {
    return false;
  }
  const std::string_view rest = std::string_view(*url).substr(prefix.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos || !rest.substr(slash).starts_with(kind)) {
    return false;
  }
  return decoded_segment(rest.substr(0, slash)) == std::string(slug) &&
         decoded_segment(rest.substr(slash + kind.size())) == *id;
}

// Checks of one card, field by field. It records which fields were
// checked, and `check_every_field_was_checked` fails for any field of the
// card that none of them covered, so a field added to the card cannot go
// unchecked here.
class FieldChecks {
 public:
  void operator()(std::string_view field, bool holds) {
    if (!holds) {
      fail("invariant broken for the card field", field);
    }
    checked_.emplace(field);
  }

  void check_every_field_was_checked(const DashboardCard& card) const {
    for_each_card_field(card, [this](std::string_view field, const auto& /*value*/) {
      if (!checked_.contains(field)) {
        fail("never checked: the card field", field);
      }
    });
  }

 private:
  [[noreturn]] static void fail(const char* what, std::string_view field) {
    static_cast<void>(
        std::fprintf(stderr, "%s %.*s\n", what, static_cast<int>(field.size()), field.data()));
    std::abort();
  }

  std::set<std::string, std::less<>> checked_;
};

void check_card(const DashboardSnapshot& s, const DashboardCard& card, std::string_view slug,
                TimePoint now) {
  FieldChecks check;
  // The snapshot's own texts and lists.
  check("id", card.id == s.id);
  check("card_key", card.card_key == s.id);
  check("customer_name", card.customer_name == s.customer_name);
  check("tracking_date", card.tracking_date == s.tracking_date);
  check("items", card.items == s.items);
  check("entries", card.entries == s.entries);
  check("updated_at", card.updated_at == s.updated_at);
  check("avatar_key", card.avatar_key == s.avatar_key);
  check("contact_handle", card.contact_handle == s.contact_handle);
  check("detail_text_2", card.detail_text_2 == s.detail_text_2);
  check("detail_text_3", card.detail_text_3 == s.detail_text_3.value_or(""));
  check("detail_text_4", card.detail_text_4 == s.detail_text_4);
  check("detail_text_5", card.detail_text_5 == s.detail_text_5);
  check("detail_text_6", card.detail_text_6 == s.detail_text_6);
  check("detail_text_7", card.detail_text_7 == s.detail_text_7);
  check("detail_list_1", card.detail_list_1 == s.detail_list_1);
  check("detail_list_2", card.detail_list_2 == s.detail_list_2);
  check("detail_flag", card.detail_flag == s.detail_flag);

  // Derived fields.
  check("status", card.status == s.tracking_status.value_or("Missing"));
  check("contact_label", card.contact_label == (s.contact_handle && !s.contact_handle->empty()
                                                    ? "@" + *s.contact_handle
                                                    : "No contact info"));
  check("initials",
        internal::is_valid_utf8(card.initials) &&
            (card.initials == "?") == (s.customer_name.empty() || s.customer_name.front() == '?'));
  check("stale", card.stale == stale_by_exact_age(s.updated_at, now));
  check("readiness",
        card.readiness == (s.partial ? CardReadiness::MissingPartialData : CardReadiness::Ready));
  check("shopify_customer_url",
        admin_link_holds(card.shopify_customer_url, slug, "/customers/", s.shopify_customer_id));
  check("shopify_order_url",
        admin_link_holds(card.shopify_order_url, slug, "/orders/", s.shopify_order_id));
  check("avatar_path",
        !card.avatar_path || (s.avatar_key && internal::is_valid_utf8(*card.avatar_path)));

  const auto label = s.tracking_status ? tracking_status_label(*s.tracking_status) : std::nullopt;
  check("latest_status_label", card.latest_status_label == label.value_or(""));
  check("latest_status_date",
        card.latest_status_date == (label ? s.tracking_date.value_or("") : ""));
  check("latest_status_items", card.latest_status_items == (label ? s.items : TextList{}));

  // Fields the projection leaves empty.
  check("blank_optional_text", !card.blank_optional_text);
  check("blank_text", card.blank_text.empty());
  check("blank_list", card.blank_list.empty());
  check("blank_flag_1", !card.blank_flag_1);
  check("blank_flag_2", !card.blank_flag_2);
  check("blank_flag_3", !card.blank_flag_3);
  check("blank_flag_4", !card.blank_flag_4);

  check.check_every_field_was_checked(card);
}

}  // namespace
}  // namespace app::dashboard::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace app::dashboard;
#ifndef _WIN32
  // Avatar keys then probe a cache with a few files in it.
  static const testing::TemporaryDataHome data_home("fuzz-projection");
  static const bool filled = [] {
    data_home.add_file("a.png");
    data_home.add_file("abc.png");
    return true;
  }();
  static_cast<void>(filled);
#endif

  fuzzing::ByteReader in(data, size);
  TimePoint now{Ticks{in.take_int64()}};
  const std::string slug = in.take_text();
  const DashboardSnapshot snapshot = fuzzing::read_snapshot(in);
  if (snapshot.updated_at.has_value() && in.take_bool()) {
    // Put `now` within a few ticks of the staleness limit, where an
    // off-by-one would show; the sum wraps rather than overflows.
    const auto offset = static_cast<std::int8_t>(in.take_byte());
    const std::uint64_t limit = static_cast<std::uint64_t>(STALE_AFTER.count()) +
                                static_cast<std::uint64_t>(static_cast<std::int64_t>(offset));
    now = TimePoint{Ticks{static_cast<std::int64_t>(
        static_cast<std::uint64_t>(snapshot.updated_at->time_since_epoch().count()) + limit)}};
  }

  const std::vector<DashboardCard> cards = project_snapshots({&snapshot, 1}, slug, now);
  FUZZ_CHECK(cards.size() == 1);
  fuzzing::check_card(snapshot, cards.front(), slug, now);
  // With the avatar folder resolved once the cards are the same.
  FUZZ_CHECK(project_snapshots({&snapshot, 1}, slug, now, AvatarCache::from_environment()) ==
             cards);
  return 0;
}
