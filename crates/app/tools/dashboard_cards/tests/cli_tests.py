#!/usr/bin/env python3
"""Drives dashboard_cards through its command line, as a user would.

    cli_tests.py PATH_TO_DASHBOARD_CARDS [RUNNER...]

With a RUNNER (the Windows build under Wine: `wine64`), each run is
RUNNER PATH_TO_DASHBOARD_CARDS ARGS; the cases that only make sense on
Linux are skipped then.
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

COMMAND = []  # the runner, if any, and the program
UNDER_RUNNER = False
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


def run_in(folder, *args, stdin=None, stdout=subprocess.PIPE):
    # Wine decodes the arguments and file names by the locale: UTF-8.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    return subprocess.run([*COMMAND, *args], cwd=folder, input=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env=env, timeout=120)


def run(*args, stdin=None):
    return run_in(None, *args, stdin=stdin)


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

    def test_standard_input_without_a_name(self):
        self.check_cards(run("--store", "maplecrest7", "--now", NOW, stdin=self.file.read_bytes()))

    def test_double_dash_ends_the_options(self):
        dashed = pathlib.Path(self.folder.name) / "--sample"
        dashed.write_bytes(self.file.read_bytes())
        self.check_cards(run_in(self.folder.name, "--store", "maplecrest7", "--now", NOW, "--",
                                "--sample"))

    def test_a_file_with_a_non_ascii_name(self):
        named = pathlib.Path(self.folder.name) / "Ünïcode snapshots.json"
        named.write_bytes(self.file.read_bytes())
        self.check_cards(run_in(self.folder.name, "--store", "maplecrest7", "--now", NOW,
                                "Ünïcode snapshots.json"))

    def test_json_is_one_card_per_line(self):
        result = run("--now", NOW, str(self.file))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode("utf-8").split("\n")
        self.assertEqual([lines[0], lines[-3], lines[-2], lines[-1]], ["[", lines[-3], "]", ""])
        self.assertEqual(len(lines), 5)
        self.assertEqual(json.loads(lines[1].rstrip(","))["id"], "r-1")
        self.assertEqual(json.loads(result.stdout)[1]["id"], "r-2")

    def test_ndjson(self):
        result = run("--format", "ndjson", "--store", "maplecrest7", "--now", NOW, str(self.file))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode("utf-8").splitlines()
        self.assertEqual([json.loads(line)["id"] for line in lines], ["r-1", "r-2"])

    def test_no_snapshots(self):
        for form, expected in (("json", b"[]\n"), ("ndjson", b""), ("text", b"")):
            result = run("--format", form, "-", stdin=b"[]")
            self.assertEqual((result.returncode, result.stdout), (0, expected), form)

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
        self.assertIn(b"/store/maplecrest7/customers/cust-123", result.stdout)

    def test_sample_is_the_same_everywhere(self):
        # The same bytes on Linux and on Windows, for a fixed time.
        result = run("--sample", "--now", "2026-03-01T12:00:00Z", "--format", "json")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, (HERE / "expected" / "sample.json").read_bytes())

    def test_sample_store_can_be_changed(self):
        result = run("--sample", "--store", "other-shop")
        self.assertEqual(result.returncode, 0, result.stderr)
        urls = [card["shopify_customer_url"] for card in json.loads(result.stdout)]
        self.assertIn("https://admin.shopify.com/store/other-shop/customers/cust-123", urls)

    def test_text_view_shows_data_never_control(self):
        snapshot = {"id": "r\u202e-1", "customer_name": "\u001b[2Jx\u0085y\u2066z"}
        result = run("--format", "text", "--now", NOW, "-",
                     stdin=json.dumps([snapshot]).encode("utf-8"))
        self.assertEqual(result.returncode, 0, result.stderr)
        first = result.stdout.decode("utf-8").splitlines()[0]
        self.assertEqual(first, "[\\x1b] \\x1b[2Jx\\u{85}y\\u{2066}z  (r\\u{202e}-1)")

    def test_help_and_version(self):
        for option in ("--help", "--version"):
            result = run(option)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(result.stdout.startswith(b"Usage:" if option == "--help"
                                                     else b"dashboard_cards "))

    def test_output_failure_is_status_1(self):
        if UNDER_RUNNER or not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with open("/dev/full", "wb") as full:
            result = run_in(None, "--sample", stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot write the output", result.stderr)


class RefusesBadInput(unittest.TestCase):
    """Each bad input, whichever layer finds it: exit status 2, one line on
    standard error, nothing on standard output."""

    GOOD = '{"id": "a", "customer_name": "b"}'
    DIGITS = "9" * 1_000_000

    # (what, file content, the error line)
    CASES = [
        ("malformed JSON", '[{"id": "a",\n  "customer_name": }]',
         'snapshots.json: snapshot 0: field "customer_name": line 2, column 20: not valid JSON: '
         "syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"),
        ("wrong type", '[{"id": "a", "customer_name": "b", "items": "Mug"}]',
         'snapshots.json: snapshot 0: field "items": expected an array, got a string'),
        ("unknown field", '[{"id": "a", "customer_name": "b"}, {"id": "c", "customer_nmae": "d"}]',
         'snapshots.json: snapshot 1: field "customer_nmae": unknown field'),
        ("missing id", '[{"customer_name": "b"}]', 'snapshots.json: snapshot 0: field "id": missing'),
        ("not an object", "[1]", "snapshots.json: snapshot 0: expected an object, got a number"),
        ("duplicate key", '[{"id": "a", "customer_name": "b", "id": "c"}]',
         'snapshots.json: snapshot 0: field "id": given twice; one of the values would be lost'),
        ("number out of range", f'[{GOOD}, {{"id": "a", "customer_name": "b", "partial": 1e400}}]',
         'snapshots.json: snapshot 1: field "partial": line 1, column 86: number out of range: '
         '"1e400"'),
        ("over-long number", f"[{DIGITS}]",
         f'snapshots.json: line 1, column 1000001: number out of range: "{"9" * 64}..." '
         "(1000000 bytes)"),
        ("over-long text in a time", f'[{{"id": "a", "customer_name": "b", "updated_at": "{DIGITS}"}}]',
         'snapshots.json: snapshot 0: field "updated_at": not an RFC 3339 time: expected a date '
         f'as YYYY-MM-DD: "{"9" * 64}..." (1000000 bytes)'),
        ("time: month", f'[{GOOD}, {GOOD}, {{"id": "d", "customer_name": "e", '
                        '"updated_at": "2026-13-01T00:00:00Z"}]',
         'snapshots.json: snapshot 2: field "updated_at": month out of range: '
         '"2026-13-01T00:00:00Z"'),
        ("time: no offset", '[{"id": "a", "customer_name": "b", "updated_at": "2026-01-01T00:00:00"}]',
         'snapshots.json: snapshot 0: field "updated_at": no offset: end the time with Z or '
         '+hh:mm: "2026-01-01T00:00:00"'),
        ("time: out of range",
         '[{"id": "a", "customer_name": "b", "updated_at": "0000-01-01T00:30:00+01:00"}]',
         'snapshots.json: snapshot 0: field "updated_at": outside the years 0000 to 9999 in UTC: '
         '"0000-01-01T00:30:00+01:00"'),
        ("UTF-16", '[{"id": "a", "customer_name": "b"}]'.encode("utf-16"),
         "snapshots.json: the file is UTF-16; save it as UTF-8"),
        ("UTF-16 without a byte-order mark", '[{"id": "a"}]'.encode("utf-16-le"),
         "snapshots.json: the file is UTF-16; save it as UTF-8"),
        ("UTF-32", '[]'.encode("utf-32"), "snapshots.json: the file is UTF-32; save it as UTF-8"),
        ("empty file", b"", "snapshots.json: empty input"),
        ("not UTF-8", b'[{"id": "caf\xe9\x1b[2J", "customer_name": "b"}]',
         'snapshots.json: snapshot 0: field "id": line 1, column 14: not valid JSON: syntax error '
         'while parsing value - invalid string: ill-formed UTF-8 byte; last read: '
         '"\\"caf\\xe9<U+001B>"'),
        ("trailing text", '[] x',
         "snapshots.json: line 1, column 4: not valid JSON: syntax error while parsing value - "
         'invalid literal; last read: "[] x"'),
    ]

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = pathlib.Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def check_refusal(self, result, expected_error):
        self.assertEqual(result.returncode, 2, result.stderr[:300])
        self.assertEqual(result.stdout, b"")
        error = result.stderr.decode("utf-8")  # never raw bytes: this would fail
        self.assertLess(len(error), 1000)
        self.assertEqual(error.splitlines()[0], expected_error)

    def test_bad_input_table(self):
        for what, content, expected in self.CASES:
            with self.subTest(what):
                file = self.path / "snapshots.json"
                file.write_bytes(content if isinstance(content, bytes) else content.encode("utf-8"))
                result = run_in(self.path, "snapshots.json")
                self.check_refusal(result, expected)
                self.assertEqual(len(result.stderr.splitlines()), 1)

    def test_bad_standard_input(self):
        self.check_refusal(run("-", stdin=b"[1]"),
                           "standard input: snapshot 0: expected an object, got a number")
        self.check_refusal(run(stdin=b""), "standard input: empty input")

    def test_file_names_are_shown_escaped(self):
        if UNDER_RUNNER:
            self.skipTest("Windows file names are UTF-16: none holds a stray byte")
        name = "caf\udce9\u202e.json"  # a byte that is not UTF-8, and a reordering mark
        (self.path / os.fsencode(name).decode("utf-8", "surrogateescape")).write_bytes(b"")
        result = run_in(self.path, os.fsencode(name))
        self.check_refusal(result, "caf\\xe9\\u{202e}.json: empty input")

    def test_unreadable_file(self):
        result = run_in(self.path, "missing.json")
        self.check_refusal(result, "missing.json: cannot read: No such file or directory")
        result = run_in(self.path, ".")
        self.check_refusal(result, ".: cannot read: Is a directory")

    def test_bad_options(self):
        cases = [
            (["--bogus"], 'dashboard_cards: unknown option "--bogus"'),
            (["-x"], 'dashboard_cards: unknown option "-x"'),
            (["--sample=yes"], "dashboard_cards: option --sample takes no value"),
            (["--sample", "--format", "xml"],
             'dashboard_cards: option --format: expected json, ndjson, text or html, got "xml"'),
            (["--sample", "--now", "noon"],
             'dashboard_cards: option --now: not an RFC 3339 time: expected a date as '
             'YYYY-MM-DD: "noon"'),
            (["--sample", "--now", "2026-02-30T00:00:00Z"],
             'dashboard_cards: option --now: day out of range for the month: '
             '"2026-02-30T00:00:00Z"'),
            (["--sample", "--store"], "dashboard_cards: option --store needs a value"),
            (["--sample", "a.json"], "dashboard_cards: give either --sample or an input, not both"),
            (["a.json", "b.json"], 'dashboard_cards: more than one input: "a.json" and "b.json"'),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.check_refusal(result, expected + "; see dashboard_cards --help")
                self.assertEqual(len(result.stderr.splitlines()), 1)


if __name__ == "__main__":
    program = os.path.abspath(sys.argv[1])
    runner = sys.argv[2:]
    COMMAND = [*runner, program]
    UNDER_RUNNER = bool(runner)
    del sys.argv[1:]
    unittest.main(verbosity=2)
