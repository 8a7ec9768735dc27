#!/usr/bin/env python3
"""dashboard_cards on one snapshot of millions of items: peak resident
memory in every format, against the input's size. Such a snapshot is
refused before it is parsed (skipped under --keep-going), so that no shape
of input costs much more than the input itself.

    wide_snapshot.py DASHBOARD_CARDS DATA_DIR [--items 15000000]

Writes DATA_DIR/wide-N.ndjson (the wide snapshot's line, then a small one)
and DATA_DIR/wide-N.json (the same two as an array), once. The bound:
every run's peak at most the input's size plus 64 MiB. It exits 1 when a
run passes it.
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile

MiB = 1024 * 1024
COMMON = ["-k", "--now", "2026-06-01T00:00:00Z", "--store", "acme", "--color", "never"]


def write(path, items, array):
    wide = ('{"id": "wide", "customer_name": "Wide", "tracking_status": "In Transit", '
            '"items": [' + ", ".join(f'"item {i}"' for i in range(items)) + "]}")
    small = '{"id": "small", "customer_name": "Small"}'
    path.write_text(f"[{wide},\n{small}]\n" if array else f"{wide}\n{small}\n", encoding="utf-8")


def peak(command, piped_file=None):
    """(peak resident bytes, exit status) of one run, output discarded;
    `piped_file` comes through a pipe, as from another program."""
    with tempfile.NamedTemporaryFile(mode="r") as report:
        timed = ["/usr/bin/time", "-f", "%M", "-o", report.name, *command]
        if piped_file:
            with subprocess.Popen(["cat", str(piped_file)], stdout=subprocess.PIPE) as cat:
                result = subprocess.run(timed, stdin=cat.stdout, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, check=False)
        else:
            result = subprocess.run(timed, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, check=False)
        return int(report.read().split()[-1]) * 1024, result.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("data_dir")
    parser.add_argument("--items", type=int, default=15_000_000)
    args = parser.parse_args()
    data_dir = pathlib.Path(args.data_dir)
    data_dir.mkdir(parents=True, exist_ok=True)
    tool = os.path.abspath(args.tool)
    files = {}
    for form, array in (("ndjson", False), ("json", True)):
        path = data_dir / f"wide-{args.items}.{form}"
        if not path.exists():
            print(f"writing {path}", file=sys.stderr)
            write(path, args.items, array)
        files[form] = path
    print(f"one snapshot of {args.items:,} items, with -k (bound: the input plus 64 MiB)")
    print("| input | read from | format | status | peak | peak - input |")
    print("|---|---|---|---|---|---|")
    ok = True
    for form, path in files.items():
        size = path.stat().st_size
        for source in ("file", "pipe") if form == "ndjson" else ("file",):
            for output in ("json", "ndjson", "text", "html"):
                command = [tool, *COMMON, "-f", output, "-" if source == "pipe" else str(path)]
                used, status = peak(command, path if source == "pipe" else None)
                over = (used - size) / MiB
                ok = ok and over <= 64
                print(f"| {form}, {size / MiB:.0f} MiB | {source} | {output} | {status} | "
                      f"{used / MiB:.0f} MiB | {over:+.0f} MiB |")
    print("within the bound" if ok else "a run passes the bound")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
