#!/usr/bin/env python3
"""Drives dashboard_cards at the edges of what it reads: the width it
writes to, a page with no card to show, input whose size the system does
not tell. Each row names the edge it holds.

    cli_edge_tests.py PATH_TO_DASHBOARD_CARDS [RUNNER...]
"""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

import cli_tests
from cli_tests import LONG, NOW, SNAPSHOTS, InFolder, run, run_in

ADMIN_LINK = "https://admin.shopify.com/"


def widest_line(text):
    """The longest line but an admin link, which is never cut."""
    return max(len(line) for line in text.splitlines() if not line.startswith(ADMIN_LINK))


class Width(InFolder):
    """The text view is as wide as COLUMNS when it holds a whole number above
    zero, else as the terminal it is written to, else without limit."""

    def setUp(self):
        super().setUp()
        self.file = self.path / "long.json"
        self.file.write_text(json.dumps(LONG + SNAPSHOTS), encoding="utf-8")
        self.arguments = ["--format", "text", "--color", "never", "--now", NOW, "--store", "shop",
                          str(self.file)]

    def on_terminal(self, terminal_columns, columns):
        """The text view written to a terminal this many columns wide, with
        COLUMNS set to `columns` or unset (None)."""
        env = {key: value for key, value in os.environ.items() if key != "COLUMNS"}
        env["LC_ALL"] = "C.UTF-8"
        if columns is not None:
            env["COLUMNS"] = columns
        status, out = cli_tests.run_on_terminal(self.arguments, env, terminal_columns)
        self.assertEqual(status, 0, out[-300:])
        return out

    def test_the_terminals_width_unless_columns_says_otherwise(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("a pseudo-terminal is a Linux device")
        # (what, the terminal's columns, COLUMNS, the widest line, None for
        # no limit). The handle of 90 letters is cut to fill each line.
        rows = [
            ("COLUMNS unset: the terminal's width", 50, None, 50),
            ("COLUMNS unset, a terminal that tells no width: no limit", 0, None, None),
            ("COLUMNS a number: its width, not the terminal's", 50, "60", 60),
            ("COLUMNS 0, the last value that is no width: the terminal's", 50, "0", 50),
            ("COLUMNS 1, the first that is: the narrowest text", 50, "1", 40),
            ("COLUMNS one below the narrowest text", 50, "39", 40),
            ("COLUMNS one past the narrowest text", 50, "41", 41),
            ("COLUMNS with more than a number: the terminal's", 50, "60x", 50),
            ("COLUMNS empty: the terminal's", 50, "", 50),
        ]
        for what, terminal_columns, columns, width in rows:
            with self.subTest(what):
                widest = widest_line(self.on_terminal(terminal_columns, columns))
                if width is None:
                    self.assertGreater(widest, 100)
                else:
                    self.assertEqual(widest, width)

    def test_not_a_terminal_and_columns_unset_is_without_limit(self):
        result = run(*self.arguments, env={"COLUMNS": ""})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertGreater(widest_line(result.stdout.decode("utf-8")), 100)


class EmptyPage(InFolder):
    """A page with no card to show says so in place of the cards, in either
    order, and a page with one card has no such line."""
    FILE = "snapshots.json"

    def main_of(self, *options):
        result = run_in(self.path, "--format", "html", "--now", NOW, *options, str(self.file))
        self.assertEqual(result.returncode, 0, result.stderr)
        page = result.stdout.decode("utf-8")
        cli_tests.check_markup(self, page)
        return page[page.index("<main>\n"):page.index("</main>")]

    def test_the_note_stands_alone_when_no_card_is_shown(self):
        note = '<main>\n<p class="empty">No cards to show.</p>\n'
        for what, options in (("no snapshot at all", []), ("none chosen", ["--only", "returned"]),
                              ("none chosen, in input order", ["--only", "returned", "--sort",
                                                               "input"])):
            with self.subTest(what):
                if what == "no snapshot at all":
                    self.file.write_text("[]", encoding="utf-8")
                self.assertEqual(self.main_of(*options), note)
                self.file.write_text(json.dumps(SNAPSHOTS), encoding="utf-8")
        for what, options in (("one card shown, needing attention", ["--only", "stale"]),
                              ("one card shown, in input order", ["--only", "shipped", "--sort",
                                                                  "input"])):
            with self.subTest(what):
                shown = self.main_of(*options)
                self.assertNotIn("No cards to show", shown)
                self.assertEqual(shown.count("<article"), 1, shown)


class SizeNotTold(unittest.TestCase):
    """A regular file whose size reads 0 though it holds bytes, as files
    under /proc do, is read to its end."""

    def test_a_file_under_proc_is_read_whole(self):
        if cli_tests.UNDER_RUNNER or not pathlib.Path("/proc/sys/kernel/pid_max").exists():
            self.skipTest("a Linux /proc file")
        # Its text is a number, which is no JSON array: refused for what it
        # holds, not as empty input.
        name = "/proc/sys/kernel/pid_max"
        rows = [
            ([name], f"{name}: expected a JSON array of snapshots, or one snapshot per line "
                     "(NDJSON)"),
            (["--since", name, "-"], f"{name}: expected a JSON array of cards, or one card per "
                                     "line (NDJSON); --since takes the cards an earlier run wrote "
                                     "with -f json or -f ndjson"),
        ]
        for args, error in rows:
            with self.subTest(args):
                result = run(*args, stdin=b"[]")
                self.assertEqual((result.returncode, result.stderr.decode()), (2, error + "\n"))


class OutputErrors(InFolder):
    """-o FILE refused says why, in the system's words for the error that
    stopped it; the hidden file it writes first has a name of its own,
    whatever others lie in the folder."""
    FILE = "snapshots.json"

    def write(self, output):
        return run_in(self.path, "snapshots.json", "--store", "shop", "-o", output)

    def test_each_refusal_names_its_errno(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("the errors of POSIX calls, in the C library's words")
        (self.path / "folder.json").mkdir()
        # What was there is left as it was; of what was not, nothing is said.
        rows = [
            ("a folder in the way", "folder.json", "Is a directory; it is left as it was"),
            ("a folder that is not there", "none/cards.json", "No such file or directory"),
        ]
        for what, output, reason in rows:
            with self.subTest(what):
                result = self.write(output)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), f"dashboard_cards: cannot write "
                                                         f"{output}: {reason}\n")

    def test_leftover_hidden_files_are_no_obstacle(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("the leftovers' names are those of POSIX")
        # The names an earlier version left behind, or that someone made to
        # block the output: the temporary file's name is another.
        for number in range(100):
            (self.path / f".cards.json.partial-{number}").write_bytes(b"")
        result = self.write("cards.json")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue((self.path / "cards.json").exists())
        self.assertEqual(len(list(self.path.iterdir())), 102)  # with the leftovers and the input

    def test_a_folder_that_takes_no_new_file_is_named(self):
        if cli_tests.UNDER_RUNNER or os.geteuid() != 0:
            self.skipTest("running as another user needs root")
        # The file is anyone's to write; its folder is not.
        folder = self.path / "locked"
        folder.mkdir()
        (folder / "cards.json").write_bytes(b"old\n")
        (folder / "cards.json").chmod(0o666)
        folder.chmod(0o755)
        self.path.chmod(0o755)
        tool = self.path / "tool"
        shutil.copy(cli_tests.COMMAND[-1], tool)
        tool.chmod(0o755)
        self.file.chmod(0o644)
        result = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                 str(tool), "snapshots.json", "-s", "shop", "-o", "locked/cards.json"],
                                cwd=self.path, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"dashboard_cards: cannot write locked/cards.json: its "
                                        b"folder locked takes no new file: Permission denied; it "
                                        b"is left as it was\n")
        self.assertEqual((folder / "cards.json").read_bytes(), b"old\n")


