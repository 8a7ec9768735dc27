#!/usr/bin/env python3
"""Drives dashboard_cards --history through its command line, as a shop's
operator would from cron, and reads the history back with Python's sqlite3.

    cli_history_tests.py PATH_TO_DASHBOARD_CARDS [RUNNER...]

With a RUNNER (the Windows build under Wine), each run is RUNNER
PATH_TO_DASHBOARD_CARDS ARGS. A build without the history must say so in
one line; the rows are then skipped.
"""

import json
import os
import pathlib
import random
import re
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

COMMAND = []
HERE = pathlib.Path(__file__).resolve().parent
DOCS = HERE.parents[4] / "docs" / "history.md"
DAY = "2026-03-0{}T06:00:00Z"


def snapshot(order_id, status="In Transit", name=None, updated=None, day=1):
    """A snapshot updated an hour before the run of `day`, unless `updated` says when."""
    return {"id": order_id, "customer_name": name or "customer " + order_id,
            "tracking_status": status, "updated_at": updated or "2026-03-0{}T05:00:00Z".format(day)}


def run(*arguments, stdin=None):
    return subprocess.run([*COMMAND, *arguments], input=stdin, capture_output=True, timeout=300)


class HistoryCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.folder.name)
        self.history = str(self.dir / "shop.history")

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, snapshots):
        path = self.dir / name
        path.write_text(json.dumps(snapshots))
        return str(path)

    def record(self, snapshots, day, *options, expect=0):
        result = run("--history", self.history, "--store", "maplecrest7", "--now", DAY.format(day),
                     *options, self.write("day{}.json".format(day), snapshots))
        self.assertEqual(result.returncode, expect, result.stderr.decode())
        return result

    def query(self, sql, *values):
        with sqlite3.connect(self.history) as database:
            return database.execute(sql, values).fetchall()

    def states_in(self, run):
        return {row[0]: row[1:] for row in self.query(
            "SELECT order_id, status, stale, attention FROM state_spans "
            "WHERE first_run <= ? AND last_run >= ?", run, run)}


