#!/usr/bin/env python3
"""Checks that each Markdown file renders as its source means: every
heading and every table outside code blocks comes out of a CommonMark
renderer (cmark-gfm, with its table extension) as a heading and a table.
A code fence that does not close where the source means it to (a closing
fence with text after it, which CommonMark reads as no fence at all)
swallows what follows into one code block, and is caught here.

    check_markdown.py FILE...

Exits 1, naming each file and what went missing, when any differs.
"""

import re
import subprocess
import sys

FENCE = re.compile(r"^ {0,3}(```|~~~)")
HEADING = re.compile(r"^ {0,3}#{1,6}(\s|$)")
TABLE_RULE = re.compile(r"^\s*\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?\s*$")


def meant(source):
    """(headings, tables) as the source means them: a line that starts
    with a fence opens or closes a code block, whatever follows it."""
    headings = tables = 0
    in_code = False
    lines = source.splitlines()
    for index, line in enumerate(lines):
        if FENCE.match(line):
            in_code = not in_code
            continue
        if in_code:
            continue
        if HEADING.match(line):
            headings += 1
        if (TABLE_RULE.match(line) and "|" in line and index > 0
                and lines[index - 1].lstrip().startswith("|")):
            tables += 1
    return headings, tables


def rendered(path):
    """(headings, tables) in cmark-gfm's HTML of the file."""
    html = subprocess.run(["cmark-gfm", "-e", "table", path], capture_output=True, text=True,
                          check=True).stdout
    return len(re.findall(r"<h[1-6][ >]", html)), html.count("<table>")


def main():
    failed = False
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as file:
            want = meant(file.read())
        got = rendered(path)
        for what, wanted, found in (("headings", want[0], got[0]), ("tables", want[1], got[1])):
            if wanted != found:
                print(f"{path}: {wanted} {what} in the source, {found} rendered: a code fence "
                      "or table does not render as written")
                failed = True
    if not failed:
        print(f"markdown: {len(sys.argv) - 1} files render as written")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
