#!/usr/bin/env python3
"""Drives dashboard_cards in real terminals: the text view drawn by tmux,
which counts each character's width, and the width a view takes from the
terminals around it when its output is piped. Linux only.

    terminal_tests.py PATH_TO_DASHBOARD_CARDS
"""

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
from cli_tests import LONG, NOW, SNAPSHOTS, c_library_columns, clusters_of, columns_of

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


def widest_count(text):
    """The columns of `text` by the larger count of each cluster: its own,
    and the C library's, character by character."""
    return sum(max(columns_of(cluster), c_library_columns(cluster))
               for cluster in clusters_of(text))


class TmuxPane(cli_tests.InFolder):
    """A tmux server of the test's own, and the scripts' cards."""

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

    def new_session(self, *arguments):
        """A new tmux server of its own for each pane, so that none starts
        while the one before is still going away."""
        self.sessions = getattr(self, "sessions", 0) + 1
        self.socket = f"dashboard-cards-{os.getpid()}-{self.sessions}"
        self.tmux("new-session", *arguments)
        self.addCleanup(subprocess.run, ["tmux", "-L", self.socket, "kill-server"],
                        stderr=subprocess.DEVNULL, check=False)

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-f", "/dev/null", "-L", self.socket, *arguments],
                              env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              check=True, timeout=60).stdout.decode("utf-8")

    def pane_rows(self, columns, arguments):
        """The rows of a pane `columns` wide after the program ran in it."""
        command = " ".join(f"'{argument}'" for argument in [cli_tests.COMMAND[-1], *arguments])
        self.new_session("-d", "-x", str(columns), "-y", "200",
                         f"{command}; echo END-OF-VIEW; sleep 60")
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



class Tmux(TmuxPane):
    """In a tmux pane W columns wide the view's lines are the pane's rows:
    none wraps, so none is wider than W and no cluster is split."""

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
                for line in lines:
                    self.assertLessEqual(widest_count(line), columns, line)
                    self.assertLessEqual(c_library_columns(line), columns, line)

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

    def test_ctrl_c_clears_the_progress_line_before_its_message(self):
        # Cards streamed into a file that was never there, the progress line
        # on the pane, then Ctrl+C: the message stands alone on its row and
        # says the file is not written, and no file is left behind.
        first = "".join(json.dumps({"id": f"c-{i}", "customer_name": f"N {i}"}) + "\n"
                        for i in range(100))
        rest = "".join(json.dumps({"id": f"c-{i}", "customer_name": f"N {i}"}) + "\n"
                       for i in range(100, 400))
        (self.path / "first.ndjson").write_text(first)
        (self.path / "rest.ndjson").write_text(rest)
        tool = cli_tests.COMMAND[-1]
        feed = "cat first.ndjson; sleep 1.5; cat rest.ndjson; sleep 60"
        # The pane's shell outlives Ctrl+C (a trap, which its children do
        # not inherit), so the pane still shows what the tool wrote last.
        self.tmux("new-session", "-d", "-x", "100", "-y", "20", "-c", str(self.path),
                  f"trap : INT; ({feed}) | '{tool}' -k -s shop --now {NOW} -f ndjson "
                  "-o big.txt -; echo END-OF-RUN $?; sleep 60")
        self.addCleanup(subprocess.run, ["tmux", "-L", self.socket, "kill-server"],
                        stderr=subprocess.DEVNULL, check=False)
        deadline = time.monotonic() + 30
        while "snapshots read" not in self.tmux("capture-pane", "-p"):
            self.assertLess(time.monotonic(), deadline, "no progress line")
            time.sleep(0.05)
        self.tmux("send-keys", "C-c")
        while "END-OF-RUN" not in (rows := self.tmux("capture-pane", "-p")):
            self.assertLess(time.monotonic(), deadline, rows)
            time.sleep(0.05)
        self.assertIn("END-OF-RUN 130", rows)
        rows = rows[:rows.index("END-OF-RUN")]
        rows = [row.rstrip() for row in rows.splitlines() if row.strip()]
        stopped = [row for row in rows if "stopped by" in row]
        self.assertEqual(stopped, ["dashboard_cards: stopped by SIGINT; big.txt is not written"],
                         rows)
        self.assertFalse(any("snapshots read" in row for row in rows), rows)
        self.assertEqual(sorted(entry.name for entry in self.path.iterdir()),
                         ["first.ndjson", "rest.ndjson", "scripts.json"])