class Recording(HistoryCase):
    def test_every_card_is_recorded_whatever_the_run_shows(self):
        snapshots = [snapshot("r-1", "Delivered"), snapshot("r-2", "Shipped"),
                     snapshot("r-3", None), snapshot("r-4", "Return Underway")]
        for options in (["--only", "status=Delivered", "-f", "json"],
                        ["--columns", "id", "-f", "ndjson"],
                        ["-f", "html"]):
            with self.subTest(options=options):
                if os.path.exists(self.history):
                    os.remove(self.history)
                shown = self.record(snapshots, 1, *options)
                if options[0] == "--only":
                    self.assertEqual([card["id"] for card in json.loads(shown.stdout)], ["r-1"])
                states = self.states_in(1)
                self.assertEqual(sorted(states), ["r-1", "r-2", "r-3", "r-4"])
                self.assertIn("no-status", states["r-3"][2])
                self.assertEqual(self.query("SELECT cards, skipped FROM runs"), [(4, 0)])

    def test_an_unchanged_card_costs_no_row_and_a_changed_one_a_new_span(self):
        self.record([snapshot("r-1"), snapshot("r-2")], 1, "-f", "json")
        self.record([snapshot("r-1", day=2), snapshot("r-2", "Delivered", day=2)], 2, "-f", "json")
        self.record([snapshot("r-1", day=3)], 3, "-f", "json")
        self.assertEqual(self.query(
            "SELECT order_id, status, first_run, last_run FROM states ORDER BY order_id, first_run"),
            [("r-1", "In Transit", 1, None), ("r-2", "In Transit", 1, 1),
             ("r-2", "Delivered", 2, 2)])

    def test_an_id_given_twice_keeps_the_last_state_given(self):
        for since in ([], ["--since", "last"]):
            for day2, kept in ((["Delivered", "In Transit"], "In Transit"),
                               (["In Transit", "Delivered"], "Delivered")):
                with self.subTest(since=since, day2=day2):
                    if os.path.exists(self.history):
                        os.remove(self.history)
                    self.record([snapshot("r-1")], 1, "-f", "json")
                    self.record([snapshot("r-1", status, day=2) for status in day2], 2,
                                "-q", "-f", "json", *since)
                    self.assertEqual(self.query(
                        "SELECT status FROM states WHERE last_run IS NULL"), [(kept,)])

    def test_a_skipped_order_is_neither_gone_nor_new_the_next_day(self):
        orders = [snapshot("r-1"), snapshot("r-2"), snapshot("r-3")]
        self.record(orders, 1, "-f", "json")
        broken = snapshot("r-2")
        broken["updated_at"] = "2026-03-02 06:00:00"  # no offset: refused, skipped under -k
        # r-3 is really gone, which shows the comparison can tell.
        day2 = self.record([snapshot("r-1", day=2), broken], 2, "-k", "--since", "last", "--only", "gone",
                           "-f", "json", expect=5)
        self.assertEqual([card["id"] for card in json.loads(day2.stdout)], ["r-3"])
        self.assertEqual(self.query("SELECT run, order_id FROM skipped"), [(2, "r-2")])
        self.assertEqual(self.query("SELECT cards, skipped FROM runs WHERE run = 2"), [(1, 1)])
        self.assertIn("r-2", self.states_in(2))
        orders = [snapshot(order["id"], day=3) for order in orders]
        day3 = self.record(orders, 3, "--since", "last", "-f", "json")
        changes = {card["id"]: card["changes"] for card in json.loads(day3.stdout)}
        self.assertEqual(changes, {"r-1": [], "r-2": [], "r-3": ["new"]})

    def test_list_runs_names_each_run_the_newest_last(self):
        self.record([snapshot("r-1"), snapshot("r-2")], 1, "-f", "json")
        broken = snapshot("r-2")
        broken["updated_at"] = "yesterday"
        self.record([snapshot("r-1", day=2), broken], 2, "-k", "-f", "json", expect=5)
        listed = run("--history", self.history, "--list-runs")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        lines = listed.stdout.decode().splitlines()
        self.assertEqual(len(lines), 2)
        self.assertRegex(lines[0], r"^2026-03-01T06:00:00Z  maplecrest7  2 cards  0 skipped  ")
        self.assertRegex(lines[1], r"^2026-03-02T06:00:00Z  maplecrest7  1 cards  1 skipped  ")


class Since(HistoryCase):
    def test_last_a_date_and_days_back_name_the_runs_they_should(self):
        for day, status in ((1, "Shipped"), (2, "In Transit"), (3, "Out For Delivery")):
            self.record([snapshot("r-1", status, day=day)], day, "-f", "json")
        for since, before in (("last", "Out For Delivery"), ("2026-03-02", "In Transit"),
                              ("-3d", "Shipped"), ("2026-03-02T05:59:59Z", "Shipped")):
            with self.subTest(since=since):
                result = run("--history", self.history, "--store", "maplecrest7", "--now",
                             DAY.format(4), "--since", since, "-f", "json",
                             self.write("day4.json", [snapshot("r-1", "Delivered", day=4)]))
                self.assertEqual(result.returncode, 0, result.stderr)
                card = json.loads(result.stdout)[0]
                self.assertEqual(card["before"]["status"], before)
                self.assertEqual(card["changes"], ["status-changed"])

    def test_a_date_before_every_run_is_refused(self):
        self.record([snapshot("r-1")], 2, "-f", "json")
        result = run("--history", self.history, "--store", "maplecrest7", "--now", DAY.format(3),
                     "--since", "2026-03-01", self.write("x.json", [snapshot("r-1")]))
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"no run on or before", result.stderr)
        self.assertEqual(len(self.query("SELECT run FROM runs")), 1)

    def test_a_run_of_the_history_needs_the_history(self):
        result = run("--since", "last", "--sample")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"needs --history", result.stderr)


