#!/usr/bin/env python3
"""Drives dashboard_cards through its command line, as a user would.

    cli_tests.py PATH_TO_DASHBOARD_CARDS [RUNNER...]

With a RUNNER (the Windows build under Wine: `wine64`), each run is
RUNNER PATH_TO_DASHBOARD_CARDS ARGS; the cases that only make sense on
Linux are skipped then.

The table of command lines runs every row three ways, as people type them:
the options before the input's name, after it, and after "-" with the input
on standard input; all three must give the same result. The runs go through
a pool of processes at once, since under Wine each start takes seconds.
"""

import base64
import concurrent.futures
import csv
import ctypes
import fcntl
import io
import html.parser
import json
import os
import pathlib
import re
import resource
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata
import unittest

from csv_reading import split_list, unguarded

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


STORE_VARIABLE = "DASHBOARD_CARDS_STORE"


# The JSON card's keys, in order, as the golden sample pins them.
CARD_KEYS = list(json.loads((HERE / "expected" / "sample.json").read_text(encoding="utf-8"))[0])


def run_in(folder, *args, stdin=None, stdout=subprocess.PIPE, env=None):
    # Wine decodes the arguments and file names by the locale: UTF-8. The
    # store comes from the row, never from the caller's environment.
    environment = {k: v for k, v in os.environ.items() if k != STORE_VARIABLE}
    environment.update(LC_ALL="C.UTF-8", **(env or {}))
    return subprocess.run([*COMMAND, *args], cwd=folder, input=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env=environment, timeout=300)


def run(*args, stdin=None, env=None):
    return run_in(None, *args, stdin=stdin, env=env)


def run_on_terminal(arguments, env, columns=None):
    """(exit status, what the program wrote) with its standard output a
    pseudo-terminal, of this many columns if given. Linux only."""
    import fcntl  # noqa: PLC0415: Linux only
    import pty  # noqa: PLC0415
    import struct  # noqa: PLC0415
    import termios  # noqa: PLC0415

    pid, fd = pty.fork()
    if pid == 0:
        try:
            if columns is not None:
                fcntl.ioctl(1, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
            os.execve(COMMAND[-1], [COMMAND[-1], *arguments], env)
        finally:
            os._exit(127)  # never back into the test runner's process
    out = b""
    while True:
        try:
            chunk = os.read(fd, 1 << 16)
        except OSError:  # the child has closed the terminal
            break
        if not chunk:
            break
        out += chunk
    os.close(fd)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), out.decode("utf-8").replace("\r\n", "\n")


def run_all(calls):
    """Runs each (args, kwargs) of `calls` at once; the results in order."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        return list(pool.map(lambda call: run_in(*call[0], **call[1]), calls))


def card_ids(stdout):
    return [card["id"] for card in json.loads(stdout)]


def check_cards(test, result):
    test.assertEqual(result.returncode, 0, result.stderr)
    test.assertEqual(result.stderr, b"")
    cards = json.loads(result.stdout)
    test.assertEqual([card["id"] for card in cards], ["r-1", "r-2"])
    first, second = cards
    test.assertEqual(list(first), CARD_KEYS)
    test.assertEqual(first["initials"], "W")
    test.assertEqual(first["contact_label"], "@wren")
    test.assertEqual(first["status"], "In Transit")
    test.assertEqual(first["latest_status_label"], "Shipped")
    test.assertEqual(first["latest_status_items"], ["Hoodie", "Mug"])
    test.assertEqual(first["shopify_order_url"],
                     "https://admin.shopify.com/store/maplecrest7/orders/ord-456")
    test.assertEqual(first["updated_at"], "2026-03-01T11:30:00.25Z")
    test.assertFalse(first["stale"])
    test.assertEqual(first["readiness"], "Ready")
    test.assertEqual(first["attention"], [])
    test.assertEqual(second["initials"], "SS")
    test.assertEqual(second["status"], "Missing")
    test.assertEqual(second["contact_label"], "No contact info")
    test.assertIsNone(second["shopify_customer_url"])
    test.assertTrue(second["stale"])
    test.assertEqual(second["readiness"], "MissingPartialData")
    # The reasons in the rule's order, for scripts to filter on.
    test.assertEqual(second["attention"], ["stale", "no-status", "missing-data"])


NO_STORE_NOTE = ("admin links left out: no store given; name it with --store or "
                 "DASHBOARD_CARDS_STORE")
NULL_LINKS_LINE = ("dashboard_cards: shopify_customer_url and shopify_order_url are null: no "
                   "store given; name it with --store or DASHBOARD_CARDS_STORE\n").encode()


def check_no_store_json(test, result):
    test.assertEqual(result.returncode, 0, result.stderr)
    test.assertEqual(result.stderr, NULL_LINKS_LINE)
    text = result.stdout.decode()
    cards = json.loads(text) if text.startswith("[") else map(json.loads, text.splitlines())
    for card in cards:
        test.assertIsNone(card["shopify_customer_url"])
        test.assertIsNone(card["shopify_order_url"])


def check_no_store_text(test, result):
    test.assertEqual(result.returncode, 0, result.stderr)
    test.assertEqual(result.stderr, b"")
    text = result.stdout.decode()
    test.assertTrue(text.startswith(f"({NO_STORE_NOTE})\n\n[W] wrenna"), text[:200])
    test.assertEqual(text.count("admin links"), 1)
    test.assertNotIn("customer  ", text)
    test.assertNotIn("order  ", text)


# The elements that have no end tag.
VOID_ELEMENTS = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                 "source", "track", "wbr"}


def check_markup(test, page):
    """Every element of the page is closed, and in turn: a tag cut short
    leaves one open or closes one out of turn, which browsers forgive and
    this does not."""
    class Elements(html.parser.HTMLParser):
        def __init__(self):
            super().__init__()
            self.open = []
            self.faults = []

        def handle_starttag(self, tag, attrs):
            if tag not in VOID_ELEMENTS:
                self.open.append(tag)

        def handle_endtag(self, tag):
            if not self.open or self.open.pop() != tag:
                self.faults.append(f"</{tag}> at line {self.getpos()[0]}")

    elements = Elements()
    elements.feed(page)
    elements.close()
    test.assertEqual((elements.faults, elements.open), ([], []))


def check_no_store_page(test, result):
    test.assertEqual(result.returncode, 0, result.stderr)
    test.assertEqual(result.stderr, b"")
    page = result.stdout.decode()
    check_markup(test, page)
    header = page[page.index("<header>"):page.index("</header>")]
    test.assertIn(NO_STORE_NOTE, header)
    test.assertEqual(page.count("admin links"), 1)
    test.assertNotIn("admin.shopify.com", page)


def check_store_page(store):
    def check(test, result):
        test.assertEqual(result.returncode, 0, result.stderr)
        page = result.stdout.decode()
        check_markup(test, page)
        test.assertIn(f'href="https://admin.shopify.com/store/{store}/orders/ord-456"', page)
        test.assertIn("wrenna", page)
    return check


def check_same_bytes(expected_file):
    def check(test, result):
        test.assertEqual(result.returncode, 0, result.stderr)
        test.assertEqual(result.stdout.decode("utf-8"),
                         (HERE / "expected" / expected_file).read_text(encoding="utf-8"))
    return check


def check_ndjson(test, result):
    test.assertEqual(result.returncode, 0, result.stderr)
    lines = result.stdout.decode("utf-8").splitlines()
    test.assertEqual([json.loads(line)["id"] for line in lines], ["r-1", "r-2"])
    test.assertIn("/store/maplecrest7/", lines[0])


def help_section(title):
    """[(name, meaning)] of one section of --help ("Options:", "Environment:",
    "Exit status:"): an entry starts two spaces in, its name ends at the first
    run of two spaces, and deeper lines go on with its meaning."""
    lines = run("--help").stdout.decode("utf-8").splitlines()
    entries = []
    for line in lines[lines.index(title) + 1:]:
        if not line.startswith(" "):
            break
        if line.startswith("  ") and not line.startswith("   "):
            name_and_meaning = re.split(r" {2,}", line.strip(), maxsplit=1)
            entries.append([*name_and_meaning, ""][:2])
        else:
            entries[-1][1] = (entries[-1][1] + " " + line.strip()).strip()
    return [tuple(entry) for entry in entries]


def guide_table(header):
    """The rows of the table of docs/tool.md whose header row is `header`,
    each a tuple of its cells."""
    guide = (HERE.parents[4] / "docs" / "tool.md").read_text(encoding="utf-8").splitlines()
    start = guide.index(header)
    rows = []
    for line in guide[start + 2:]:
        if not line.startswith("|"):
            break
        rows.append(tuple(cell.strip() for cell in line.strip("|").split("|")))
    return rows


def refused(line):
    """Exit status 2, nothing on standard output, and this one line on
    standard error, where {source} is the input as the tool names it."""
    def check(test, result, source):
        test.assertEqual(result.returncode, 2, result.stderr[:300])
        test.assertEqual(result.stdout, b"")
        error = result.stderr.decode("utf-8")  # never raw bytes: this would fail
        test.assertLess(len(error), 1000)
        test.assertEqual(error, line.replace("{source}", str(source)) + "\n")
    check.needs_source = True
    return check


GOOD = '{"id": "a", "customer_name": "b"}'
DIGITS = "9" * 1_000_000
SEE_HELP = "; see dashboard_cards --help"
SKIPS = "; --keep-going skips it"
HANDLE = ("a store handle is the ASCII letters, digits and hyphens of the store's admin "
          "address, admin.shopify.com/store/HANDLE (the address itself, or "
          "HANDLE.myshopify.com, will do); got ")
STORE = ["--store", "maplecrest7"]

def csv_table(test, result):
    """The rows of a CSV output, each line of which ends in CRLF."""
    test.assertEqual(result.returncode, 0, result.stderr)
    text = result.stdout.decode("utf-8")
    test.assertTrue(text.endswith("\r\n"), text[-50:])
    return list(csv.reader(io.StringIO(text, newline=""), strict=True))


def check_csv(test, result):
    test.assertEqual(result.stderr, b"")
    header, first, second = csv_table(test, result)
    test.assertEqual(header, CARD_KEYS)
    first, second = dict(zip(header, first)), dict(zip(header, second))
    test.assertEqual((first["id"], second["id"]), ("r-1", "r-2"))
    test.assertEqual(first["items"], "Hoodie; Mug")  # a list, joined (and quoted)
    test.assertEqual(first["updated_at"], "2026-03-01T11:30:00.25Z")
    test.assertEqual(first["stale"], "false")
    test.assertEqual(first["contact_label"], "'@wren")  # "@" begins a formula
    test.assertEqual(first["attention"], "")
    test.assertEqual(second["attention"], "stale; no-status; missing-data")
    test.assertEqual(second["shopify_customer_url"], "")  # absent: empty
    test.assertEqual(second["readiness"], "MissingPartialData")
    test.assertEqual(second["customer_name"], "\u00dfen")


# Texts a spreadsheet would run, or split, if written as they are.
FORMULA_NAMES = ['=HYPERLINK("http://x.example/?"&A1,"Open")', "+1", "-2+3", "@SUM(A1:A2)",
                 "\tTab", "\rReturn", "a,b", 'say "hi"', "two\nlines", "plain", "a=b"]
FORMULAS = json.dumps([{"id": f"f-{i}", "customer_name": name, "items": ["=1+1", "Mug"]}
                       for i, name in enumerate(FORMULA_NAMES)])


def check_formulas_guarded(test, result):
    header, *rows = csv_table(test, result)
    test.assertEqual(header, ["customer_name", "items", "id"])
    # Read back as docs/cards.md says, each cell is what the card holds.
    test.assertEqual([[unguarded(name), split_list(items), unguarded(id_)]
                      for name, items, id_ in rows],
                     [[name, ["=1+1", "Mug"], f"f-{i}"] for i, name in enumerate(FORMULA_NAMES)])
    # Quoted for any separator, quotes doubled, guarded where a piece
    # begins a formula.
    lines = result.stdout.decode("utf-8").split("\r\n")
    test.assertEqual(lines[1],
                     '"\'=HYPERLINK(""http://x.example/?""&A1,""Open"")","\'=1+1; Mug",f-0')
    test.assertEqual(lines[2], "'+1,\"'=1+1; Mug\",f-1")
    test.assertIn('"\'\tTab","\'=1+1; Mug",f-4', lines)
    test.assertIn('"a,b","\'=1+1; Mug",f-6', lines)
    test.assertIn('"say ""hi""","\'=1+1; Mug",f-7', lines)
    test.assertIn('"two\nlines","\'=1+1; Mug",f-8', lines)
    test.assertIn('plain,"\'=1+1; Mug",f-9', lines)


def check_keys(keys):
    def check(test, result):
        test.assertEqual(result.returncode, 0, result.stderr)
        text = result.stdout.decode("utf-8")
        cards = json.loads(text) if text.startswith("[") else map(json.loads, text.splitlines())
        test.assertEqual([list(card) for card in cards], [keys, keys])
    return check


def check_lines(columns, lines):
    """The text view as one line per card, `lines` exactly, then the summary."""
    def check(test, result):
        test.assertEqual(result.returncode, 0, result.stderr)
        text = result.stdout.decode("utf-8")
        test.assertEqual(text.split("\n")[:len(lines) + 1], [*lines, ""], text)
        test.assertTrue(text.split("\n")[len(lines) + 1].startswith("Summary: 2 cards"))
        for line in text.splitlines():
            test.assertLessEqual(columns_of(line), columns, line)
    return check


# (what, options, input (None: SNAPSHOTS), environment, check)
COMMAND_LINES = [
    ("JSON to a pipe", [*STORE, "--now", NOW], None, {}, check_cards),
    ("ndjson", ["--format", "ndjson", *STORE, "--now", NOW], None, {}, check_ndjson),
    ("text", ["--format", "text", *STORE, "--now", NOW], None, {}, check_same_bytes("two_cards.txt")),
    ("the help, whole, whatever else is given", ["--help"], None, {},
     check_same_bytes("help.txt")),
    # Compared whole: a changed byte of markup, style or escaping shows.
    ("the page, byte for byte", ["--format", "html", *STORE, "--now", NOW], None, {},
     check_same_bytes("two_cards.html")),
    ("the page", ["-f", "html", "--store", "acme", "--now", NOW], None, {},
     check_store_page("acme")),
    ("the store from the environment", ["-f", "html", "--now", NOW], None,
     {STORE_VARIABLE: "from-env"}, check_store_page("from-env")),
    ("--store wins over the environment", ["-f", "html", "-s", "given", "--now", NOW], None,
     {STORE_VARIABLE: "from-env"}, check_store_page("given")),
    ("the admin address copied from a browser",
     ["-f", "html", "-s", "https://admin.shopify.com/store/acme/orders?x=1", "--now", NOW], None,
     {}, check_store_page("acme")),
    ("the shop's domain from the environment", ["-f", "html", "--now", NOW], None,
     {STORE_VARIABLE: "from-env.myshopify.com"}, check_store_page("from-env")),
    ("no store: JSON links are null", ["--now", NOW], None, {}, check_no_store_json),
    ("no store: NDJSON links are null", ["-f", "ndjson", "--now", NOW], None, {},
     check_no_store_json),
    ("no store: the text leaves links out", ["-f", "text", "--now", NOW], None, {},
     check_no_store_text),
    ("no store: the page leaves links out", ["-f", "html", "--now", NOW], None, {},
     check_no_store_page),
    ("no snapshots, JSON", ["-f", "json"], "[]", {}, lambda test, result: test.assertEqual(
        (result.returncode, result.stdout, result.stderr), (0, b"[]\n", b""))),
    ("no snapshots, NDJSON", ["-f", "ndjson"], "[]", {}, lambda test, result: test.assertEqual(
        (result.returncode, result.stdout, result.stderr), (0, b"", b""))),
    ("no snapshots, text: the summary alone", ["-f", "text", "--now", NOW], "[]", {},
     lambda test, result: test.assertEqual(
         (result.returncode, result.stdout.split(b";")[0], result.stderr),
         (0, b"Summary: 0 cards, 0 of 0 shown", b""))),
    ("CSV: a header of the card's keys, a row per card", ["-f", "csv", *STORE, "--now", NOW],
     None, {}, check_csv),
    ("CSV: quoted where needed, formulas guarded",
     ["-f", "csv", "--columns", "customer_name,items,id", "--now", NOW], FORMULAS, {},
     check_formulas_guarded),
    ("CSV: a byte-order mark on standard output with --bom always",
     ["-f", "csv", "--bom", "always", "--columns", "id"], None, {},
     lambda test, result: test.assertEqual(
         (result.returncode, result.stdout), (0, b"\xef\xbb\xbfid\r\nr-1\r\nr-2\r\n"))),
    ("--bom for another format than CSV, refused", ["-f", "ndjson", "--bom", "never"], None, {},
     refused("dashboard_cards: option --bom: only CSV has a byte-order mark; the format is "
             "ndjson" + SEE_HELP)),
    ("CSV: the columns chosen, in their order", ["-f", "csv", "--columns", "status,id"], None,
     {}, lambda test, result: test.assertEqual(
         (result.returncode, result.stdout), (0, b"status,id\r\nIn Transit,r-1\r\nMissing,r-2\r\n"))),
    ("JSON cards of the columns chosen", ["--columns", "attention,id,stale", "--now", NOW], None,
     {}, check_keys(["attention", "id", "stale"])),
    ("NDJSON cards of the columns chosen", ["-f", "ndjson", "--columns", "status"], None, {},
     check_keys(["status"])),
    ("an unknown column, refused with the known ones", ["-f", "csv", "--columns", "id,colour"],
     None, {}, refused('dashboard_cards: option --columns: unknown column "colour"; known '
                       f'columns: {", ".join(CARD_KEYS)}, changes, before' + SEE_HELP)),
    ("one line per card at 40 columns", ["--view", "lines", *STORE, "--now", NOW], None,
     {"COLUMNS": "40"},
     check_lines(40, ["r-1    Shipped   29 min           wrenna",
                      "r-2    no status 12 h      stale\u2026 \u00dfen"])),
    ("one line per card at 80 columns", ["--view", "lines", *STORE, "--now", NOW], None,
     {"COLUMNS": "80"},
     check_lines(80, ["r-1      Shipped          29 min                                   wrenna",
                      "r-2      no status        12 h 1 min  stale,no-status,missing-data \u00dfen"])),
    ("one line per card without a store: no note of the links it never shows",
     ["--view", "lines", "--now", NOW], None, {"COLUMNS": "80"},
     check_lines(80, ["r-1      Shipped          29 min                                   wrenna",
                      "r-2      no status        12 h 1 min  stale,no-status,missing-data \u00dfen"])),
    # The command line's refusals are parse_options' own table; a process
    # shows their exit status and that nothing else is written.
    ("unknown option", ["--bogus"], None, {},
     refused('dashboard_cards: unknown option "--bogus"' + SEE_HELP)),
    ("a store from the environment that is no handle", ["-f", "json"], None,
     {STORE_VARIABLE: "acme.com"},
     refused(f'dashboard_cards: DASHBOARD_CARDS_STORE: {HANDLE}"acme.com"' + SEE_HELP)),
]

