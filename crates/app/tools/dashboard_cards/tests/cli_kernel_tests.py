#!/usr/bin/env python3
"""Drives dashboard_cards with each of simdjson's kernels forced through
SIMDJSON_FORCE_IMPLEMENTATION: every kernel this processor runs writes the
same bytes, messages and exit status as the one simdjson picks, in every
format and mode, and a kernel that is unknown or cannot run here is refused
at once, before any input is read.

    cli_kernel_tests.py PATH_TO_DASHBOARD_CARDS [RUNNER...]
"""

import concurrent.futures
import json
import os
import sys
import unittest

import cli_tests
from cli_tests import NOW, SNAPSHOTS, InFolder, run_in

KERNEL_VARIABLE = "SIMDJSON_FORCE_IMPLEMENTATION"
# simdjson's kernels for x86-64, best first; a processor runs a suffix of
# them, fallback always.
KERNELS = ["icelake", "haswell", "westmere", "fallback"]
CANNOT_RUN = b"which this processor cannot run"


def messy_snapshots():
    """Snapshots whose texts cross the kernels' 16-, 32- and 64-byte blocks
    with escapes and characters of every length, a duplicate id, an unknown
    field and a record that is refused."""
    snapshots = []
    for index in range(300):
        name = ("Zoë \u00e9\u0928\u092e\u0938\u094d\u0924\u0947 \U0001F600 " * (index % 7)
                + "\"quoted\" \\ back\tslash " * (index % 3) + f"n{index}")
        snapshot = {
            "id": f"r-{index % 290}",  # ten ids given twice
            "customer_name": name,
            "contact_handle": "h" * (index % 70),
            "tracking_status": ["In Transit", "Delivered", "Return Underway", None][index % 4],
            "items": ["\u05e9\u05dc\u05d5\u05dd " * (index % 5) + "Mug", "\u4e2d\u6587" * index],
            "notes": [{"date": "2026-02-27", "body": "line\nbreak \u0000 " * (index % 4)}],
            "updated_at": f"2026-02-{1 + index % 28:02d}T10:00:00Z",
        }
        if index % 50 == 7:
            snapshot["order_total"] = "12.50"  # a field the tool does not know
        if index % 97 == 5:
            snapshot["partial"] = "yes"  # no flag: refused, skipped under -k
        snapshots.append(snapshot)
    return snapshots + SNAPSHOTS


class Kernels(InFolder):
    def setUp(self):
        super().setUp()
        snapshots = messy_snapshots()
        (self.path / "orders.json").write_text(json.dumps(snapshots, indent=1), encoding="utf-8")
        (self.path / "orders.ndjson").write_text(
            "".join(json.dumps(s, ensure_ascii=False) + "\n" for s in snapshots), encoding="utf-8")
        earlier = run_in(self.path, "--format", "ndjson", "-k", "--now", NOW, "orders.ndjson")
        self.assertIn(earlier.returncode, (0, 5), earlier.stderr)
        (self.path / "earlier.ndjson").write_bytes(earlier.stdout)

    def forced(self, kernel, *arguments):
        return run_in(self.path, *arguments,
                      env=None if kernel is None else {KERNEL_VARIABLE: kernel})

    def test_every_kernel_this_processor_runs_writes_the_same_bytes(self):
        common = ["-k", "--now", NOW, "--store", "shop", "--color", "never"]
        modes = [
            ("--format", "json"),
            ("--format", "ndjson"),
            ("--format", "csv"),
            ("--format", "html"),
            ("--format", "text"),
            ("--view", "lines"),
            ("--format", "json", "--sort", "attention"),
            ("--format", "text", "--sort", "updated"),
            ("--format", "ndjson", "--since", "earlier.ndjson"),
            ("--format", "json", "--since", "earlier.ndjson", "--only", "gone"),
            ("--format", "json", "--strict"),
        ]
        runnable = []
        for kernel in KERNELS:
            probe = self.forced(kernel, "--format", "json", "--now", NOW, "orders.json")
            if probe.returncode == 2 and CANNOT_RUN in probe.stderr:
                continue
            runnable.append(kernel)
        self.assertIn("fallback", runnable)
        rows = [(mode, source, kernel) for mode in modes
                for source in ("orders.json", "orders.ndjson") for kernel in [None, *runnable]]
        # At once: under Wine each start takes seconds.
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            results = list(pool.map(
                lambda row: self.forced(row[2], *common, *row[0], row[1]), rows))
        outcome = {row: (r.returncode, r.stderr, r.stdout) for row, r in zip(rows, results)}
        for mode, source, kernel in rows:
            with self.subTest(mode=" ".join(mode), source=source, kernel=kernel):
                self.assertEqual(outcome[(mode, source, kernel)][0], 5)  # -k skipped some
                self.assertEqual(outcome[(mode, source, kernel)],
                                 outcome[(mode, source, None)])

    def test_a_kernel_that_cannot_read_is_refused_before_any_input(self):
        for what, kernel, words in [
            ("a name simdjson does not know", "nonesuch", b"names an unknown JSON kernel"),
            ("an empty name", "", b"names an unknown JSON kernel"),
        ]:
            with self.subTest(what):
                result = self.forced(kernel, "--format", "json", "--now", NOW, "orders.json")
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertIn(words, result.stderr)
                self.assertIn(b"this processor runs ", result.stderr)
                self.assertIn(b"fallback\n", result.stderr)


if __name__ == "__main__":
    program = os.path.abspath(sys.argv[1])
    runner = sys.argv[2:]
    cli_tests.COMMAND = [*runner, program]
    cli_tests.UNDER_RUNNER = bool(runner)
    os.environ["TZ"] = "UTC"
    del sys.argv[1:]
    unittest.main(verbosity=2)
