#!/usr/bin/env python3
"""Drives dashboard_cards in real terminals: the text view drawn by tmux,
which counts each character's width, and the width a view takes from the
terminals around it when its output is piped. Linux only.

    terminal_tests.py PATH_TO_DASHBOARD_CARDS
"""

import ctypes
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import unittest

import cli_tests
from cli_edge_tests import widest_line
from cli_tests import LONG, NOW, SNAPSHOTS, clusters_of, columns_of, measure_module

# Names and items in the scripts whose clusters terminals measure apart:
# spacing vowel signs, conjuncts, Hangul jamo, emoji sequences. tmux keeps
# at most 21 bytes in a cell, so no sequence here is longer (a family of
# four, 25 bytes, would come back from the pane cut short).
WIDE_SCRIPTS = {
    "Devanagari": ("क्षितिज शर्मा", ["क्षत्रिय पुस्तकालय" * 4, "किताबें और पत्रिकाएँ"]),
    "Bengali": ("সৌমিত্র চট্টোপাধ্যায়", ["নমস্কার বাংলা বই" * 4, "চায়ের কাপ"]),
    "Tamil": ("தமிழ்ச்செல்வி", ["தமிழ் புத்தகங்கள்" * 4, "காபி கோப்பை"]),
    "Thai": ("สมศักดิ์ ใจดี", ["ภาษาไทยหนังสือ" * 5, "ถ้วยกาแฟ"]),
    "Hangul jamo": ("\u1100\u1161\u11a8\u1102\u1165\u11ab", ["\u1100\u1161\u11a8" * 30]),
    "emoji": ("Wren 👩‍💻", ["👨‍👩‍👧" * 12, "🇩🇪🇯🇵" * 6, "1️⃣2️⃣3️⃣ 👍🏽👍🏿", "❤️" * 20]),
}


def c_library_width(text):
    """Each character's wcwidth(3) added up, as tmux counts."""
    libc = ctypes.CDLL(None)
    libc.setlocale(0, b"C.UTF-8")  # LC_CTYPE
    return sum(max(libc.wcwidth(ord(c)), 0) for c in text)


def widest_count(text):
    """The columns of `text` by the larger count of each cluster: its own,
    Python's wcwidth and the C library's, character by character."""
    _, wcwidth = measure_module()
    return sum(max(columns_of(cluster), sum(max(wcwidth.wcwidth(c), 0) for c in cluster),
                   c_library_width(cluster))
               for cluster in clusters_of(text))


class Tmux(cli_tests.InFolder):
    """In a tmux pane W columns wide the view's lines are the pane's rows:
    none wraps, so none is wider than W and no cluster is split."""

    def setUp(self):
        if shutil.which("tmux") is None:
            self.skipTest("tmux is not installed (scripts/install_packages.sh test)")
        super().setUp()
        self.file = self.path / "scripts.json"
        self.file.write_text(json.dumps([
            {"id": f"w-{i}", "customer_name": name, "items": items,
             "tracking_status": "In Transit", "tracking_date": "2026-02-27"}
            for i, (name, items) in enumerate(WIDE_SCRIPTS.values())]), encoding="utf-8")
        self.socket = f"dashboard-cards-{os.getpid()}"
        self.env = {**os.environ, "LC_ALL": "C.UTF-8", "TZ": "UTC"}
        self.env.pop("COLUMNS", None)
        self.env.pop(cli_tests.STORE_VARIABLE, None)

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-f", "/dev/null", "-L", self.socket, *arguments],
                              env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              check=True, timeout=60).stdout.decode("utf-8")

    def pane_rows(self, columns, arguments):
        """The rows of a pane `columns` wide after the program ran in it."""
        command = " ".join(f"'{argument}'" for argument in [cli_tests.COMMAND[-1], *arguments])
        self.tmux("new-session", "-d", "-x", str(columns), "-y", "200",
                  f"{command}; echo END-OF-VIEW; sleep 60")
        self.addCleanup(subprocess.run, ["tmux", "-L", self.socket, "kill-server"],
                        stderr=subprocess.DEVNULL, check=False)
        self.assertEqual(self.tmux("display", "-p", "#{pane_width}").strip(), str(columns))
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            # Plain -p, so that a wrapped line shows as the rows it takes.
            rows = self.tmux("capture-pane", "-p", "-S", "0", "-E", "-").split("\n")
            if "END-OF-VIEW" in rows:
                self.tmux("kill-server")
                return rows[:rows.index("END-OF-VIEW")]
            time.sleep(0.1)
        self.fail(f"the view did not end in the pane: {rows}")

    def test_each_line_is_one_row_of_the_pane(self):
        arguments = ["--format", "text", "--color", "never", "--now", NOW, str(self.file)]
        for columns in (40, 60, 80):
            with self.subTest(columns=columns):
                printed = cli_tests.run(*arguments, env={"COLUMNS": str(columns)})
                self.assertEqual((printed.returncode, printed.stderr), (0, b""))
                lines = printed.stdout.decode("utf-8").splitlines()
                self.assertTrue(any("क्षत्रिय" in line for line in lines))
                # tmux may hand a joiner back out of place (60 columns:
                # "👨👩\u200d👧"), so rows and lines are compared without them.
                self.assertEqual([row.replace("\u200d", "")
                                  for row in self.pane_rows(columns, arguments)],
                                 [line.replace("\u200d", "") for line in lines])
                _, wcwidth = measure_module()
                for line in lines:
                    self.assertLessEqual(widest_count(line), columns, line)
                    self.assertLessEqual(wcwidth.wcswidth(line), columns, line)

    def test_one_line_per_card_is_one_row_of_the_pane(self):
        arguments = ["--view", "lines", "--color", "never", "--now", NOW, "-s", "shop",
                     str(self.file)]
        for columns in (40, 80):
            with self.subTest(columns=columns):
                printed = cli_tests.run(*arguments, env={"COLUMNS": str(columns)})
                self.assertEqual((printed.returncode, printed.stderr), (0, b""))
                lines = printed.stdout.decode("utf-8").splitlines()
                cards = lines[:lines.index("")]
                self.assertEqual(len(cards), len(WIDE_SCRIPTS))
                self.assertEqual([row.replace("\u200d", "")
                                  for row in self.pane_rows(columns, arguments)],
                                 [line.replace("\u200d", "") for line in lines])
                for line in cards:
                    self.assertLessEqual(widest_count(line), columns, line)


