// A whole snapshot built from the fuzzer's bytes, projected at a time the
// fuzzer chooses. The card must carry the snapshot's own texts and lists,
// and each derived field must follow its rule.

#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_reader.hpp"
#include "dashboard/external.hpp"
#include "dashboard/projection.hpp"
#include "dashboard/utf8.hpp"
#include "fuzz_check.hpp"
#ifndef _WIN32
#include "temporary_data_home.hpp"
#endif

namespace app::dashboard::fuzzing {
namespace {

DashboardSnapshot read_snapshot(ByteReader& in) {
  DashboardSnapshot s;
  s.id = in.take_text();
  s.customer_name = in.take_text();
  s.contact_handle = in.take_opt_text();
  s.avatar_key = in.take_opt_text();
  s.shopify_customer_id = in.take_opt_text();
  s.shopify_order_id = in.take_opt_text();
  s.detail_text_1 = in.take_opt_text();
  s.detail_text_2 = in.take_opt_text();
  s.tracking_status = in.take_opt_text();
  s.tracking_date = in.take_opt_text();
  s.items = in.take_list();
  for (std::uint8_t n = in.take_byte() % 3U; n > 0; --n) {
    s.entries.push_back({in.take_text(), in.take_opt_text(), in.take_opt_text()});
  }
  for (std::uint8_t n = in.take_byte() % 3U; n > 0; --n) {
    s.notes.push_back({in.take_text(), in.take_text(), in.take_opt_text()});
  }
  if (in.take_bool()) {
    s.updated_at = TimePoint{Ticks{in.take_int64()}};
  }
  s.detail_text_3 = in.take_opt_text();
  s.detail_text_4 = in.take_opt_text();
  s.detail_text_5 = in.take_opt_text();
  s.detail_text_6 = in.take_opt_text();
  s.detail_text_7 = in.take_opt_text();
  s.detail_list_1 = in.take_list();
  s.detail_list_2 = in.take_list();
  s.partial = in.take_bool();
  s.detail_flag = in.take_bool();
  return s;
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

void check_card(const DashboardSnapshot& s, const DashboardCard& card, std::string_view slug,
                TimePoint now) {
  // The snapshot's own texts and lists.
  FUZZ_CHECK(card.id == s.id && card.card_key == s.id);
  FUZZ_CHECK(card.customer_name == s.customer_name);
  FUZZ_CHECK(card.tracking_date == s.tracking_date);
  FUZZ_CHECK(card.items == s.items);
  FUZZ_CHECK(card.entries == s.entries);
  FUZZ_CHECK(card.updated_at == s.updated_at);
  FUZZ_CHECK(card.avatar_key == s.avatar_key);
  FUZZ_CHECK(card.contact_handle == s.contact_handle);
  FUZZ_CHECK(card.detail_text_2 == s.detail_text_2);
  FUZZ_CHECK(card.detail_text_3 == s.detail_text_3.value_or(""));
  FUZZ_CHECK(card.detail_text_4 == s.detail_text_4);
  FUZZ_CHECK(card.detail_text_5 == s.detail_text_5);
  FUZZ_CHECK(card.detail_text_6 == s.detail_text_6);
  FUZZ_CHECK(card.detail_text_7 == s.detail_text_7);
  FUZZ_CHECK(card.detail_list_1 == s.detail_list_1);
  FUZZ_CHECK(card.detail_list_2 == s.detail_list_2);
  FUZZ_CHECK(card.detail_flag == s.detail_flag);

  // Derived fields.
  FUZZ_CHECK(card.status == s.tracking_status.value_or("Missing"));
  FUZZ_CHECK(!card.status.empty() || (s.tracking_status && s.tracking_status->empty()));
  FUZZ_CHECK(is_valid_utf8(card.initials));
  FUZZ_CHECK((card.initials == "?") == (s.customer_name.empty() || s.customer_name.front() == '?'));
  FUZZ_CHECK(card.stale == stale_by_exact_age(s.updated_at, now));
  FUZZ_CHECK(card.readiness ==
             (s.partial ? CardReadiness::MissingPartialData : CardReadiness::Ready));
  const std::string store = std::string(shopify_admin_origin) + "/store/" + std::string(slug);
  FUZZ_CHECK(card.shopify_customer_url.has_value() == s.shopify_customer_id.has_value());
  FUZZ_CHECK(!card.shopify_customer_url ||
             *card.shopify_customer_url == store + "/customers/" + *s.shopify_customer_id);
  FUZZ_CHECK(card.shopify_order_url.has_value() == s.shopify_order_id.has_value());
  FUZZ_CHECK(!card.shopify_order_url ||
             *card.shopify_order_url == store + "/orders/" + *s.shopify_order_id);
  FUZZ_CHECK(!card.avatar_path || (s.avatar_key && is_valid_utf8(*card.avatar_path)));

  const auto label = s.tracking_status ? tracking_status_label(*s.tracking_status) : std::nullopt;
  FUZZ_CHECK(card.latest_status_label == label.value_or(""));
  FUZZ_CHECK(card.latest_status_date == (label ? s.tracking_date.value_or("") : ""));
  FUZZ_CHECK(card.latest_status_items == (label ? s.items : TextList{}));

  FUZZ_CHECK(!card.blank_optional_text && card.blank_text.empty() && card.blank_list.empty());
  FUZZ_CHECK(!card.blank_flag_1 && !card.blank_flag_2 && !card.blank_flag_3 && !card.blank_flag_4);
}

}  // namespace
}  // namespace app::dashboard::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace app::dashboard;
#ifndef _WIN32
  // Avatar keys then probe a cache with a few files in it.
  static const fuzzing::TemporaryDataHome data_home;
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
  return 0;
}