# Bad input, one row for each layer that finds it, with options around it;
# the reader's own table holds the rest. A process adds the input's name,
# the exit status, the hint at --keep-going and a line kept short:
# (what, input, the error line after "{source}: ").
BAD_INPUT = [
    ("malformed JSON", '[{"id": "a",\n  "customer_name": }]',
     'snapshot 0: field "customer_name": line 2, column 20: not valid JSON: unexpected "}"'),
    ("wrong type", '[{"id": "a", "customer_name": "b", "items": "Mug"}]',
     'snapshot 0: field "items": expected an array, got a string' + SKIPS),
    ("unknown field", '[{"id": "a", "customer_name": "b"}, {"id": "c", "customer_nmae": "d"}]',
     'snapshot 1: field "customer_nmae": unknown field; did you mean "customer_name"?' + SKIPS),
    ("over-long text in a time", f'[{{"id": "a", "customer_name": "b", "updated_at": "{DIGITS}"}}]',
     'snapshot 0: field "updated_at": not an RFC 3339 time: expected a date '
     f'as YYYY-MM-DD: "{"9" * 64}..." (1000000 bytes)' + SKIPS),
    ("UTF-16", '[{"id": "a", "customer_name": "b"}]'.encode("utf-16"),
     "the file is UTF-16; save it as UTF-8"),
    ("empty file", b"", "empty input"),
    ("not UTF-8", b'[{"id": "caf\xe9\x1b[2J", "customer_name": "b"}]',
     'line 1, column 13: not UTF-8: "d\\": \\"caf\\xe9\\x1b[2J\\", \\"custome"; '
     "save the file as UTF-8"),
    ("NDJSON: a field missing", f'{GOOD}\n{GOOD}\n{{"id": "c"}}\n',
     'line 3: field "customer_name": missing' + SKIPS),
    ("NDJSON: bad JSON", f'{GOOD}\n{{"id": "c", "customer_name": }}\n',
     'line 2: field "customer_name": column 30: not valid JSON: unexpected "}"' + SKIPS),
]
COMMAND_LINES += [(f"bad input: {what}",
                   ["-f", "json", "-s", "acme", "--now", NOW] +
                   (["--strict"] if "unknown field" in line else []), content, {},
                   refused("{source}: " + line)) for what, content, line in BAD_INPUT]


class InFolder(unittest.TestCase):
    """A test with a folder of its own, `self.path`, removed after it; with
    FILE set, `self.file` there holds SNAPSHOTS as a JSON array."""
    FILE = None

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.path = pathlib.Path(self.folder.name)
        if self.FILE:
            self.file = self.path / self.FILE
            self.file.write_text(json.dumps(SNAPSHOTS), encoding="utf-8")


class RepeatedOptions(InFolder):
    """An option that takes one value, given twice, is refused in one line
    that names it, before anything is read or written; --only and
    --columns add up."""

    FILE = "snapshots.json"

    def files(self):
        return sorted(entry.name for entry in self.path.iterdir())

    def test_a_second_value_is_refused_and_nothing_is_written(self):
        (self.path / "cards.json").write_bytes(b"[]\n")
        rows = [
            ("output", ["--sample", "-o", "a.json", "-o", "a.html"]),
            ("since", ["snapshots.json", "--since", "cards.json", "-o", "cards.json",
                       "--since", "cards.json"]),
            ("store", ["--sample", "-s", "a", "-s", "b"]),
            ("format", ["--sample", "-f", "json", "--format=html"]),
        ]
        for option, args in rows:
            with self.subTest(option):
                result = run_in(self.path, *args)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertEqual(result.stderr.decode(),
                                 f"dashboard_cards: option --{option} is given twice; it takes "
                                 f"one value (only --only and --columns add up){SEE_HELP}\n")
        self.assertEqual(self.files(), ["cards.json", "snapshots.json"])
        self.assertEqual((self.path / "cards.json").read_bytes(), b"[]\n")
        added = run_in(self.path, "--sample", "-f", "ndjson", "--only", "stale", "--only",
                       "no-status", "--columns", "id", "--columns", "status")
        self.assertEqual((added.returncode, added.stderr), (0, b""))
        cards = [json.loads(line) for line in added.stdout.splitlines()]
        self.assertEqual({tuple(card) for card in cards}, {("id", "status")})
        self.assertGreater(len(cards), 1)
        self.assertIn("may be given once", " ".join(run("--help").stdout.decode().split()))


def listed_words(text):
    """["a", "b", "c"] of "a, b or c"."""
    *first, last = text.split(" or ")
    return [word for part in first for word in part.split(", ")] + [last]


def guide_section(title):
    """The text of docs/tool.md's section `title` ("## Writing to a file"),
    up to the next heading of its level or above, its lines joined by
    spaces and without backticks."""
    guide = (HERE.parents[4] / "docs" / "tool.md").read_text(encoding="utf-8")
    level = title.split(" ")[0] + " "
    text = guide[guide.index(title + "\n") + len(title):]
    ends = [text.find("\n" + "#" * depth + " ") for depth in range(1, len(level))]
    ends = [end for end in ends if end != -1]
    text = text[:min(ends)] if ends else text
    return " ".join(text.replace("`", "").split())


class GuideSaysWhatTheToolDoes(InFolder):
    """docs/tool.md's lists and rules, held against the tool itself."""

    FILE = "snapshots.json"

    def test_the_formats_are_the_tools(self):
        wrong_format = run("--sample", "-f", "xml")
        names = re.search(r"expected (.*), got", wrong_format.stderr.decode()).group(1)
        wrong_name = run("--sample", "-o", "cards.xyz")
        extensions = re.search(r"end it in (.*), or give", wrong_name.stderr.decode()).group(1)
        tool = list(zip(listed_words(names), listed_words(extensions)))
        table = [(name.strip("`"), extension.strip("`"))
                 for name, extension, _ in guide_table("| format | extension | what it is |")]
        self.assertEqual(table, tool)
        self.assertIn(("csv", ".csv"), table)
        # The list in "Writing to a file" is the same; each extension gives
        # its format's bytes; and the start of the guide names every format.
        writing = re.search(r"FILE's extension \((.*?), as in \[formats\]",
                            guide_section("## Writing to a file"))
        self.assertIsNotNone(writing)
        self.assertEqual(listed_words(writing.group(1)), listed_words(extensions))
        own_file = guide_section("## On your own file")
        for name, extension in table:
            with self.subTest(name):
                into_file = run_in(self.path, "snapshots.json", *STORE, "--now", NOW, "-o",
                                   "cards" + extension)
                self.assertEqual((into_file.returncode, into_file.stderr), (0, b""))
                shown = run_in(self.path, "snapshots.json", *STORE, "--now", NOW, "-f", name)
                # A CSV file begins with the byte-order mark that standard
                # output goes without (--bom's default).
                mark = "\ufeff".encode() if name == "csv" else b""
                self.assertEqual((self.path / ("cards" + extension)).read_bytes(),
                                 mark + shown.stdout)
                self.assertRegex(own_file, rf"\b{name}\b")

    def test_the_rule_for_unknown_fields_is_the_tools(self):
        rule = "a field the tool does not know is passed over with a warning, or refused with --strict"
        self.assertIn(rule, " ".join(run("--help").stdout.decode().split()))
        self.assertIn(rule, guide_section("### The snapshots' fields"))
        data = json.dumps([dict(SNAPSHOTS[0], order_total="9.90")]).encode()
        passed = run("-f", "ndjson", *STORE, "--now", NOW, "-", stdin=data)
        self.assertEqual(passed.returncode, 0)
        self.assertEqual(len(passed.stdout.splitlines()), 1)
        self.assertEqual(passed.stderr.decode(), 'standard input: unknown field "order_total" in '
                                                 "1 snapshot, passed over\n")
        refused_run = run("-f", "ndjson", *STORE, "--now", NOW, "--strict", "-", stdin=data)
        self.assertEqual((refused_run.returncode, refused_run.stdout), (2, b""))


class CommandLines(unittest.TestCase):
    def test_every_row_with_the_options_before_after_and_after_dash(self):
        with tempfile.TemporaryDirectory() as folder:
            calls = []
            for index, (what, options, content, env, _) in enumerate(COMMAND_LINES):
                if content is None:
                    content = json.dumps(SNAPSHOTS)
                data = content if isinstance(content, bytes) else content.encode("utf-8")
                row_folder = pathlib.Path(folder) / str(index)
                row_folder.mkdir()
                (row_folder / "snapshots.json").write_bytes(data)
                calls += [((row_folder, *options, "snapshots.json"), {"env": env}),
                          ((row_folder, "snapshots.json", *options), {"env": env}),
                          ((row_folder, "-", *options), {"env": env, "stdin": data})]
            results = run_all(calls)
        for index, (what, options, _, _, check) in enumerate(COMMAND_LINES):
            before, after, after_dash = results[3 * index:3 * index + 3]
            for order, result in (("before", before), ("after", after), ("after -", after_dash)):
                with self.subTest(what, options=order):
                    if getattr(check, "needs_source", False):
                        source = "standard input" if order == "after -" else "snapshots.json"
                        check(self, result, source)
                    else:
                        check(self, result)
                    if order != "before":
                        self.assertEqual((result.returncode, result.stdout),
                                         (before.returncode, before.stdout))
                    self.assertNotIn(b"store//", result.stdout)


def csv_cell(value):
    """A JSON card's value as its CSV cell says it, read back: a list as
    the list of its items' texts, records as JSON."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, list):
        return [csv_cell(element) for element in value]
    if isinstance(value, dict):
        return json.dumps(value, separators=(",", ":"), ensure_ascii=False)
    return value


def read_back(cell, value):
    """A CSV cell read back as docs/cards.md says, in the shape of the JSON
    card's `value`."""
    return split_list(cell) if isinstance(value, list) else unguarded(cell)


class CsvFiles(InFolder):
    """CSV says what the JSON cards say, cell for cell, of orders shaped
    like a real export, and a .csv file asks for it, with a byte-order
    mark that standard output has not."""

    def test_each_cell_is_the_json_cards_value(self):
        generated = self.path / "orders.json"
        generator = HERE.parents[2] / "bench" / "generate_snapshots.py"
        subprocess.run([sys.executable, str(generator), "300", str(generated)], check=True)
        earlier = self.path / "earlier.json"
        common = ["--now", NOW, *STORE, str(generated)]
        # An earlier run a day before, so that --since finds changes.
        earlier.write_bytes(run("--now", "2026-02-28T12:00:00Z", *STORE, str(generated)).stdout)
        for extra in ([], ["--since", str(earlier)]):
            with self.subTest(extra=extra):
                cards = json.loads(run(*common, *extra).stdout)
                written = run_in(self.path, "-o", "cards.csv", *common, *extra)
                self.assertEqual((written.returncode, written.stderr), (0, b""))
                piped = run("-f", "csv", *common, *extra)
                self.assertEqual((self.path / "cards.csv").read_bytes(),
                                 b"\xef\xbb\xbf" + piped.stdout)
                header, *rows = csv_table(self, piped)
                self.assertEqual(header, list(cards[0]))
                self.assertEqual(len(rows), 300)
                for card, row in zip(cards, rows):
                    self.assertEqual([read_back(cell, value)
                                      for cell, value in zip(row, card.values())],
                                     [csv_cell(value) for value in card.values()])
                if extra:
                    self.assertEqual(header[-2:], ["changes", "before"])
                    self.assertTrue(any(row[-2] for row in rows))
        # No mark where --bom never says so, nor into a pipe that -o names.
        never = run_in(self.path, "-o", "plain.csv", "--bom", "never", *common)
        self.assertEqual((never.returncode, never.stderr), (0, b""))
        self.assertTrue((self.path / "plain.csv").read_bytes().startswith(b"id,"))
        if not UNDER_RUNNER:
            into_pipe = run_in(self.path, "-f", "csv", "-o", "/dev/stdout", *common)
            self.assertEqual(into_pipe.returncode, 0, into_pipe.stderr)
            self.assertTrue(into_pipe.stdout.startswith(b"id,"))


class Positions(InFolder):
    """What depends on where the words stand."""

    FILE = "snapshots.json"

    def test_positions(self):
        dashed = self.path / "--sample"
        dashed.write_bytes(self.file.read_bytes())
        # A file that an option's value names must not be read in place of
        # the input.
        (self.path / "html").write_text("[]")
        (self.path / NOW).write_text("[]")
        named = self.path / "Ünïcode snapshots.json"
        named.write_bytes(self.file.read_bytes())
        cases = [
            ("-- ends the options", [*STORE, "--now", NOW, "--", "--sample"], None, check_cards),
            ("a file named like a format beside the input",
             ["--store", "acme", "snapshots.json", "--format", "html"], None,
             check_store_page("acme")),
            ("a file named like the time beside standard input",
             ["-", *STORE, "--now", NOW], self.file.read_bytes(), check_cards),
            ("a non-ASCII name", [*STORE, "--now", NOW, "Ünïcode snapshots.json"], None,
             check_cards),
            ("no name: standard input", [*STORE, "--now", NOW], self.file.read_bytes(),
             check_cards),
        ]
        results = run_all([((self.path, *args), {"stdin": stdin})
                           for _, args, stdin, _ in cases])
        for (what, _, _, check), result in zip(cases, results):
            with self.subTest(what):
                check(self, result)

    def test_refused_positions(self):
        cases = [
            (["--sample", "--store"], "dashboard_cards: option --store needs a value"),
            (["snapshots.json", "-f"], "dashboard_cards: option -f needs a value"),
            (["--sample", "a.json"], "dashboard_cards: give either --sample or an input, not both"),
            (["a.json", "--now", NOW, "b.json"],
             'dashboard_cards: more than one input: "a.json" and "b.json"'),
        ]
        results = run_all([((self.path, *args), {}) for args, _ in cases])
        for (args, line), result in zip(cases, results):
            with self.subTest(args=args):
                refused(line + SEE_HELP)(self, result, None)


