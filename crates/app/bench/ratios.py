#!/usr/bin/env python3
"""Prints the projection's cost against its floor from one benchmark run.

    projection_bench --benchmark_format=json --benchmark_out=run.json ...
    ratios.py run.json [--fail-above FACTOR]

Takes the median of repetitions when the run has them. Exits 1 when a ratio
misses its target; with --fail-above (CI gives 3), only when it passes
FACTOR times its target, so that a shared machine's noise never fails a run
and a cliff always does. There a target below 1 counts as 1: such a ratio
already sits near its floor, where noise moves it most. The growth of the
cost per card is then taken over the floor's own growth, since both grow
alike once 100,000 cards leave the caches (see README.md).
"""

import argparse
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def medians(run, field="real_time"):
    """A field's value by benchmark name: real time in ns, or a counter."""
    by_name = {}
    for bench in run["benchmarks"]:
        if bench.get("run_type") == "aggregate" and bench.get("aggregate_name") != "median":
            continue
        if field not in bench:
            continue
        name = bench.get("run_name", bench["name"])
        scale = UNIT_NS[bench.get("time_unit", "ns")] if field == "real_time" else 1.0
        by_name[name] = bench[field] * scale
    return by_name


def rows(t, factor=None):
    """(what, measured ratio, target, met?) for each target; with `factor`,
    met means within FACTOR times the target (at least 1)."""
    def at_most(label, value, limit):
        if factor is not None:
            limit = factor * max(limit, 1.0)
        return (label, value, f"<= {limit:.2f}", value <= limit)

    out = []
    for n in (1, 1000, 100000):
        out.append(at_most(f"project_snapshots / copy of its cards, {n} snapshots",
                           t[f"BM_project_snapshots/{n}"] / t[f"BM_copy_cards/{n}"], 1.2))
    per_card = (t["BM_project_snapshots/100000"] / 100000) / (t["BM_project_snapshots/1000"] / 1000)
    if factor is None:
        out.append(("cost per card, 100000 / 1000 snapshots", per_card, "0.80-1.20",
                     0.8 <= per_card <= 1.2))
    else:
        floor_growth = (t["BM_copy_cards/100000"] / 100000) / (t["BM_copy_cards/1000"] / 1000)
        out.append(at_most("cost per card, 100000 / 1000 snapshots, over the copy's own",
                           per_card / floor_growth, 1.2))
    for present, what in ((1, "present"), (0, "missing")):
        out.append(at_most(f"cached_avatar_path / bare stat, file {what}",
                           t[f"BM_cached_avatar_path/present:{present}"]
                           / t[f"BM_stat/present:{present}"], 1.3))
    for present, what in ((1, "present"), (0, "missing")):
        out.append(at_most(f"AvatarCache::path_for (folder found once) / bare stat, file {what}",
                           t[f"BM_avatar_cache_path_for/present:{present}"]
                           / t[f"BM_stat/present:{present}"], 1.05))
    out.append(at_most("project_snapshots of a vector moved in / copied from, 100000 snapshots "
                       "of 20 items", t["BM_project_moved_vector/100000"]
                       / t["BM_project_copied_vector/100000"], 0.9))
    for cards, one_id, what in ((100000, 0, "100000 distinct ids"),
                                (160000, 0, "160000 distinct ids"),
                                (160000, 1, "160000 cards of one id")):
        key = f"cards:{cards}/one_id:{one_id}"
        out.append(at_most(f"compare_cards / the same over a plain hash map, {what}",
                           t[f"BM_compare_cards/{key}"] / t[f"BM_compare_with_hash_map/{key}"],
                           1.2))
    for name in ("ascii", "latin1", "non_bmp"):
        out.append(at_most(f"initials_for {name} / one small allocation",
                           t[f"BM_initials_for/{name}"] / t["BM_small_allocation"], 0.5))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("run")
    parser.add_argument("--fail-above", type=float, default=None)
    args = parser.parse_args()
    with open(args.run) as source:
        run = json.load(source)
    t = medians(run)
    faults = medians(run, "page_faults")
    table = rows(t, args.fail_above)
    width = max(len(row[0]) for row in table)
    for label, value, target, met in table:
        kind = "target" if args.fail_above is None else "bound"
        print(f"{label:<{width}}  {value:5.2f}  ({kind} {target}) {'ok' if met else 'MISSED'}")
    floor_growth = (t["BM_copy_cards/100000"] / 100000) / (t["BM_copy_cards/1000"] / 1000)
    print(f"for context: the copy of the cards, per card, 100000 / 1000 snapshots: "
          f"{floor_growth:.2f}")
    print(f"for context: page faults per call, 100000 snapshots: projection "
          f"{faults['BM_project_snapshots/100000']:.0f}, copy {faults['BM_copy_cards/100000']:.0f}; "
          f"1000 snapshots: {faults['BM_project_snapshots/1000']:.0f}, "
          f"{faults['BM_copy_cards/1000']:.0f}")
    print(f"for scale: one card {t['BM_project_snapshots/1000'] / 1000:.0f} ns, its copy "
          f"{t['BM_copy_cards/1000'] / 1000:.0f} ns, a snapshot's copy "
          f"{t['BM_copy_snapshots/1000'] / 1000:.0f} ns; stat {t['BM_stat/present:1']:.0f} ns; "
          f"a small allocation {t['BM_small_allocation']:.1f} ns")
    return 0 if all(row[3] for row in table) else 1


if __name__ == "__main__":
    sys.exit(main())