# Cards whose names, ids and statuses hold what terminals draw apart:
# flags, ZWJ families, a heart with its presentation selector, a name that
# starts with a joiner, the characters the C library counts wider than
# utf8proc, and right-to-left and Indic scripts. (id, name, status)
LINE_CARDS = [
    ("r-1001", "Wren Ashby", "In Transit"),
    ("r-1002", "🇯🇵 Kenji", "Delivered"),
    ("🇯🇵-3", "👨‍👩‍👧 Family", "Out for delivery"),
    ("r-❤️4", "❤️ Ana", "Held 👨‍👩‍👧 there"),
    ("r-1005", "‍😀 Joiner first", None),
    ("r-1006", "محمد عبد الرحمن",
     "Returned"),
    ("r-1007", "שרה לוי", "Label Created"),
    ("r-1008", "क्षितिज शर्मा",
     "क्षिति"),
    ("r-1009", "สมศักดิ์ ใจดี",
     "Shipped"),
    ("r-1010", "䷀" * 60, "In Transit"),
    ("r-1011", "؀x" * 40, "Held at customs"),
]

# Asks the terminal where its cursor stands after each prefix is drawn
# (the cursor position report, ESC [6n): the terminal's own count.
CURSOR_PROBE = """
import json, os, sys, termios, tty
prefixes = json.load(open(sys.argv[1], encoding="utf-8"))
fd = os.open("/dev/tty", os.O_RDWR)
saved = termios.tcgetattr(fd)
tty.setraw(fd)
columns = []
try:
    for prefix in prefixes:
        os.write(fd, b"\\r\\x1b[2K" + prefix.encode() + b"\\x1b[6n")
        reply = b""
        while not reply.endswith(b"R"):
            reply += os.read(fd, 1)
        columns.append(int(reply.rsplit(b";", 1)[1][:-1]) - 1)
finally:
    termios.tcsetattr(fd, termios.TCSADRAIN, saved)
with open(sys.argv[2], "w", encoding="utf-8") as out:
    json.dump(columns, out)
"""