class OutputFile(InFolder):
    """-o FILE: all of the output or none of it, never a partial file."""

    OLD = b"the previous page\n"

    FILE = "snapshots.json"

    def files(self):
        return sorted(entry.name for entry in self.path.iterdir())

    def test_output_files(self):
        (self.path / "bad.json").write_text("[1]")
        (self.path / "kept.html").write_bytes(self.OLD)
        (self.path / "folder.html").mkdir()
        cases = [
            ("the format from the name", ["snapshots.json", *STORE, "-o", "cards.ndjson"]),
            ("the extension in capitals", ["snapshots.json", *STORE, "-o", "cards.HTML"]),
            ("--format over the name", ["snapshots.json", *STORE, "-f", "json", "-o", "cards.txt"]),
            ("a refused input", ["bad.json", *STORE, "-o", "kept.html"]),
            ("a folder in the way", ["snapshots.json", *STORE, "--output=folder.html"]),
            ("a folder that is not there", ["snapshots.json", *STORE, "-o", "none/cards.json"]),
        ]
        results = dict(zip([what for what, _ in cases],
                           run_all([((self.path, *args), {}) for _, args in cases])))
        for what, result in results.items():
            self.assertEqual(result.stdout, b"", what)
        self.assertEqual(results["the format from the name"].returncode, 0)
        ndjson = (self.path / "cards.ndjson").read_text().splitlines()
        self.assertEqual([json.loads(line)["id"] for line in ndjson], ["r-1", "r-2"])
        self.assertTrue((self.path / "cards.HTML").read_text().startswith("<!DOCTYPE html>"))
        self.assertEqual(card_ids((self.path / "cards.txt").read_bytes()), ["r-1", "r-2"])
        self.assertEqual(results["a refused input"].returncode, 2)
        self.assertEqual((self.path / "kept.html").read_bytes(), self.OLD)
        # What was there is left as it was; where nothing was, the line says
        # only that it cannot be written.
        # (Windows says a folder denies writing where POSIX says what it is.)
        in_the_way = b"Permission denied" if UNDER_RUNNER else b"Is a directory"
        not_there = b": Permission denied\n" if UNDER_RUNNER else b": No such file or directory\n"
        for what, end in (("a folder in the way", b": " + in_the_way + b"; it is left as it was\n"),
                          ("a folder that is not there", not_there)):
            result = results[what]
            self.assertEqual(result.returncode, 1, what)
            self.assertTrue(result.stderr.startswith(b"dashboard_cards: cannot write "), what)
            self.assertTrue(result.stderr.endswith(end), (what, result.stderr))
            self.assertEqual(len(result.stderr.splitlines()), 1, what)
        # Nothing else, and no temporary file left behind.
        self.assertEqual(self.files(), ["bad.json", "cards.HTML", "cards.ndjson", "cards.txt",
                                        "folder.html", "kept.html", "snapshots.json"])

    def test_a_signal_leaves_the_file_as_it_was(self):
        if UNDER_RUNNER:
            self.skipTest("POSIX signals")
        snapshot = dict(SNAPSHOTS[0], notes=[{"date": "2026-02-27", "body": "x" * 100}] * 5)
        big = self.path / "big.json"
        big.write_text(json.dumps([dict(snapshot, id=f"r-{i}") for i in range(20_000)]))
        target = self.path / "cards.json"
        temporary_names = set()
        for number in (signal.SIGHUP, signal.SIGINT, signal.SIGPIPE, signal.SIGTERM,
                       signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM):
            with self.subTest(signal=number.name):
                target.write_bytes(self.OLD)
                # As a shell starts a command in the foreground: no signal ignored.
                process = subprocess.Popen([*COMMAND, "big.json", *STORE, "-o", "cards.json"],
                                           cwd=self.path, stderr=subprocess.PIPE,
                                           restore_signals=True)
                deadline = time.monotonic() + 60
                while not (hidden := [name for name in self.files()
                                      if name.startswith(".cards.json.")]):
                    self.assertIsNone(process.poll(), "finished before the signal")
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.001)
                # A hidden name no one can foresee: six letters or digits
                # drawn anew for each run.
                self.assertRegex(hidden[0], r"^\.cards\.json\.[A-Za-z0-9]{6}$")
                temporary_names.add(hidden[0])
                process.send_signal(number)
                _, error = process.communicate(timeout=60)
                self.assertEqual(process.returncode, -number)
                self.assertEqual(error, f"dashboard_cards: stopped by {number.name}; cards.json "
                                        "is left as it was\n".encode())
                self.assertEqual(target.read_bytes(), self.OLD)
                self.assertEqual(self.files(), ["big.json", "cards.json", "snapshots.json"])
        self.assertEqual(len(temporary_names), 8)

    def test_a_file_past_the_size_limit_fails_and_is_kept(self):
        if UNDER_RUNNER:
            self.skipTest("POSIX file size limits")
        target = self.path / "cards.json"
        target.write_bytes(self.OLD)

        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))

        result = subprocess.run([*COMMAND, "--sample", "-o", "cards.json"], cwd=self.path,
                                capture_output=True, preexec_fn=limit_file_size, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"dashboard_cards: cannot write cards.json: File too "
                                        b"large; it is left as it was\n")
        self.assertEqual(target.read_bytes(), self.OLD)
        self.assertEqual(self.files(), ["cards.json", "snapshots.json"])


class OutputDestinations(InFolder):
    """-o as the shell's ">" takes a name: what is not a regular file is
    written into, never replaced; a link is followed and kept; a file the
    user may not write is refused."""

    OLD = b"the previous cards\n"

    def setUp(self):
        if UNDER_RUNNER:
            self.skipTest("devices, FIFOs, links and modes of POSIX")
        super().setUp()

    def sample(self, *args, **kwargs):
        return run_in(self.path, "--sample", "-f", "ndjson", *args, **kwargs)

    def check_sample_cards(self, output):
        self.assertEqual(len(output.splitlines()), 6)
        self.assertEqual(json.loads(output.splitlines()[0])["id"], "r-1001")

    def test_a_device_node_stays_a_device(self):
        device = self.path / "null"
        try:
            os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))  # as /dev/null
        except PermissionError:
            self.skipTest("making a device node needs root")
        result = self.sample("-o", "null")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(stat.S_ISCHR(device.lstat().st_mode))
        self.assertEqual(device.lstat().st_rdev, os.makedev(1, 3))
        self.assertEqual(sorted(entry.name for entry in self.path.iterdir()), ["null"])

    def test_a_fifo_with_a_reader_gets_the_cards(self):
        fifo = self.path / "cards.fifo"
        os.mkfifo(fifo)
        with concurrent.futures.ThreadPoolExecutor(max_workers=1) as pool:
            received = pool.submit(fifo.read_bytes)  # blocks until the tool opens it
            result = self.sample("-o", "cards.fifo")
            self.check_sample_cards(received.result(timeout=60))
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(stat.S_ISFIFO(fifo.lstat().st_mode))

    def test_process_substitution(self):
        tool = " ".join(f"'{part}'" for part in COMMAND)
        script = f"{tool} --sample -f ndjson -o >(cat > counted); wait $!"
        result = subprocess.run(["bash", "-c", script], cwd=self.path, capture_output=True,
                                timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.check_sample_cards((self.path / "counted").read_bytes())

    def test_a_link_is_kept_and_its_target_replaced(self):
        (self.path / "real").mkdir()
        target = self.path / "real" / "cards.ndjson"
        target.write_bytes(self.OLD)
        target.chmod(0o640)
        (self.path / "cards.ndjson").symlink_to("real/cards.ndjson")
        result = self.sample("-o", "cards.ndjson")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(os.readlink(self.path / "cards.ndjson"), "real/cards.ndjson")
        self.check_sample_cards(target.read_bytes())
        self.assertEqual(stat.S_IMODE(target.stat().st_mode), 0o640)
        self.assertEqual(sorted(entry.name for entry in (self.path / "real").iterdir()),
                         ["cards.ndjson"])

    def test_a_dangling_link_is_refused(self):
        (self.path / "cards.ndjson").symlink_to("nowhere.ndjson")
        result = self.sample("-o", "cards.ndjson")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"dashboard_cards: cannot write cards.ndjson: No such "
                                        b"file or directory; it is left as it was\n")
        self.assertEqual(sorted(entry.name for entry in self.path.iterdir()), ["cards.ndjson"])

    def test_dash_is_standard_output(self):
        result = self.sample("-o", "-")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.check_sample_cards(result.stdout)
        self.assertEqual(list(self.path.iterdir()), [])

    def tool_any_user_may_run(self):
        """The tool copied into the test's folder, which any user may write."""
        self.path.chmod(0o777)
        tool = self.path / "tool"
        shutil.copy(COMMAND[-1], tool)
        tool.chmod(0o755)
        return tool

    def test_a_file_its_user_may_not_write_is_refused_and_kept(self):
        # As a user without root's right to write anything.
        tool = self.tool_any_user_may_run()
        kept = self.path / "kept.ndjson"
        kept.write_bytes(self.OLD)
        kept.chmod(0o444)
        as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        if os.geteuid() != 0:
            as_user = []
        result = subprocess.run([*as_user, str(tool), "--sample", "-o", "kept.ndjson"],
                                cwd=self.path, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"dashboard_cards: cannot write kept.ndjson: "
                                        b"Permission denied; it is left as it was\n")
        self.assertEqual(kept.read_bytes(), self.OLD)
        self.assertEqual(stat.S_IMODE(kept.stat().st_mode), 0o444)
        self.assertEqual(sorted(entry.name for entry in self.path.iterdir()),
                         ["kept.ndjson", "tool"])

    def test_a_replaced_file_keeps_owner_and_group(self):
        if os.geteuid() != 0:
            self.skipTest("giving a file to another owner needs root")
        target = self.path / "cards.ndjson"
        target.write_bytes(self.OLD)
        os.chown(target, 65534, 65534)
        result = self.sample("-o", "cards.ndjson")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.check_sample_cards(target.read_bytes())
        self.assertEqual((target.stat().st_uid, target.stat().st_gid), (65534, 65534))

    def test_a_file_replaced_by_another_user_of_its_group_keeps_the_group(self):
        # The user may write the file through its group, but may not give
        # the new file the old one's owner: the new file is the user's own,
        # and still in the old file's group, which is one of the user's.
        if os.geteuid() != 0 or UNDER_RUNNER:
            self.skipTest("running as another user needs root")
        tool = self.tool_any_user_may_run()
        target = self.path / "cards.ndjson"
        target.write_bytes(self.OLD)
        os.chown(target, 65534, 4243)
        target.chmod(0o664)
        as_user = ["setpriv", "--reuid=4242", "--regid=4242", "--groups=4243"]
        result = subprocess.run([*as_user, str(tool), "--sample", "-o", "cards.ndjson"],
                                cwd=self.path, capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.check_sample_cards(target.read_bytes())
        self.assertEqual((target.stat().st_uid, target.stat().st_gid), (4242, 4243))
        self.assertEqual(stat.S_IMODE(target.stat().st_mode), 0o664)

class BinaryInput(InFolder):
    """Input whose first bytes cannot start JSON is refused after its first
    megabyte, however much more there is."""

    SIZE = 2 * 1024 ** 3
    REFUSAL = b": expected a JSON array of snapshots, or one snapshot per line (NDJSON)\n"

    def setUp(self):
        if UNDER_RUNNER:
            self.skipTest("sparse files and resource use of POSIX")
        super().setUp()

    def test_two_gigabytes_of_zeros_from_a_sparse_file(self):
        zeros = self.path / "zeros.json"
        with open(zeros, "wb") as file:
            file.truncate(self.SIZE)
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        result = run_in(self.path, "zeros.json")
        peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"zeros.json" + self.REFUSAL)
        # The high-water mark of every child so far: a peak of the tool's
        # own above 100 MB would raise it there.
        self.assertLess(peak_kib, max(before, 100 * 1024))

    def test_two_gigabytes_of_zeros_from_a_pipe(self):
        process = subprocess.Popen([*COMMAND, "-"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        block = bytes(1 << 16)
        written = 0
        try:
            while written < self.SIZE:
                process.stdin.write(block)
                written += len(block)
        except BrokenPipeError:
            pass
        _, error = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 2)
        self.assertEqual(error, b"standard input" + self.REFUSAL)
        # The first megabyte, and what the pipe held when the tool left.
        self.assertLess(written, 4 * 1024 * 1024)

    def test_the_first_bytes_decide_as_the_whole_would(self):
        # (what, bytes, the refusal): refused by their start whatever follows,
        # or read on past the first megabyte.
        cases = [
            ("zero bytes", bytes(8) + b"[]" * (1 << 20), "expected a JSON array"),
            ("a control byte", b"\x01{}", "expected a JSON array"),
            ("UTF-16", "[{}]".encode("utf-16-le"), "the file is UTF-16; save it as UTF-8"),
            ("a megabyte and more of white space, then a number",
             b" " * (3 << 20) + b"1", "expected a JSON array"),
            ("a megabyte and more of white space, then a snapshot without its id",
             b" " * (3 << 20) + b'[{"x": 1}]', "snapshot 0: field \"id\": missing"),
        ]
        for what, data, refusal in cases:
            with self.subTest(what):
                result = run("-", stdin=data)
                self.assertEqual(result.returncode, 2)
                self.assertIn(refusal.encode(), result.stderr)


class Projects(InFolder):
    FILE = "snapshots.json"

    def test_ndjson_in_gives_the_same_bytes(self):
        lines = self.path / "snapshots.ndjson"
        lines.write_text("".join(json.dumps(s) + "\n" for s in SNAPSHOTS), encoding="utf-8")
        for form in ("json", "ndjson", "text", "html"):
            with self.subTest(form):
                common = ("--format", form, "--now", NOW, *STORE)
                from_array = run(*common, str(self.file))
                from_lines = run(*common, str(lines))
                from_pipe = run(*common, "-", stdin=lines.read_bytes())
                self.assertEqual(from_array.returncode, 0, from_array.stderr)
                self.assertEqual(from_lines.stdout, from_array.stdout)
                self.assertEqual(from_pipe.stdout, from_array.stdout)

    def test_fields_match_the_guide(self):
        result = run("--fields")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode("utf-8").splitlines()
        self.assertEqual(lines[0].split(), ["field", "type", "required"])
        listed = [tuple(part.strip() for part in line.split("  ") if part) for line in lines[1:]]
        table = [(name.strip("`"), kind, required)
                 for name, kind, required in guide_table("| field | type | required |")]
        self.assertEqual(table, listed)
        self.assertIn(("id", "string", "yes"), listed)
        self.assertIn(("notes[].body", "string", "yes"), listed)

    def test_exit_statuses_match_the_guide(self):
        listed = [[code, meaning] for code, meaning in help_section("Exit status:")]
        table = [[code, meaning.replace("`", "")]
                 for code, meaning in guide_table("| status | meaning |")]
        self.assertEqual(table, listed)
        self.assertEqual([code for code, _ in listed], ["0", "1", "2", "3", "4", "5", "128+N"])

    def test_options_and_environment_match_the_guide(self):
        # The guide's tables name every option, with its argument, and every
        # variable, in the order --help lists them.
        for section, header in (("Options:", "| option | what it does |"),
                                ("Environment:", "| variable | what it does |")):
            with self.subTest(section):
                listed = [name for name, _ in help_section(section)]
                table = [name.replace("`", "") for name, _ in guide_table(header)]
                self.assertEqual(table, listed)
        self.assertIn("-s, --store HANDLE", [name for name, _ in help_section("Options:")])

    def test_json_is_one_card_per_line(self):
        result = run("--now", NOW, str(self.file), *STORE)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode("utf-8").split("\n")
        self.assertEqual(len(lines), 5)
        self.assertEqual([lines[0], lines[-2], lines[-1]], ["[", "]", ""])
        # Each card's line but the last ends in the comma between them.
        self.assertTrue(lines[1].endswith(","), lines[1])
        self.assertEqual(json.loads(lines[1][:-1])["id"], "r-1")
        self.assertEqual(json.loads(lines[-3])["id"], "r-2")
        self.assertEqual(json.loads(result.stdout)[1]["id"], "r-2")

    def test_page_embeds_avatars_byte_for_byte(self):
        if UNDER_RUNNER:
            self.skipTest("under Wine the avatars are in Windows' roaming folder")
        data_home = self.path / "data"
        avatars = data_home / "Zephrin" / "avatars"
        avatars.mkdir(parents=True)
        # Sizes of 0, 1 and 2 modulo 3 end in no padding, "==" and "=".
        files = {}
        for size in (3 * 13, 3 * 13 + 1, 3 * 13 + 2):
            body = bytes((i * 37 + 11) % 256 for i in range(size - 8))
            files[f"size-{size}"] = b"\x89PNG\r\n\x1a\n" + body
            (avatars / f"size-{size}.png").write_bytes(files[f"size-{size}"])
        # The largest image embedded: a mebibyte.
        files["largest"] = b"\x89PNG\r\n\x1a\n" + bytes((1 << 20) - 8)
        (avatars / "largest.png").write_bytes(files["largest"])
        # Left out: one byte more, and a file whose signature is PNG's but
        # for its last byte.
        (avatars / "over.png").write_bytes(files["largest"] + b"\0")
        (avatars / "not-png.png").write_bytes(b"\x89PNG\r\n\x1a\x00" + bytes(40))
        keys = [*files, "over", "not-png"]
        snapshots = [{"id": key, "customer_name": key, "avatar_key": key} for key in keys]
        result = run_in(None, "--format", "html", "--now", NOW, "-",
                        stdin=json.dumps(snapshots).encode(),
                        env={"XDG_DATA_HOME": str(data_home)})
        self.assertEqual(result.returncode, 0, result.stderr)
        embedded = re.findall(rb'src="data:image/png;base64,([^"]*)"', result.stdout)
        self.assertEqual(len(embedded), len(files))
        for (key, content), text in zip(files.items(), embedded):
            with self.subTest(key):
                self.assertEqual(base64.b64decode(text, validate=True), content)
                self.assertEqual(text, base64.b64encode(content))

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
        self.assertIn(b"Stale: updated", result.stdout)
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
        result = run("--format", "text", "--now", NOW, "-", *STORE,
                     stdin=json.dumps([snapshot]).encode("utf-8"))
        self.assertEqual(result.returncode, 0, result.stderr)
        first = result.stdout.decode("utf-8").splitlines()[0]
        self.assertEqual(first, "[\\x1b] \\x1b[2Jx\\u{85}y\\u{2066}z  (r\\u{202e}-1)")

    def test_help_and_version(self):
        # (what, arguments, how standard output starts): --help wins over
        # every other option, --version over all but --help, and both over
        # options that cannot go together.
        cases = [
            ("help", ["--help"], b"Usage:"),
            ("short help", ["-h"], b"Usage:"),
            ("version", ["--version"], b"dashboard_cards "),
            ("help with the sample and a file", ["--help", "--sample", "a.json"], b"Usage:"),
            ("help last", ["--sample", "a.json", "--help"], b"Usage:"),
            ("help with two files", ["a.json", "b.json", "--help"], b"Usage:"),
            ("help with an output name that gives no format", ["-h", "-o", "cards.xml"],
             b"Usage:"),
            ("help before version", ["--version", "--help"], b"Usage:"),
            ("version with the sample and a file", ["--version", "--sample", "a.json"],
             b"dashboard_cards "),
        ]
        for what, args, start in cases:
            with self.subTest(what):
                result = run(*args)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertTrue(result.stdout.startswith(start), result.stdout[:80])
                self.assertTrue(result.stdout.endswith(b"\n"), result.stdout[-80:])

    def test_running_out_of_memory_is_status_3(self):
        if UNDER_RUNNER or "ASAN_OPTIONS" in os.environ or "TSAN_OPTIONS" in os.environ:
            self.skipTest("needs a plain Linux build: sanitizers reserve the address space")
        import resource
        big = self.path / "big.json"
        with open(big, "wb") as file:
            file.truncate(512 << 20)  # sparse: no disk, no reading before the allocation

        def limit_memory():
            resource.setrlimit(resource.RLIMIT_AS, (256 << 20, 256 << 20))

        result = subprocess.run([*COMMAND, str(big), *STORE, "-o", "cards.json"],
                                cwd=self.path, capture_output=True, timeout=60,
                                preexec_fn=limit_memory)
        self.assertEqual((result.returncode, result.stderr),
                         (3, b"dashboard_cards: out of memory\n"))
        self.assertEqual(sorted(os.listdir(self.path)), ["big.json", "snapshots.json"])

    def test_large_output_is_written_once_and_in_order(self):
        # Several megabytes of cards: many blocks of output, many batches
        # handed from the reading thread to the writing one.
        count = 12_000
        snapshots = [{"id": f"r-{i}", "customer_name": f"Name {i}", "items": ["Mug"] * (i % 5)}
                     for i in range(count)]
        result = run_in(None, "--format", "ndjson", "--now", NOW, *STORE, "-",
                        stdin=json.dumps(snapshots).encode())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertGreater(len(result.stdout), 3 << 20)
        ids = [json.loads(line)["id"] for line in result.stdout.decode().splitlines()]
        self.assertEqual(ids, [f"r-{i}" for i in range(count)])

    def test_output_failure_is_status_1(self):
        if UNDER_RUNNER or not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        # A small output fails as it is flushed at the end; a large one at
        # its first block, on the writing thread.
        many = [{"id": f"r-{i}", "customer_name": "Name"} for i in range(20_000)]
        for what, args, stdin in (("small", ["--sample"], None),
                                  ("large", ["-f", "ndjson", "-"], json.dumps(many).encode())):
            with self.subTest(what), open("/dev/full", "wb") as full:
                result = run_in(None, *args, stdin=stdin, stdout=full)
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"cannot write the output: No space left on device", result.stderr)



