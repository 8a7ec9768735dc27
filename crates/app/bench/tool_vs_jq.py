#!/usr/bin/env python3
"""dashboard_cards against `jq -c '.[]'` and against the floor of its
reading (json_floor: simdjson visiting every value of the file once) on
generated snapshot files, side by side in one run: wall time and peak
resident memory of each process, reading the file by name and reading it
from a pipe on standard input (the floor always reads the file by name).

    tool_vs_jq.py DASHBOARD_CARDS JSON_FLOOR DATA_DIR [--counts 200000,1000000] [--runs 3]

The files are generated into DATA_DIR (generate_snapshots.py) once and kept.
The programs run in turn, so drift on a shared machine hits all of them;
the table shows the median wall time and the largest peak memory of the
runs. The targets: the tool's time at most 0.3 times jq's, and its memory at
most the input's size plus 64 MiB; the aim: at most 3 times the floor's time.
It exits 1 when a target is missed.
"""

import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
NOW = "2026-06-01T00:00:00Z"
MiB = 1024 * 1024


def measure(command, data, through_pipe):
    """(wall seconds, peak resident bytes) of one run, output discarded."""
    with tempfile.NamedTemporaryFile(mode="r") as report:
        timed = ["/usr/bin/time", "-f", "%e %M", "-o", report.name, *command]
        if through_pipe:
            with subprocess.Popen(["cat", str(data)], stdout=subprocess.PIPE) as cat:
                subprocess.run(timed, stdin=cat.stdout, stdout=subprocess.DEVNULL, check=True)
        else:
            subprocess.run([*timed, str(data)], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, check=True)
        wall, peak_kb = report.read().split()[-2:]
        return float(wall), int(peak_kb) * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("floor")
    parser.add_argument("data_dir")
    parser.add_argument("--counts", default="200000,1000000")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    data_dir = pathlib.Path(args.data_dir)
    data_dir.mkdir(parents=True, exist_ok=True)
    tool = os.path.abspath(args.tool)
    floor = os.path.abspath(args.floor)
    rows = []
    for count in (int(c) for c in args.counts.split(",")):
        data = data_dir / f"snapshots-{count}.json"
        if not data.exists():
            print(f"generating {data}", file=sys.stderr)
            subprocess.run([sys.executable, str(HERE / "generate_snapshots.py"), str(count),
                            str(data)], check=True)
        size = data.stat().st_size
        for source, through_pipe in (("file", False), ("stdin", True)):
            commands = {
                "tool": ([tool, "--format", "ndjson", "--now", NOW], through_pipe),
                "jq": (["jq", "-c", ".[]"], through_pipe),
                "floor": ([floor], False),
            }
            if through_pipe:
                commands["tool"][0].append("-")
            results = {name: [] for name in commands}
            for _ in range(args.runs):
                for name, (command, piped) in commands.items():
                    results[name].append(measure(command, data, piped))
            times = {name: statistics.median(r[0] for r in runs) for name, runs in results.items()}
            tool_peak = max(r[1] for r in results["tool"])
            jq_peak = max(r[1] for r in results["jq"])
            rows.append((count, size, source, times, tool_peak, jq_peak))
            print(f"{count} {source} done", file=sys.stderr)

    print("| snapshots | input | read from | tool | jq | floor | tool / jq (target 0.3) | "
          "tool / floor (aim 3) | tool peak | jq peak | tool peak - input (bound 64 MiB) |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    ok = True
    for count, size, source, times, tool_peak, jq_peak in rows:
        over = (tool_peak - size) / MiB
        ok = ok and times["tool"] <= 0.3 * times["jq"] and over <= 64
        print(f"| {count:,} | {size / MiB:.1f} MiB | {source} | {times['tool']:.2f} s | "
              f"{times['jq']:.2f} s | {times['floor']:.2f} s | "
              f"{times['tool'] / times['jq']:.2f} | {times['tool'] / times['floor']:.2f} | "
              f"{tool_peak / MiB:.0f} MiB | {jq_peak / MiB:.0f} MiB | {over:+.0f} MiB |")
    print("targets met" if ok else "a target is missed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