class Progress(cli_tests.InFolder):
    """A run that takes more than a second shows its progress on standard
    error's terminal, on one line drawn over itself and cleared at the end;
    never off a terminal, never under -q, never in the output."""

    SNAPSHOTS = 3000

    def setUp(self):
        super().setUp()
        self.fifo = self.path / "arriving.ndjson"
        os.mkfifo(self.fifo)
        self.lines = "".join(json.dumps({"id": f"p-{i}", "customer_name": f"Name {i}"}) + "\n"
                             for i in range(self.SNAPSHOTS)).encode()
        self.env = {k: v for k, v in os.environ.items() if k != cli_tests.STORE_VARIABLE}
        self.env.update(LC_ALL="C.UTF-8", TERM="xterm")

    def feed_slowly(self):
        """Writes the snapshots into the FIFO, the last of them after 1.2 s."""
        def feed():
            with open(self.fifo, "wb") as fifo:
                fifo.write(self.lines[:100])
                fifo.flush()
                time.sleep(1.2)
                fifo.write(self.lines[100:])
        feeder = threading.Thread(target=feed)
        feeder.start()
        self.addCleanup(feeder.join)

    def run_slowly(self, *arguments, stderr_terminal=True, columns=None):
        """(standard output, what standard error's terminal showed, or its
        pipe's bytes) of a run over the slowly arriving snapshots; the
        terminal `columns` wide when given."""
        self.feed_slowly()
        master, device = os.openpty() if stderr_terminal else (None, subprocess.PIPE)
        if columns is not None:
            import fcntl  # noqa: PLC0415: Linux only
            import struct  # noqa: PLC0415
            import termios  # noqa: PLC0415
            fcntl.ioctl(device, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        process = subprocess.Popen([*cli_tests.COMMAND, "--now", NOW, "-s", "shop", *arguments,
                                    str(self.fifo)],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=device, env=self.env)
        shown = []
        if stderr_terminal:
            os.close(device)
            reader = threading.Thread(target=lambda: shown.append(read_terminal(master)))
            reader.start()
        out, err = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 0, err)
        if not stderr_terminal:
            return out, err
        reader.join()
        os.close(master)
        return out, shown[0]

    def test_shown_on_a_terminal_past_one_second_and_cleared(self):
        for arguments in (["-f", "ndjson"], ["-f", "text", "--view", "lines"], ["-f", "csv"]):
            with self.subTest(arguments):
                out, shown = self.run_slowly(*arguments)
                # One line, drawn over itself: no line feed, each draw from its start.
                self.assertNotIn(b"\n", shown)
                draws = [draw for draw in shown.split(b"\r") if draw.strip()]
                self.assertGreater(len(draws), 0, shown)
                for draw in draws:
                    self.assertRegex(draw.decode(), r"^dashboard_cards: [\d,]+ (snapshots read|"
                                                    r"cards written), [\d,]+/s( +|, \d+%)? *$")
                # Cleared at the end: blanks over the longest line, and back.
                self.assertTrue(re.search(rb"\r +\r$", shown), shown[-80:])
                self.assertGreaterEqual(len(shown.rsplit(b"\r", 2)[1]),
                                        max(len(draw.rstrip()) for draw in draws))
                # The output is the same as without a terminal: nothing mixed in.
                self.assertEqual(out, cli_tests.run("--now", NOW, "-s", "shop", *arguments, "-",
                                                    stdin=self.lines).stdout)

    def test_never_wraps_on_a_narrow_terminal(self):
        # A line as wide as the terminal would wrap, and no carriage return
        # could draw over it or clear it: each draw stops short of the last
        # column, leaving out its last parts.
        for columns in (30, 40):
            with self.subTest(columns=columns):
                _, shown = self.run_slowly("-f", "ndjson", "-o", str(self.path / "out.ndjson"),
                                           columns=columns)
                draws = [draw for draw in shown.split(b"\r") if draw.strip()]
                self.assertGreater(len(draws), 0, shown)
                for draw in draws:
                    self.assertLess(len(draw.rstrip()), columns, draw)
                    # Either stage's line: snapshots read, or cards written into the file.
                    self.assertRegex(draw.decode(), r"^dashboard_cards: [\d,]+ (snapshot|card)")
                self.assertTrue(all(len(part) < columns for part in shown.split(b"\r")), shown)

    def test_names_the_writing_stage_while_the_output_waits(self):
        # Read from a file at once, then written into a pipe that is not
        # read for 1.5 s: the line that the writing stage draws says so.
        (self.path / "all.ndjson").write_bytes(self.lines)
        master, device = os.openpty()
        process = subprocess.Popen([*cli_tests.COMMAND, "--now", NOW, "-s", "shop", "-f", "ndjson",
                                    "all.ndjson"], cwd=self.path, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=device, env=self.env)
        os.close(device)
        shown = []
        reader = threading.Thread(target=lambda: shown.append(read_terminal(master)))
        reader.start()
        time.sleep(1.5)
        out, _ = process.communicate(timeout=60)
        reader.join()
        os.close(master)
        self.assertEqual(process.returncode, 0)
        self.assertGreater(len(out), 1 << 20)  # more than the writer's first block
        self.assertRegex(shown[0].decode(), r"\rdashboard_cards: [\d,]+ cards written, ")

    def test_absent_off_a_terminal_and_under_quiet(self):
        out, err = self.run_slowly("-f", "ndjson", stderr_terminal=False)
        self.assertEqual(err, b"")
        self.assertEqual(len(out.splitlines()), self.SNAPSHOTS)
        _, shown = self.run_slowly("-q", "-f", "ndjson")
        self.assertEqual(shown, b"")

    def test_cleared_before_the_cards_on_the_same_terminal(self):
        # Standard output and standard error the same terminal: the line is
        # gone before the first card is written.
        self.feed_slowly()
        status, out = cli_tests.run_on_terminal(
            ["--now", NOW, "-s", "shop", "--view", "lines", "--color", "never", str(self.fifo)],
            self.env, 80)
        self.assertEqual(status, 0, out[-300:])
        first_card = out.index("N  Name 0")
        progress = out[:first_card]
        self.assertIn("snapshots read", progress)
        self.assertTrue(re.search(r"\r +\r$", progress), progress[-80:])
        self.assertNotIn("dashboard_cards:", out[first_card:])