# Snapshots that between them show every kind --only takes, in an order
# that no sort keeps: (id, what sets it apart).
CHOICE = [
    ("fresh", {"tracking_status": "In Transit", "updated_at": "2026-03-01T11:00:00Z"}),
    ("stale-1d", {"tracking_status": "In Transit", "updated_at": "2026-02-28T12:00:00Z"}),
    ("partial", {"tracking_status": "Delivered", "updated_at": "2026-03-01T07:00:00Z",
                 "partial": True}),
    ("stale-3d", {"tracking_status": "Returned", "updated_at": "2026-02-26T12:00:00Z"}),
    ("no-status", {"updated_at": "2026-03-01T10:00:00Z"}),
    ("returning", {"tracking_status": "Return Underway", "updated_at": "2026-03-01T11:00:00Z"}),
    ("never", {"tracking_status": "Exception"}),
    ("delivered", {"tracking_status": "Delivered", "updated_at": "2026-03-01T06:00:00Z"}),
]


def shown_ids(form, output):
    """The card ids of one output, in its order."""
    text = output.decode("utf-8")
    if form == "json":
        return [card["id"] for card in json.loads(text)]
    if form == "ndjson":
        return [json.loads(line)["id"] for line in text.splitlines()]
    if form == "text":
        return re.findall(r"^\[[^]]*\] [^\n]*  \(([^)]*)\)", text, re.MULTILINE)
    return re.findall(r'<span class="id" dir="auto">([^<]*)</span>', text)


class ChoosesAndOrders(InFolder):
    """--sort and --only through the command line, in every format."""

    # (what, options, the ids shown)
    CASES = [
        ("the input's order by default", [],
         ["fresh", "stale-1d", "partial", "stale-3d", "no-status", "returning", "never",
          "delivered"]),
        ("sort input", ["--sort", "input"],
         ["fresh", "stale-1d", "partial", "stale-3d", "no-status", "returning", "never",
          "delivered"]),
        ("sort attention: by reason, the longest unattended first, then the rest",
         ["--sort", "attention"],
         ["stale-3d", "stale-1d", "no-status", "partial", "returning", "fresh", "never",
          "delivered"]),
        ("sort updated: never first, then the oldest", ["--sort=updated"],
         ["never", "stale-3d", "stale-1d", "delivered", "partial", "no-status", "fresh",
          "returning"]),
        ("only attention", ["--only", "attention"],
         ["stale-1d", "partial", "stale-3d", "no-status", "returning"]),
        ("only stale, sorted", ["--only", "stale", "--sort", "attention"], ["stale-3d", "stale-1d"]),
        ("only missing-data", ["--only=missing-data"], ["partial"]),
        ("only no-status", ["--only", "no-status"], ["no-status"]),
        ("only a status", ["--only", "shipped"], ["fresh", "stale-1d"]),
        ("any of a list", ["--only", "delivered,returning"], ["partial", "returning", "delivered"]),
        ("any of repeated options", ["--only", "returned", "--only", "no-status"],
         ["stale-3d", "no-status"]),
        ("any of, sorted", ["--only", "returned", "--sort", "updated", "--only", "returning"],
         ["stale-3d", "returning"]),
        ("a status without a label", ["--only", "other"], ["never"]),
        ("a status exactly, and a kind before it", ["--only", "no-status,status=In Transit"],
         ["fresh", "stale-1d", "no-status"]),
        ("a status no card has, and one in other capitals", ["--only", "status=Shipped",
                                                             "--only", "status=delivered"], []),
        ("status= ends at the next comma",
         ["--only", "status=Exception,stale"], ["stale-1d", "stale-3d", "never"]),
        ("a quoted status holds its commas, then a kind",
         ["--only", 'status="Exception,stale",no-status'], ["no-status"]),
        ("status= then a kind in an option of its own", ["--only", "status=Exception",
                                                          "--only", "stale"],
         ["stale-1d", "stale-3d", "never"]),
    ]

    def setUp(self):
        super().setUp()
        self.file = self.path / "orders.json"
        snapshots = [{"id": id, "customer_name": f"Name {id}", **fields} for id, fields in CHOICE]
        self.file.write_text(json.dumps(snapshots), encoding="utf-8")

    def test_every_format_shows_the_chosen_cards_in_order(self):
        for what, options, ids in self.CASES:
            for form in ("json", "ndjson", "text", "html"):
                with self.subTest(what, format=form):
                    # The page puts the cards that need attention first unless told.
                    sorted_already = any(o.startswith("--sort") for o in options)
                    sort = ["--sort", "input"] if form == "html" and not sorted_already else []
                    result = run("--format", form, "--now", NOW, *sort, *options, str(self.file))
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(shown_ids(form, result.stdout), ids)

    def test_into_an_output_file(self):
        for form, extension in (("json", ".json"), ("ndjson", ".ndjson"), ("text", ".txt"),
                                ("html", ".html")):
            with self.subTest(form):
                out = self.path / f"cards{extension}"
                result = run("--now", NOW, str(self.file), "--sort", "attention", "-o", str(out),
                             "--only", "stale,no-status")
                self.assertEqual((result.returncode, result.stdout), (0, b""), result.stderr)
                self.assertEqual(shown_ids(form, out.read_bytes()),
                                 ["stale-3d", "stale-1d", "no-status"])

    def test_json_cards_are_unchanged_only_chosen(self):
        everything = run("--format", "ndjson", "--now", NOW, str(self.file)).stdout.splitlines()
        chosen = run("--format", "ndjson", "--now", NOW, "--only", "stale", "--sort", "attention",
                     str(self.file)).stdout.splitlines()
        self.assertEqual(chosen, [everything[3], everything[1]])

    def test_the_page_puts_attention_first_unless_sorted(self):
        page = run("--format", "html", "--now", NOW, str(self.file)).stdout.decode("utf-8")
        self.assertEqual(shown_ids("html", page.encode()),
                         ["stale-3d", "stale-1d", "no-status", "partial", "returning", "fresh",
                          "never", "delivered"])
        self.assertIn("<h2>Needs attention (5)</h2>", page)
        self.assertIn("<h2>Other cards (3)</h2>", page)
        unsorted = run("--format", "html", "--now", NOW, "--sort", "input", str(self.file))
        self.assertNotIn(b"<h2>", unsorted.stdout)

    def test_summaries_count_every_card_and_say_how_many_are_shown(self):
        text = run("--format", "text", "--now", NOW, "--only", "stale", str(self.file))
        summary = text.stdout.decode("utf-8").splitlines()[-1]
        self.assertEqual(
            summary,
            "Summary: 8 cards, 2 of 8 shown; 5 need attention: 2 stale, 1 no tracking status, "
            "1 missing partial data, 1 return underway; statuses: 2 shipped, 2 delivered, "
            "1 returning, 1 returned, 1 other; now 2026-03-01T12:00:00Z")
        page = run("--format", "html", "--now", NOW, "--only", "stale", str(self.file))
        markup = page.stdout.decode("utf-8")
        self.assertIn('8 cards · <span class="shown-every">2 of 8 shown</span>', markup)
        self.assertIn(' · now <time datetime="2026-03-01T12:00:00Z">2026-03-01T12:00:00Z</time>',
                      markup)
        # Under each count's link, how many of the cards shown it shows:
        # of the two stale cards shown, one is shipped and none has no status.
        for kind, shown in (("attention", 2), ("stale", 2), ("shipped", 1), ("no-status", 0)):
            self.assertIn(f'<span class="shown-only {kind}">{shown} of 8 shown</span>', markup)

    def test_with_the_sample_and_standard_input(self):
        result = run("--sample", "--now", NOW, "--only", "attention", "--sort", "attention",
                     "--format", "ndjson")
        self.assertEqual(shown_ids("ndjson", result.stdout), ["r-1004", "r-1006", "r-1003"])
        result = run("-", "--only", "no-status", "--format", "json", stdin=self.file.read_bytes())
        self.assertEqual(shown_ids("json", result.stdout), ["no-status"])


LONG = [{
    "id": "r-" + "9" * 30,
    "customer_name": "Maximiliane Theodora Wolkenstein-Brandenburg von Hohenzollern-Sigmaringen",
    "contact_handle": "m" * 90,
    "shopify_customer_id": "1" * 40,
    "shopify_order_id": "2" * 40,
    "tracking_status": "Return Underway",
    "tracking_date": "2026-02-27",
    "items": ["An extraordinarily long item title that goes on and on and on", "Mug",
              "Ünïcödé Wörds " * 8, "\u001b[31mred\u001b[0m"],
    "updated_at": "2026-02-20T10:00:00Z",
    "partial": True,
}]


class TextView(InFolder):
    def setUp(self):
        super().setUp()
        self.file = self.path / "long.json"
        self.file.write_text(json.dumps(LONG + SNAPSHOTS), encoding="utf-8")

    def text(self, *options, env=None):
        result = subprocess.run([*COMMAND, "--format", "text", "--now", NOW, "--store", "shop",
                                 *options, str(self.file)], capture_output=True, timeout=120,
                                env=dict(os.environ, LC_ALL="C.UTF-8", **(env or {})))
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode("utf-8")

    def test_lines_fit_columns(self):
        for columns in (80, 50):
            with self.subTest(columns=columns):
                out = self.text(env={"COLUMNS": str(columns)})
                lines = out.splitlines()
                # Only an admin link, which is never cut, may pass the width, alone.
                self.assertEqual([line for line in lines if len(line) > columns and
                                  not line.startswith("https://admin.shopify.com/")], [])
                # The flags would leave the name less than half the line:
                # each goes on a line of its own under it. Values hang under
                # themselves.
                self.assertTrue(lines[0].startswith("[M] Maximiliane"), lines[0])
                flags = lines.index("    Stale: updated 9 d ago")
                self.assertEqual(lines[flags + 1], "    Missing partial data")
                self.assertTrue(lines[flags + 2].startswith("    contact    @"), lines[flags + 2])
                self.assertIn("\\x1b[31mred\\x1b[0m", out)
                self.assertTrue(any(line.startswith(" " * 15 + "Wörds") or
                                    line.startswith(" " * 15 + "Ünïcödé") for line in lines))
                self.assertIn("Summary: 3 cards, 3 of 3 shown;", out)

    def test_colour_is_asked_for_or_not(self):
        coloured = self.text("--color", "always")
        self.assertIn("\x1b[1;31mStale: updated 9 d ago\x1b[0m, \x1b[33mMissing partial data\x1b[0m",
                      coloured)
        self.assertIn("\x1b[33mReturn Underway\x1b[0m", coloured)
        self.assertIn("\x1b[34mIn Transit\x1b[0m", coloured)
        # The data's own escape stays escaped, coloured or not.
        self.assertNotIn("\x1b[31mred", coloured)
        for options, env in ((["--color", "never"], None), ([], None),
                             (["--color=auto"], {"NO_COLOR": "1"})):
            with self.subTest(options, env=env):
                self.assertNotIn("\x1b", self.text(*options, env=env))

    def test_colour_on_a_terminal(self):
        if UNDER_RUNNER:
            self.skipTest("a pseudo-terminal is a Linux device")

        def on_terminal(extra, options=()):
            env = {key: value for key, value in os.environ.items()
                   if key not in ("NO_COLOR", "TERM")}
            env.update(COLUMNS="80", TERM="xterm-256color")
            env.update(extra)
            env = {key: value for key, value in env.items() if value is not None}
            status, out = run_on_terminal(["--now", NOW, "-s", "acme", *options, str(self.file)],
                                          env)
            self.assertEqual(status, 0, out[-300:])
            return out

        # Without --format and --color, a terminal gets the text view in
        # colour, its links as hyperlinks...
        coloured = on_terminal({})
        self.assertIn("\x1b[1;31mStale: updated", coloured)
        self.assertIn("\x1b]8;;https://", coloured)
        # ...unless NO_COLOR is set, or TERM names a terminal without escapes.
        for what, extra in (("NO_COLOR", {"NO_COLOR": "1"}), ("TERM dumb", {"TERM": "dumb"}),
                            ("TERM unset", {"TERM": None})):
            with self.subTest(what):
                plain = on_terminal(extra)
                self.assertIn("Stale: updated 9 d ago", plain)
                self.assertNotIn("\x1b", plain)
        # --color always and --hyperlink always still write them.
        forced = on_terminal({"TERM": "dumb"}, ("--color", "always", "--hyperlink", "always"))
        self.assertIn("\x1b[1;31mStale: updated", forced)
        self.assertIn("\x1b]8;;https://", forced)


