#!/usr/bin/env python3
"""dashboard_cards --history over a month of daily exports: each day's run
with --history and --since last against the same run without a history,
comparing with the day before's cards file (--since FILE).

    history_days.py DASHBOARD_CARDS DATA_DIR [--count 1000000] [--days 30]
                    [--change 0.05]

Each day's export holds every order; a seeded `change` share of them takes
another status that day. Every record is updated an hour before its run,
so that no order turns stale and the changes are those alone. One row a
day: both runs' wall time and peak resident memory, their ratio, and the
history file's size. The closing note gives the median and largest time
ratio, the largest peak against the input's size plus 64 MiB, and the
file's size after the last day.

The goal: each run with --history within 1.5 times the time of the run
without, its peak within the input's size plus 64 MiB.
"""

import argparse
import json
import os
import pathlib
import random
import statistics
import subprocess
import sys

MiB = 1024 * 1024
STATUSES = ["In Transit", "Out For Delivery", "Delivered", "Return Underway", "Shipped",
            "Label Created"]


def write_day(path, day, statuses):
    updated = "2027-01-{:02d}T05:00:00Z".format(day)
    with open(path, "w") as out:
        for index, status in enumerate(statuses):
            out.write(json.dumps({"id": "order-{}".format(index),
                                  "customer_name": "Customer {}".format(index),
                                  "tracking_status": STATUSES[status],
                                  "updated_at": updated}) + "\n")


def timed(command):
    """Wall seconds and peak resident KiB of `command`, by /usr/bin/time."""
    result = subprocess.run(["/usr/bin/time", "-f", "%e %M", *command],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    last = result.stderr.decode().strip().splitlines()[-1]
    if result.returncode != 0:
        sys.exit("failed: {}\n{}".format(" ".join(command), result.stderr.decode()))
    seconds, kib = last.split()
    return float(seconds), int(kib)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("data_dir")
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--days", type=int, default=30)
    parser.add_argument("--change", type=float, default=0.05)
    arguments = parser.parse_args()
    data = pathlib.Path(arguments.data_dir)
    data.mkdir(parents=True, exist_ok=True)
    history = data / "month.history"
    if history.exists():
        history.unlink()
    rng = random.Random(55)
    statuses = [index % len(STATUSES) for index in range(arguments.count)]
    ratios, peaks = [], []
    print("day  plain s  history s  ratio  plain MiB  history MiB  file MiB")
    for day in range(1, arguments.days + 1):
        if day > 1:
            for index in rng.sample(range(arguments.count), int(arguments.count * arguments.change)):
                statuses[index] = (statuses[index] + 1) % len(STATUSES)
        export = data / "day.ndjson"
        write_day(export, day, statuses)
        common = [arguments.program, "--store", "acme", "--now",
                  "2027-01-{:02d}T06:00:00Z".format(day), "-q", "-f", "json"]
        plain_since = ["--since", str(data / "yesterday.json")] if day > 1 else []
        history_since = ["--since", "last"] if day > 1 else []
        plain = timed([*common, *plain_since, "-o", str(data / "today.json"), str(export)])
        kept = timed([*common, "--history", str(history), *history_since, "-o",
                      str(data / "today_history.json"), str(export)])
        os.replace(data / "today.json", data / "yesterday.json")
        ratio = kept[0] / plain[0]
        ratios.append(ratio)
        peaks.append(kept[1] * 1024 - export.stat().st_size)
        print("{:3d}  {:7.2f}  {:9.2f}  {:5.2f}  {:9.0f}  {:11.0f}  {:8.1f}".format(
            day, plain[0], kept[0], ratio, plain[1] / 1024, kept[1] / 1024,
            history.stat().st_size / MiB), flush=True)
    print("time ratio with --history: median {:.2f}, largest {:.2f} (goal 1.5)".format(
        statistics.median(ratios), max(ratios)))
    print("largest peak with --history less the input's size: {:.0f} MiB (goal 64)".format(
        max(peaks) / MiB))
    print("history file after {} days of {} orders, {:.0%} changing a day: {:.1f} MiB".format(
        arguments.days, arguments.count, arguments.change, history.stat().st_size / MiB))


if __name__ == "__main__":
    main()
