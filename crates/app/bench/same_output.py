#!/usr/bin/env python3
"""Two builds of dashboard_cards against each other, byte for byte: for a
change that should make the tool faster and leave what it writes alone.

    same_output.py OLD_DASHBOARD_CARDS NEW_DASHBOARD_CARDS DATA_DIR
                   [--count 20000] [--jobs 4]

Both run on the same inputs in every format, and the text view in both of
its views, each without a width and with COLUMNS at 100 and at 40, with
colour and without, and with and without --since (the cards the old build
wrote of an earlier day). The inputs, written into DATA_DIR from
messy_days.py's records: NDJSON with one record in a hundred broken, three
extra fields or a stray Latin-1 byte (all under -k), an array with broken
records, the many-script export, and a small file of the texts a
measure of width gets wrong most easily (a mark or joiner after ASCII,
flags, emoji sequences, conjuncts, jamo, long piles of marks, controls).
Standard output, standard error and the exit status must all be the
same; the script prints each run that differs and exits 1 if any does.
"""

import argparse
import concurrent.futures
import itertools
import json
import os
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import messy_days  # noqa: E402

COMMON = ["--now", "2026-06-01T00:00:00Z", "--store", "acme"]
EARLIER_NOW = "2026-05-25T00:00:00Z"

# Texts that a width measure with a fast path for ASCII, or one that looks
# ahead a code point, could get wrong.
EDGE_TEXTS = [
    "Wren Ashby", "e\u0301lo\u0308ise", "ab\u0301c", "ab\u200dc", "ab\ufe0fc", "ab\ufe0ec",
    "a\u200d\U0001f600", "1\ufe0f\u20e3 keycap", " \u200d+", " \ufe0f", "x\r\ny", "tab\there",
    "\U0001f1e9\U0001f1ea\U0001f1eb\U0001f1f7 flags", "\U0001f1ef lone", "\U0001f1efa",
    "\U0001f468\u200d\U0001f469\u200d\U0001f467 family", "\U0001f44d\U0001f3fd ok",
    "\u2764\ufe0f \u2764", "\u0915\u094d\u0937\u093f", "\u0928\u092e\u0938\u094d\u0924\u0947",
    "\u0c15\u0c4d\u0c80", "\u0915\u094d\u200d\u0937", "\u1100\u1161\u11a8\ud55c",
    "\u1161 alone", "\u4e2d\u6587 \u6771\u4eac \u82b1\u5b50", "\u0600\u0661 \u070f \u4dc0 \u3248",
    "a" + "\u0308" * 40 + "b", "\u05e9\u05c1\u05dc\u05d5\u05dd", "\u202eevil\u202c", "\u00ad\u200b",
    "A" * 70 + "\u0301", "wide " + "\u4e2d" * 60, "x" * 120,
]


def write_edges(path):
    """A snapshot per edge text, the text in each field a view measures."""
    with open(path, "w", encoding="utf-8") as out:
        out.write("[\n")
        for index, text in enumerate(EDGE_TEXTS):
            record = {
                "id": f"r-{index}-{text}" if index % 2 else f"r-{index}",
                "customer_name": text,
                "contact_handle": text,
                "tracking_status": text if index % 3 else "Shipped",
                "items": [text, "Mug"],
                "notes": [{"date": "2026-02-27", "body": text}],
                "updated_at": f"2026-05-{index % 28 + 1:02d}T10:15:00Z",
            }
            out.write((",\n" if index else "") + json.dumps(record, ensure_ascii=False))
        out.write("\n]\n")


def run(tool, options, env):
    done = subprocess.run([tool, *options], env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, check=False)
    return done.returncode, done.stdout, done.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("data_dir")
    parser.add_argument("--count", type=int, default=20_000)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    data_dir = pathlib.Path(args.data_dir)
    data_dir.mkdir(parents=True, exist_ok=True)
    inputs = []
    for kind, form, keep_going in (("bad", "ndjson", True), ("extra3", "ndjson", True),
                                   ("latin1", "ndjson", True), ("bad", "array", True),
                                   ("scripts", "array", False)):
        path = data_dir / f"same-{kind}-{args.count}.{'ndjson' if form == 'ndjson' else 'json'}"
        if not path.exists():
            messy_days.write(path, args.count, kind, form)
        inputs.append((path, ["-k"] if keep_going else []))
    edges = data_dir / "same-edges.json"
    write_edges(edges)
    inputs.append((edges, []))

    # The earlier run of each input, by the old build, for --since.
    earlier = {}
    base_env = {k: v for k, v in os.environ.items() if k not in ("COLUMNS", "NO_COLOR")}
    for path, keep in inputs:
        earlier[path] = pathlib.Path(f"{path}.earlier.json")
        status, out, err = run(args.old, [*keep, "--format", "json", "--now", EARLIER_NOW,
                                          "--store", "acme", str(path)], base_env)
        if status not in (0, 5):  # 5: -k skipped some, the rest written
            print(f"the earlier run of {path} failed ({status}): {err.decode()}", file=sys.stderr)
            return 1
        earlier[path].write_bytes(out)

    layouts = [["--format", f] for f in ("json", "ndjson", "csv", "html")]
    layouts += [["--format", "text", "--view", "cards"], ["--format", "text", "--view", "lines"],
                ["--format", "text", "--sort", "attention"]]
    cases = []
    for (path, keep), layout, columns, colour, since in itertools.product(
            inputs, layouts, (None, "100", "40"), ("never", "always"), (False, True)):
        options = [*keep, *layout, *COMMON, "--color", colour]
        if since:
            options += ["--since", str(earlier[path])]
        env = dict(base_env)
        if columns is not None:
            env["COLUMNS"] = columns
        what = f"{path.name} {' '.join(options[len(keep):])} COLUMNS={columns}"
        cases.append((what, [*options, str(path)], env))

    def compare(case):
        what, options, env = case
        old = run(args.old, options, env)
        return what, old, old == run(args.new, options, env)

    differing = 0
    failing = 0
    outputs = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for what, old, same in pool.map(compare, cases):
            outputs.add(old[1])
            if not same:
                differing += 1
                print(f"differs: {what}")
            if old[0] not in (0, 5):  # a refused run would compare equal and prove nothing
                failing += 1
                print(f"exit status {old[0]}: {what}")
    print(f"{len(cases)} runs compared, {len(outputs)} distinct outputs, {differing} differing, "
          f"{failing} failing")
    return 1 if differing or failing else 0


if __name__ == "__main__":
    sys.exit(main())