def c_library_width(character):
    """The C library's wcwidth(3) of one character under a UTF-8 locale, as
    the terminals on this system count it (glibc, whose version Debian 12
    pins; Linux only); 0 where it gives none (-1)."""
    if not hasattr(c_library_width, "libc"):
        libc = ctypes.CDLL(None)
        libc.setlocale.restype = ctypes.c_char_p
        if libc.setlocale(0, b"C.UTF-8") is None:  # LC_CTYPE
            raise unittest.SkipTest("no C.UTF-8 locale")
        c_library_width.libc = libc
    return max(c_library_width.libc.wcwidth(ord(character)), 0)


def c_library_columns(text):
    """Each character's wcwidth(3) added up, as terminals that count a
    character at a time draw `text`."""
    return sum(c_library_width(c) for c in text)


# The tool's own rules for where a cluster goes on (UAX #29, as
# text_width.hpp keeps it, conjuncts included), written out again here so
# that the tests' ruler depends on no module's version; test_the_clusters
# checks them against a fixed table.
VIRAMAS = {"\u094d", "\u09cd", "\u0acd", "\u0b4d", "\u0c4d", "\u0d4d"}
JOINER, PRESENTATION = "\u200d", "\ufe0f"


def is_conjunct_consonant(c):
    code = ord(c)
    in_script = 0x0900 <= code <= 0x0B7F or 0x0C00 <= code <= 0x0C7F or 0x0D00 <= code <= 0x0D7F
    return in_script and unicodedata.category(c) == "Lo"


def is_regional_indicator(c):
    return 0x1F1E6 <= ord(c) <= 0x1F1FF


def is_pictographic(c):
    """Emoji that a joiner joins: the symbols' blocks from U+2600 on."""
    code = ord(c)
    return 0x1F000 <= code <= 0x1FAFF or 0x2600 <= code <= 0x27BF


def goes_on(cluster, c):
    """True when `c` belongs to the cluster `cluster` ends."""
    last = cluster[-1]
    code, last_code = ord(c), ord(last)
    if unicodedata.category(c) in ("Mn", "Mc", "Me") or c in (JOINER, PRESENTATION):
        return True
    if 0x1F3FB <= code <= 0x1F3FF or c in ("\u0e33", "\u0eb3"):  # skin tones; Thai and Lao AM
        return True
    if last == JOINER and is_pictographic(c) and any(is_pictographic(x) for x in cluster):
        return True
    if is_regional_indicator(c) and is_regional_indicator(last):
        return sum(map(is_regional_indicator, cluster)) % 2 == 1
    if 0x0600 <= last_code <= 0x0605 or last in ("\u06dd", "\u070f", "\u08e2"):
        return True  # prepended concatenation marks
    leading = 0x1100 <= last_code <= 0x115F
    vowel = 0x1160 <= last_code <= 0x11A7
    syllable = 0xAC00 <= last_code <= 0xD7A3
    if 0x1100 <= code <= 0x115F:
        return leading
    if 0x1160 <= code <= 0x11A7:
        return leading or vowel or (syllable and (last_code - 0xAC00) % 28 == 0)
    if 0x11A8 <= code <= 0x11FF:
        return vowel or 0x11A8 <= last_code <= 0x11FF or syllable
    return is_conjunct_consonant(c) and conjunct_state(cluster) == "linked"


def conjunct_state(cluster):
    """Where a conjunct stands at the end of `cluster`: after a consonant
    (and marks), after a consonant and a virama (and marks), or none."""
    state = None
    for c in cluster:
        if is_conjunct_consonant(c):
            state = "consonant"
        elif state and c in VIRAMAS:
            state = "linked"
        elif not (state and (unicodedata.category(c) in ("Mn", "Mc") or c == JOINER)):
            state = None
    return state


def clusters_of(text):
    """The grapheme clusters of `text`, by the tool's rules."""
    clusters = []
    for c in text:
        if clusters and goes_on(clusters[-1], c):
            clusters[-1] += c
        else:
            clusters.append(c)
    return clusters


def columns_of(text):
    """Screen columns by grapheme cluster: 2 for a flag, an emoji sequence
    (presentation selector or ZWJ) or a wide first character; else the sum
    of its characters' widths (a conjunct's consonants each take one), by
    the C library's wcwidth(3)."""
    width = 0
    for cluster in clusters_of(text):
        flag = len(cluster) == 2 and all(map(is_regional_indicator, cluster))
        emoji = PRESENTATION in cluster or JOINER in cluster
        if flag or emoji or c_library_width(cluster[0]) == 2:
            width += 2
        else:
            width += c_library_columns(cluster)
    return width


# Names and items in many scripts, some long enough to wrap and to be cut.
SCRIPTS = {
    "Latin": ("Éloïse Müller-Søndergaard", ["Crème brûlée dish", "Ærøskøbing façade print"]),
    "combining": ("Zoe\u0301 Nai\u0308ve", ["e\u0301" * 30, "Cafe\u0301 au lait"]),
    "Cyrillic": ("Дмитрий Шостакович", ["Матрёшка деревянная большая", "Чайник"]),
    "Greek": ("Αλέξανδρος Παπαδόπουλος", ["Κούπα καφέ", "Ελαιόλαδο παρθένο εξαιρετικό"]),
    "Arabic": ("محمد عبد الرحمن", ["قميص قطني", "كوب قهوة كبير جدا"]),
    "Hebrew": ("שרה לוי", ["חולצה כחולה", "ספל"]),
    "Chinese": ("王小明", ["中文书籍" * 12, "茶杯"]),
    "Japanese": ("山田太郎", ["ひらがなカタカナ漢字" * 6, "ﾊﾝｶｸｶﾀｶﾅ"]),
    "Korean": ("김민준", ["한국어 책", "\u1100\u1161\u11a8" * 25]),
    "Devanagari": ("नमस्ते क्षत्रिय", ["क्षत्रिय" * 10, "पुस्तक"]),
    "emoji": ("Wren 👩‍💻", ["👨‍👩‍👧‍👦" * 30, "🇩🇪🇫🇷🇯🇵" * 9, "❤️" * 40, "👍🏽 thumbs"]),
}


class EveryScript(InFolder):
    """The text view measured in screen columns: at 40, 60 and 80 columns no
    line is wider, but a lone admin link; no grapheme cluster is cut, and no
    link."""

    def setUp(self):
        super().setUp()
        self.file = self.path / "scripts.json"
        self.snapshots = [
            {"id": f"s-{what}", "customer_name": name, "items": items,
             "tracking_status": "In Transit", "tracking_date": "2026-02-27",
             "shopify_customer_id": "6000675664967", "shopify_order_id": f"55{i:011d}"}
            for i, (what, (name, items)) in enumerate(SCRIPTS.items())]
        self.file.write_text(json.dumps(self.snapshots), encoding="utf-8")

    def view(self, columns, *options):
        result = run("--format", "text", "--now", NOW, "--store", "maplecrest7", *options,
                     str(self.file), env={"COLUMNS": str(columns)})
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return result.stdout.decode("utf-8")

    def test_lines_fit_and_keep_clusters_and_links_whole(self):
        urls = [f"https://admin.shopify.com/store/maplecrest7/{kind}/{snapshot[key]}"
                for snapshot in self.snapshots
                for kind, key in (("customers", "shopify_customer_id"),
                                  ("orders", "shopify_order_id"))]
        for columns in (40, 60, 80):
            with self.subTest(columns=columns):
                lines = self.view(columns).splitlines()
                # By the clusters, and by each character's width added up
                # (the C library's wcwidth), as terminals count one way or
                # the other.
                too_wide = [line for line in lines
                            if max(columns_of(line), c_library_columns(line)) > columns]
                self.assertEqual([line for line in too_wide if line not in urls], [])
                for url in urls:
                    self.assertTrue(any(url in line for line in lines), url)
                # Each card's items: the lines of the row, joined, hold the
                # same clusters as the lines one by one, so none was cut.
                for snapshot in self.snapshots:
                    start = next(i for i, line in enumerate(lines)
                                 if line.startswith("    items"))
                    del lines[:start]
                    row = [lines[0][15:]]
                    for line in lines[1:]:
                        if not line.startswith(" " * 15):
                            break
                        row.append(line[15:])
                    joined = "".join(row)
                    self.assertEqual(sum(len(clusters_of(part)) for part in row),
                                     len(clusters_of(joined)), row)
                    self.assertEqual(joined.replace(" ", ""),
                                     ", ".join(snapshot["items"]).replace(" ", ""))
                    del lines[0]

    def test_links_as_terminal_hyperlinks_when_asked(self):
        linked = self.view(80, "--hyperlink", "always")
        for snapshot in self.snapshots:
            url = f"https://admin.shopify.com/store/maplecrest7/orders/{snapshot['shopify_order_id']}"
            self.assertIn(f"\x1b]8;;{url}\x1b\\{url}\x1b]8;;\x1b\\", linked)
        # Off a terminal, none by default, as with --hyperlink never.
        for plain in (self.view(80), self.view(80, "--hyperlink", "never")):
            self.assertNotIn("\x1b]8;", plain)

    def test_the_widths_of_real_scripts(self):
        # The independent measure first, on the cases the view relies on.
        cases = [("abc", 3), ("e\u0301", 1), ("中文", 4), ("ﾊﾝ", 2), ("Ａ", 2), ("한국어", 6),
                 ("\u1100\u1161\u11a8", 2), ("カタカナ", 8), ("😀", 2), ("👍🏽", 2),
                 ("👨‍👩‍👧", 2), ("❤️", 2), ("🇩🇪", 2), ("🇩🇪🇫🇷", 4), ("क्ष", 2), ("مرحبا", 5)]
        for text, width in cases:
            self.assertEqual(columns_of(text), width, text)

    def test_the_clusters(self):
        # The tests' own cluster rules, which measure the views, on a fixed
        # table: marks, conjuncts (and where none forms), jamo, emoji
        # sequences, flags and a lone indicator, a prepended mark.
        cases = [("e\u0301x", ["e\u0301", "x"]), ("क्षि", ["क्षि"]),
                 ("नमस्ते", ["न", "म", "स्ते"]), ("\u0915\u093c\u0915", ["\u0915\u093c", "\u0915"]),
                 ("\u0c15\u0c4d\u0c80", ["\u0c15\u0c4d", "\u0c80"]),
                 ("\u1100\u1161\u11a8\u1102\u1165\u11ab", ["\u1100\u1161\u11a8", "\u1102\u1165\u11ab"]),
                 ("👨‍👩‍👧x", ["👨‍👩‍👧", "x"]), ("🇩🇪🇫🇷🇯", ["🇩🇪", "🇫🇷", "🇯"]), ("👍🏽", ["👍🏽"]),
                 ("1\ufe0f\u20e3", ["1\ufe0f\u20e3"]), ("a\u200d😀", ["a\u200d", "😀"]),
                 ("ภาษา", ["ภ", "า", "ษ", "า"]), ("\u0600x", ["\u0600x"]), ("สมศักดิ์", ["ส", "ม", "ศั", "ก", "ดิ์"])]
        for text, clusters in cases:
            self.assertEqual(clusters_of(text), clusters, text)


class DuplicateIds(unittest.TestCase):
    def test_both_cards_and_one_line_naming_the_ids(self):
        snapshots = [{"id": id, "customer_name": f"Name {i}"}
                     for i, id in enumerate(["r-1", "r-2", "r-1", "r-3", "r-2", "r-1"])]
        for options in ([], ["--sort", "attention"], ["--only", "status=none"]):
            with self.subTest(options=options):
                result = run("-f", "ndjson", "-s", "acme", "--now", NOW, *options, "-",
                             stdin=json.dumps(snapshots).encode())
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr.decode(),
                                 'dashboard_cards: 2 ids are given by more than one snapshot, '
                                 'and each snapshot gives a card: "r-1" (3), "r-2" (2)\n')
                shown = [json.loads(line)["id"] for line in result.stdout.splitlines()]
                self.assertEqual(len(shown), 0 if "--only" in options else 6)

    def test_no_line_when_every_id_is_its_own(self):
        result = run("-f", "ndjson", "-s", "acme", "--now", NOW, "-",
                     stdin=json.dumps(SNAPSHOTS).encode())
        self.assertEqual((result.returncode, result.stderr), (0, b""))


class KeepGoing(unittest.TestCase):
    """A day's export with a few bad snapshots among 50,000."""

    BAD = {1_234: ("updated_at", "2026-03-01 25:00:00Z"), 20_000: ("customer_name", 7),
           49_999: ("partial", "yes")}

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        snapshots = [{"id": f"r-{i}", "customer_name": f"Name {i}",
                      "tracking_status": "In Transit" if i % 3 else "Delivered",
                      "updated_at": "2026-03-01T09:00:00Z"} for i in range(50_000)]
        for index, (field, value) in cls.BAD.items():
            snapshots[index][field] = value
        cls.array = pathlib.Path(cls.folder.name) / "orders.json"
        cls.array.write_text(json.dumps(snapshots, indent=1), encoding="utf-8")
        cls.lines = pathlib.Path(cls.folder.name) / "orders.ndjson"
        cls.lines.write_text("".join(json.dumps(s) + "\n" for s in snapshots), encoding="utf-8")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_skips_the_bad_snapshots_and_names_each_by_its_place(self):
        for file, place in ((self.array, "snapshot {}"), (self.lines, "line {}")):
            for order in ([], ["--sort", "attention"]):
                with self.subTest(file=file.name, order=order):
                    result = run("-k", "-f", "ndjson", "-s", "acme", "--now", NOW, *order,
                                 str(file))
                    self.assertEqual(result.returncode, 5, result.stderr)
                    ids = [json.loads(line)["id"] for line in result.stdout.splitlines()]
                    self.assertEqual(len(ids), 49_997)
                    self.assertEqual(set(ids).isdisjoint(f"r-{i}" for i in self.BAD), True)
                    if not order:
                        self.assertEqual(ids[1_234], "r-1235")
                    # A line per skipped snapshot, named by its place and
                    # its id, and one closing line that counts them.
                    errors = result.stderr.decode().splitlines()
                    self.assertEqual(errors[-1], f"{file}: 3 of 50000 snapshots skipped")
                    errors = errors[:-1]
                    first_line = 1 if file == self.lines else 0
                    self.assertEqual(
                        [line.split(": field ")[0] for line in errors],
                        [f"{file}: " + place.format(i + first_line) + f' (id "r-{i}")'
                         for i in self.BAD])
                    self.assertEqual([line.split(": field ")[1].split('"')[1] for line in errors],
                                     [field for field, _ in self.BAD.values()])

    def test_the_summaries_count_the_skipped(self):
        text = run("-k", "-f", "text", "--now", NOW, str(self.array))
        self.assertEqual(text.returncode, 5)
        self.assertIn(b"Summary: 49,997 cards, 3 snapshots skipped, ", text.stdout)
        page = run("-k", "-f", "html", "--now", NOW, str(self.lines))
        self.assertEqual(page.returncode, 5)
        self.assertIn(b"49,997 cards, 3 snapshots skipped", page.stdout)

    def test_without_it_one_line_says_how_many_would_be_skipped(self):
        result = run("-f", "ndjson", "--now", NOW, str(self.array))
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertEqual(result.stderr.decode(),
                         f'{self.array}: snapshot 1234: field "updated_at": hour out of range: '
                         '"2026-03-01 25:00:00Z"; 2 other snapshots would be refused too; '
                         "--keep-going skips them\n")

    def test_json_that_is_not_well_formed_in_an_array_still_refuses_it(self):
        result = run("-k", "-", stdin=b'[{"id": "a", "customer_name": 1}, {"id": ]')
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertEqual(result.stderr.decode().splitlines()[-1],
                         'standard input: snapshot 1: field "id": line 1, column 42: '
                         'not valid JSON: unexpected "]"')


