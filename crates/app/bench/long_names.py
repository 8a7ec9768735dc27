#!/usr/bin/env python3
"""dashboard_cards on a snapshot whose one field has a very long name it does
not know, against the same snapshot with a known field of the same size:
passed over, refused (--strict) and skipped (--strict -k, in each of three
snapshots). Each run's wall time and peak resident memory is shown beside
the known field's, as a ratio.

    long_names.py DASHBOARD_CARDS [--megabytes 10] [--runs 3] [--fail-above RATIO]

The goal: every run within 1.5 times the known field's time. With
--fail-above the script exits 1 when a time ratio passes RATIO.
"""

import argparse
import json
import pathlib
import statistics
import subprocess
import sys
import tempfile

COMMON = ["-f", "ndjson", "-s", "acme", "--now", "2026-06-01T00:00:00Z"]


def measure(command, path):
    """(wall seconds, peak resident bytes) of one run, output discarded."""
    with tempfile.NamedTemporaryFile(mode="r") as report, open(path, "rb") as data:
        subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", report.name, *command],
                       stdin=data, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=False)
        wall, peak_kb = report.read().split()[-2:]
        return float(wall), int(peak_kb) * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool")
    parser.add_argument("--megabytes", type=int, default=10)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--fail-above", type=float)
    args = parser.parse_args()
    name = "x" * (args.megabytes * 1_000_000)
    with tempfile.TemporaryDirectory() as folder:
        known = pathlib.Path(folder) / "known.json"
        unknown = pathlib.Path(folder) / "unknown.json"
        known.write_text(json.dumps([{"id": f"k-{i}", "customer_name": "b",
                                      "contact_handle": name} for i in range(3)]))
        unknown.write_text(json.dumps([{"id": f"u-{i}", "customer_name": "b", name: 1}
                                       for i in range(3)]))
        runs = [("a known field", known, []), ("unknown, passed over", unknown, []),
                ("unknown, refused (--strict)", unknown, ["--strict"]),
                ("unknown, skipped (--strict -k)", unknown, ["--strict", "-k"])]
        times = {what: [] for what, _, _ in runs}
        peaks = {what: 0 for what, _, _ in runs}
        for _ in range(args.runs):  # each round runs every command once, in turn
            for what, path, options in runs:
                wall, peak = measure([args.tool, *COMMON, *options, "-"], path)
                times[what].append(wall)
                peaks[what] = max(peaks[what], peak)
    base_time = statistics.median(times["a known field"])
    base_peak = peaks["a known field"]
    print(f"| run, 3 snapshots of {args.megabytes} MB | time (s) | time ratio | peak (MiB) "
          "| peak ratio |")
    print("|---|---|---|---|---|")
    worst = 0.0
    for what, _, _ in runs:
        wall = statistics.median(times[what])
        ratio = wall / base_time if base_time > 0 else 1.0
        worst = max(worst, ratio)
        print(f"| {what} | {wall:.2f} | {ratio:.2f} | {peaks[what] / 2**20:.0f} "
              f"| {peaks[what] / base_peak:.2f} |")
    if args.fail_above is not None and worst > args.fail_above:
        print(f"a time ratio of {worst:.2f} passes {args.fail_above}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