class Refusals(HistoryCase):
    def refused_unchanged(self, path, store="maplecrest7"):
        before = pathlib.Path(path).read_bytes()
        result = run("--history", path, "--store", store, "--now", DAY.format(5),
                     self.write("x.json", [snapshot("r-1")]))
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(len(result.stderr.decode().splitlines()), 1, result.stderr)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(pathlib.Path(path).read_bytes(), before)
        self.assertFalse(os.path.exists(path + "-journal"))
        return result.stderr.decode()

    def test_files_it_must_not_trust_are_refused_as_they_are(self):
        self.record([snapshot("r-{}".format(i)) for i in range(3000)], 1, "-f", "json")
        pristine = pathlib.Path(self.history).read_bytes()
        foreign = self.dir / "foreign.db"
        with sqlite3.connect(foreign) as database:
            database.execute("CREATE TABLE notes (body TEXT)")
        (self.dir / "text.db").write_text("[1, 2, 3]\n")
        damaged = bytearray(pristine)
        page = 4096
        for at in range(3 * page, len(damaged) - page, page):
            damaged[at + 100:at + 200] = b"\xa5" * 100  # inside each page after the third
        (self.dir / "damaged.db").write_bytes(bytes(damaged))
        newer = self.dir / "newer.db"
        newer.write_bytes(pristine)
        with sqlite3.connect(newer) as database:
            database.execute("PRAGMA user_version = 99")
        for path, options, said in (
                (self.history, ["othershop"], "another store"),
                (str(foreign), [], "not a history of"),
                (str(self.dir / "text.db"), [], "not a history file"),
                (str(self.dir / "damaged.db"), [], "damaged"),
                (str(newer), [], "newer version")):
            with self.subTest(said=said):
                message = self.refused_unchanged(path, *options)
                if said != "another store":
                    self.assertIn(said, message)
                else:
                    self.assertIn('"othershop"', message)

    def test_a_run_refused_for_its_input_records_nothing(self):
        self.record([snapshot("r-1")], 1, "-f", "json")
        before = pathlib.Path(self.history).read_bytes()
        broken = snapshot("r-1")
        broken["updated_at"] = "soon"
        self.record([broken], 2, "-f", "json", expect=2)
        self.assertEqual(pathlib.Path(self.history).read_bytes(), before)


class Concurrency(HistoryCase):
    def test_two_runs_at_once_are_both_recorded(self):
        orders = [snapshot("r-{}".format(i)) for i in range(40000)]
        first = self.write("a.json", orders)
        second = self.write("b.json", orders[:30000])
        runs = [subprocess.Popen([*COMMAND, "--history", self.history, "--store", "maplecrest7",
                                  "--now", DAY.format(1), "-f", "json", "-o",
                                  str(self.dir / "out{}.json".format(i)), name],
                                 stderr=subprocess.PIPE)
                for i, name in enumerate((first, second))]
        for process in runs:
            _, error = process.communicate(timeout=300)
            self.assertEqual(process.returncode, 0, error)
        counted = sorted(row[0] for row in self.query("SELECT cards FROM runs"))
        self.assertEqual(counted, [30000, 40000])
        last = self.query("SELECT max(run) FROM runs")[0][0]
        last_cards = self.query("SELECT cards FROM runs WHERE run = ?", last)[0][0]
        self.assertEqual(len(self.states_in(last)), last_cards)

    def test_kill_9_leaves_the_history_whole_and_without_a_partial_run(self):
        orders = [snapshot("r-{}".format(i), status=random.Random(i).choice(["A", "B", "C"]))
                  for i in range(60000)]
        self.record(orders[:20000], 1, "-f", "json", "-o", str(self.dir / "day1.out.json"))
        day2 = self.write("day2.json", orders)
        started = time.monotonic()
        self.record(orders, 2, "-f", "json", "-o", str(self.dir / "timed.json"))
        whole = time.monotonic() - started
        # Back to one run, by a copy of the history of day 1 alone.
        with sqlite3.connect(self.history) as database:
            database.execute("DELETE FROM runs WHERE run = 2")
        shutil_copy = pathlib.Path(self.history).read_bytes()
        chooser = random.Random(55)
        for attempt in range(20):
            pathlib.Path(self.history).write_bytes(shutil_copy)
            process = subprocess.Popen([*COMMAND, "--history", self.history, "--store",
                                        "maplecrest7", "--now", DAY.format(3), "-f", "json", "-o",
                                        str(self.dir / "killed.json"), day2],
                                       stderr=subprocess.DEVNULL)
            time.sleep(chooser.uniform(0, whole * 1.2))
            process.kill()
            process.wait()
            with self.subTest(attempt=attempt):
                with sqlite3.connect(self.history) as database:
                    self.assertEqual(database.execute("PRAGMA integrity_check").fetchall(),
                                     [("ok",)])
                for (run_id, cards) in self.query("SELECT run, cards FROM runs"):
                    self.assertEqual(len(self.states_in(run_id)), cards, run_id)


