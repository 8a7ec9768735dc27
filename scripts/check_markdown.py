#!/usr/bin/env python3
"""Checks that each Markdown file renders as its source means, and that its
links lead somewhere.

Rendering: every heading and every table outside code blocks comes out
of a CommonMark renderer (cmark-gfm, with its table extension) as a
heading and a table. A code fence that does not close where
the source means it to (a closing fence with text after it, which
CommonMark reads as no fence at all) swallows what follows into one code
block, and is caught here, as is a fence left open at the end of the file.

Links: each link and image of the rendered file that is not an external
address (http, https, mailto) must lead to a file or folder that exists,
resolved against the Markdown file's folder, and a `#anchor` in it (alone,
or after a Markdown file's name) must be one of the heading anchors GitHub
gives that file. External addresses are not fetched.

    check_markdown.py FILE...

Exits 1, naming each file and what is wrong, when anything is.
"""

import html
import os
import re
import subprocess
import sys
import urllib.parse

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})(.*)$")
HEADING = re.compile(r"^ {0,3}#{1,6}(\s|$)")
TABLE_RULE = re.compile(r"^\s*\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?\s*$")
RENDERED_HEADING = re.compile(r"<h([1-6])[^>]*>(.*?)</h\1>", re.DOTALL)
RENDERED_LINK = re.compile(r"<(?:a|img)\s[^>]*?\b(?:href|src)=\"([^\"]*)\"")
TAG = re.compile(r"<[^>]*>")
EXTERNAL = re.compile(r"^(https?|mailto):", re.IGNORECASE)


def meant(source):
    """(headings, tables, faults) as the source means them: a
    fence opens a code block, and a fence of the same character, at least as
    long, closes it; such a fence with text after it is a fault, since
    CommonMark reads it as no fence at all, as is a block left open."""
    headings = tables = 0
    faults = []
    fence = None  # the opening fence's character and length, inside a block
    lines = source.splitlines()
    for index, line in enumerate(lines):
        match = FENCE.match(line)
        if fence is None and match:
            marks, info = match.groups()
            if marks[0] == "`" and "`" in info:
                continue  # an inline code span, not a fence
            fence = (marks[0], len(marks), index + 1)
            continue
        if fence is not None:
            if match and match.group(1)[0] == fence[0] and len(match.group(1)) >= fence[1]:
                if match.group(2).strip():
                    faults.append(f"line {index + 1}: a fence with text after it does not close "
                                  f"the code block of line {fence[2]}; put the text on a line "
                                  "of its own")
                fence = None
            continue
        if HEADING.match(line):
            headings += 1
        if (TABLE_RULE.match(line) and "|" in line and index > 0
                and lines[index - 1].lstrip().startswith("|")):
            tables += 1
    if fence is not None:
        faults.append(f"line {fence[2]}: the code block opened here is never closed")
    return headings, tables, faults


def anchor(heading_html):
    """The anchor GitHub gives a heading: its text in lower case, with
    what is neither a letter, a digit, a space, '-' nor '_' left out, and
    each space a '-'."""
    text = html.unescape(TAG.sub("", heading_html)).strip().lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(html_text):
    """Every heading anchor of a rendered file; a repeated one takes -1, -2."""
    found, seen = set(), {}
    for _, heading in RENDERED_HEADING.findall(html_text):
        name = anchor(heading)
        if name in seen:
            seen[name] += 1
            name = f"{name}-{seen[name]}"
        else:
            seen[name] = 0
        found.add(name)
    return found


def render(path):
    """cmark-gfm's HTML of the file."""
    return subprocess.run(["cmark-gfm", "-e", "table", path], capture_output=True, text=True,
                          check=True).stdout


def broken_links(path, html_text, rendered_anchors):
    """A line for each link of the file that leads nowhere."""
    faults = []
    folder = os.path.dirname(path)
    for target in RENDERED_LINK.findall(html_text):
        target = html.unescape(target)
        if not target or EXTERNAL.match(target):
            continue
        file_part, _, fragment = target.partition("#")
        file_part = urllib.parse.unquote(file_part)
        fragment = urllib.parse.unquote(fragment)
        if file_part:
            if os.path.isabs(file_part) or re.match(r"^[a-z][a-z0-9+.-]*:", file_part):
                faults.append(f"link {target}: not a path relative to the file")
                continue
            resolved = os.path.normpath(os.path.join(folder, file_part))
            if not os.path.exists(resolved):
                faults.append(f"link {target}: no file {resolved}")
                continue
        else:
            resolved = path
        if not fragment or not resolved.endswith(".md") or os.path.isdir(resolved):
            continue
        names = rendered_anchors(resolved)
        if fragment.lower() not in names:
            faults.append(f"link {target}: {resolved} has no heading with the anchor #{fragment}")
    return faults


def check(path, rendered_anchors):
    """What is wrong with the Markdown file at `path`, one line each."""
    with open(path, encoding="utf-8") as file:
        source = file.read()
    headings, tables, faults = meant(source)
    html_text = render(path)
    got_headings = len(RENDERED_HEADING.findall(html_text))
    got_tables = html_text.count("<table>")
    for what, wanted, found in (("headings", headings, got_headings), ("tables", tables, got_tables)):
        if wanted != found:
            faults.append(f"{wanted} {what} in the source, {found} rendered: a code fence or "
                          "table does not render as written")
    faults += broken_links(path, html_text, rendered_anchors)
    return faults


def main():
    cache = {}

    def rendered_anchors(path):
        if path not in cache:
            cache[path] = anchors(render(path))
        return cache[path]

    failed = False
    for path in sys.argv[1:]:
        for fault in check(path, rendered_anchors):
            print(f"{path}: {fault}")
            failed = True
    if not failed:
        print(f"markdown: {len(sys.argv) - 1} files render as written, and their links lead "
              "somewhere")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
