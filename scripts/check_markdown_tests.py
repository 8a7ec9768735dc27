#!/usr/bin/env python3
"""Holds check_markdown.py to what it promises: each row is a small set of
Markdown files, run through the check as CI runs it, with what it must say.

    check_markdown_tests.py
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_markdown.py"

# (what, {file name: text}, the fault's words, or None when it passes).
# The first file is the one checked; the others are there to link to.
ROWS = [
    ("a code block and a table render as written",
     {"a.md": "# Title\n\n```sh\nmake\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n"}, None),
    ("a closing fence with text after it swallows the rest",
     {"a.md": "# Title\n\n```\ncode\n``` The ids (`id`) are kept\n\n## Next\n\nText.\n"},
     "a fence with text after it does not close the code block of line 3"),
    ("a closing fence with text after it, though nothing after it is lost",
     {"a.md": "```sh\nmake\n``` The ids (`id`) are kept\n\nText.\n\n```\nmore\n```\n"},
     "line 3: a fence with text after it"),
    ("a fence left open at the end",
     {"a.md": "# Title\n\n```\ncode\n"}, "line 3: the code block opened here is never closed"),
    ("a shorter fence inside a longer one is the block's text",
     {"a.md": "````markdown\n```sh\nmake\n```\n````\n\n# After\n"}, None),
    ("a tilde fence is not closed by backticks",
     {"a.md": "~~~\n``` not a fence here\n~~~\n\n# After\n"}, None),
    ("a heading swallowed by a block that the source closes",
     {"a.md": "    indented\n\n```\ncode\n ```x\n\n# Lost\n\n```\n"},
     "a fence with text after it"),
    ("a table without its rule row is not a table",
     {"a.md": "| a | b |\n| 1 | 2 |\n"}, None),
    ("a link to a heading of the same file",
     {"a.md": "# Title\n\n## What changed since an earlier run\n\n"
              "[see](#what-changed-since-an-earlier-run)\n"}, None),
    ("a link to a heading the file lacks",
     {"a.md": "# Title\n\n[see](#no-such-heading)\n"},
     "has no heading with the anchor #no-such-heading"),
    ("anchors keep underscores and drop punctuation, as GitHub makes them",
     {"a.md": "# dashboard_cards\n\n## Packages, and the API reference!\n\n"
              "[a](#dashboard_cards) [b](#packages-and-the-api-reference)\n"}, None),
    ("code in a heading counts as its text",
     {"a.md": "## `--since` and `--only`\n\n[a](#--since-and---only)\n"}, None),
    ("a repeated heading's anchors take -1, -2",
     {"a.md": "## Notes\n\n## Notes\n\n## Notes\n\n[a](#notes) [b](#notes-1) [c](#notes-2)\n"},
     None),
    ("a repeated heading has no -3 beyond its count",
     {"a.md": "## Notes\n\n## Notes\n\n[c](#notes-2)\n"}, "no heading with the anchor #notes-2"),
    ("a link to a file beside it",
     {"a.md": "[b](b.md)\n", "b.md": "# B\n"}, None),
    ("a link to a file that is not there",
     {"a.md": "[b](docs/b.md)\n"}, "link docs/b.md: no file"),
    ("a file link is resolved against the linking file's folder",
     {"docs/a.md": "[up](../b.md) [beside](c.md)\n", "b.md": "# B\n", "docs/c.md": "# C\n"},
     None),
    ("a link that resolves against the wrong folder",
     {"docs/a.md": "[b](b.md)\n", "b.md": "# B\n"}, "link b.md: no file"),
    ("a heading of another file",
     {"a.md": "[b](b.md#exit-statuses)\n", "b.md": "# B\n\n## Exit statuses\n"}, None),
    ("a heading another file lacks",
     {"a.md": "[b](b.md#exit-status)\n", "b.md": "# B\n\n## Exit statuses\n"},
     "b.md has no heading with the anchor #exit-status"),
    ("an image that is not there",
     {"a.md": "![the page](docs/page.png)\n"}, "link docs/page.png: no file"),
    ("a link to a folder, and to a file's line, which is not a heading",
     {"a.md": "[d](docs/) [s](docs/x.cpp#L3)\n", "docs/x.cpp": "int x;\n"}, None),
    ("external links are not fetched",
     {"a.md": "[x](https://example.invalid/nowhere#frag) <https://example.invalid/> "
              "[m](mailto:someone@example.invalid)\n"}, None),
    ("a link inside a code block or a code span is text",
     {"a.md": "`[a](nowhere.md)`\n\n```\n[b](#nowhere)\n```\n"}, None),
    ("a reference link is checked as well",
     {"a.md": "[b][ref]\n\n[ref]: missing.md\n"}, "link missing.md: no file"),
    ("an encoded name is decoded",
     {"a.md": "[b](my%20notes.md)\n", "my notes.md": "# N\n"}, None),
]


class CheckMarkdown(unittest.TestCase):
    def test_rows(self):
        for what, files, fault in ROWS:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                for name, text in files.items():
                    (root / name).parent.mkdir(parents=True, exist_ok=True)
                    (root / name).write_text(text, encoding="utf-8")
                checked = next(iter(files))
                result = subprocess.run([sys.executable, str(CHECK), checked], cwd=root,
                                        capture_output=True, text=True, check=False)
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(fault, result.stdout)
                    self.assertTrue(result.stdout.startswith(f"{checked}: "), result.stdout)

    def test_every_file_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "good.md").write_text("# Good\n", encoding="utf-8")
            (root / "bad.md").write_text("[x](#nowhere)\n", encoding="utf-8")
            (root / "worse.md").write_text("```\nopen\n", encoding="utf-8")
            result = subprocess.run([sys.executable, str(CHECK), "good.md", "bad.md", "worse.md"],
                                    cwd=root, capture_output=True, text=True, check=False)
            self.assertEqual(result.returncode, 1)
            named = sorted(line.split(":")[0] for line in result.stdout.splitlines())
            self.assertEqual(named, ["bad.md", "worse.md"])


if __name__ == "__main__":
    unittest.main()
