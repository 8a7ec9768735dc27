#!/usr/bin/env python3
"""dashboard_cards on the exports of a bad morning against the clean export
of the same size and form: one record in a hundred broken, extra columns,
a stray Latin-1 byte. Each messy run's wall time and peak resident memory
is shown as a ratio to the clean run, side by side with `jq -c '.[]'`.
An export of a shop that sells across the world (names, items and notes in
Arabic, Hebrew, Devanagari, Thai, Chinese, Japanese and Korean, some with
emoji: generate_snapshots.py's --many-scripts) is written in every view
people read, the text view, `--view lines` and the page, each against the
JSON run of the same file: text of every script must cost no more to lay
out than to write as JSON.

    messy_days.py DASHBOARD_CARDS DATA_DIR [--count 1000000] [--runs 3]
                  [--fail-above RATIO]

The files are made into DATA_DIR from generate_snapshots.py's records
(seeded, so the same count gives the same bytes) and kept. Each round runs
every command once, in turn, so drift on a shared machine hits all of
them; the table shows the median time and the largest peak of the rounds.

The goal: every messy run within 1.3 times the clean run's time and within
its memory plus 16 MiB. With --fail-above, the script exits 1 when a time
ratio passes RATIO: CI sets it far above the goal, so that noise never
fails a run and a cliff (a cost that grows with the square of the bad
records, or with every occurrence of an unknown field) always does.
"""

import argparse
import json
import os
import pathlib
import random
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import generate_snapshots  # noqa: E402

NOW = "2026-06-01T00:00:00Z"
MiB = 1024 * 1024
COMMON = ["--now", NOW, "--store", "acme", "--color", "never"]
JSON = ["--format", "json"]
EXTRA = [("order_total", "129.90"), ("currency", "EUR"), ("channel", "web")]


def records(count, kind):
    """The snapshots of one export: `kind` says how it is messy."""
    rng = random.Random(7)
    for index in range(count):
        record = generate_snapshots.snapshot(rng, index, many_scripts=kind == "scripts")
        if kind == "bad" and index % 100 == 50:
            record["partial"] = "yes"  # a flag that is no flag: the record is refused
        for name, value in EXTRA[:{"extra1": 1, "extra3": 3}.get(kind, 0)]:
            record[name] = value
        yield record


def write(path, count, kind, form):
    """One export as NDJSON or an array, its records in `kind`'s shape."""
    lines = (json.dumps(record, ensure_ascii=False) for record in records(count, kind))
    with open(path, "wb") as out:
        if form == "array":
            out.write(b"[\n")
        for index, line in enumerate(lines):
            data = line.encode("utf-8")
            if kind == "latin1" and index == count // 2:
                data = data.replace(b'"customer_name": "', b'"customer_name": "\xe9', 1)
            if form == "array":
                out.write((b",\n" if index else b"") + data)
            else:
                out.write(data + b"\n")
        if form == "array":
            out.write(b"\n]\n")


def measure(command):
    """(wall seconds, peak resident bytes) of one run, output discarded."""
    with tempfile.NamedTemporaryFile(mode="r") as report:
        timed = ["/usr/bin/time", "-f", "%e %M", "-o", report.name, *command]
        subprocess.run(timed, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        wall, peak_kb = report.read().split()[-2:]
        return float(wall), int(peak_kb) * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("data_dir")
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--fail-above", type=float, default=None)
    args = parser.parse_args()

    data_dir = pathlib.Path(args.data_dir)
    data_dir.mkdir(parents=True, exist_ok=True)
    tool = os.path.abspath(args.tool)
    # (group, name, form, kind, the tool's options); the first run of each
    # group is the one its others are measured against.
    runs = [
        ("ndjson", "clean", "ndjson", "clean", JSON),
        ("ndjson", "clean, -k", "ndjson", "clean", [*JSON, "-k"]),
        ("ndjson", "1% bad, -k", "ndjson", "bad", [*JSON, "-k"]),
        ("ndjson", "one extra field", "ndjson", "extra1", JSON),
        ("ndjson", "three extra fields", "ndjson", "extra3", JSON),
        ("ndjson", "a Latin-1 byte, -k", "ndjson", "latin1", [*JSON, "-k"]),
        ("array", "clean", "array", "clean", JSON),
        ("array", "clean, -k", "array", "clean", [*JSON, "-k"]),
        ("array", "1% bad, -k", "array", "bad", [*JSON, "-k"]),
        ("array", "one extra field", "array", "extra1", JSON),
        ("array", "three extra fields", "array", "extra3", JSON),
        ("many scripts", "json", "array", "scripts", JSON),
        ("many scripts", "text", "array", "scripts", ["--format", "text"]),
        ("many scripts", "--view lines", "array", "scripts", ["--view", "lines"]),
        ("many scripts", "page", "array", "scripts", ["--format", "html"]),
    ]
    files = {}
    for _, _, form, kind, _ in runs:
        path = data_dir / f"{kind}-{args.count}.{'ndjson' if form == 'ndjson' else 'json'}"
        if not path.exists():
            print(f"writing {path}", file=sys.stderr)
            write(path, args.count, kind, form)
        files[(form, kind)] = path
    commands = {(name, group): [tool, *options, *COMMON, str(files[(form, kind)])]
                for group, name, form, kind, options in runs}
    bases = {}
    for group, name, _, _, _ in runs:
        bases.setdefault(group, name)
    for group, form, kind in (("ndjson", "ndjson", "clean"), ("array", "array", "clean"),
                              ("many scripts", "array", "scripts")):
        jq = ["jq", "-c", ".[]"] if form == "array" else ["jq", "-c", "."]
        commands[("jq", group)] = [*jq, str(files[(form, kind)])]
    results = {key: [] for key in commands}
    for _ in range(args.runs):
        for key, command in commands.items():
            results[key].append(measure(command))
    times = {key: statistics.median(r[0] for r in rounds) for key, rounds in results.items()}
    peaks = {key: max(r[1] for r in rounds) for key, rounds in results.items()}

    print(f"{args.count:,} snapshots; ratios to the first run of the same group: the clean "
          "run of the same form, or the JSON run of the same file "
          "(goal: time at most 1.3, memory at most +16 MiB)")
    print("| group | run | time | / first | peak | - first |")
    print("|---|---|---|---|---|---|")
    worst = 0.0
    for (name, group), time in times.items():
        first = (bases[group], group)
        ratio = time / times[first]
        if name != "jq":
            worst = max(worst, ratio)
        print(f"| {group} | {name} | {time:.2f} s | {ratio:.2f} | {peaks[(name, group)] / MiB:.0f} "
              f"MiB | {(peaks[(name, group)] - peaks[first]) / MiB:+.0f} MiB |")
    print(f"the largest time ratio of the tool's runs: {worst:.2f}")
    if args.fail_above is not None and worst > args.fail_above:
        print(f"a run passes {args.fail_above} times the first run of its group: a cliff")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
