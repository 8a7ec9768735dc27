#!/usr/bin/env python3
"""Drives dashboard_cards where its answers are the library's rules: what
a status that says nothing gets, which earlier run is another store's, and
which cards get an admin link. Each row names what it holds.

    cli_rules_tests.py PATH_TO_DASHBOARD_CARDS [RUNNER...]
"""

import json
import os
import sys
import unittest

import cli_tests
from cli_tests import NOW, InFolder, run_in


def cards_of(completed):
    """The JSON cards a run wrote to standard output."""
    return json.loads(completed.stdout.decode("utf-8"))


class StatusThatSaysNothing(InFolder):
    """Absent, empty, blank or the word "Missing": no status to the rule,
    the card keeping its text; "missing" in lower case is a status."""

    def test_each_counts_as_none_and_keeps_its_text(self):
        rows = [  # (what, the tracking status, the card's status, no status)
            ("absent", None, "Missing", True),
            ("empty", "", "", True),
            ("blanks alone", " \t ", " \t ", True),
            ("the word Missing", "Missing", "Missing", True),
            ("in lower case, a status", "missing", "missing", False),
        ]
        snapshots = [{"id": f"o-{i}", "customer_name": "A", "tracking_status": status}
                     for i, (_, status, _, _) in enumerate(rows)]
        (self.path / "s.json").write_text(json.dumps(snapshots), encoding="utf-8")
        completed = run_in(self.path, "s.json", "-f", "json", "--now", NOW)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        for (what, _, shown, none), card in zip(rows, cards_of(completed)):
            with self.subTest(what):
                self.assertEqual(card["status"], shown)
                self.assertEqual("no-status" in card["attention"], none)


class EarlierStore(InFolder):
    """--since refuses an earlier run of another store, and takes one whose
    handle differs only in case as the same store."""

    def test_another_case_is_the_same_store(self):
        (self.path / "s.json").write_text(
            json.dumps([{"id": "o-1", "customer_name": "A", "shopify_order_id": "5"}]),
            encoding="utf-8")
        first = run_in(self.path, "s.json", "-s", "acme", "-f", "json", "--now", NOW,
                       "-o", "old.json")
        self.assertEqual(first.returncode, 0, first.stderr)
        rows = [  # (what, the store of this run, refused)
            ("the same handle", "acme", False),
            ("in capitals", "ACME", False),
            ("as an admin address", "https://admin.shopify.com/store/Acme", False),
            ("another store", "globex", True),
        ]
        for what, store, refused in rows:
            with self.subTest(what):
                completed = run_in(self.path, "s.json", "-s", store, "--since", "old.json",
                                   "-f", "json", "--now", NOW)
                self.assertEqual(completed.returncode != 0, refused, completed.stderr)
                self.assertEqual(b"another store" in completed.stderr or
                                 b"name the store" in completed.stderr, refused)


class AdminLinks(InFolder):
    """An id that is empty or blanks alone gives no link in the views."""

    def test_no_link_for_an_empty_or_blank_id(self):
        rows = [  # (what, the order id, a link)
            ("an id", "5001", True),
            ("empty", "", False),
            ("blanks alone", "  ", False),
        ]
        snapshots = [{"id": f"o-{i}", "customer_name": "A", "shopify_order_id": order_id}
                     for i, (_, order_id, _) in enumerate(rows)]
        (self.path / "s.json").write_text(json.dumps(snapshots), encoding="utf-8")
        completed = run_in(self.path, "s.json", "-s", "acme", "-f", "json", "--now", NOW)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        for (what, _, linked), card in zip(rows, cards_of(completed)):
            with self.subTest(what):
                self.assertEqual(card["shopify_order_url"] is not None, linked)


if __name__ == "__main__":
    program = os.path.abspath(sys.argv[1])
    runner = sys.argv[2:]
    cli_tests.COMMAND = [*runner, program]
    cli_tests.UNDER_RUNNER = bool(runner)
    os.environ["TZ"] = "UTC"
    del sys.argv[1:]
    unittest.main(verbosity=2)
