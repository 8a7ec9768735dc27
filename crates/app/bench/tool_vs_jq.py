#!/usr/bin/env python3
"""dashboard_cards against `jq -c '.[]'` and against the floor of its
reading (json_floor: simdjson visiting every value of the file once) on
generated snapshot files, side by side in one run: wall time and peak
resident memory of each process, in every mode of the tool that reads the
whole input before it writes in an order of its own.

    tool_vs_jq.py DASHBOARD_CARDS JSON_FLOOR DATA_DIR [--counts 200000,1000000] [--runs 3]
                  [--fail-above FACTOR] [--time-limit SECONDS]

The files are generated into DATA_DIR (generate_snapshots.py) once and kept.
Each round runs every command once, in turn, so drift on a shared machine
hits all of them; the table shows the median wall time and the largest
peak memory of the rounds. The modes:

  plain      --format json, the file by name: the run the others compare with
  stdin      the same from a pipe (jq from a pipe too)
  attention  --sort attention
  updated    --sort updated
  page       --format html, which puts the cards that need attention first
  text       --format text --sort attention

The targets: plain at most 0.3 times jq's time, stdin at most 0.2 times
(at 1,000,000 snapshots and more; 0.3 below);
every sorted mode at most 1.5 times the plain run's time; every mode's peak
memory at most the input's size plus 64 MiB. The aim: plain at most 3 times
the floor's time. It exits 1 when a target is missed; with --fail-above
(CI gives 3), only when a time passes FACTOR times its bound or the memory
passes the input's size plus FACTOR times 64 MiB, so that a shared
machine's noise never fails a run and a cliff always does. A run past
--time-limit seconds (600 unless set) is stopped and fails the script.
"""

import argparse
import os
import pathlib
import signal
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
NOW = "2026-06-01T00:00:00Z"
MiB = 1024 * 1024
COMMON = ["--now", NOW, "--store", "acme", "--color", "never"]
# (mode, the tool's options, read from a pipe, its time's bound against plain)
MODES = [
    ("plain", ["--format", "json"], False, None),
    ("stdin", ["--format", "json"], True, None),
    ("attention", ["--format", "json", "--sort", "attention"], False, 1.5),
    ("updated", ["--format", "json", "--sort", "updated"], False, 1.5),
    ("page", ["--format", "html"], False, 1.5),
    ("text", ["--format", "text", "--sort", "attention"], False, 1.5),
]
JQ_BOUND = {"plain": 0.3, "stdin": 0.2}


def measure(command, data, through_pipe, limit):
    """(wall seconds, peak resident bytes) of one run, output discarded;
    None when it runs past `limit` seconds and is stopped, with every
    process it started."""
    with tempfile.NamedTemporaryFile(mode="r") as report:
        timed = ["/usr/bin/time", "-f", "%e %M", "-o", report.name, *command]
        arguments = timed if through_pipe else [*timed, str(data)]
        cat = subprocess.Popen(["cat", str(data)], stdout=subprocess.PIPE) if through_pipe else None
        try:
            run = subprocess.Popen(arguments, stdin=cat.stdout if cat else subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, start_new_session=True)
            try:
                status = run.wait(timeout=limit)
            except subprocess.TimeoutExpired:
                os.killpg(run.pid, signal.SIGKILL)
                run.wait()
                return None
        finally:
            if cat:
                cat.kill()
                cat.wait()
                cat.stdout.close()
        if status != 0:
            raise subprocess.CalledProcessError(status, arguments)
        wall, peak_kb = report.read().split()[-2:]
        return float(wall), int(peak_kb) * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("floor")
    parser.add_argument("data_dir")
    parser.add_argument("--counts", default="200000,1000000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--fail-above", type=float, default=None)
    parser.add_argument("--time-limit", type=float, default=600,
                        help="seconds after which a run is stopped and counts as a cliff")
    args = parser.parse_args()
    factor = 1.0 if args.fail_above is None else args.fail_above

    data_dir = pathlib.Path(args.data_dir)
    data_dir.mkdir(parents=True, exist_ok=True)
    tool = os.path.abspath(args.tool)
    floor = os.path.abspath(args.floor)
    print("| snapshots | input | command | time | peak | peak - input (bound 64 MiB) | "
          "/ plain (bound) | / jq (bound) | / floor (aim 3) |")
    print("|---|---|---|---|---|---|---|---|---|")
    ok = True
    for count in (int(c) for c in args.counts.split(",")):
        data = data_dir / f"snapshots-{count}.json"
        if not data.exists():
            print(f"generating {data}", file=sys.stderr)
            subprocess.run([sys.executable, str(HERE / "generate_snapshots.py"), str(count),
                            str(data)], check=True)
        size = data.stat().st_size
        commands = {name: ([tool, *options, *COMMON, *(["-"] if piped else [])], piped)
                    for name, options, piped, _ in MODES}
        commands["jq"] = (["jq", "-c", ".[]"], False)
        commands["jq, stdin"] = (["jq", "-c", ".[]"], True)
        commands["floor"] = ([floor], False)
        results = {name: [] for name in commands}
        for _ in range(args.runs):
            for name, (command, piped) in commands.items():
                result = measure(command, data, piped, args.time_limit)
                if result is None:
                    print(f"{name} ran past {args.time_limit:g} s at {count:,} snapshots and "
                          f"was stopped: a cliff")
                    return 1
                results[name].append(result)
        print(f"{count} done", file=sys.stderr)
        times = {name: statistics.median(r[0] for r in runs) for name, runs in results.items()}
        peaks = {name: max(r[1] for r in runs) for name, runs in results.items()}
        for name, _, piped, plain_bound in MODES:
            over = (peaks[name] - size) / MiB
            to_plain = times[name] / times["plain"]
            jq = times["jq, stdin" if piped else "jq"]
            jq_bound = JQ_BOUND.get(name)
            if jq_bound is not None and count < 1_000_000:
                jq_bound = max(jq_bound, 0.3)  # the stdin target is set at a million
            ok = ok and over <= 64 * factor
            ok = ok and (plain_bound is None or to_plain <= plain_bound * factor)
            ok = ok and (jq_bound is None or times[name] <= jq_bound * factor * jq)
            print(f"| {count:,} | {size / MiB:.1f} MiB | {name} | {times[name]:.2f} s | "
                  f"{peaks[name] / MiB:.0f} MiB | {over:+.0f} MiB | "
                  f"{to_plain:.2f}" + (f" ({plain_bound})" if plain_bound else "") + " | "
                  f"{times[name] / jq:.2f}" + (f" ({jq_bound})" if jq_bound else "") + " | "
                  + (f"{times[name] / times['floor']:.2f}" if name == "plain" else "") + " |")
        for name in ("jq", "jq, stdin", "floor"):
            print(f"| {count:,} | {size / MiB:.1f} MiB | {name} | {times[name]:.2f} s | "
                  f"{peaks[name] / MiB:.0f} MiB | | | | |")
    if args.fail_above is None:
        print("targets met" if ok else "a target is missed")
    else:
        print(f"within {factor:g} times every target" if ok
              else f"a run passes {factor:g} times its target: a cliff")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
