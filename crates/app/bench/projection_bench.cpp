// How close the projection comes to its floor, measured side by side:
// - project_snapshots beside a plain copy of the cards it returns (the
//   allocations and bytes a card must own) and a copy of the snapshots;
// - project_snapshots of a vector moved in beside one copied from;
// - cached_avatar_path, which finds the folder on every call, and
//   AvatarCache::path_for, with the folder found once, beside one bare
//   stat() of the same path;
// - initials_for for ASCII, Latin-1 and non-BMP names;
// - compare_cards beside the same comparison over a plain std::unordered_map
//   (the deltas, the cards gone and the ids given twice), with distinct
//   ids and with every card of one id.
// ratios.py turns a JSON run of this program into the ratios.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dashboard/avatar.hpp"
#include "dashboard/changes.hpp"
#include "dashboard/external.hpp"
#include "dashboard/projection.hpp"
#include "temporary_data_home.hpp"

namespace app::dashboard {
namespace {

namespace fs = std::filesystem;

// Snapshots shaped like real orders: names and items of typical lengths,
// about one name in five not ASCII, half with Shopify identifiers, a few
// hundred bytes of text each, no avatar keys.
std::vector<DashboardSnapshot> realistic_snapshots(std::size_t count) {
  static const char* const kNames[] = {"Wrenna Holloway",
                                       "Kestro Abernathy-Lindqvist",
                                       "Yem Osei",
                                       "\xC3\x89lodie Marchand",
                                       "Marcus O'Donnell",
                                       "Priya Raghunathan",
                                       "Tom\xC3\xA1\xC5\xA1 Dvo\xC5\x99\xC3\xA1k",
                                       "Sam Lee",
                                       "Annika Lindstr\xC3\xB6m",
                                       "Jonathan Whitfield-Barnes"};
  static const char* const kItems[] = {
      "Heavyweight Hoodie - Forest Green / L", "Enamel Camp Mug 12oz", "Canvas Tote Bag",
      "Merino Wool Beanie - Charcoal", "Limited Edition Poster 18x24"};
  static const char* const kStatuses[] = {"In Transit", "Delivered", "Return Underway", "Returned",
                                          "Label Created"};
  std::vector<DashboardSnapshot> snapshots;
  snapshots.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(100'000 + i);
    DashboardSnapshot s{
        .id = "order-" + n,
        .customer_name = kNames[i % 10],
        .contact_handle = i % 3 == 0 ? OptText() : OptText("customer_handle_" + n),
        .detail_text_2 = "Standard shipping",
        .tracking_status = kStatuses[i % 5],
        .tracking_date = "2026-02-" + std::to_string(10 + i % 18),
        .items = {kItems[i % 5], kItems[(i + 2) % 5]},
        .notes = {SnapshotNote{.date = "2026-02-27", .body = "  Packed and waiting pickup  "}},
        .updated_at = TimePoint{std::chrono::seconds{1'770'000'000 + i}},
        .detail_text_3 = "1Z999AA1012345678" + n,
        .detail_text_5 = "UPS",
        .detail_list_1 = {"gift wrap"},
    };
    if (i % 2 == 0) {
      s.shopify_customer_id = "7415368" + n;
      s.shopify_order_id = "5893421" + n;
    }
    snapshots.push_back(std::move(s));
  }
  return snapshots;
}

const TimePoint kNow{std::chrono::seconds{1'770'050'000}};

// Page faults taken by this process so far.
long page_faults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Measures `call` over the benchmark's snapshots count, with the page
// faults per call beside the time. At 100,000 snapshots much of a call's
// cost is the pages it must fault in, so every loop starts alike: freed
// memory goes back to the kernel (nothing inherited from an earlier
// benchmark's setup), then one untimed call grows the heap to the size the
// loop will reuse (otherwise a loop of one iteration, as on a slow run,
// would also pay for that growth).
template <typename Call>
void measure_calls(benchmark::State& state, const Call& call) {
  ::malloc_trim(0);
  benchmark::DoNotOptimize(call());
  const long faults_before = page_faults();
  for (auto _ : state) {
    auto result = call();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["page_faults"] = benchmark::Counter(
      static_cast<double>(page_faults() - faults_before), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_project_snapshots(benchmark::State& state) {
  const auto snapshots = realistic_snapshots(static_cast<std::size_t>(state.range(0)));
  measure_calls(state, [&snapshots] { return project_snapshots(snapshots, "maplecrest7", kNow); });
}

// The floor: what the finished cards cost to copy.
void BM_copy_cards(benchmark::State& state) {
  const auto cards = project_snapshots(
      realistic_snapshots(static_cast<std::size_t>(state.range(0))), "maplecrest7", kNow);
  measure_calls(state, [&cards] { return std::vector(cards); });
}

void BM_copy_snapshots(benchmark::State& state) {
  const auto snapshots = realistic_snapshots(static_cast<std::size_t>(state.range(0)));
  measure_calls(state, [&snapshots] { return std::vector(snapshots); });
}

BENCHMARK(BM_project_snapshots)->Arg(1)->Arg(1'000)->Arg(100'000);
BENCHMARK(BM_copy_cards)->Arg(1)->Arg(1'000)->Arg(100'000);
BENCHMARK(BM_copy_snapshots)->Arg(1)->Arg(1'000)->Arg(100'000);

// A vector the caller gives up against one it keeps: snapshots of 20 items
// each, where the texts moved into the cards are most of the work. Both
// make their vector untimed, so only the projection is compared.
std::vector<DashboardSnapshot> many_item_snapshots(std::size_t count) {
  std::vector<DashboardSnapshot> snapshots = realistic_snapshots(count);
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    auto& items = snapshots[i].items;
    while (items.size() < 20) {
      items.push_back("Item " + std::to_string(items.size()) + " of order " + std::to_string(i));
    }
  }
  return snapshots;
}

template <bool kMoved>
void BM_project_vector(benchmark::State& state) {
  const auto snapshots = many_item_snapshots(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<DashboardSnapshot> given = snapshots;
    ::malloc_trim(0);
    state.ResumeTiming();
    auto cards = kMoved ? project_snapshots(std::move(given), "maplecrest7", kNow)
                        : project_snapshots(given, "maplecrest7", kNow);
    benchmark::DoNotOptimize(cards.data());
    state.PauseTiming();
    cards = {};
    given = {};
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_project_copied_vector(benchmark::State& state) { BM_project_vector<false>(state); }
void BM_project_moved_vector(benchmark::State& state) { BM_project_vector<true>(state); }

BENCHMARK(BM_project_copied_vector)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_project_moved_vector)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A data folder with one avatar file, found through XDG_DATA_HOME.
class AvatarFiles {
 public:
  AvatarFiles() { data_home_.add_file("c0ffee42.png"); }

  std::string path_of(const std::string& key) const {
    return (data_home_.avatars() / (key + ".png")).string();
  }

 private:
  app::dashboard::testing::TemporaryDataHome data_home_{"avatar-bench"};
};

const AvatarFiles& avatar_files() {
  static const AvatarFiles files;
  return files;
}

const char* avatar_key(bool present) { return present ? "c0ffee42" : "deadbeef"; }

void BM_cached_avatar_path(benchmark::State& state) {
  avatar_files();
  const OptText key = avatar_key(state.range(0) != 0);
  for (auto _ : state) {
    auto path = cached_avatar_path(key);
    benchmark::DoNotOptimize(path);
  }
}

// The folder found once, before the loop, as a caller that keeps an
// AvatarCache does.
void BM_avatar_cache_path_for(benchmark::State& state) {
  avatar_files();
  const AvatarCache avatars = AvatarCache::from_environment();
  const OptText key = avatar_key(state.range(0) != 0);
  for (auto _ : state) {
    auto path = avatars.path_for(key);
    benchmark::DoNotOptimize(path);
  }
}

// The floor: one metadata query of the same path, nothing else.
void BM_stat(benchmark::State& state) {
  const std::string path = avatar_files().path_of(avatar_key(state.range(0) != 0));
  struct stat info {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(::stat(path.c_str(), &info));
  }
}

BENCHMARK(BM_cached_avatar_path)->ArgName("present")->Arg(1)->Arg(0);
BENCHMARK(BM_avatar_cache_path_for)->ArgName("present")->Arg(1)->Arg(0);
BENCHMARK(BM_stat)->ArgName("present")->Arg(1)->Arg(0);

void BM_initials_for(benchmark::State& state, const char* name) {
  const std::string text = name;
  for (auto _ : state) {
    auto initial = initials_for(text);
    benchmark::DoNotOptimize(initial);
  }
}

// For scale: one small heap allocation and its release.
void BM_small_allocation(benchmark::State& state) {
  for (auto _ : state) {
    auto* bytes = new char[32];
    benchmark::DoNotOptimize(bytes);
    delete[] bytes;
  }
}

// Two runs of cards a day apart: the second drops a tenth of the first's
// orders and adds as many new ones. With `one_id`, every card of both has
// the same id, as a careless export with a blank id column gives.
struct TwoRuns {
  std::vector<DashboardCard> earlier;
  std::vector<DashboardCard> cards;
};

TwoRuns two_runs(std::size_t count, bool one_id) {
  std::vector<DashboardSnapshot> snapshots = realistic_snapshots(count + count / 10);
  for (DashboardSnapshot& snapshot : snapshots) {
    snapshot.id = one_id ? std::string() : snapshot.id;
  }
  const std::span all(snapshots);
  TwoRuns runs{.earlier = project_snapshots(all.first(count), "maplecrest7", kNow, AvatarCache({})),
               .cards = project_snapshots(all.last(count), "maplecrest7",
                                          kNow + std::chrono::hours{24}, AvatarCache({}))};
  return runs;
}

void BM_compare_cards(benchmark::State& state) {
  const TwoRuns runs = two_runs(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  measure_calls(state, [&runs] {
    CardComparison comparison = compare_cards(runs.cards, runs.earlier);
    return comparison.deltas;
  });
}

// The floor: the same comparison as a team would write it over a
// std::unordered_map of the earlier cards' ids.
void BM_compare_with_hash_map(benchmark::State& state) {
  const TwoRuns runs = two_runs(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  struct Earlier {
    std::size_t last = 0;
    std::size_t count = 0;
    bool met = false;
  };
  measure_calls(state, [&runs] {
    std::unordered_map<std::string_view, Earlier> earlier;
    earlier.reserve(runs.earlier.size());
    for (std::size_t i = 0; i < runs.earlier.size(); ++i) {
      Earlier& entry = earlier[runs.earlier[i].id];
      entry.last = i;
      ++entry.count;
    }
    std::vector<CardDelta> deltas;
    deltas.reserve(runs.cards.size());
    std::unordered_map<std::string_view, std::size_t> now;
    now.reserve(runs.cards.size());
    for (const DashboardCard& card : runs.cards) {
      ++now[card.id];
      const auto found = earlier.find(card.id);
      if (found == earlier.end()) {
        deltas.push_back(card_delta(change_facts(card), std::nullopt));
        continue;
      }
      found->second.met = true;
      CardDelta delta =
          card_delta(change_facts(card), change_facts(runs.earlier[found->second.last]));
      delta.earlier_index = found->second.last;
      deltas.push_back(delta);
    }
    std::vector<std::size_t> gone;
    for (std::size_t i = 0; i < runs.earlier.size(); ++i) {
      if (!earlier.find(runs.earlier[i].id)->second.met) {
        gone.push_back(i);
      }
    }
    std::vector<Text> repeated;
    for (const auto& [id, entry] : earlier) {
      if (entry.count > 1) {
        repeated.emplace_back(id);
      }
    }
    for (const auto& [id, count] : now) {
      if (count > 1) {
        repeated.emplace_back(id);
      }
    }
    std::sort(repeated.begin(), repeated.end());
    repeated.erase(std::unique(repeated.begin(), repeated.end()), repeated.end());
    benchmark::DoNotOptimize(gone.data());
    benchmark::DoNotOptimize(repeated.data());
    return deltas;
  });
}

BENCHMARK(BM_compare_cards)
    ->ArgNames({"cards", "one_id"})
    ->Args({100'000, 0})
    ->Args({160'000, 0})
    ->Args({160'000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compare_with_hash_map)
    ->ArgNames({"cards", "one_id"})
    ->Args({100'000, 0})
    ->Args({160'000, 0})
    ->Args({160'000, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_initials_for, ascii, "wrenna");
BENCHMARK_CAPTURE(BM_initials_for, latin1, "\xC3\xA9lodie");
BENCHMARK_CAPTURE(BM_initials_for, non_bmp,
                  "\xF0\x90\x90\xA8"
                  "ara");
BENCHMARK(BM_small_allocation);

}  // namespace
}  // namespace app::dashboard

BENCHMARK_MAIN();
