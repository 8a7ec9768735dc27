#!/usr/bin/env python3
"""Installs the build into an empty prefix and checks dashboard_cards' man
page and shell completions where they land: the man page renders with no
warning, names every option that --help names, and the bash completion,
loaded in bash, completes options and their values.

    help_documents_tests.py CMAKE BUILD_DIR MANDOC
"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

CMAKE = BUILD_DIR = MANDOC = None
PREFIX = None  # the installed tree, set up once


def setUpModule():
    global PREFIX
    PREFIX = tempfile.TemporaryDirectory()
    subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", PREFIX.name], check=True,
                   stdout=subprocess.DEVNULL)


def tearDownModule():
    PREFIX.cleanup()


def installed(relative):
    return pathlib.Path(PREFIX.name) / relative


class ManPage(unittest.TestCase):
    def test_renders_without_warnings(self):
        page = installed("share/man/man1/dashboard_cards.1")
        result = subprocess.run([MANDOC, "-Tlint", "-W", "warning", str(page)],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        rendered = subprocess.run([MANDOC, "-Tutf8", str(page)], capture_output=True,
                                  check=True).stdout.decode()
        # Each section's heading on a line of its own, in bold.
        for section in ("SYNOPSIS", "OPTIONS", "ENVIRONMENT", "EXIT STATUS", "FILES", "EXAMPLES"):
            heading = " ".join("".join(c + "\b" + c for c in word) for word in section.split())
            self.assertIn("\n" + heading + "\n", rendered)
        plain = re.sub(".\b", "", rendered)
        # Both forms of a run: on an input, and on the sample.
        self.assertIn("\nSYNOPSIS\n       dashboard_cards [OPTION]... [FILE|-]\n"
                      "       dashboard_cards [OPTION]... --sample\n\n", plain)
        # What it does, in words that the page's pieces of text join.
        self.assertIn("\nDESCRIPTION\n       Projects order snapshots into the cards the dashboard "
                      "shows: as text,\n       JSON, NDJSON or a self-contained HTML page.\n",
                      plain)
        # Where the avatars are looked for, which nothing else tells.
        self.assertIn("Zephrin/avatars/KEY.png", plain)

    def test_names_every_option_of_the_help(self):
        """Each option's head as --help gives it, on a line of its own: its
        names in bold and its value underlined, as man shows them."""
        page = installed("share/man/man1/dashboard_cards.1")
        help_text = subprocess.run([str(installed("bin/dashboard_cards")), "--help"],
                                   capture_output=True, check=True, text=True).stdout
        heads = re.findall(r"^  ((?:-\w, )?--[a-z-]+)(?: ([A-Z]+))?  ", help_text, re.MULTILINE)
        self.assertGreaterEqual(len(heads), 7)
        rendered = subprocess.run([MANDOC, "-Tascii", str(page)], capture_output=True,
                                  check=True).stdout.decode()

        def bold(text):
            return "".join(c + "\b" + c for c in text)

        def underlined(text):
            return "".join("_\b" + c for c in text)

        for names, value in heads:
            with self.subTest(names):
                head = ", ".join(map(bold, names.split(", ")))
                if value:
                    head += " " + underlined(value)
                self.assertIn("\n       " + head + "\n", rendered)


class BashCompletion(unittest.TestCase):
    def complete(self, line):
        """What bash offers for `line` (completing its last word)."""
        script = installed("share/bash-completion/completions/dashboard_cards")
        words = line.split(" ")
        if "=" in words[-1]:  # bash splits --name=value at the =
            name, value = words[-1].split("=", 1)
            words[-1:] = [name, "=", value] if value else [name, "="]
        quoted = " ".join("'" + word + "'" for word in words)
        program = f"""
            source '{script}'
            COMP_WORDS=({quoted})
            COMP_CWORD=$((${{#COMP_WORDS[@]}} - 1))
            COMP_LINE='{line}'
            COMP_POINT=${{#COMP_LINE}}
            COMPREPLY=(left-over)  # the answer is set whatever it held
            complete -p dashboard_cards >/dev/null || exit 3
            _dashboard_cards dashboard_cards "${{COMP_WORDS[COMP_CWORD]}}" \
                "${{COMP_WORDS[COMP_CWORD-1]}}"
            printf '%s\\n' "${{COMPREPLY[@]}}"
        """
        with tempfile.TemporaryDirectory() as empty:
            result = subprocess.run(["bash", "--norc", "--noprofile", "-c", program], cwd=empty,
                                    capture_output=True, text=True)
        # The script loads without a word from bash.
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        return sorted(filter(None, result.stdout.split("\n")))

    def test_completions(self):
        formats = ["csv", "html", "json", "ndjson", "text"]
        cases = [
            ("dashboard_cards --for", ["--format"]),
            ("dashboard_cards --format ", formats),
            ("dashboard_cards snapshots.json -f nd", ["ndjson"]),
            ("dashboard_cards --format=", formats),
            ("dashboard_cards --format=t", ["text"]),
            ("dashboard_cards snapshots.json --ou", ["--output"]),
            ("dashboard_cards snapshots.json --o", ["--only", "--output"]),
            ("dashboard_cards --s", ["--sample", "--since", "--sort", "--store", "--strict"]),
            ("dashboard_cards --sort ", ["attention", "input", "updated"]),
            ("dashboard_cards --only mi", ["missing-data"]),
            ("dashboard_cards --color=", ["always", "auto", "never"]),
            ("dashboard_cards --view ", ["cards", "lines"]),
            ("dashboard_cards --store ", []),
            ("dashboard_cards -- --f", []),  # after --, only file names
        ]
        for line, expected in cases:
            with self.subTest(line):
                self.assertEqual(self.complete(line), expected)


class Installed(unittest.TestCase):
    def test_completions_for_every_shell(self):
        for relative in ("share/bash-completion/completions/dashboard_cards",
                         "share/zsh/site-functions/_dashboard_cards",
                         "share/fish/vendor_completions.d/dashboard_cards.fish"):
            with self.subTest(relative):
                text = installed(relative).read_text()
                self.assertIn("--format", text.replace("-l format", "--format"))
                self.assertIn("json ndjson text html", text)


class Generated(unittest.TestCase):
    def test_each_file_says_so_on_a_line_of_its_own(self):
        # The line that tools skipping generated files look for, after the
        # line that the shell or man reads first.
        marker = "Code generated by dashboard_cards_help; DO NOT EDIT."
        rows = [
            ("share/man/man1/dashboard_cards.1", None, ".\\\" " + marker),
            ("share/bash-completion/completions/dashboard_cards", None, "# " + marker),
            ("share/zsh/site-functions/_dashboard_cards", "#compdef dashboard_cards",
             "# " + marker),
            ("share/fish/vendor_completions.d/dashboard_cards.fish", None, "# " + marker),
        ]
        for relative, first, line in rows:
            with self.subTest(relative):
                lines = installed(relative).read_text().splitlines()
                if first:
                    self.assertEqual(lines[0], first)
                self.assertIn(line, lines[:3])


class CompletionsNameEveryForm(unittest.TestCase):
    """Every option that --help names, in the zsh and fish completions with
    its short form when it has one and a value when it takes one; in zsh, one
    form excludes the other, and an option that answers and ends the run
    excludes everything else."""

    def test_each_option_of_the_help(self):
        help_text = subprocess.run([str(installed("bin/dashboard_cards")), "--help"],
                                   capture_output=True, check=True, text=True).stdout
        options = help_text[help_text.index("\nOptions:\n"):]
        # Each option's paragraph: "  -f, --format FORMAT  text..." and the
        # lines under it.
        paragraphs = re.findall(r"^  (?:-(\w), )?--([a-z-]+)( [A-Z]+)?  +(.*(?:\n {6,}.*)*)",
                                options, re.MULTILINE)
        self.assertGreaterEqual(len(paragraphs), 7)
        zsh = installed("share/zsh/site-functions/_dashboard_cards").read_text()
        fish = installed("share/fish/vendor_completions.d/dashboard_cards.fish").read_text()
        for short, name, value, text in paragraphs:
            with self.subTest(name):
                ends_run = " ".join(text.split()).endswith("and exit")
                if short:
                    exclusions = "(- *)" if ends_run else f"(-{short} --{name})"
                    forms = (f"'{exclusions}'{{-{short}{'+' if value else ''},"
                             f"--{name}{'=' if value else ''}}}'[")
                    fish_forms = f"-s {short} -l {name} "
                else:
                    forms = f"'{'(- *)' if ends_run else ''}--{name}{'=' if value else ''}''["
                    fish_forms = f"-l {name} "
                self.assertIn("\n  " + forms, zsh)
                self.assertIn("\ncomplete -c dashboard_cards " + fish_forms, fish)
                if value.strip() in ("FILE", "OLD"):
                    # A value that names a file is completed as a file name.
                    line = zsh[zsh.index("\n  " + forms):].split("\n")[1]
                    self.assertTrue(line.endswith(f":{value.strip()}:_files' \\"), line)
        # After the options, the input FILE of the synopsis, completed as a
        # file name.
        self.assertTrue(zsh.endswith(" \\\n  '1:snapshot file:_files'\n"), zsh[-200:])


if __name__ == "__main__":
    CMAKE, BUILD_DIR, MANDOC = sys.argv[1:4]
    del sys.argv[1:]
    unittest.main(verbosity=2)
