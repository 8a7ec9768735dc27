#!/usr/bin/env python3
"""Runs dashboard_cards_help, the program the build runs to write the man
page and the completions, as the build does and as it fails: it writes all
four files or says which one it could not write and fails the build.

    help_program_tests.py PATH_TO_DASHBOARD_CARDS_HELP
"""

import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
DOCS = pathlib.Path(__file__).resolve().parents[5] / "docs" / "cards.md"
WRITTEN = ["dashboard_cards.1", "dashboard_cards.bash", "_dashboard_cards",
           "dashboard_cards.fish"]


def run(*args):
    return subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=60)


class Writes(unittest.TestCase):
    def test_all_four_files_with_the_date_and_version_on_the_man_page(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run(folder, "2026-01-02", "9.8.7")
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            self.assertEqual(sorted(p.name for p in pathlib.Path(folder).iterdir()),
                             sorted(WRITTEN))
            page = (pathlib.Path(folder) / "dashboard_cards.1").read_text()
            # The title is the program's name in upper case, every letter of it.
            self.assertIn('\n.TH DASHBOARD_CARDS 1 2026-01-02 "dashboard_cards 9.8.7" '
                          '"User Commands"\n', page)

    def test_the_man_page_explains_every_card_key_as_the_docs_do(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertEqual(run(folder, "2026-01-02", "9.8.7").returncode, 0)
            page = (pathlib.Path(folder) / "dashboard_cards.1").read_text()
        section = page[page.index("\n.SH CARDS\n"):]
        section = section[:section.index("\n.SH ", 1)]

        def text(roff):
            return roff.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "")

        keys = [tuple(text(part) for part in row)
                for row in re.findall(r"\.TP\n\.B (.*)\n\((.*?)\) (.*)\n", section)]
        docs = DOCS.read_text(encoding="utf-8").splitlines()
        start = docs.index("| key | type | meaning |")
        table = []
        for line in docs[start + 2:]:
            if not line.startswith("|"):
                break
            name, kind, meaning = (cell.strip() for cell in line.strip("|").split(" | "))
            table.append((name.strip("`"), kind, meaning))
        self.assertEqual(table, keys)
        self.assertEqual([key for key, _, _ in keys][:3], ["id", "customer_name", "status"])
        self.assertEqual(keys[-3:], [key for key in keys if key[0] in (
            "attention", "changes", "before")])
        # The keys always empty are named as such, on the page and in the docs.
        for key in ("blank_optional_text", "blank_text", "blank_list", "blank_flag_1"):
            self.assertTrue(dict((k, m) for k, _, m in keys)[key].startswith("always "), key)

    def test_a_file_it_cannot_write_is_named_and_fails_the_build(self):
        # Each of the four in turn: a folder in its place cannot be written.
        for blocked in WRITTEN:
            with self.subTest(blocked), tempfile.TemporaryDirectory() as folder:
                (pathlib.Path(folder) / blocked).mkdir()
                result = run(folder, "2026-01-02", "9.8.7")
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 f"dashboard_cards_help: cannot write {folder}/{blocked}\n")

    def test_a_wrong_number_of_arguments_shows_the_usage(self):
        with tempfile.TemporaryDirectory() as folder:
            for args in ([], [folder, "2026-01-02"], [folder, "2026-01-02", "9.8.7", "extra"]):
                with self.subTest(args):
                    result = run(*args)
                    self.assertEqual((result.returncode, result.stderr),
                                     (2, "usage: dashboard_cards_help FOLDER DATE VERSION\n"))
            self.assertEqual(list(pathlib.Path(folder).iterdir()), [])


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    del sys.argv[1:]
    unittest.main(verbosity=2)