def read_terminal(master):
    """What a program wrote to the terminal whose master is `master`, until
    it closes its side."""
    shown = b""
    while True:
        try:
            chunk = os.read(master, 1 << 16)
        except OSError:  # every writer has closed the terminal
            return shown
        if not chunk:
            return shown
        shown += chunk


class CsvOnTerminal(cli_tests.InFolder):
    """CSV shown on a terminal shows the data's controls as escapes, as the
    text view does, so a name cannot colour the screen or retitle the
    window; into a pipe the same cells keep their bytes, for the
    spreadsheet."""

    def test_escapes_controls_on_a_terminal_and_keeps_them_in_a_pipe(self):
        hostile = self.path / "hostile.ndjson"
        hostile.write_text(json.dumps({"id": "r-1", "customer_name": "Red\u001b[31mName",
                                       "tracking_status": "\u001b]0;title\u0007\u202eIn"}) + "\n",
                           encoding="utf-8")
        arguments = ["-f", "csv", "--columns", "id,customer_name,status", str(hostile)]
        env = {k: v for k, v in os.environ.items() if k != cli_tests.STORE_VARIABLE}
        status, shown = cli_tests.run_on_terminal(arguments, env, 80)
        self.assertEqual(status, 0, shown)
        self.assertNotIn("\x1b", shown)
        self.assertNotIn("\x07", shown)
        # The row ends in CRLF, which the terminal shows as CR CR LF.
        self.assertIn("r-1,Red\\x1b[31mName,\\x1b]0;title\\x07\\u{202e}In\r\n", shown)
        piped = cli_tests.run(*arguments)
        self.assertEqual(piped.returncode, 0, piped.stderr)
        self.assertIn("r-1,Red\x1b[31mName,\x1b]0;title\x07\u202eIn\r\n".encode(), piped.stdout)


