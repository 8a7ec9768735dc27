#!/usr/bin/env python3
"""Drives dashboard_cards with what a careless user or an attacker might
give it, and checks that nothing hangs, crashes or loses data: an output
named as the input, links that cannot be followed, names that no line can
hold, an earlier file that shrinks while it is read, signals the caller
ignored, and an avatar that is not a file.

    cli_safety_tests.py PATH_TO_DASHBOARD_CARDS [RUNNER...]
"""

import json
import os
import signal
import subprocess
import sys
import time
import unittest

import cli_tests
from cli_tests import NOW, SNAPSHOTS, InFolder, run_in

# Long enough for a sanitized build on a loaded machine; a hang, which is
# what these rows guard against, never ends.
HANG = 120


def conjunct_chain(links):
    """One grapheme cluster: a Devanagari consonant, then `links` times a
    linker and a consonant; one column wider for each."""
    return "\u0915" + "\u094d\u0937" * links


class OutputOntoInput(InFolder):
    """-o that names the input, however it is reached, is refused before
    anything is written; the earlier cards may be replaced, as they are read
    whole first."""

    FILE = "snapshots.json"

    def setUp(self):
        super().setUp()
        self.original = self.file.read_bytes()

    def test_the_input_by_any_name_is_refused_and_kept(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("links and hard links of POSIX")
        (self.path / "link.json").symlink_to("snapshots.json")
        os.link(self.file, self.path / "hard.json")
        (self.path / "sub").mkdir()
        for what, output in (("the same name", "snapshots.json"),
                             ("another path", "sub/../snapshots.json"),
                             ("a link", "link.json"), ("a hard link", "hard.json")):
            with self.subTest(what):
                result = run_in(self.path, "snapshots.json", "-k", "-s", "shop", "-o", output)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(),
                                 f"dashboard_cards: --output {output} is the input "
                                 "snapshots.json: the cards would replace the snapshots; name "
                                 "another file\n")
                self.assertEqual(self.file.read_bytes(), self.original)
        self.assertEqual(sorted(entry.name for entry in self.path.iterdir()),
                         ["hard.json", "link.json", "snapshots.json", "sub"])

    def test_standard_input_from_the_file_is_refused(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("standard input's file is told on POSIX")
        with open(self.file, "rb") as stdin:
            result = subprocess.run([*cli_tests.COMMAND, "-s", "shop", "-o", "snapshots.json"],
                                    cwd=self.path, stdin=stdin, capture_output=True, timeout=HANG)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"dashboard_cards: --output snapshots.json is standard "
                                        b"input: the cards would replace the snapshots; name "
                                        b"another file\n")
        self.assertEqual(self.file.read_bytes(), self.original)

    def test_the_earlier_cards_are_replaced_by_todays(self):
        first = run_in(self.path, "snapshots.json", "-s", "shop", "--now", NOW, "-o", "cards.json")
        self.assertEqual((first.returncode, first.stderr), (0, b""))
        today = [dict(SNAPSHOTS[0], tracking_status="Delivered"), SNAPSHOTS[1]]
        self.file.write_text(json.dumps(today), encoding="utf-8")
        second = run_in(self.path, "snapshots.json", "-s", "shop", "--now", NOW,
                        "--since", "cards.json", "-o", "cards.json")
        self.assertEqual((second.returncode, second.stderr), (0, b""))
        cards = json.loads((self.path / "cards.json").read_text(encoding="utf-8"))
        self.assertEqual([card["status"] for card in cards][0], "Delivered")


class LinksThatCannotBeFollowed(InFolder):
    """A link that leads nowhere is refused, as a loop and a link through a
    file are: replacing any of them would put a file where the link was."""

    FILE = "snapshots.json"

    def test_each_is_refused_and_stays_a_link(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("symbolic links of POSIX")
        (self.path / "loop1.json").symlink_to("loop2.json")
        (self.path / "loop2.json").symlink_to("loop1.json")
        (self.path / "through.json").symlink_to("snapshots.json/cards.json")
        for output, reason in (("loop1.json", "Too many levels of symbolic links"),
                               ("through.json", "Not a directory")):
            with self.subTest(output):
                result = run_in(self.path, "snapshots.json", "-s", "shop", "-o", output)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), f"dashboard_cards: cannot write {output}: "
                                                         f"{reason}; it is left as it was\n")
                self.assertTrue((self.path / output).is_symlink())
        self.assertEqual(sorted(entry.name for entry in self.path.iterdir()),
                         ["loop1.json", "loop2.json", "snapshots.json", "through.json"])