class History(HistoryCase):
    def test_the_documented_queries_answer_as_documented(self):
        queries = re.findall(r"```sql\n(.*?)```", DOCS.read_text(), re.S)
        self.assertEqual(len(queries), 3)
        story, stale_per_day, long_returns = queries
        fresh = "2026-03-0{}T05:00:00Z"
        for day in range(1, 10):
            orders = [
                snapshot("r-1001", "Shipped" if day < 3 else "Delivered",
                         updated=fresh.format(min(day, 3))),
                snapshot("r-2", "Return Underway", updated=fresh.format(day)),
                # Out for a short while only.
                snapshot("r-3", "Return Underway" if 2 <= day <= 4 else "Delivered",
                         updated=fresh.format(day)),
                # Stale from day 5 on: never updated after day 1.
                snapshot("r-4", "In Transit", updated=fresh.format(1)),
                # Returning all along, its span split where it became stale.
                snapshot("r-5", "Return Underway", updated=fresh.format(1)),
                # Returning twice, neither time for over a week.
                snapshot("r-6", "Return Underway" if day != 5 else "Delivered",
                         updated=fresh.format(day)),
            ]
            self.record(orders, day, "-f", "json")
        rows = self.query(story)
        self.assertEqual([row[0] for row in rows][:2], ["Shipped", "Delivered"])
        self.assertEqual(rows[0][3], DAY.format(1))
        self.assertEqual(rows[0][4], DAY.format(2))
        stale = dict(self.query(stale_per_day))
        self.assertEqual(len(stale), 9)
        self.assertEqual(stale["2026-03-01"], 0)
        self.assertGreater(stale["2026-03-09"], stale["2026-03-01"])
        returns = self.query(long_returns)
        self.assertEqual([row[0] for row in returns], ["r-2", "r-5"])
        self.assertGreater(len(self.query(
            "SELECT 1 FROM states WHERE order_id = 'r-5' AND status = 'Return Underway'")), 1)

    def test_keep_drops_old_runs_and_the_file_stays_small(self):
        orders = [snapshot("r-{}".format(i), name="x" * 200) for i in range(3000)]
        for day in range(1, 10):
            changed = [dict(order, tracking_status="Day {}".format(day)) for order in orders]
            self.record(changed, day, "-f", "json", "--history-keep", "3")
        self.assertEqual([row[0] for row in self.query("SELECT at FROM runs")],
                         [DAY.format(day) for day in (6, 7, 8, 9)])
        self.assertEqual(self.query("SELECT min(first_run) FROM states"),
                         self.query("SELECT min(run) FROM runs"))
        with sqlite3.connect(self.history) as database:
            self.assertEqual(database.execute("PRAGMA auto_vacuum").fetchone()[0], 2)
            # Every page the dropped runs freed went back to the file system.
            self.assertEqual(database.execute("PRAGMA freelist_count").fetchone()[0], 0)

if __name__ == "__main__":
    program = os.path.abspath(sys.argv[1])
    COMMAND = [*sys.argv[2:], program]
    os.environ["TZ"] = "UTC"
    del sys.argv[1:]
    unittest.main(verbosity=2)