class Limits(unittest.TestCase):
    """What a limit bounds, at the limit and one past it."""

    def test_a_grid_of_the_page_holds_a_hundred_cards(self):
        for cards, grids in ((1, 1), (100, 1), (101, 2), (200, 2), (201, 3)):
            with self.subTest(cards=cards):
                snapshots = [{"id": f"r-{i}", "customer_name": "N"} for i in range(cards)]
                result = run("-f", "html", "--sort", "input", "--now", NOW, "-s", "shop", "-",
                             stdin=json.dumps(snapshots).encode())
                self.assertEqual(result.returncode, 0, result.stderr)
                page = result.stdout.decode()
                self.assertEqual(page.count('<div class="grid">'), grids)
                self.assertEqual(page.count("<article"), cards)

    def test_a_list_of_a_snapshot_holds_a_hundred_thousand_elements(self):
        for field, element in (("items", "i"), ("notes", {"date": "2026-02-27", "body": "n"})):
            for count, status in ((100_000, 0), (100_001, 2)):
                with self.subTest(field=field, count=count):
                    wide = {"id": "w", "customer_name": "W", field: [element] * count}
                    lines = [json.dumps(wide), json.dumps(SNAPSHOTS[0])]
                    result = run("-f", "ndjson", "-s", "shop", "--now", NOW, "-",
                                 stdin="\n".join(lines).encode())
                    self.assertEqual(result.returncode, status, result.stderr)
                    if status == 0:
                        self.assertEqual(result.stderr, b"")
                        continue
                    self.assertEqual(result.stderr.decode(),
                                     f'standard input: line 1: field "{field}": more than 100000 '
                                     "elements; a list of a snapshot holds at most that many; "
                                     "--keep-going skips it\n")
                    skipped = run("-k", "-f", "ndjson", "-s", "shop", "--now", NOW, "-",
                                  stdin="\n".join(lines).encode())
                    self.assertEqual(skipped.returncode, 5)
                    self.assertEqual([json.loads(line)["id"] for line in
                                      skipped.stdout.decode().splitlines()], ["r-1"])

    def test_a_snapshot_takes_at_most_sixteen_mebibytes(self):
        def snapshot(name, size):
            # A snapshot of exactly `size` bytes as json.dumps writes it.
            record = {"id": name, "customer_name": ""}
            record["customer_name"] = "x" * (size - len(json.dumps(record)))
            return record

        limit = 16 << 20
        small = [snapshot("a", 100), snapshot("b", limit), snapshot("c", 100)]
        large = [snapshot("a", 100), snapshot("b", limit + 1), snapshot("c", 100)]
        # Passed over from a pipe as it arrives, past the first 16 MiB.
        far = [snapshot("a", 100), snapshot("b", limit + (1 << 20)), snapshot("c", 100)]
        rows = [
            # (what, snapshots, as NDJSON, from a pipe, what is refused)
            ("an array, at the limit", small, False, False, None),
            ("an array, one past it", large, False, False, "snapshot 1"),
            ("the last of an array", large[:2], False, False, "snapshot 1"),
            ("the first of an array", large[1:], False, False, "snapshot 0"),
            ("NDJSON, at the limit", small, True, False, None),
            ("NDJSON, one past it", large, True, False, "line 2"),
            ("NDJSON from a pipe, one past it", large, True, True, "line 2"),
            ("NDJSON from a pipe, far past it", far, True, True, "line 2"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for what, snapshots, ndjson, piped, refused in rows:
                with self.subTest(what):
                    # An array ends as a file saved on Windows does: blanks
                    # after it, a carriage return among them, are no text.
                    text = ("\n".join(json.dumps(s) for s in snapshots) if ndjson
                            else "[" + ", ".join(json.dumps(s) for s in snapshots) + "]\r\n")
                    path = pathlib.Path(folder) / "big.json"
                    path.write_text(text, encoding="utf-8")
                    name = "standard input" if piped else str(path)
                    kept = [s["id"] for s in snapshots if len(json.dumps(s)) <= limit]
                    for options, status in ((["-k"], 5), ([], 2)):
                        # -f ndjson from a pipe writes each card as its line arrives.
                        args = [*options, "-f", "ndjson", "-s", "shop", "--now", NOW]
                        result = (run(*args, "-", stdin=text.encode()) if piped
                                  else run(*args, str(path)))
                        if refused is None:
                            self.assertEqual((result.returncode, result.stderr), (0, b""))
                            ids = [json.loads(line)["id"]
                                   for line in result.stdout.decode().splitlines()]
                            self.assertEqual(ids, kept)
                            continue
                        message = (f"{name}: {refused}: larger than 16 MiB, the most that one "
                                   "may take")
                        self.assertEqual(result.returncode, status, result.stderr[:300])
                        if options:
                            self.assertEqual(result.stderr.decode(),
                                             f"{message}\n{name}: 1 of {len(snapshots)} "
                                             "snapshots skipped\n")
                            ids = [json.loads(line)["id"]
                                   for line in result.stdout.decode().splitlines()]
                            self.assertEqual(ids, kept)
                        else:
                            self.assertEqual(result.stderr.decode(),
                                             message + "; --keep-going skips it\n")

    def test_a_hundred_unknown_names_are_named_and_the_rest_counted(self):
        for names, named, counted in ((100, 100, None), (101, 100, 1), (102, 100, 2)):
            with self.subTest(names=names):
                snapshot = {"id": "a", "customer_name": "b"}
                snapshot.update({f"extra_{i}": i for i in range(names)})
                result = run("-f", "ndjson", "-s", "shop", "--now", NOW, "-",
                             stdin=json.dumps([snapshot]).encode())
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stderr.decode().splitlines()
                named_lines = [line for line in lines if 'unknown field "' in line]
                self.assertEqual(len(named_lines), named)
                self.assertEqual(lines[named - 1],
                                 f'standard input: unknown field "extra_{named - 1}" in 1 '
                                 "snapshot, passed over")
                more = [f"standard input: {counted} more members of other unknown fields, "
                        "passed over"] if counted else []
                self.assertEqual(lines[named:], more)

    def test_a_long_unknown_name_costs_what_a_known_field_does(self):
        # The suggestion for an unknown name is bounded by the known names'
        # lengths: a 10 MB name, passed over or refused in each of three
        # snapshots, fits in the memory that a 10 MB known field does.
        if cli_tests.UNDER_RUNNER or "ASAN_OPTIONS" in os.environ or "TSAN_OPTIONS" in os.environ:
            self.skipTest("needs a plain Linux build: sanitizers reserve the address space")
        import resource  # noqa: PLC0415: POSIX only

        def limit_memory():
            resource.setrlimit(resource.RLIMIT_AS, (1_500_000 << 10, 1_500_000 << 10))

        name = "x" * 10_000_000
        shown = f'"{"x" * 64}..." (10000000 bytes)'
        known = [{"id": f"k-{i}", "customer_name": "b", "contact_handle": name} for i in range(3)]
        unknown = [{"id": f"u-{i}", "customer_name": "b", name: 1} for i in range(3)]
        rows = [
            # (what, snapshots, options, status, standard error)
            ("a known field", known, [], 0, ""),
            ("passed over", unknown, [], 0,
             f"standard input: unknown field {shown} in 3 snapshots, passed over\n"),
            ("refused", unknown, ["--strict"], 2,
             f"standard input: snapshot 0: field {shown}: unknown field; 2 other snapshots "
             "would be refused too; --keep-going skips them\n"),
            ("refused and skipped", unknown, ["--strict", "-k"], 5,
             "".join(f'standard input: snapshot {i} (id "u-{i}"): field {shown}: unknown field\n'
                     for i in range(3)) + "standard input: 3 of 3 snapshots skipped\n"),
        ]
        for what, snapshots, options, status, error in rows:
            with self.subTest(what):
                result = subprocess.run(
                    [*cli_tests.COMMAND, "-f", "ndjson", "-s", "shop", "--now", NOW, *options,
                     "-"], input=json.dumps(snapshots).encode(), capture_output=True,
                    timeout=120, preexec_fn=limit_memory)
                self.assertEqual((result.returncode, result.stderr.decode()), (status, error))


class StreamedRun(InFolder):
    """NDJSON on a pipe under --keep-going is written card by card as it
    arrives: the text view's summary at its end still counts every card,
    the skipped and the gone, as a run over the same lines from a file, and
    each skipped line is named by its number."""

    def test_the_summary_counts_as_from_a_file(self):
        lines = [json.dumps(s) for s in SNAPSHOTS] + ['{"id": "bad", "customer_name": 7}']
        data = ("\n".join(lines) + "\n").encode()
        (self.path / "snapshots.ndjson").write_bytes(data)
        earlier = run("-f", "json", "--now", NOW, "-s", "shop", "-",
                      stdin=json.dumps(SNAPSHOTS + [{"id": "gone", "customer_name": "G"}]).encode())
        (self.path / "earlier.json").write_bytes(earlier.stdout)
        for what, options in (("alone", []), ("since an earlier run", ["--since", "earlier.json"])):
            with self.subTest(what):
                common = ["-k", "-f", "text", "--now", NOW, "-s", "shop", *options]
                piped = run_in(self.path, *common, "-", stdin=data)
                from_file = run_in(self.path, *common, "snapshots.ndjson")
                self.assertEqual(piped.returncode, 5, piped.stderr)
                self.assertIn(b"Summary: 2 cards, 1 snapshot skipped", piped.stdout)
                self.assertEqual(piped.stdout, from_file.stdout)

    def test_each_skipped_line_keeps_its_number(self):
        # Lines that are not UTF-8 (skipped as they arrive, while a file is
        # refused whole for one) first, in the middle and last without a
        # line feed, each followed by a snapshot skipped for a field.
        good = b'{"id": "g", "customer_name": "G"}'
        bad = b'{"id": "b", "customer_name": 7}'
        not_utf8 = b'{"id": "caf\xe9", "customer_name": "C"}'
        data = b"\n".join([not_utf8, bad, good, not_utf8, bad, good, not_utf8])
        result = run("-k", "-f", "ndjson", "--now", NOW, "-s", "shop", "-", stdin=data)
        self.assertEqual(result.returncode, 5, result.stderr)
        self.assertEqual([json.loads(line)["id"] for line in result.stdout.splitlines()],
                         ["g", "g"])
        lines = result.stderr.decode().splitlines()
        self.assertEqual([line.split(": ")[1] for line in lines[:-1]],
                         ["line 1", 'line 2 (id "b")', "line 4", 'line 5 (id "b")', "line 7"])
        self.assertEqual(lines[-1], "standard input: 5 of 7 snapshots skipped")

class EmptyValues(unittest.TestCase):
    """An empty value, the first of any text, is refused by each option
    that takes one, whichever way it is given."""

    def test_each_option_refuses_an_empty_value(self):
        expected = 'expected auto, always or never, got ""'
        rows = [
            ("--since", "option --since needs a file name"),
            ("--tz", "option --tz needs a zone"),
            ("--output", "option --output needs a file name"),
            ("--store", "option --store: a store handle is the ASCII letters, digits and hyphens "
                        "of the store's admin address, admin.shopify.com/store/HANDLE (the "
                        "address itself, or HANDLE.myshopify.com, will do); got \"\""),
            ("--now", 'option --now: not an RFC 3339 time: expected a date as YYYY-MM-DD: ""'),
            ("--sort", 'option --sort: expected input, attention or updated, got ""'),
            ("--format", 'option --format: expected json, ndjson, text, html or csv, got ""'),
            ("--color", "option --color: " + expected),
            ("--hyperlink", "option --hyperlink: " + expected),
            ("--view", 'option --view: expected cards or lines, got ""'),
        ]
        for option, message in rows:
            # An empty word of its own is a POSIX argument; on Windows the
            # program splits one command line that the runner joined.
            forms = [[option + "="]] + ([] if cli_tests.UNDER_RUNNER else [[option, ""]])
            for given in forms:
                with self.subTest(given):
                    result = run("--sample", *given)
                    self.assertEqual((result.returncode, result.stdout), (2, b""))
                    self.assertEqual(result.stderr.decode(),
                                     f"dashboard_cards: {message}; see dashboard_cards --help\n")


class AfterASkippedSnapshot(unittest.TestCase):
    """Under --keep-going, a problem past the last snapshot skipped is the
    array's, and names no snapshot."""

    def test_an_array_cut_short_right_after_a_skipped_snapshot(self):
        result = run("-k", "-f", "ndjson", "--now", NOW, "-s", "shop", "-",
                     stdin=b'[{"id": "a", "customer_name": 1}\n')
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertEqual(result.stderr.decode(),
                         "standard input: line 1, column 33: not valid JSON: the input ends "
                         "inside an array or object\n")


class BlankEarlierRun(InFolder):
    """--since a file of nothing but blanks, each of the four JSON allows,
    after a byte-order mark or not, or of nothing at all: refused as empty
    input, since a failed "> cards.json" leaves such a file and every card
    would pass for new; and the earlier cards after each blank are read."""
    FILE = "snapshots.json"

    def test_no_text_or_only_blanks_is_refused_as_empty(self):
        for what, blank in (("nothing", b""), ("space", b" "), ("tab", b"\t"),
                            ("line feed", b"\n"), ("carriage return", b"\r"),
                            ("a byte-order mark alone", b"\xef\xbb\xbf"),
                            ("all four after a byte-order mark", b"\xef\xbb\xbf \t\r\n")):
            with self.subTest(what):
                (self.path / "earlier.json").write_bytes(blank)
                result = run_in(self.path, "--since", "earlier.json", "-f", "json", "--now", NOW,
                                "-s", "shop", "snapshots.json")
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertEqual(result.stderr.decode("utf-8"),
                                 "earlier.json: empty input; --since takes the cards an earlier "
                                 "run wrote with -f json or -f ndjson\n")

    def test_the_array_after_each_blank_is_read(self):
        # The earlier cards start after the blanks: an array there is one.
        cards = run("--sample", "-f", "json", "--now", NOW).stdout
        for what, blank in (("space", b" "), ("tab", b"\t"), ("line feed", b"\n"),
                            ("carriage return", b"\r\n")):
            with self.subTest(what):
                (self.path / "earlier.json").write_bytes(blank + cards)
                result = run_in(self.path, "--sample", "--since", "earlier.json", "-f", "ndjson",
                                "--now", NOW)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                changes = [json.loads(line)["changes"] for line in result.stdout.splitlines()]
                self.assertEqual(changes, [[]] * 6)


if __name__ == "__main__":
    program = os.path.abspath(sys.argv[1])
    runner = sys.argv[2:]
    cli_tests.COMMAND = [*runner, program]
    cli_tests.UNDER_RUNNER = bool(runner)
    os.environ["TZ"] = "UTC"
    del sys.argv[1:]
    unittest.main(verbosity=2)