class NamesNoLineHolds(InFolder):
    """The text view of a name whose one cluster is wider than the line, or
    whose one word is a megabyte, ends, with every line within the width
    but for one that holds a single cluster."""

    def text_view(self, snapshots, columns):
        (self.path / "names.json").write_text(json.dumps(snapshots), encoding="utf-8")
        return subprocess.run([*cli_tests.COMMAND, "names.json", "-f", "text", "--color", "never",
                               "-s", "shop", "--now", NOW], cwd=self.path, capture_output=True,
                              timeout=HANG, env=dict(os.environ, COLUMNS=str(columns),
                                                     LC_ALL="C.UTF-8"))

    def test_a_cluster_wider_than_the_line_stands_alone(self):
        # A character shows at most 32 code points whole (a longer one is cut
        # and marked), so the widest is 32 Hangul leading consonants, one
        # cluster of 64 columns: wider than a line of 40, and than the room
        # a row leaves in one of 60.
        for columns in (40, 60):
            with self.subTest(columns=columns):
                chain = "\u1100" * 32
                cluster = chain
                snapshot = {"id": "r-1", "customer_name": cluster, "tracking_status": cluster,
                            "items": [cluster, "Mug"]}
                result = self.text_view([snapshot], columns)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                lines = result.stdout.decode().splitlines()
                # The name's cluster, the status's and the item's, each with
                # nothing but its row's label beside it.
                holding = [line for line in lines if chain in line]
                self.assertEqual([line.replace(chain, "").split() for line in holding],
                                 [[], ["status"], ["items"]], "\n".join(lines))
                self.assertTrue(all(len(line) <= columns for line in lines if chain not in line))
                self.assertIn(", Mug", [line.strip() for line in lines])

    def test_a_word_of_a_megabyte_is_cut_into_lines(self):
        word = "x" * (1 << 20)
        snapshot = {"id": word, "customer_name": word, "tracking_status": word}
        result = self.text_view([snapshot], 80)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        lines = result.stdout.decode().splitlines()
        self.assertLessEqual(max(len(line) for line in lines), 80)
        self.assertEqual(sum(line.count("x") for line in lines), 3 * len(word))