class LinesCutShort(InFolder):
    """A line of NDJSON cut short, wherever it ends, is one bad snapshot:
    one message under --keep-going, and the count that a run without it
    gives is the number --keep-going skips."""

    # (what, the cut line, where the message says it ends). The skip line
    # names the line alone, never an id: where the parser stopped in a line
    # cut short depends on the line after it (in a string, on a line ahead).
    ROWS = [
        ("after a colon", '{"id": "b", "customer_name": "B", "tracking_status":',
         "line 2: not valid JSON: the line ends inside an object"),
        ("inside a string", '{"id": "b", "customer_name": "B',
         "line 2: not valid JSON: the line ends inside an object"),
        ("inside an array", '{"id": "b", "customer_name": "B", "items": ["x",',
         "line 2: not valid JSON: the line ends inside an object"),
        ("inside a nested object", '{"id": "b", "customer_name": "B", "notes": [{"date": "d",',
         "line 2: not valid JSON: the line ends inside an object"),
    ]

    def check(self, data, message):
        (self.path / "in.ndjson").write_bytes(data)
        skipping = run_in(self.path, "-k", "-f", "ndjson", "-s", "acme", "--now", NOW, "in.ndjson")
        self.assertEqual(skipping.returncode, 5, skipping.stderr)
        # The skip line, and a closing line that counts the skipped.
        self.assertEqual(skipping.stderr.decode(), f"in.ndjson: {message}\n"
                                                   "in.ndjson: 1 of 4 snapshots skipped\n")
        self.assertEqual(len(skipping.stdout.splitlines()), 3)
        refused = run_in(self.path, "-f", "ndjson", "-s", "acme", "--now", NOW, "in.ndjson")
        self.assertEqual((refused.returncode, refused.stdout), (2, b""))
        self.assertEqual(refused.stderr.decode(), f"in.ndjson: {message}{SKIPS}\n")

    def test_one_message_and_a_true_count_wherever_the_line_ends(self):
        good = [f'{{"id": "{i}", "customer_name": "N"}}' for i in "acd"]
        for what, cut, message in self.ROWS:
            with self.subTest(what):
                self.check("\n".join([good[0], cut, *good[1:]]).encode() + b"\n", message)
        with self.subTest("at the end of the file"):
            self.check(("\n".join([*good, self.ROWS[2][1]])).encode(),
                       "line 4: column 49: not valid JSON: the input ends inside an array or "
                       "object")

    def test_from_a_pipe_the_lines_after_one_cut_short_are_all_read(self):
        # More than the 16 MiB one snapshot may take comes after the cut line.
        good = b"".join(b'{"id": "r-%d", "customer_name": "N", "items": ["Hoodie", "Mug"]}\n' % i
                        for i in range(300_000))
        data = b'{"id": "a", "customer_name": "A"}\n{"id": "b", "customer_name":\n' + good
        piped = run("-k", "-f", "ndjson", "--columns", "id", "-s", "acme", "--now", NOW, "-",
                    stdin=data)
        self.assertEqual(piped.returncode, 5)
        self.assertEqual(piped.stderr.decode(),
                         "standard input: line 2: not valid JSON: the line ends inside an object\n"
                         "standard input: 1 of 300002 snapshots skipped\n")
        self.assertEqual(len(piped.stdout.splitlines()), 300_001)

    def test_a_line_that_is_not_utf8_is_skipped_alone(self):
        good = b'{"id": "g", "customer_name": "G"}\n'
        data = good * 6 + b'{"id": "caf\xe9", "customer_name": "C"}\n' + good * 6
        (self.path / "in.ndjson").write_bytes(data)
        result = run_in(self.path, "-k", "-f", "ndjson", "-s", "acme", "--now", NOW, "in.ndjson")
        self.assertEqual(result.returncode, 5, result.stderr)
        self.assertEqual(len(result.stdout.splitlines()), 12)
        self.assertEqual(result.stderr.decode().splitlines()[0],
                         'in.ndjson: line 7: column 12: not UTF-8: "d\\": \\"caf\\xe9\\", '
                         '\\"customer_na"; save the file as UTF-8')


def taken_from(pipe, seconds=60):
    """Waits until the reader of `pipe` has taken every byte written to it."""
    deadline = time.monotonic() + seconds
    while True:
        held = fcntl.ioctl(pipe.fileno(), termios.FIONREAD, b"\0\0\0\0")
        if int.from_bytes(held, sys.byteorder) == 0:
            return
        if time.monotonic() > deadline:
            raise AssertionError(f"the pipe still holds {held} bytes after {seconds} s")
        time.sleep(0.001)


