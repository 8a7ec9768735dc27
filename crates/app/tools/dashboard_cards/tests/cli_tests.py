#!/usr/bin/env python3
"""Drives dashboard_cards through its command line, as a user would.

    cli_tests.py PATH_TO_DASHBOARD_CARDS
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
HERE = pathlib.Path(__file__).resolve().parent
NOW = "2026-03-01T12:00:00Z"

SNAPSHOTS = [
    {
        "id": "r-1",
        "customer_name": "wrenna",
        "contact_handle": "wren",
        "shopify_customer_id": "cust-123",
        "shopify_order_id": "ord-456",
        "tracking_status": "In Transit",
        "tracking_date": "2026-02-27",
        "items": ["Hoodie", "Mug"],
        "notes": [{"date": "2026-02-27", "body": "  Packed  "}],
        "updated_at": "2026-03-01T13:30:00.25+02:00",
    },
    {
        "id": "r-2",
        "customer_name": "\u00dfen",
        "contact_handle": None,
        "updated_at": "2026-02-28T23:59:59Z",
        "partial": True,
    },
]


def run(*args, stdin=None):
    return subprocess.run([PROGRAM, *args], input=stdin, capture_output=True, timeout=60)


class Projects(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.file = pathlib.Path(self.folder.name) / "snapshots.json"
        self.file.write_text(json.dumps(SNAPSHOTS), encoding="utf-8")

    def tearDown(self):
        self.folder.cleanup()

    def check_cards(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        cards = json.loads(result.stdout)
        self.assertEqual([card["id"] for card in cards], ["r-1", "r-2"])
        first, second = cards
        self.assertEqual(len(first), 36)
        self.assertEqual(first["initials"], "W")
        self.assertEqual(first["contact_label"], "@wren")
        self.assertEqual(first["status"], "In Transit")
        self.assertEqual(first["latest_status_label"], "Shipped")
        self.assertEqual(first["latest_status_items"], ["Hoodie", "Mug"])
        self.assertEqual(first["shopify_order_url"],
                         "https://admin.shopify.com/store/maplecrest7/orders/ord-456")
        self.assertEqual(first["updated_at"], "2026-03-01T11:30:00.25Z")
        self.assertFalse(first["stale"])
        self.assertEqual(first["readiness"], "Ready")
        self.assertEqual(second["initials"], "SS")
        self.assertEqual(second["status"], "Missing")
        self.assertEqual(second["contact_label"], "No contact info")
        self.assertIsNone(second["shopify_customer_url"])
        self.assertTrue(second["stale"])
        self.assertEqual(second["readiness"], "MissingPartialData")

    def test_a_file(self):
        self.check_cards(run("--store", "maplecrest7", "--now", NOW, str(self.file)))

    def test_standard_input(self):
        self.check_cards(run("--store=maplecrest7", f"--now={NOW}", "--format", "json", "-",
                             stdin=self.file.read_bytes()))

    def test_json_is_the_default_off_a_terminal(self):
        result = run("--now", NOW, str(self.file))
        self.assertEqual(result.returncode, 0, result.stderr)
        json.loads(result.stdout)

    def test_text_rendering(self):
        result = run("--format", "text", "--store", "maplecrest7", "--now", NOW, str(self.file))
        self.assertEqual(result.returncode, 0, result.stderr)
        expected = (HERE / "expected" / "two_cards.txt").read_text(encoding="utf-8")
        self.assertEqual(result.stdout.decode("utf-8"), expected)

    def test_sample_shows_every_rule(self):
        result = run("--sample", "--now", NOW, "--store", "maplecrest7")
        self.assertEqual(result.returncode, 0, result.stderr)
        cards = json.loads(result.stdout)
        labels = {card["latest_status_label"] for card in cards}
        self.assertEqual(labels, {"Shipped", "Delivered", "Returning", "Returned", ""})
        self.assertIn("Missing", [card["status"] for card in cards])
        self.assertIn("MissingPartialData", [card["readiness"] for card in cards])
        self.assertIn(True, [card["stale"] for card in cards])
        self.assertIn(False, [card["stale"] for card in cards])
        self.assertIn("No contact info", [card["contact_label"] for card in cards])
        self.assertTrue(any(not card["initials"].isascii() or len(card["initials"]) > 1
                            for card in cards))
        self.assertTrue(any(card["shopify_customer_url"] for card in cards))

    def test_sample_as_text(self):
        result = run("--sample", "--format", "text")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"[W] Wrenna Holloway", result.stdout)
        self.assertIn(b"STALE", result.stdout)

    def test_help_and_version(self):
        for option in ("--help", "--version"):
            result = run(option)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(result.stdout.startswith(b"Usage:" if option == "--help"
                                                     else b"dashboard_cards "))

    def test_output_failure_is_status_1(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with open("/dev/full", "wb") as full:
            result = subprocess.run([PROGRAM, "--sample"], stdout=full,
                                    stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot write the output", result.stderr)


class RefusesBadInput(unittest.TestCase):
    """Each bad input: exit status 2, one line on standard error, nothing on
    standard output."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = pathlib.Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def refused(self, content, expected_error, name="snapshots.json"):
        file = self.path / name
        file.write_bytes(content if isinstance(content, bytes) else content.encode("utf-8"))
        result = subprocess.run([PROGRAM, name], cwd=self.path, capture_output=True, timeout=60)
        self.check_refusal(result, expected_error)

    def check_refusal(self, result, expected_error):
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stdout, b"")
        lines = result.stderr.decode("utf-8").splitlines()
        self.assertEqual(lines[0], expected_error)

    def test_malformed_json(self):
        self.refused('[{"id": "a",\n  "customer_name": }]',
                     "snapshots.json: not valid JSON: line 2, column 20: syntax error while "
                     "parsing value - unexpected '}'; expected '[', '{', or a literal")

    def test_wrong_type(self):
        self.refused('[{"id": "a", "customer_name": "b", "items": "Mug"}]',
                     'snapshots.json: snapshot 0: field "items": expected an array, got a string')

    def test_unknown_field(self):
        self.refused('[{"id": "a", "customer_name": "b"}, {"id": "c", "customer_nmae": "d"}]',
                     'snapshots.json: snapshot 1: field "customer_nmae": unknown field')

    def test_missing_id(self):
        self.refused('[{"customer_name": "b"}]', 'snapshots.json: snapshot 0: field "id": missing')

    def test_missing_customer_name(self):
        self.refused('[{"id": "a"}]',
                     'snapshots.json: snapshot 0: field "customer_name": missing')

    def test_bad_time(self):
        good = '{"id": "a", "customer_name": "b"}'
        self.refused(f'[{good}, {good}, {good}, '
                     '{"id": "d", "customer_name": "e", "updated_at": "yesterday"}]',
                     'snapshots.json: snapshot 3: field "updated_at": not an RFC 3339 time: '
                     '"yesterday"')

    def test_time_outside_the_range(self):
        self.refused('[{"id": "a", "customer_name": "b", "updated_at": "0000-01-01T00:30:00+01:00"}]',
                     'snapshots.json: snapshot 0: field "updated_at": not an RFC 3339 time: '
                     '"0000-01-01T00:30:00+01:00"')

    def test_text_that_is_not_utf8(self):
        file = self.path / "snapshots.json"
        file.write_bytes(b'[{"id": "a", "customer_name": "caf\xe9"}]')
        result = subprocess.run([PROGRAM, "snapshots.json"], cwd=self.path,
                                capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, b"")
        error = result.stderr.decode("utf-8", "replace")
        self.assertTrue(error.startswith("snapshots.json: not valid JSON: line 1, column "), error)
        self.assertIn("ill-formed UTF-8", error)

    def test_unreadable_file(self):
        result = subprocess.run([PROGRAM, "missing.json"], cwd=self.path, capture_output=True,
                                timeout=60)
        self.check_refusal(result, "missing.json: cannot read: No such file or directory")
        result = subprocess.run([PROGRAM, "."], cwd=self.path, capture_output=True, timeout=60)
        self.check_refusal(result, ".: cannot read: Is a directory")

    def test_bad_standard_input(self):
        self.check_refusal(run("-", stdin=b"[1]"),
                           "standard input: snapshot 0: expected an object, got a number")

    def test_bad_options(self):
        cases = [
            (["--bogus"], 'dashboard_cards: unknown option "--bogus"'),
            (["--sample", "--format", "xml"],
             'dashboard_cards: option --format: expected json or text, got "xml"'),
            (["--sample", "--now", "noon"],
             'dashboard_cards: option --now: not an RFC 3339 time: "noon"'),
            (["--sample", "--store"], "dashboard_cards: option --store needs a value"),
            ([], "dashboard_cards: no input: name a snapshot file, - for standard input, "
                 "or --sample"),
            (["--sample", "a.json"], "dashboard_cards: give either --sample or an input, not both"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.check_refusal(run(*args), expected)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