class EarlierFileThatShrinks(InFolder):
    """An earlier-cards file cut short while it is read ends the run with
    one line naming it, not with a crash."""

    def test_one_line_and_the_status_of_bad_input(self):
        if cli_tests.UNDER_RUNNER or not sys.platform.startswith("linux"):
            self.skipTest("the file is mapped on Linux only")
        card = run_in(self.path, "--sample", "-f", "ndjson", "--now", NOW, "-s", "shop")
        one = card.stdout.decode().splitlines()[0]
        earlier = self.path / "earlier.json"
        # Large enough that its reading is still under way when it is cut.
        with open(earlier, "w", encoding="utf-8") as file:
            file.write("[" + ",".join([one] * 400_000) + "]")
        (self.path / "today.json").write_text(json.dumps(SNAPSHOTS), encoding="utf-8")
        for attempt in range(5):
            process = subprocess.Popen([*cli_tests.COMMAND, "today.json", "--since", "earlier.json",
                                        "-s", "shop", "--now", NOW], cwd=self.path,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            maps = f"/proc/{process.pid}/maps"
            deadline = time.monotonic() + HANG
            while process.poll() is None and time.monotonic() < deadline:
                try:
                    with open(maps, encoding="utf-8") as mapped:
                        if str(earlier) in mapped.read():
                            break
                except OSError:
                    break
            os.truncate(earlier, 100)
            _, error = process.communicate(timeout=HANG)
            if process.returncode == 0:  # read through before the cut: again, larger
                with open(earlier, "w", encoding="utf-8") as file:
                    file.write("[" + ",".join([one] * 400_000 * (attempt + 2)) + "]")
                continue
            self.assertEqual(process.returncode, 2)
            self.assertEqual(error, b"earlier.json: the file changed while it was read (it is "
                                    b"shorter now)\n")
            return
        self.fail("the reading ended before the file was cut, each time")


class SignalsTheCallerIgnored(InFolder):
    """nohup and a shell's trap '' INT keep a run going: a signal ignored
    when the tool starts stays ignored, also while it writes a file."""

    def test_an_ignored_signal_does_not_stop_the_run(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("POSIX signals")
        snapshot = dict(SNAPSHOTS[0], notes=[{"date": "2026-02-27", "body": "x" * 100}] * 5)
        (self.path / "big.json").write_text(
            json.dumps([dict(snapshot, id=f"r-{i}") for i in range(20_000)]))
        for number in (signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                (self.path / "cards.json").write_bytes(b"old\n")

                def ignore(number=number):
                    signal.signal(number, signal.SIG_IGN)

                process = subprocess.Popen([*cli_tests.COMMAND, "big.json", "-s", "shop", "-o",
                                            "cards.json"], cwd=self.path, preexec_fn=ignore,
                                           stderr=subprocess.PIPE)
                deadline = time.monotonic() + HANG
                while not any(name.startswith(".cards.json.") for name in os.listdir(self.path)):
                    self.assertIsNone(process.poll(), "finished before the signal")
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.001)
                process.send_signal(number)
                _, error = process.communicate(timeout=HANG)
                self.assertEqual((process.returncode, error), (0, b""))
                cards = json.loads((self.path / "cards.json").read_text(encoding="utf-8"))
                self.assertEqual(len(cards), 20_000)


class ReadInterruptedBySignal(unittest.TestCase):
    """A signal caught in the tool's process without SA_RESTART, by a
    library loaded into it, interrupts the read that waits on a slow pipe:
    the read is tried again and nothing is lost."""

    def test_the_read_goes_on(self):
        library = os.environ.get("DASHBOARD_CARDS_INTERRUPTING_SIGNAL")
        if cli_tests.UNDER_RUNNER or not library:
            self.skipTest("a library preloaded on Linux")
        # A sanitizer's runtime asks to be loaded first; this library needs none.
        options = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                         "verify_asan_link_order=0"]))
        process = subprocess.Popen(
            [*cli_tests.COMMAND, "-k", "-f", "ndjson", "-s", "shop", "--now", NOW],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            env=dict(os.environ, LD_PRELOAD=library, ASAN_OPTIONS=options))
        try:
            ids = []
            for number in range(3):
                process.stdin.write(json.dumps({"id": f"r-{number}", "customer_name": "N"})
                                    .encode() + b"\n")
                process.stdin.flush()
                ids.append(json.loads(process.stdout.readline())["id"])
                # The tool waits for the next line; each signal interrupts its read.
                for _ in range(3):
                    time.sleep(0.05)
                    os.kill(process.pid, signal.SIGCHLD)
            _, error = process.communicate(timeout=HANG)
            self.assertEqual((process.returncode, error, ids), (0, b"", ["r-0", "r-1", "r-2"]))
        finally:
            process.kill()
            process.wait()


class AvatarThatIsNoFile(InFolder):
    """An avatar that is a FIFO, a device or a folder is no image: the page
    is written without waiting on it."""

    def test_the_page_is_written_without_them(self):
        if cli_tests.UNDER_RUNNER:
            self.skipTest("FIFOs and devices of POSIX")
        avatars = self.path / "data" / "Zephrin" / "avatars"
        avatars.mkdir(parents=True)
        os.mkfifo(avatars / "fifo.png")
        (avatars / "device.png").symlink_to("/dev/zero")
        (avatars / "folder.png").mkdir()
        keys = ["fifo", "device", "folder"]
        snapshots = [{"id": key, "customer_name": key, "avatar_key": key} for key in keys]
        (self.path / "avatars.json").write_text(json.dumps(snapshots), encoding="utf-8")
        result = subprocess.run([*cli_tests.COMMAND, "avatars.json", "-f", "html", "-s", "shop",
                                 "--now", NOW], cwd=self.path, capture_output=True, timeout=HANG,
                                env=dict(os.environ, XDG_DATA_HOME=str(self.path / "data")))
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        page = result.stdout.decode()
        self.assertEqual(page.count("<article"), 3)
        self.assertNotIn("data:image/png", page)


if __name__ == "__main__":
    program = os.path.abspath(sys.argv[1])
    runner = sys.argv[2:]
    cli_tests.COMMAND = [*runner, program]
    cli_tests.UNDER_RUNNER = bool(runner)
    os.environ["TZ"] = "UTC"
    del sys.argv[1:]
    unittest.main(verbosity=2)