class PipedWidth(cli_tests.InFolder):
    """A view piped to a pager under --color always takes the width of the
    terminal the person reads: standard error's, else the process's own."""

    def setUp(self):
        super().setUp()
        self.file = self.path / "long.json"
        self.file.write_text(json.dumps(LONG + SNAPSHOTS), encoding="utf-8")

    def terminal(self, columns):
        """A pseudo-terminal `columns` wide: (its master, its device's name)."""
        import fcntl  # noqa: PLC0415: Linux only
        import struct  # noqa: PLC0415
        import termios  # noqa: PLC0415

        master, device = os.openpty()
        fcntl.ioctl(device, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        name = os.ttyname(device)
        os.close(device)
        self.addCleanup(os.close, master)
        return name

    def widest(self, colour, *, stderr_columns=None, own_columns=None, columns=None):
        """The widest line of the view written into a pipe, in a session of
        its own whose terminal is `own_columns` wide (None: no terminal),
        standard error a terminal `stderr_columns` wide (None: a pipe)."""
        own = self.terminal(own_columns) if own_columns else None
        error = (os.open(self.terminal(stderr_columns), os.O_RDWR | os.O_NOCTTY)
                 if stderr_columns else subprocess.PIPE)

        def take_own_terminal():
            os.setsid()
            if own is not None:
                os.close(os.open(own, os.O_RDWR))  # a session leader's first: its own

        env = {k: v for k, v in os.environ.items() if k != "COLUMNS"}
        env.update(LC_ALL="C.UTF-8", **({"COLUMNS": columns} if columns else {}))
        result = subprocess.run(
            [*cli_tests.COMMAND, "--format", "text", "--color", colour, "--now", NOW, "-s",
             "shop", str(self.file)], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=error, env=env, preexec_fn=take_own_terminal, timeout=60, check=True)
        if stderr_columns:
            os.close(error)
        return widest_line(strip_escapes(result.stdout.decode("utf-8")))

    def test_the_first_terminal_that_tells_a_width(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("pseudo-terminals and sessions are Linux's")
        # (what, --color, standard error's columns, the own terminal's, COLUMNS, the
        # widest line, None for no limit). The long handle fills each line.
        rows = [
            ("COLUMNS over every terminal", "always", 50, 70, "60", 60),
            ("standard error's terminal", "always", 50, 70, None, 50),
            ("standard error piped: the own terminal", "always", None, 70, None, 70),
            ("no terminal at all: no limit", "always", None, None, None, None),
            ("colour by default: no limit off a terminal", "auto", 50, 70, None, None),
            ("colour never: no limit off a terminal", "never", 50, 70, None, None),
        ]
        for what, colour, stderr_columns, own_columns, columns, width in rows:
            with self.subTest(what):
                widest = self.widest(colour, stderr_columns=stderr_columns,
                                     own_columns=own_columns, columns=columns)
                if width is None:
                    self.assertGreater(widest, 100)
                else:
                    self.assertEqual(widest, width)

    def test_the_output_terminal_before_the_others(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("a pseudo-terminal is a Linux device")
        env = {k: v for k, v in os.environ.items() if k != "COLUMNS"}
        env["LC_ALL"] = "C.UTF-8"
        status, out = cli_tests.run_on_terminal(
            ["--format", "text", "--color", "always", "--now", NOW, "-s", "shop",
             str(self.file)], env, 45)
        self.assertEqual(status, 0, out[-300:])
        self.assertEqual(widest_line(strip_escapes(out)), 45)


def strip_escapes(text):
    """The text without its colours and hyperlinks."""
    return re.sub(r"\x1b\[[0-9;]*m|\x1b\]8;;[^\x1b]*\x1b\\", "", text)


if __name__ == "__main__":
    cli_tests.COMMAND = [os.path.abspath(sys.argv[1])]
    os.environ["TZ"] = "UTC"
    del sys.argv[1:]
    unittest.main(verbosity=2)