class LinesInTmux(TmuxPane):
    """One line per card in tmux: every column starts at the same cell on
    every line, as tmux itself draws them, whatever the texts hold."""

    def setUp(self):
        super().setUp()
        self.cards = self.path / "lines.json"
        self.cards.write_text(json.dumps([
            {"id": id, "customer_name": name, "partial": i % 3 == 0,
             **({"tracking_status": status} if status else {}),
             **({"updated_at": f"2026-02-{20 + i % 9:02d}T08:00:00Z"} if i % 2 else {})}
            for i, (id, name, status) in enumerate(LINE_CARDS)]), encoding="utf-8")
        self.probe = self.path / "probe.py"
        self.probe.write_text(CURSOR_PROBE, encoding="utf-8")

    def cursor_columns(self, columns, prefixes):
        """The cell tmux's cursor stands at after drawing each of `prefixes`
        alone in a pane `columns` wide."""
        asked, answered = self.path / "prefixes.json", self.path / "columns.json"
        asked.write_text(json.dumps(prefixes), encoding="utf-8")
        answered.unlink(missing_ok=True)
        self.new_session("-d", "-x", str(columns), "-y", "10",
                         f"'{sys.executable}' '{self.probe}' '{asked}' '{answered}'; sleep 60")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if answered.exists() and answered.read_text(encoding="utf-8").endswith("]"):
                self.tmux("kill-server")
                return json.loads(answered.read_text(encoding="utf-8"))
            time.sleep(0.1)
        self.fail("the cursor probe did not answer")

    def test_every_column_starts_at_one_cell_on_every_line(self):
        for columns in (40, 60, 80):
            with self.subTest(columns=columns):
                printed = cli_tests.run("--view", "lines", "--color", "always", "--now", NOW,
                                        str(self.cards), env={"COLUMNS": str(columns)})
                self.assertEqual((printed.returncode, printed.stderr), (0, b""))
                lines = printed.stdout.decode("utf-8").split("\n")[:len(LINE_CARDS)]
                # Where each column starts, by the line's own marks: the
                # name is the last bold text, the reasons the first warning
                # colour; a coloured status is the first colour after the
                # id, and the age the first text after the status.
                starts = []
                for line in lines:
                    name = line.rindex("\x1b[1m")
                    starts.append(("name", line[:name]))
                    if "\x1b[33m" in line[:name]:
                        starts.append(("reasons", line[:line.index("\x1b[33m")]))
                    status = line.find("\x1b[")
                    if " " not in line[:status].rstrip(" "):  # right after the id
                        starts.append(("status", line[:status]))
                        end = line.index("\x1b[0m", status) + len("\x1b[0m")
                        age = end + len(line[end:]) - len(line[end:].lstrip(" "))
                        starts.append(("age", line[:age]))
                cells = self.cursor_columns(columns, [prefix for _, prefix in starts])
                where = {}
                for (column, prefix), cell in zip(starts, cells):
                    where.setdefault(column, set()).add(cell)
                self.assertEqual(sorted(where), ["age", "name", "reasons", "status"])
                for column, cells_of_column in where.items():
                    self.assertEqual(len(cells_of_column), 1, (column, cells_of_column))
                # The pane shows each line in one row, none wrapped.
                plain = cli_tests.run("--view", "lines", "--color", "never", "--now", NOW,
                                      str(self.cards), env={"COLUMNS": str(columns)})
                shown = plain.stdout.decode("utf-8").split("\n")[:len(LINE_CARDS)]
                rows = self.pane_rows(columns, ["--view", "lines", "--color", "never", "--now",
                                                NOW, str(self.cards)])
                self.assertEqual([row.replace("\u200d", "") for row in rows[:len(shown)]],
                                 [line.replace("\u200d", "") for line in shown])

    def test_a_wide_pane_shows_the_status_and_the_reasons_whole(self):
        rows = self.pane_rows(200, ["--view", "lines", "--color", "never", "--now", NOW,
                                    str(self.cards)])
        held = next(row for row in rows if row.startswith("r-1011 "))
        self.assertIn(" Held at customs ", held)
        self.assertIn(" Out for delivery ", rows[2])
        self.assertTrue(any(" stale,missing-data " in row for row in rows), rows)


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
        first_card = out.index("p-0 ")
        progress = out[:first_card]
        self.assertIn("snapshots read", progress)
        self.assertTrue(re.search(r"\r +\r$", progress), progress[-80:])
        self.assertNotIn("dashboard_cards:", out[first_card:])

    def run_fed_on_terminal(self, *arguments):
        """(exit status, what the terminal showed) of a run whose standard
        output and error are one pseudo-terminal, its controlling terminal
        (/dev/tty), and whose standard input is a pipe fed slowly."""
        import pty  # noqa: PLC0415: Linux only
        reading, writing = os.pipe()
        pid, master = pty.fork()
        if pid == 0:
            try:
                os.dup2(reading, 0)
                os.execve(cli_tests.COMMAND[-1], [cli_tests.COMMAND[-1], *arguments], self.env)
            finally:
                os._exit(127)  # never back into the test runner's process
        os.close(reading)

        def feed():
            with os.fdopen(writing, "wb") as pipe:
                pipe.write(self.lines[:100])
                pipe.flush()
                time.sleep(1.2)
                pipe.write(self.lines[100:])
        feeder = threading.Thread(target=feed)
        feeder.start()
        shown = read_terminal(master)
        feeder.join()
        os.close(master)
        _, status = os.waitpid(pid, 0)
        return os.waitstatus_to_exitcode(status), shown.decode("utf-8").replace("\r\n", "\n")

    def test_never_drawn_into_a_terminal_that_output_names(self):
        # Cards written as their lines arrive, into the very terminal that
        # shows standard error: through /dev/tty or /dev/stdout, the
        # progress line would be drawn in among the cards.
        common = ["--now", NOW, "-s", "shop", "-k", "-f", "text", "--view", "lines",
                  "--color", "never"]
        for target in ("/dev/tty", "/dev/stdout"):
            with self.subTest(target):
                status, shown = self.run_fed_on_terminal(*common, "-o", target, "-")
                self.assertEqual(status, 0, shown[-300:])
                drawn = [line for line in shown.splitlines() if "dashboard_cards" in line]
                self.assertEqual(drawn, [])
                names = re.findall(r"\bName (\d+)\b", shown)
                self.assertEqual(names, [str(i) for i in range(self.SNAPSHOTS)])
        # The same run into a file shows its progress on the terminal: the
        # run is long enough for the line to be drawn.
        status, shown = self.run_fed_on_terminal(*common, "-o", str(self.path / "cards.txt"), "-")
        self.assertEqual(status, 0, shown[-300:])
        self.assertIn("snapshots read", shown)
        self.assertEqual(len(re.findall(r"\bName \d+\b", (self.path / "cards.txt").read_text())),
                         self.SNAPSHOTS)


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
        # The status is quoted for its ";".
        self.assertIn('r-1,Red\\x1b[31mName,"\\x1b]0;title\\x07\\u{202e}In"\r\n', shown)
        piped = cli_tests.run(*arguments)
        self.assertEqual(piped.returncode, 0, piped.stderr)
        self.assertIn('r-1,Red\x1b[31mName,"\x1b]0;title\x07\u202eIn"\r\n'.encode(),
                      piped.stdout)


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
