#include "view/attention.hpp"

#include "dashboard/projection.hpp"

namespace app::dashboard::tools {

AttentionReasons attention_reasons(const DashboardSnapshot& snapshot, TimePoint now) {
  // The snapshot's own status, not the card's "Missing" for none: a carrier
  // status that is the word "Missing" is judged as the status it is.
  return app::dashboard::attention_reasons(AttentionFacts{
      .stale = is_stale(snapshot.updated_at, now),
      .tracking_status = snapshot.tracking_status ? std::string_view(*snapshot.tracking_status)
                                                  : std::string_view(),
      .missing_partial_data = snapshot.partial});
}

}  // namespace app::dashboard::tools