def awkward_pieces(data):
    """(what, pieces) for `data` written to a pipe: whole, a line a write,
    the first byte of each line with the line before it, and each line in
    two halves."""
    lines = data.splitlines(keepends=True)
    yield "whole", [data]
    yield "a line a write", lines
    yield "each line's first byte with the line before", (
        [lines[0] + lines[1][:1]] + [a[1:] + b[:1] for a, b in zip(lines[1:], lines[2:])]
        + [lines[-1][1:]])
    yield "each line in halves", [half for line in lines
                                  for half in (line[:len(line) // 2], line[len(line) // 2:])]


class NdjsonFileAndPipeAgree(InFolder):
    """The same NDJSON bytes give the same messages and status from a file
    and from a pipe, wherever the pipe's reads end: each problem located in
    the snapshot it belongs to, and inside the input."""

    @staticmethod
    def good(key):
        return b'{"id": "%s", "customer_name": "G"}\n' % key

    # (what, the input, its snapshots, the messages after the source's name)
    ROWS = [
        ("a control character in a text, on a snapshot's second line",
         b'{"id": "a",\n"customer_name": "x\ty"}\n' + good(b"g"), 2,
         ["line 1: line 2, column 20: not valid JSON: a control character in a string must be "
          "escaped"]),
        ("Latin-1 on a snapshot's second line",
         b'{"id": "a",\n"customer_name": "x\xe9y"}\n' + good(b"g"), 2,
         ['line 1: line 2, column 20: not UTF-8: "ame\\": \\"x\\xe9y\\"}"; save the file as UTF-8']),
        ("a text left open on a snapshot's second line",
         b'{"id": "a",\n"customer_name": "xy}\n' + good(b"g"), 2,
         ["line 1: line 2, column 22: not valid JSON: a control character in a string must be "
          "escaped"]),
        ("a line cut short, then one that is not UTF-8",
         good(b"g") + b'{"id": "b", "customer_name":\n{"id": "caf\xe9", "customer_name": "C"}\n'
         + good(b"h"), 4,
         ["line 2: not valid JSON: the line ends inside an object",
          'line 3: column 12: not UTF-8: "d\\": \\"caf\\xe9\\", \\"customer_na"; save the file as '
          "UTF-8"]),
        ("a line cut short among good ones",
         good(b"g") + b'{"id": "b", "customer_name": "B", "items": ["x",\n' + good(b"h")
         + good(b"i"), 4,
         ["line 2: not valid JSON: the line ends inside an object"]),
        ("a blank line after a text left open, then two lines cut short",
         b'{"id": "a", "customer_name": "ab}\n\n{"id": "b", "customer_name":\n'
         b'{"id": "c", "customer_name":\n{"id": "d",\n "customer_name": "D"}\n' + good(b"g"), 5,
         ["line 1: not valid JSON: the line ends inside an object",
          "line 3: not valid JSON: the line ends inside an object",
          "line 4: not valid JSON: the line ends inside an object"]),
        ("the last line cut short, then the input's newline",
         good(b"g") + b'{"id": "b", "customer_name":\n', 2,
         ["line 2: column 29: not valid JSON: the input ends inside an array or object"]),
        ("a line cut short before one too large",
         good(b"g") + b'{"id": "b", "customer_name":\n{"id": "c", "customer_name": "'
         + b"x" * (17 << 20) + b'"}\n' + good(b"h"), 4,
         ["line 2: not valid JSON: the line ends inside an object",
          "line 3: larger than 16 MiB, the most that one may take"]),
        ("Latin-1 at the end of a line",
         good(b"g") + b'{"id": "a", "customer_name": "caf\xe9"}\n' + good(b"h"), 3,
         ['line 2: column 34: not UTF-8: "e\\": \\"caf\\xe9\\"}"; save the file as UTF-8']),
    ]

    ARGS = ["-f", "ndjson", "--columns", "id", "-s", "acme", "--now", NOW]

    def piped(self, args, pieces):
        process = subprocess.Popen(COMMAND + args + ["-"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            for piece in pieces:
                process.stdin.write(piece)
                process.stdin.flush()
                taken_from(process.stdin)
            _, stderr = process.communicate(timeout=60)
            return process.returncode, stderr.decode()
        finally:
            process.kill()
            process.wait()

    def test_a_file_and_a_pipe_give_the_same_messages(self):
        for what, data, count, messages in self.ROWS:
            (self.path / "in.ndjson").write_bytes(data)
            for keep_going in (True, False):
                args = self.ARGS + (["-k"] if keep_going else [])
                with self.subTest(what, keep_going=keep_going):
                    result = run_in(self.path, *args, "in.ndjson")
                    from_file = (result.returncode, result.stderr.decode())
                    if keep_going:
                        self.assertEqual(from_file, (5, "".join(
                            f"in.ndjson: {m}\n" for m in messages) + f"in.ndjson: "
                            f"{len(messages)} of {count} snapshots skipped\n"))
                    else:
                        self.assertEqual(from_file[0], 2)
                        self.assertTrue(from_file[1].startswith(f"in.ndjson: {messages[0]}"),
                                        from_file[1])
                    for split, pieces in awkward_pieces(data):
                        with self.subTest(what, keep_going=keep_going, split=split):
                            self.assertEqual(self.piped(args, pieces),
                                             (from_file[0], from_file[1].replace(
                                                 "in.ndjson", "standard input")))


class CardsAsLinesArrive(unittest.TestCase):
    """tail -f orders.ndjson | dashboard_cards --keep-going -f ndjson"""

    def test_each_card_comes_out_before_the_next_line_is_written(self):
        process = subprocess.Popen(COMMAND + ["-k", "-f", "ndjson", "-s", "acme", "--now", NOW],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        try:
            # (the pieces written, each taken by the tool before the next is
            # written, so that its reads end where they do; the card's id)
            rows = [([b'\xef\xbb\xbf{"id": "r-1", "customer_name": "A"}\n'], "r-1"),
                    ([b'{"id": "r-2", "customer_name": 2}\n'], None),  # skipped, named
                    ([b'{"id": "r-3",\n "customer_name": "C"}\n'], "r-3"),  # on two lines
                    ([b'{"id": "caf\xe9", "customer_name": "D"}\n'], None),  # not UTF-8
                    ([b'{"id": "r-5", "customer_name": "E"}\n'], "r-5"),
                    # Texts that hold brackets, braces and escapes, a read
                    # ending inside them or just before them: none of it
                    # opens or closes an object.
                    ([b'{"id": "r-6", "customer_name": "{[\\"\\n', b'"}\n'], "r-6"),
                    ([b'{"customer_name": "}]",\n', b' "id": "r-7"}\n'], "r-7"),
                    ([b'{"id": "r-8", "customer_name": ', b'"\\\\"}\n'], "r-8"),
                    ([b'{"id": "r-9", "customer_name": "\\\\', b'\\"]"}\n'], "r-9"),
                    # Cut short outside a text, as a writer stopped mid-line
                    # leaves it: skipped, and the lines after it still come
                    # out at once.
                    ([b'{"id": "r-10", "customer_name":\n'], None),
                    ([b'{"id": "r-11", "customer_name": "G"}\n'], "r-11"),
                    ([b'{"id": "r-12", "customer_name": "H"}\n'], "r-12")]
            shown = []
            for pieces, card in rows:
                for piece in pieces:
                    process.stdin.write(piece)
                    process.stdin.flush()
                    taken_from(process.stdin)
                if card is None:
                    continue
                ready, _, _ = select.select([process.stdout], [], [], 60)
                self.assertTrue(ready, f"no card for {pieces!r} within a minute")
                shown.append(json.loads(process.stdout.readline())["id"])
            process.stdin.close()
            self.assertEqual(process.stdout.read(), b"")
            self.assertEqual(process.wait(timeout=60), 5)
            self.assertEqual(shown, [card for _, card in rows if card])
            self.assertEqual(
                process.stderr.read().decode().splitlines(),
                ['standard input: line 2 (id "r-2"): field "customer_name": expected a string, '
                 "got a number",
                 'standard input: line 5: column 12: not UTF-8: "d\\": \\"caf\\xe9\\", '
                 '\\"customer_na"; save the file as UTF-8',
                 'standard input: line 12: not valid JSON: the line ends inside an object',
                 f"standard input: 3 of {len(rows)} snapshots skipped"])
        finally:
            process.kill()
            process.wait()
            for stream in (process.stdin, process.stdout, process.stderr):
                stream.close()

    def test_an_array_on_standard_input_is_read_whole_as_from_a_file(self):
        data = json.dumps(SNAPSHOTS).encode()
        with tempfile.TemporaryDirectory() as folder:
            file = pathlib.Path(folder) / "snapshots.json"
            file.write_bytes(data)
            for format in ("json", "text"):
                with self.subTest(format=format):
                    piped = run("-k", "-f", format, "--now", NOW, "-", stdin=data)
                    from_file = run("-k", "-f", format, "--now", NOW, str(file))
                    self.assertEqual((piped.returncode, piped.stdout),
                                     (from_file.returncode, from_file.stdout))


class UnknownFields(unittest.TestCase):
    SNAPSHOTS = [{"id": "a", "customer_name": "b", "order_total": 5},
                 {"id": "c", "customer_name": "d", "order_total": 6, "tracking_stauts": "x"},
                 {"id": "e", "customer_name": "f"}]

    def test_passed_over_with_one_line_per_name(self):
        result = run("-f", "ndjson", "-s", "acme", "--now", NOW, "-",
                     stdin=json.dumps(self.SNAPSHOTS).encode())
        self.assertEqual(result.returncode, 0)
        self.assertEqual(len(result.stdout.splitlines()), 3)
        self.assertEqual(result.stderr.decode(),
                         'standard input: unknown field "order_total" in 2 snapshots, passed over\n'
                         'standard input: unknown field "tracking_stauts" in 1 snapshot, passed '
                         'over; did you mean "tracking_status"?\n')

    def test_each_snapshot_counts_once_when_a_window_reads_it_again(self):
        # Texts that hold "}, {" mislead where the reader cuts the input into
        # windows, and a snapshot cut short is read again from the next one.
        snapshots = [{"id": f"r-{i}", "extra": 5, "customer_name": "a }, { b " * 4}
                     for i in range(40_000)]
        data = json.dumps(snapshots).encode()
        with tempfile.TemporaryDirectory() as folder:
            file = pathlib.Path(folder) / "snapshots.json"
            file.write_bytes(data)
            for what, args, stdin in (("a file", [str(file)], None), ("a pipe", ["-"], data)):
                with self.subTest(what):
                    result = run("-f", "ndjson", "-s", "acme", "--now", NOW, *args, stdin=stdin)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(len(result.stdout.splitlines()), 40_000)
                    self.assertEqual(result.stderr.decode().splitlines()[-1].split(": ", 1)[1],
                                     'unknown field "extra" in 40000 snapshots, passed over')

    def test_cards_given_as_snapshots_are_refused_as_cards(self):
        cards = run("--sample", "-f", "json", "--now", NOW).stdout
        result = run("-f", "json", "--now", NOW, "-", stdin=cards)
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertEqual(result.stderr.decode(),
                         'standard input: snapshot 0: field "card_key": a card\'s field: this is a '
                         "card a run wrote, not a snapshot (--since reads those); 5 other "
                         "snapshots would be refused too; --keep-going skips them\n")

    def test_strict_refuses_them(self):
        result = run("--strict", "-f", "ndjson", "-s", "acme", "--now", NOW, "-",
                     stdin=json.dumps(self.SNAPSHOTS).encode())
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertEqual(result.stderr.decode(),
                         'standard input: snapshot 0: field "order_total": unknown field; '
                         "1 other snapshot would be refused too; --keep-going skips them\n")


class Quiet(unittest.TestCase):
    """-q leaves out the lines that warn and stop nothing, for cron; errors,
    the lines for skipped snapshots and the count of them stay."""

    def test_silences_warnings_not_errors(self):
        unknown = json.dumps(UnknownFields.SNAPSHOTS).encode()
        twice = json.dumps([{"id": "a", "customer_name": "b"},
                            {"id": "a", "customer_name": "c"}]).encode()
        bad = b'{"id": "a", "customer_name": "b"}\n{"id": 5}\n'
        # (what, options, input, exit status, the standard error with -q)
        rows = [
            ("links left out for want of a store", ["-f", "json"], twice, 0, ""),
            ("unknown fields", ["-f", "ndjson", "-s", "acme"], unknown, 0, ""),
            ("ids given twice", ["-f", "json", "-s", "acme"], twice, 0, ""),
            # The skipped count is the run's outcome, as its status 5 is.
            ("a skipped snapshot is still named, and counted", ["-k", "-f", "ndjson", "-s", "acme"],
             bad, 5, 'standard input: line 2 (id "5"): field "customer_name": missing\n'
             "standard input: 1 of 2 snapshots skipped\n"),
            ("an error is still written", ["-f", "ndjson", "-s", "acme"], bad, 2, None),
        ]
        for what, options, data, status, quiet_error in rows:
            with self.subTest(what):
                loud = run(*options, "--now", NOW, "-", stdin=data)
                quiet = run("-q", *options, "--now", NOW, "-", stdin=data)
                self.assertNotEqual(loud.stderr, b"")
                self.assertEqual((quiet.returncode, quiet.stdout), (status, loud.stdout))
                self.assertEqual(quiet.stderr.decode(),
                                 loud.stderr.decode() if quiet_error is None else quiet_error)


class RefusesBadInput(InFolder):

    def check_refusal(self, result, expected_error):
        refused(expected_error)(self, result, source=None)

    def test_bad_standard_input(self):
        self.check_refusal(run("-", stdin=b"[1]"),
                           "standard input: snapshot 0: expected an object, got a number" + SKIPS)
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
        if UNDER_RUNNER:
            return  # a folder as standard input is POSIX's
        # Standard input that is a folder, read whole, and read as its lines
        # arrive under --keep-going.
        for options in ([], ["-k"]):
            folder = os.open(self.path, os.O_RDONLY)
            try:
                result = subprocess.run([*COMMAND, *options, "-"], stdin=folder,
                                        capture_output=True, timeout=60)
            finally:
                os.close(folder)
            with self.subTest(options=options):
                self.check_refusal(result, "standard input: cannot read: Is a directory")
        # Standard input closed (as cron may start a program): no file the
        # tool opens, the earlier run's first, takes its place.
        (self.path / "old.json").write_bytes(run("--sample", "-f", "json", "--now", NOW).stdout)
        for options in ([], ["--since", "old.json"]):
            result = subprocess.run([*COMMAND, *options, "-"], cwd=self.path, capture_output=True,
                                    preexec_fn=lambda: os.close(0), timeout=60)
            with self.subTest(options=options):
                self.check_refusal(result, "standard input: cannot read: Bad file descriptor")


class TimeZones(unittest.TestCase):
    """Times in the text view and the page are read in the zone of --tz, else
    TZ, else the system's; JSON stays in UTC."""

    NOW = "2026-08-01T12:00:00Z"
    SNAPSHOTS = [
        {"id": "summer", "customer_name": "Sol", "updated_at": "2026-07-15T12:00:00Z"},
        {"id": "winter", "customer_name": "Hiems", "updated_at": "2026-01-15T12:00:00Z"},
        {"id": "ahead", "customer_name": "Futura", "updated_at": "2026-09-01T00:00:00Z"},
    ]
    # (what, options, TZ or None for unset, needs a zone database,
    #  the summer, winter and now instants as read there)
    ZONES = [
        ("TZ names the zone", [], "America/Los_Angeles", True,
         ["2026-07-15T05:00:00-07:00", "2026-01-15T04:00:00-08:00",
          "2026-08-01T05:00:00-07:00"]),
        ("--tz names the zone", ["--tz", "Europe/Berlin"], "UTC", True,
         ["2026-07-15T14:00:00+02:00", "2026-01-15T13:00:00+01:00",
          "2026-08-01T14:00:00+02:00"]),
        ("--tz wins over TZ", ["--tz", "Europe/Berlin"], "America/Los_Angeles", True,
         ["2026-07-15T14:00:00+02:00", "2026-01-15T13:00:00+01:00",
          "2026-08-01T14:00:00+02:00"]),
        ("an offset", ["--tz=-05:30"], "America/Los_Angeles", False,
         ["2026-07-15T06:30:00-05:30", "2026-01-15T06:30:00-05:30",
          "2026-08-01T06:30:00-05:30"]),
        ("UTC in TZ", [], "UTC", False,
         ["2026-07-15T12:00:00Z", "2026-01-15T12:00:00Z", "2026-08-01T12:00:00Z"]),
        ("Etc/UTC, Debian's default, is UTC", [], "Etc/UTC", False,
         ["2026-07-15T12:00:00Z", "2026-01-15T12:00:00Z", "2026-08-01T12:00:00Z"]),
        ("a name after a colon", [], ":Europe/Berlin", True,
         ["2026-07-15T14:00:00+02:00", "2026-01-15T13:00:00+01:00",
          "2026-08-01T14:00:00+02:00"]),
        ("the path of a zone file", [], "/usr/share/zoneinfo/Asia/Tokyo", True,
         ["2026-07-15T21:00:00+09:00", "2026-01-15T21:00:00+09:00",
          "2026-08-01T21:00:00+09:00"]),
        ("POSIX rules, summer and winter", ["--tz", "CET-1CEST,M3.5.0,M10.5.0/3"], "UTC", True,
         ["2026-07-15T14:00:00+02:00", "2026-01-15T13:00:00+01:00",
          "2026-08-01T14:00:00+02:00"]),
        ("POSIX rules with a quoted name", [], "<+0330>-3:30", True,
         ["2026-07-15T15:30:00+03:30", "2026-01-15T15:30:00+03:30",
          "2026-08-01T15:30:00+03:30"]),
    ]

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.file = pathlib.Path(folder.name) / "snapshots.json"
        self.file.write_text(json.dumps(self.SNAPSHOTS), encoding="utf-8")

    def run_with(self, zone_variable, *options):
        # The environment without TZ when zone_variable is None.
        environment = {k: v for k, v in os.environ.items() if k not in ("TZ", STORE_VARIABLE)}
        if zone_variable is not None:
            environment["TZ"] = zone_variable
        environment["LC_ALL"] = "C.UTF-8"
        return subprocess.run([*COMMAND, "--now", self.NOW, *options, str(self.file)],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment,
                              timeout=300)

    def test_text_and_page_show_local_times(self):
        for what, options, zone_variable, needs_database, (summer, winter, now) in self.ZONES:
            if needs_database and UNDER_RUNNER:
                continue
            with self.subTest(what):
                text = self.run_with(zone_variable, "-f", "text", *options)
                self.assertEqual((text.returncode, text.stderr), (0, b""))
                lines = text.stdout.decode("utf-8")
                self.assertIn(f"updated 17 d ago ({summer})\n", lines)
                self.assertIn(f"updated 198 d ago ({winter})\n", lines)
                self.assertIn(f"updated in the future (", lines)
                self.assertTrue(lines.rstrip("\n").endswith(f"; now {now}"), lines)
                page = self.run_with(zone_variable, "-f", "html", *options)
                self.assertEqual((page.returncode, page.stderr), (0, b""))
                markup = page.stdout.decode("utf-8")
                self.assertIn(f'(<time datetime="2026-07-15T12:00:00Z">{summer}</time>)', markup)
                self.assertIn(f'(<time datetime="2026-01-15T12:00:00Z">{winter}</time>)', markup)
                self.assertIn(f' · now <time datetime="{self.NOW}">{now}</time></p>', markup)

    def test_json_stays_in_utc(self):
        for form in ("json", "ndjson"):
            utc = self.run_with("UTC", "-f", form)
            self.assertEqual(utc.returncode, 0, utc.stderr)
            self.assertIn(b'"updated_at":"2026-07-15T12:00:00Z"', utc.stdout)
            for what, options, zone_variable, needs_database, _ in self.ZONES:
                if needs_database and UNDER_RUNNER:
                    continue
                with self.subTest(what, format=form):
                    self.assertEqual(self.run_with(zone_variable, "-f", form, *options).stdout,
                                     utc.stdout)

    def test_a_refresh_after_now_has_no_age(self):
        text = self.run_with("UTC", "-f", "text").stdout.decode("utf-8")
        card = text[text.index("(ahead)"):]
        self.assertIn("    updated    updated in the future (2026-09-01T00:00:00Z)\n", card)
        self.assertNotIn("Stale:", text[text.index("[F]"):text.index("\n", text.index("(ahead)"))])
        page = self.run_with("UTC", "-f", "html").stdout.decode("utf-8")
        self.assertIn('<dt>Updated</dt><dd>updated in the future (<time '
                      'datetime="2026-09-01T00:00:00Z">2026-09-01T00:00:00Z</time>)</dd>', page)
        cards = json.loads(self.run_with("UTC", "-f", "json").stdout)
        self.assertEqual([card["stale"] for card in cards], [True, True, False])

    def test_an_unknown_zone_is_refused_naming_it(self):
        expected = ("UTC or an offset such as +02:00 (zone names need a zone database, which "
                    "this system lacks)" if UNDER_RUNNER else
                    "a zone name such as Europe/Berlin, UTC or an offset such as +02:00")
        rows = [
            ("--tz, for any format", "UTC", ["-f", "json", "--tz", "Mars/Olympus"],
             f'dashboard_cards: option --tz: unknown time zone "Mars/Olympus"; expected '
             f"{expected}{SEE_HELP}"),
            ("an offset out of range", "UTC", ["-f", "text", "--tz", "+24:00"],
             f'dashboard_cards: option --tz: unknown time zone "+24:00"; expected '
             f"{expected}{SEE_HELP}"),
            ("TZ, for the text view", "Mars/Olympus", ["-f", "text"],
             f'dashboard_cards: TZ: unknown time zone "Mars/Olympus"; expected {expected}; '
             f"or give --tz{SEE_HELP}"),
        ]
        if not UNDER_RUNNER:
            # A file outside the database is named, never read.
            rows += [
                ("a path outside the zone database", ":/etc/passwd", ["-f", "text"],
                 'dashboard_cards: TZ: ":/etc/passwd" is not a zone file of the zone database, '
                 f"/usr/share/zoneinfo; or give --tz{SEE_HELP}"),
                ("a way out of the zone database", "UTC",
                 ["-f", "html", "--tz", "/usr/share/zoneinfo/../../../etc/passwd"],
                 'dashboard_cards: option --tz: "/usr/share/zoneinfo/../../../etc/passwd" is '
                 f"not a zone file of the zone database, /usr/share/zoneinfo{SEE_HELP}"),
            ]
        for what, zone_variable, options, line in rows:
            with self.subTest(what):
                result = self.run_with(zone_variable, *options)
                self.assertEqual((result.returncode, result.stdout, result.stderr.decode()),
                                 (2, b"", line + "\n"))
        # JSON reads no zone, so a TZ it cannot use stops nothing.
        self.assertEqual(self.run_with("Mars/Olympus", "-f", "json").returncode, 0)

    def test_a_link_is_followed_before_it_is_judged(self):
        if UNDER_RUNNER:
            self.skipTest("links and the zone database are Linux's")
        folder = pathlib.Path(self.file).parent
        (folder / "tokyo").symlink_to("/usr/share/zoneinfo/Asia/Tokyo")
        (folder / "secret").write_text("root:x:0:0:root:/root:/bin/sh\n", encoding="utf-8")
        (folder / "zoneinfo-lookalike").symlink_to(folder / "secret")
        text = self.run_with(str(folder / "tokyo"), "-f", "text")
        self.assertEqual((text.returncode, text.stderr), (0, b""))
        self.assertIn(b"(2026-07-15T21:00:00+09:00)", text.stdout)
        for name in ("secret", "zoneinfo-lookalike"):
            with self.subTest(name):
                refused = self.run_with(str(folder / name), "-f", "text")
                self.assertEqual((refused.returncode, refused.stdout), (2, b""))
                self.assertEqual(refused.stderr.count(b"\n"), 1)
                self.assertNotIn(b"root:", refused.stderr)

    def test_etc_localtime_is_the_system_zone(self):
        localtime = pathlib.Path("/etc/localtime")
        if UNDER_RUNNER or not str(localtime.resolve()).startswith("/usr/share/zoneinfo/"):
            self.skipTest("/etc/localtime is no link into the zone database")
        for form in ("text", "html"):
            with self.subTest(form):
                named = self.run_with(":/etc/localtime", "-f", form)
                self.assertEqual((named.returncode, named.stderr), (0, b""))
                self.assertEqual(named.stdout, self.run_with(None, "-f", form).stdout)

    def test_the_default_is_the_system_zone(self):
        if UNDER_RUNNER:
            # Windows' own zone setting: whatever it is, the run reads it.
            result = self.run_with(None, "-f", "text")
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            return
        link = pathlib.Path("/etc/localtime")
        target = os.readlink(link) if link.is_symlink() else ""
        if "zoneinfo/" not in target:
            self.skipTest("/etc/localtime names no zone of the database")
        name = target.split("zoneinfo/", 1)[1]
        for form in ("text", "html"):
            with self.subTest(form):
                default = self.run_with(None, "-f", form)
                self.assertEqual(default.returncode, 0, default.stderr)
                self.assertEqual(default.stdout, self.run_with(None, "-f", form, "--tz", name).stdout)



# Two days of one shop for --since: yesterday's snapshots, read at noon,
# and today's, read at noon the next day.
YESTERDAY, TODAY = "2026-03-01T12:00:00Z", "2026-03-02T12:00:00Z"
DAY_ONE = [
    {"id": "moved", "customer_name": "Ada", "tracking_status": "In Transit",
     "updated_at": "2026-03-01T10:00:00Z"},
    {"id": "aged", "customer_name": "Bo", "tracking_status": "Delivered",
     "updated_at": "2026-03-01T08:00:00Z"},
    {"id": "gone", "customer_name": "Gus \u202eGone", "tracking_status": "Returned",
     "updated_at": "2026-03-01T09:00:00Z"},
    {"id": "old", "customer_name": "Cy", "tracking_status": "In Transit",
     "updated_at": "2026-02-20T00:00:00Z"},
    {"id": "partial", "customer_name": "Di", "tracking_status": "In Transit",
     "updated_at": "2026-03-01T11:00:00Z"},
    {"id": "same", "customer_name": "Ed", "tracking_status": "Delivered",
     "updated_at": "2026-03-01T11:30:00Z"},
]
DAY_TWO = [
    # Delivered overnight: a status changed.
    {"id": "moved", "customer_name": "Ada", "tracking_status": "Delivered",
     "updated_at": "2026-03-02T09:00:00Z"},
    # Not refreshed since: stale now, not yesterday.
    {"id": "aged", "customer_name": "Bo", "tracking_status": "Delivered",
     "updated_at": "2026-03-01T08:00:00Z"},
    # Stale yesterday already: no change.
    {"id": "old", "customer_name": "Cy", "tracking_status": "In Transit",
     "updated_at": "2026-02-20T00:00:00Z"},
    # Gained an attention reason, and nothing else.
    {"id": "partial", "customer_name": "Di", "tracking_status": "In Transit",
     "updated_at": "2026-03-02T11:00:00Z", "partial": True},
    {"id": "fresh", "customer_name": "Fay", "tracking_status": "In Transit",
     "updated_at": "2026-03-02T11:00:00Z"},
    {"id": "same", "customer_name": "Ed", "tracking_status": "Delivered",
     "updated_at": "2026-03-02T11:30:00Z"},
]
FEW_FOUND = ("{old}: only {found} of this run's 6 cards have an earlier card there; is it a "
             "whole earlier run, not one filtered with --only, another store's or another "
             "day's?\n")
CHANGES_LINE = ("Changes since {old}: 1 new, 1 status changed, 1 newly stale, 2 gained "
                "attention, 4 changed, 1 gone")


class SinceAnEarlierRun(unittest.TestCase):
    """--since: yesterday's cards, written by the tool, against today's snapshots."""

    # (--only, the ids shown)
    KINDS = [
        ("new", ["fresh"]),
        ("status-changed", ["moved"]),
        ("newly-stale", ["aged"]),
        ("changed", ["moved", "aged", "partial", "fresh"]),
        ("new,newly-stale", ["aged", "fresh"]),
    ]

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = pathlib.Path(self.folder.name)
        (self.path / "day1.json").write_text(json.dumps(DAY_ONE), encoding="utf-8")
        (self.path / "day2.json").write_text(json.dumps(DAY_TWO), encoding="utf-8")
        for old in ("yesterday.json", "yesterday.ndjson"):
            made = run_in(self.path, "day1.json", "--now", YESTERDAY, "-s", "acme", "-o", old)
            self.assertEqual(made.returncode, 0, made.stderr)

    def tearDown(self):
        self.folder.cleanup()

    def today(self, *options, stdin=None):
        return run_in(self.path, "day2.json", "--now", TODAY, "-s", "acme", *options,
                      stdin=stdin)

    def test_each_kind_is_picked_out_in_every_format(self):
        for old in ("yesterday.json", "yesterday.ndjson"):
            for kind, ids in self.KINDS:
                for form in ("json", "ndjson", "text", "html"):
                    with self.subTest(old=old, only=kind, format=form):
                        result = self.today("--since", old, "--only", kind, "-f", form,
                                            "--sort", "input")
                        self.assertEqual((result.returncode, result.stderr), (0, b""))
                        self.assertEqual(shown_ids(form, result.stdout), ids)

    def test_json_cards_say_what_changed_and_what_was_before(self):
        result = self.today("--since", "yesterday.json", "-f", "ndjson")
        cards = {card["id"]: card for card in map(json.loads, result.stdout.splitlines())}
        self.assertEqual({id: card["changes"] for id, card in cards.items()}, {
            "moved": ["status-changed"],
            "aged": ["newly-stale", "attention-gained"],
            "old": [],
            "partial": ["attention-gained"],
            "fresh": ["new"],
            "same": [],
        })
        self.assertIsNone(cards["fresh"]["before"])
        self.assertEqual(cards["moved"]["before"],
                         {"status": "In Transit", "stale": False, "attention": []})
        self.assertEqual(cards["old"]["before"],
                         {"status": "In Transit", "stale": True, "attention": ["stale"]})
        # Beside the two members, each card is the card of a run without --since.
        plain = run_in(self.path, "day2.json", "--now", TODAY, "-s", "acme", "-f", "ndjson")
        self.assertEqual(
            [{k: v for k, v in card.items() if k not in ("changes", "before")}
             for card in cards.values()],
            [json.loads(line) for line in plain.stdout.splitlines()])
        self.assertEqual(list(cards["moved"]), CARD_KEYS + ["changes", "before"])
        # The array holds the same cards.
        array = self.today("--since", "yesterday.ndjson", "-f", "json")
        self.assertEqual(json.loads(array.stdout), list(cards.values()))

    def test_summaries_count_every_change_and_the_views_list_the_cards_gone(self):
        text = self.today("--since", "yesterday.json", "--only", "new", "-f", "text")
        lines = text.stdout.decode("utf-8").splitlines()
        self.assertEqual(lines[-1], CHANGES_LINE.format(old="yesterday.json"))
        self.assertTrue(lines[-2].startswith("Summary: 6 cards, 1 of 6 shown;"), lines[-2])
        gone = lines.index("Gone since yesterday.json (1):")
        # The name's reordering mark is shown escaped, as every text of the data.
        self.assertEqual(lines[gone + 1], "    gone: Gus \\u{202e}Gone (last status Returned)")
        self.assertIn("    changes    new", lines)
        moved = self.today("--since", "yesterday.json", "--only", "status-changed", "-f", "text")
        self.assertIn("    changes    status changed (was In Transit)",
                      moved.stdout.decode("utf-8").splitlines())

        page = self.today("--since", "yesterday.json", "--only", "new", "-f", "html")
        html = page.stdout.decode("utf-8")
        # Each count but the cards gone links to its cards, which carry its name.
        counts = re.search(r'<p class="counts">Changes since yesterday.json: (.*)</p>', html)
        self.assertEqual(re.sub(r"<[^>]*>", "", counts[1]),
                         "1 new · 1 status changed · 1 newly stale · 2 gained attention · "
                         "4 changed · 1 gone")
        self.assertEqual(re.findall(r'href="#only-([a-z-]+)"', counts[1]),
                         ["new", "status-changed", "newly-stale", "attention-gained", "changed"])
        self.assertIn('<article class="card shipped new changed">', html)
        self.assertIn("#only-new:target ~ main .card.new { display: grid; }", html)
        # The gone list comes after the cards, folded, with the id the count
        # of them links to.
        self.assertIn('</div>\n<details class="gone"><summary><h2>Gone since yesterday.json (1)'
                      '</h2></summary>\n<ul id="gone">\n'
                      '<li><bdi class="id">gone</bdi>: <bdi>Gus '
                      '<span class="shown-control">\\u{202e}</span>Gone</bdi> '
                      "(last status <bdi>Returned</bdi>)</li>\n</ul></details>\n</main>", html)
        self.assertIn('<a target="_self" href="#gone">1 gone</a>', counts[1])
        self.assertIn("<dt>Changes</dt><dd>new</dd>", html)

    def gone_card(self, old_name="yesterday.ndjson"):
        """The card gone as --only gone writes it: the earlier card with its change."""
        earlier = next(card for card in self.earlier_lines() if card["id"] == "gone")
        return dict(earlier, changes=["gone"],
                    before={"status": "Returned", "stale": False, "attention": []})

    def test_only_gone_gives_the_earlier_cards_gone_in_every_format(self):
        for old in ("yesterday.json", "yesterday.ndjson"):
            for form in ("json", "ndjson"):
                with self.subTest(old=old, format=form):
                    result = self.today("--since", old, "--only", "gone", "-f", form)
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    text = result.stdout.decode("utf-8")
                    cards = (json.loads(text) if form == "json"
                             else [json.loads(line) for line in text.splitlines()])
                    self.assertEqual(cards, [self.gone_card()])
            text = self.today("--since", old, "--only", "gone", "-f", "text")
            lines = text.stdout.decode("utf-8").splitlines()
            self.assertEqual(shown_ids("text", text.stdout), [])
            self.assertEqual(lines[lines.index(f"Gone since {old} (1):") + 1],
                             "    gone: Gus \\u{202e}Gone (last status Returned)")
            page = self.today("--since", old, "--only", "gone", "-f", "html")
            self.assertEqual(shown_ids("html", page.stdout), [])
            self.assertIn('<li><bdi class="id">gone</bdi>: <bdi>Gus '
                          '<span class="shown-control">\\u{202e}</span>Gone</bdi> '
                          "(last status <bdi>Returned</bdi>)</li>", page.stdout.decode("utf-8"))

    def test_only_changed_and_gone_gives_todays_changed_cards_then_the_gone_ones(self):
        for form in ("json", "ndjson"):
            with self.subTest(format=form):
                result = self.today("--since", "yesterday.json", "--only", "changed,gone",
                                    "-f", form, "--sort", "input")
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(shown_ids(form, result.stdout),
                                 ["moved", "aged", "partial", "fresh", "gone"])
                text = result.stdout.decode("utf-8")
                last = json.loads(text)[-1] if form == "json" else json.loads(text.splitlines()[-1])
                self.assertEqual(last, self.gone_card())

    def test_a_gone_card_keeps_every_member_it_had_and_tells_only_of_now(self):
        # A pretty-printed array, as jq writes it, of cards that a run with
        # --since wrote, with a member of a later version: the gone card
        # takes one line, every member as it was, its old changes replaced.
        cards = [dict(card, changes=["new"], before=None, later={"a": [1, 2.50, "x } \" y"]})
                 for card in self.earlier_lines()]
        (self.path / "pretty.json").write_text(json.dumps(cards, indent=2), encoding="utf-8")
        result = self.today("--since", "pretty.json", "--only", "gone", "-f", "ndjson")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        lines = result.stdout.decode("utf-8").splitlines()
        self.assertEqual(len(lines), 1)
        self.assertIn('"later":{"a":[1,2.5,"x } \\" y"]}', lines[0])
        gone = json.loads(lines[0])
        self.assertEqual(list(gone), CARD_KEYS + ["later", "changes", "before"])
        self.assertEqual(gone, dict(self.gone_card(), later={"a": [1, 2.5, "x } \" y"]}))

    def test_the_earlier_cards_from_standard_input(self):
        old = (self.path / "yesterday.ndjson").read_bytes()
        result = self.today("--since", "-", "--only", "changed", "-f", "text", stdin=old)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode("utf-8").splitlines()[-1],
                         CHANGES_LINE.format(old="standard input"))

    def test_an_earlier_run_without_cards_makes_every_card_new_and_says_so(self):
        (self.path / "none.json").write_bytes(b"[]\n")
        result = self.today("--since", "none.json", "--only", "new", "-f", "ndjson")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(len(shown_ids("ndjson", result.stdout)), len(DAY_TWO))
        self.assertEqual(result.stderr.decode("utf-8"), FEW_FOUND.format(old="none.json", found=0))

    def earlier_lines(self, keep=lambda card: True):
        """yesterday.ndjson's cards that `keep` keeps, as dictionaries."""
        lines = (self.path / "yesterday.ndjson").read_text(encoding="utf-8").splitlines()
        return [card for card in map(json.loads, lines) if keep(card)]

    def write_earlier(self, name, cards):
        (self.path / name).write_text("".join(json.dumps(card) + "\n" for card in cards),
                                      encoding="utf-8")

    def test_an_earlier_file_with_few_of_todays_ids_is_warned_of(self):
        made = run_in(self.path, "day1.json", "--now", YESTERDAY, "-s", "acme", "--only",
                      "attention", "-o", "attention.ndjson")
        self.assertEqual(made.returncode, 0, made.stderr)
        self.write_earlier("half.ndjson",
                           self.earlier_lines(lambda card: card["id"] in ("moved", "aged", "old")))
        self.write_earlier("less.ndjson",
                           self.earlier_lines(lambda card: card["id"] in ("moved", "aged")))
        # (what, the earlier file, how many of today's 6 ids are in it; None: no warning)
        rows = [
            ("a run filtered with --only attention", "attention.ndjson", 1),
            ("two of six", "less.ndjson", 2),
            ("half of them: no warning", "half.ndjson", None),
            ("the whole earlier run: no warning", "yesterday.ndjson", None),
        ]
        for what, old, found in rows:
            with self.subTest(what):
                result = self.today("--since", old, "-f", "ndjson")
                self.assertEqual(result.returncode, 0)
                self.assertEqual(len(shown_ids("ndjson", result.stdout)), len(DAY_TWO))
                warning = "" if found is None else FEW_FOUND.format(old=old, found=found)
                self.assertEqual(result.stderr.decode("utf-8"), warning)

    def test_an_id_given_twice_in_the_earlier_file_compares_with_its_last_card(self):
        # Yesterday's "moved" was In Transit; a later line says Delivered, as today.
        cards = self.earlier_lines()
        moved = next(card for card in cards if card["id"] == "moved")
        self.write_earlier("twice.ndjson", cards + [dict(moved, status="Delivered")])
        result = self.today("--since", "twice.ndjson", "-f", "ndjson")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode("utf-8"),
                         'twice.ndjson: 1 id is given by more than one card, and the last card '
                         'of each is the one compared: "moved" (2)\n')
        shown = {card["id"]: card for card in map(json.loads, result.stdout.splitlines())}
        self.assertEqual((shown["moved"]["changes"], shown["moved"]["before"]["status"]),
                         ([], "Delivered"))
        text = self.today("--since", "twice.ndjson", "-f", "text").stdout.decode("utf-8")
        self.assertIn("Gone since twice.ndjson (1):", text)

    def test_cards_written_before_attention_was_written_compare_as_they_would_with_it(self):
        # An earlier run of today's own snapshots, with one card for each
        # reason, compared once as this version writes its cards and once
        # as version 0.1.0 did, without "attention": the same cards, and
        # each "before" judges the same reasons the card has.
        snapshots = DAY_TWO + [
            {"id": "back", "customer_name": "Hal", "tracking_status": "Return Underway",
             "updated_at": "2026-03-02T11:00:00Z"},
            {"id": "unknown", "customer_name": "Ivy", "updated_at": "2026-03-02T11:00:00Z"},
            {"id": "blank", "customer_name": "Jo", "tracking_status": "",
             "updated_at": "2026-03-02T11:00:00Z"},
        ]
        (self.path / "all.json").write_text(json.dumps(snapshots), encoding="utf-8")
        made = run_in(self.path, "all.json", "--now", TODAY, "-s", "acme", "-o", "now.ndjson")
        self.assertEqual(made.returncode, 0, made.stderr)
        cards = [json.loads(line) for line in
                 (self.path / "now.ndjson").read_text(encoding="utf-8").splitlines()]
        self.assertEqual(sorted({reason for card in cards for reason in card["attention"]}),
                         ["missing-data", "no-status", "returning", "stale"])
        old_cards = [{k: v for k, v in card.items() if k != "attention"} for card in cards]
        (self.path / "old.json").write_text(json.dumps(old_cards), encoding="utf-8")
        self.write_earlier("old.ndjson", old_cards)
        compared = {}
        for old in ("now.ndjson", "old.json", "old.ndjson"):
            result = run_in(self.path, "all.json", "--now", TODAY, "-s", "acme", "--since", old,
                            "-f", "ndjson")
            self.assertEqual((result.returncode, result.stderr), (0, b""), old)
            compared[old] = [json.loads(line) for line in result.stdout.splitlines()]
        self.assertEqual(compared["old.json"], compared["now.ndjson"])
        self.assertEqual(compared["old.ndjson"], compared["now.ndjson"])
        for card in compared["old.json"]:
            self.assertEqual((card["id"], card["changes"], card["before"]["attention"]),
                             (card["id"], [], card["attention"]))

    def test_an_empty_earlier_status_reads_as_no_tracking_status(self):
        cards = [dict(card, status="") if card["id"] in ("moved", "gone") else card
                 for card in self.earlier_lines()]
        self.write_earlier("blank.ndjson", cards)
        text = self.today("--since", "blank.ndjson", "-f", "text").stdout.decode("utf-8")
        lines = text.splitlines()
        self.assertIn("    gone: Gus \\u{202e}Gone (no tracking status)", lines)
        self.assertIn("    changes    status changed (had no tracking status)", lines)
        page = self.today("--since", "blank.ndjson", "-f", "html").stdout.decode("utf-8")
        self.assertIn('<li><bdi class="id">gone</bdi>: <bdi>Gus '
                      '<span class="shown-control">\\u{202e}</span>Gone</bdi> '
                      "(no tracking status)</li>", page)

    def test_the_earlier_run_must_be_of_this_runs_store(self):
        # Snapshots with order ids, so that the cards carry admin links.
        (self.path / "linked.json").write_text(
            json.dumps([dict(snapshot, shopify_order_id="o-" + snapshot["id"])
                        for snapshot in DAY_ONE]), encoding="utf-8")
        for store in ("acme", "globex"):
            made = run_in(self.path, "linked.json", "--now", YESTERDAY, "-s", store, "-o",
                          f"{store}.ndjson")
            self.assertEqual(made.returncode, 0, made.stderr)
        other = ('globex.ndjson: its cards\' admin links name the store "globex", and this '
                 'run\'s store is "acme"; compare with an earlier run of the same store\n')
        # (what, the earlier file, this run's store or None, exit status, standard error)
        rows = [
            ("the same store", "acme.ndjson", "acme", 0, ""),
            ("another store", "globex.ndjson", "acme", 2, other),
            ("earlier cards without links", "yesterday.ndjson", "acme", 0, ""),
            ("this run without a store cannot tell", "globex.ndjson", None, 0,
             "dashboard_cards: shopify_customer_url and shopify_order_url are null: no store "
             "given; name it with --store or DASHBOARD_CARDS_STORE\n"),
        ]
        for what, old, store, status, error in rows:
            with self.subTest(what):
                store_options = ["-s", store] if store else []
                result = run_in(self.path, "day2.json", "--now", TODAY, *store_options,
                                "--since", old, "-f", "json")
                self.assertEqual((result.returncode, result.stderr.decode("utf-8")),
                                 (status, error))
                self.assertEqual(result.stdout == b"", status != 0)

    def check_refusal(self, result, expected_error):
        self.assertEqual((result.returncode, result.stdout), (2, b""), result.stderr)
        self.assertEqual(result.stderr.decode("utf-8"), expected_error + "\n")

    def test_refusals(self):
        hint = "; --since takes the cards an earlier run wrote with -f json or -f ndjson"
        for kind in ("new", "status-changed", "newly-stale", "changed", "gone"):
            with self.subTest(only=kind):
                self.check_refusal(
                    self.today("--only", f"stale,{kind}"),
                    f"dashboard_cards: option --only: {kind} needs --since OLD, the cards of an "
                    "earlier run to compare with" + SEE_HELP)
        (self.path / "notes.txt").write_text("Summary: 6 cards\n", encoding="utf-8")
        (self.path / "half.json").write_bytes(b'[{"id":"moved","status":"In Tr')
        (self.path / "none.json").write_bytes(b"")
        rows = [
            ("empty, as a failed > leaves it", "none.json", "none.json: empty input" + hint),
            ("yesterday's snapshots given by mistake", "day1.json",
             'day1.json: card 0: field "status": missing: this is a snapshot, not a card' + hint),
            ("not JSON", "notes.txt",
             "notes.txt: expected a JSON array of cards, or one card per line (NDJSON)" + hint),
            ("cut short", "half.json",
             "half.json: line 1, column 25: not valid JSON: a string is not closed" + hint),
            ("no such file", "missing.json",
             "missing.json: cannot read: No such file or directory"),
        ]
        for what, old, error in rows:
            with self.subTest(what):
                self.check_refusal(self.today("--since", old), error)
        self.check_refusal(
            run_in(self.path, "--since", "-", "-", stdin=b"[]"),
            "dashboard_cards: option --since: the earlier cards and the input cannot both be "
            "standard input" + SEE_HELP)

if __name__ == "__main__":
    program = os.path.abspath(sys.argv[1])
    runner = sys.argv[2:]
    COMMAND = [*runner, program]
    UNDER_RUNNER = bool(runner)
    # The expected outputs read times in UTC; the rows about zones set their own.
    os.environ["TZ"] = "UTC"
    del sys.argv[1:]
    unittest.main(verbosity=2)
