#!/usr/bin/env python3
"""A mutation sample: do the tests catch a small fault in the code?

    scripts/mutation_sample.py [--seed N] [--per-file N] [--count N] [--group NAME]...
                               [--file NAME]... [--jobs N] [--build-jobs N]
                               [--timeout SECONDS] [--fresh] [--no-asan] [--list]

The score measures whether the tests catch faults, not how many tests there
are: a fault counts as caught when some test fails on it, however many tests
ran, and a hundred tests that never look at a result catch nothing.

It makes one fault at a time, of the kinds people make by slip of the hand:
a comparison negated (< for >=) or moved across its boundary (< for <=),
&& for || and back, an integer constant off by one, a statement deleted,
a boolean result negated, a string literal cut by its first or last
character. The faults are drawn from the places where one can be made in
every source file, by group: the library (crates/app/src, and the inline
UTF-8 code of utf8.hpp), the tool's reader (input/), its writers and the
card view they lay out, its command line (the program that writes the man
page and completions at build time included), its pipeline, and what they
all use (common/). The draw is stratified by file: --per-file faults that
build in every file (4 by default; all of a file's places where it has
fewer), so that no file or group goes unsampled, and, when --count asks for
more in all, the rest by a seeded shuffle of all places. Within a file the
faults come in the order of a seeded shuffle, so the same seed on the same
code gives the same sample. Code for Windows alone is left out: it is not
built here.

The faults are tried by --jobs jobs at once, each in a copy of the working
tree of its own (build/mutation/job-N, uncommitted changes included, synced
before each run) with its own Debug build inside it (the `mutation` preset),
built with --build-jobs compilers; a job takes one file at a time, so that
its builds recompile that file. The tree the script is run from is never
written, so a run, even one killed, leaves it as it was; a fault left in a
copy by a killed run is undone when the next run syncs it.

For each fault a job writes the changed source into its copy, rebuilds what
depends on it, and runs the fast tests whose programs the rebuild changed:
the GoogleTest programs, the fuzz-corpus replays and the command-line
tests; the page's browser test only for a fault in the page writer, whose
output the browser checks; the man page's test, which installs the build,
when the files written at build time changed. Those files are deleted
before each fault's build, so none that a faulty generator failed to write
survives from an earlier one. A fault that does not compile is set aside
and replaced by the file's next one of the draw. A test that fails, crashes
or runs past its time limit catches the fault, and so does a generator
that fails the build.

A fault missed on a line that indexes an array or span, or bounds an index
by a size or an end, is tried again in the ASan build of a copy
(build/mutation/job-N/build/asan, the `asan` preset, built the first time
one is needed, in at most two copies), where a read one past the end shows.

A missed fault is judged equivalent (it cannot change what the program
does) by these rules, and set aside:
  same-code  the changed file compiles at -O2 to the very same code and data
             as the original;
  reserve    the fault lies in a call of reserve(), or its argument, which
             sets a capacity and never what a string or vector holds;
  compile-time  the fault deletes a static_assert, a check the compiler
             makes, which makes no code;
  listed     the fault lies on a line of JUDGED_EQUIVALENT below, each with
             the reason why no fault there can change a result.
Every other miss is listed, to be caught by a new test or explained. The
report gives each file's counts, then each group's faults caught of those
not equivalent.

Results of faults that were caught are cached per file content in
build/mutation/caught.json, so a rerun after new tests only retries the
misses and the changed files; --fresh ignores the cache.

Run by hand, not in CI: the sample of four faults in every file (about 260)
takes about 40 minutes with --jobs 6 the first time, a few minutes when the
cache holds most of them.
"""

import argparse
import collections
import hashlib
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "mutation"
CACHE_FILE = BUILD / "caught.json"

# The files where faults are made, by group: every source file of the
# library and of the tool, the program run at build time included, grouped
# by the tool's folders.
TOOL = "crates/app/tools/dashboard_cards"
GROUPS = {
    "library": [("crates/app/src", ["*.cpp"]), ("crates/app", ["utf8.hpp"])],
    "reader": [(f"{TOOL}/input", ["*.cpp"])],
    # The writers and the card view they lay out.
    "writers and view": [(f"{TOOL}/writers", ["*.cpp"]), (f"{TOOL}/view", ["*.cpp"])],
    # The options, the run's decisions, its output file, main(), and the
    # man page and completions written at build time.
    "command line": [(f"{TOOL}/command_line", ["*.cpp"]), (TOOL, ["main.cpp"])],
    # The road of a run's data: each snapshot's step, the passes, the
    # output, the earlier run, the sample, the relay and the avatars.
    "pipeline": [(f"{TOOL}/pipeline", ["*.cpp"])],
    # What the rest uses: text measures and escapes, time zones, errors,
    # the system calls, the progress meter.
    "common": [(f"{TOOL}/common", ["*.cpp"])],
    # The run history: its schema, what a run records and what is read back.
    "history": [(f"{TOOL}/history", ["*.cpp"])],
}
# What the build writes by running a program of its own (the man page and
# the completions): deleted before each fault's build, so that a file the
# faulty program did not write cannot survive from an earlier build.
GENERATED = [f"{TOOL}/help/*"]
# The page writer: its faults are also run against the page's browser test.
PAGE_WRITERS = {"card_html.cpp"}
# Tests that never run for a fault: the consumer projects rebuild the
# library from scratch, and the table check reads only the Unicode data.
# Faults tried file by file at a time.
BATCH = 50
SKIPPED_TEST = re.compile(r"consumer|upper_case_table_is_current")
BROWSER_TEST = re.compile(r"browser")
# Lines where no fault can change what the program does, judged by hand:
# (file name, text the line starts with, why), and with a fourth element,
# the changes alone of that line that cannot ("0x0B7F -> 0x0B80"; with the
# text that follows, "!= '[' -> == '['", one of several alike). In place
# of the line's text, (text the line before starts with, the line's text)
# picks one of several lines alike.
FALLS_INTO_BREAK = "the case falls through into the next, which only breaks, or ends the switch"
CONJUNCT_EDGES = ("the code points that this change adds to or takes from the conjuncts' "
                  "scripts are marks, symbols or unassigned, never letters (Lo), and only a "
                  "letter starts or ends a conjunct there")
JUDGED_EQUIVALENT = [
    ("run_plan.cpp", ("colour = true;", "break;"), FALLS_INTO_BREAK),
    ("run_plan.cpp", ("hyperlinks = true;", "break;"), FALLS_INTO_BREAK),
    ("run_plan.cpp", ("colour = output.is_terminal", "break;"), FALLS_INTO_BREAK),
    ("run_plan.cpp", ("hyperlinks = output.is_terminal", "break;"), FALLS_INTO_BREAK),
    ("text_width.cpp", "return (scalar >= 0x0900 && scalar <= 0x0B7F)", CONJUNCT_EDGES,
     {"0x0900 -> 0x0901", "0x0900 -> 0x08FF", "0x0B7F -> 0x0B80", "0x0B7F -> 0x0B7E",
      "0x0C00 -> 0x0C01", "0x0C00 -> 0x0BFF", "0x0C7F -> 0x0C7E", ">= -> >", "<= -> <"}),
    ("text_width.cpp", "(scalar >= 0x0D00 && scalar <= 0x0D7F);", CONJUNCT_EDGES,
     {"0x0D00 -> 0x0D01", "0x0D00 -> 0x0CFF", "0x0D7F -> 0x0D80", ">= -> >"}),
    ("avatar.cpp", "std::vector<char> buffer(",
     "the first size of a buffer that the loop below grows on ERANGE; glibc's sysconf "
     "always suggests one"),
    ("external.cpp", "if (const auto lead = static_cast<unsigned char>(name.front()); lead <",
     "the bound of the ASCII fast path: a missed fault there only narrows it, and the general "
     "path gives every ASCII byte the same initial"),
    ("avatar.cpp", "buffer.resize(buffer.size() * 2);",
     "how fast the buffer grows when a password-database entry does not fit: any step finds "
     "the same entry, and real entries fit the first buffer glibc suggests"),
    ("avatar.cpp", "constexpr std::size_t kLargestBuffer",
     "the most room asked for one password-database entry; real entries take under a "
     "kilobyte, far from the bound either way"),
    ("snapshot_fields.cpp", 'std::size_t type_width = std::string_view("type").size();',
     "the type column is widened to its longest type, which is longer than its heading"),
    ("array_windows.cpp", "for (std::size_t brace = to; brace > from; --brace) {",
     "where a window of the array ends: a fault there makes windows longer or makes a "
     "snapshot be read twice, which costs memory or time, never a snapshot or a refusal"),
    ("array_windows.cpp", ("if (text[before] != ',') {", "continue;"),
     "outside a text a \"{\" follows \"[\", \",\" or \":\", and no \"}\" comes just before "
     "\"[\" or \":\", so without the continue no further boundary is found there; in a text it "
     "may end a window early, which is read again from the next (as above)"),
    ("array_windows.cpp", "return std::pair{before + 1, brace};",
     "where a window of the array ends (as above)"),
    ("array_reader.cpp", "size = kWindowSize;",
     "the size of the next window of the array (as above)"),
    ("ndjson_reader.cpp", "if (refusal.json_error == simdjson::CAPACITY && batch < rest.size()) {",
     "a problem in NDJSON is retried with a larger batch before it is reported; the larger "
     "batch reports the same problem"),
    ("card_selection.cpp", "return a.key != b.key ? a.key < b.key : a.place < b.place;",
     "keys are compared only where they differ, where < and <= agree; places are each card's "
     "own, and the library's sort never compares a card with itself, so <= orders them as < "
     "does (3,000 random sorts under ASan agree)", {"< -> <="}),
    ("utf8.hpp", "std::size_t continuations = 0;",
     "a first value that every branch below replaces before it is read, or returns"),
    ("utf8.hpp", "char32_t value = 0;",
     "a first value that every branch below replaces before it is read, or returns"),
    ("help_documents.cpp", "std::string out = text.starts_with('.') || text.starts_with('\\'')",
     "no text of the option table starts with a dot or an apostrophe, so this table never "
     "needs the escape; were one added, mandoc's lint in the man page's test would see the "
     "line read as a request"),
    ("array_reader.cpp", "window_[closed.length - 1] = '\"';",
     "the text closed there is in the snapshot that the window cuts short, which is read "
     "again from the next window whatever the window makes of it: a window that is not the "
     "last ends with that snapshot's \"}\", and a text closed before it rather than after it "
     "leaves the snapshot as unfinished", {"1 -> 2"}),
    ("shown_text.cpp", "!(escape_quotes && (text[run] == '\"' || text[run] == '\\\\'))) {",
     "how much of a text goes at once as plain ASCII: a character the run leaves over goes "
     "through the general path below, which writes it the same", {"&& -> ||"}),
    ("output_file.cpp", ("if (handler_armed != 0) {", "handler_armed = 0;"),
     "keeps a second, different signal that arrives while the handler serves the first from "
     "removing the file and saying so again: a window of a few system calls that no test can "
     "time a signal into (two signals pending at once are served one inside the other, and "
     "the inner one ends the program)"),
    ("ndjson_reader.cpp", "if (bad < text.size() && line_start > snapshot_start) {",
     "when the bad text lies on the first line of the batch, this path and the one after it "
     "both skip that line alone, with the same refusal, and read on from the line after it; "
     "only the size of the next batch differs", {"> -> >="}),
    ("field_table_reader.cpp", "previous = index + 1;",
     "where the look-up of the next member's name starts: it goes round the whole table from "
     "there, and the table's names differ, so any start finds the same field"),
    ("field_table_reader.cpp", "std::size_t previous = 0;",
     "where the look-up of the first member's name starts (as above)"),
    ("card_text.cpp",
     "wrapped(text, width == 0 ? 0 : width - kLabelIndent, width == 0 ? 0 : width - kValueIndent);",
     "the width here is 0 or at least the narrowest text's: a first line of no limit takes the "
     "whole text, so the limit of further lines never counts then, and 0 less an indent wraps "
     "round to a width that no text reaches, which is no limit, as 0 is",
     {"0 ? 0 : width - kLabelIndent -> 1 ? 0 : width - kLabelIndent",
      "0 ? 0 : width - kValueIndent -> 1 ? 0 : width - kValueIndent",
      "0 : width - kValueIndent -> 1 : width - kValueIndent"}),
    ("array_reader.cpp", "window_[window.length - 2] != '\"') {",
     "a window that is not the last ends with a snapshot's \"}\", so this holds but in the "
     "window just closed; negated, no window's text is closed, and the window grows instead "
     "until it holds the rest of the array, which costs memory, never a snapshot or a refusal",
     {"!= '\"' -> == '\"'"}),
    ("avatar.cpp", "std::size_t size = base.size() + 1;",
     "the size the joined path reserves: a capacity, never what the path holds"),
    ("output_file.cpp", ("}", "handler_armed = 0;"),
     "the handlers were given back to the default just before, so nothing reads the flag "
     "again: a run arms them once"),
    ("text_width.cpp", "(scalar >= 0x0D00 && scalar <= 0x0D7F);",
     "takes U+0D7F, the Malayalam chillu K, out of the conjuncts' scripts: a chillu is a "
     "consonant that ends its syllable, which Unicode counts among no conjunct's consonants, "
     "so only text that Unicode itself does not join as a conjunct is cut otherwise",
     {"<= -> <", "0x0D7F -> 0x0D7E"}),
    ("snapshot_reader.cpp", 'throw std::logic_error("no snapshot where the first reading',
     "a guard against a place the first reading never gives, since both readings read the "
     "same bytes: the text is never thrown"),
    ("ndjson_stream.cpp", "lines_ += line_end < rest.size() ? 1U : 0U;",
     "counts the newline that ends a line that is not UTF-8; the reader is given whole "
     "lines, so a line without one is the input's last, and no line after it is numbered",
     {"0U -> 1U"}),
    ("card_html.cpp", "if (first >= 'a' && first <= 'z') {",
     "every row's label is one of the card view's lower-case words, so the test of its first "
     "letter always holds; with || it holds for other first bytes as well, which no label has",
     {"&& -> ||"}),
    ("avatar.cpp", "std::array<char, 512> buffer;",
     "the size of the buffer on the stack: a path that does not fit it is built on the heap, "
     "the same path"),
    ("output_file.cpp", "handler_armed = 1;",
     "the flag is only ever compared with 0: any other value arms the handler as 1 does",
     {"1 -> 2"}),
    ("card_writer.cpp", "constexpr std::size_t kBlockSize = std::size_t{1} << 20;",
     "the size of the blocks the writer hands to its stream: when it writes, never what"),
    ("time.cpp", "put(4, year < 0 || year > 9999 ? 0 : year, 4);",
     "the digits put in the year's place when the year is written signed instead, which "
     "replaces that place; year 0 puts 0000 whether it is tested as signed or not, and year "
     "10000 is written signed whatever this line puts", {"0 : year -> 1 : year",
                                                          "0 || year -> 1 || year",
                                                          "< 0 || year -> <= 0 || year",
                                                          "9999 ? 0 -> 10000 ? 0"}),
    ("forward_input.cpp", "::mmap(nullptr, mapped_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS",
     "the offset of an anonymous mapping: one that is refused for it falls back to reading the "
     "file, which gives the same bytes", {"0); -> 1);"}),
    ("help_documents.cpp", ('cases += "      COMPREPLY=()\\n";', "break;"), FALLS_INTO_BREAK),
    ("avatar.cpp", "prefix_is_utf8_ = internal::is_valid_utf8(prefix_);",
     "only spares a found path a second check: left false, the path goes through "
     "utf8_lossy, which gives UTF-8 back as it is"),
    ("forward_input.cpp", "released_ = end;",
     "where the pages already given back end: left unrecorded, the same pages are given back "
     "again at each step, which costs system calls; the reader never reads behind itself"),
    ("ndjson_reader.cpp", "if (start >= limit ||",
     "every step moves the start to a line's start at or before the limit, so start >= limit "
     "holds only at the limit, where the rest is empty and the second test holds too",
     {"|| -> &&"}),
    ("tool_error.cpp", "if (error.line && error.column && error.line == error.snapshot_line) {",
     "a located error has both its line and its column or neither: locate() sets them "
     "together, and nothing sets one alone", {"&& error.column -> || error.column"}),
    ("tool_error.cpp", "} else if (error.line && error.column) {",
     "a located error has both its line and its column or neither (as above)"),
    ("card_writer.cpp", ('buffer_ += written_ == 0 ? "]\\n" : "\\n]\\n";', "break;"),
     FALLS_INTO_BREAK),
    ("wrapped_lines.cpp", "words_ = 0;",
     "each caller of next_line() sets the count of words to 1 when it puts the next word "
     "on the new line, before the count is read again"),
    ("wrapped_lines.cpp", "words_ = 1;",
     "the count of words on a line is only ever compared with 0", {"1 -> 2"}),
    ("help_documents.cpp", '"    COMPREPLY=($(compgen -W " +',
     "a blank of the completion script: its indent, or the one between -W and its value "
     "(bash's builtins take an option's value attached to it too: -W'WORDS' is -W 'WORDS')",
     {'    COMPREPLY=($(compgen -W " ->    COMPREPLY=($(compgen -W "',
      '    COMPREPLY=($(compgen -W " ->     COMPREPLY=($(compgen -W"'}),
    ("help_documents.cpp", "single_quoted(all_options.substr(1)) +",
     "a blank of the completion script: the one before the first of the words compgen "
     "splits", {"1 -> 0"}),
    ("main.cpp", 'std::cerr << kProgramName << ": internal error: an unknown exception\\n";',
     "a guard: what the tool throws of its own (refusals, a stopped sink, a skipped line) is "
     "caught inside the reader that throws it, and all else it calls throws std::exception "
     "types, so the text is never written"),
    ("sample.cpp", '.notes = {{.date = "2026-02-25", .body = "Left with the neighbour"}},',
     "a note of the sample: notes are read and checked, but no card, view or page shows "
     "them, so none of the sample's note is ever written"),
    ("earlier_run.cpp", "input.release_before(card.begin);",
     "gives memory back as the earlier cards are passed: never a byte that is read"),
    ("snapshot_relay.cpp", "filling_ = std::move(spare_.back());",
     "takes a spare batch's storage for the next batch: without it a new batch is filled, "
     "with the same snapshots"),
    ("platform.cpp", "if (descriptor == -1) {",
     "open(2) fails with -1 alone; missed here, the failure is met by fstat(2) on -1, and the "
     "same null is given back (close(-1) does nothing)", {"1) -> 2)"}),
    ("earlier_cards.cpp", '.message = "internal error: " + std::string(what)};',
     "the refusal of an earlier card past what the compact records hold: a card's texts are "
     "read up to 16 MiB, the most a record may take, and 4 billion cards take over 100 GB, "
     "so no input reaches it"),
    ("field_table_reader.cpp", 'throw std::logic_error("more fields than',
     "a guard against a record outgrowing the reader's set of seen fields; the records have "
     "fewer fields than it holds, so the text is never thrown"),
]


# --- Finding the places where a fault can be made -------------------------


def masked(text):
    """The text with comments, literals and preprocessor lines blanked out
    (newlines kept, so offsets and lines stay), and the spans of the string
    literals' contents as (start, end, raw)."""
    out = list(text)
    strings = []
    i, n = 0, len(text)
    line_start = True

    def blank(start, end):
        for k in range(start, end):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if line_start and c == "#":
            end = i
            while end < n and (text[end] != "\n" or text[end - 1] == "\\"):
                end += 1
            blank(i, end)
            i = end
            continue
        if c == "\n":
            line_start = True
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2) + 2
            blank(i, end)
            i = end
        elif c == "R" and text.startswith('"', i + 1) and not text[i - 1].isalnum():
            open_paren = text.index("(", i)
            delimiter = text[i + 2:open_paren]
            close = text.index(")" + delimiter + '"', open_paren)
            strings.append((open_paren + 1, close, True))
            end = close + len(delimiter) + 2
            blank(i, end)
            i = end
        elif c == '"':
            end = i + 1
            while text[end] != '"':
                end += 2 if text[end] == "\\" else 1
            strings.append((i + 1, end, False))
            blank(i, end + 1)
            i = end + 1
        elif c == "'":
            # A digit separator (1'000) or a character literal.
            word = i
            while word > 0 and (text[word - 1].isalnum() or text[word - 1] in "'_"):
                word -= 1
            if word < i and text[word].isdigit():
                i += 1
                continue
            end = i + 1
            while text[end] != "'":
                end += 2 if text[end] == "\\" else 1
            blank(i, end + 1)
            i = end + 1
        else:
            i += 1
    return "".join(out), strings


def windows_only_lines(text):
    """Line numbers (0-based) of code built only for Windows."""
    lines = set()
    stack = []  # per open #if: True while in a branch built only on Windows
    for number, line in enumerate(text.split("\n")):
        directive = line.strip()
        if re.match(r"#\s*if(def\s+_WIN32|\s+defined\(_WIN32\))\b", directive):
            stack.append(True)
        elif re.match(r"#\s*ifndef\s+_WIN32\b", directive):
            stack.append(False)
        elif re.match(r"#\s*if", directive):
            stack.append(None)
        elif re.match(r"#\s*else", directive) and stack and stack[-1] is not None:
            stack[-1] = not stack[-1]
        elif re.match(r"#\s*endif", directive) and stack:
            stack.pop()
        elif any(stack):
            lines.add(number)
    return lines


NEGATED = {"<": ">=", ">=": "<", ">": "<=", "<=": ">", "==": "!=", "!=": "=="}
BOUNDARY = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
COMPARISON = re.compile(r"(?<=\s)(==|!=|<=|>=|<|>)(?=\s)")
LOGICAL = re.compile(r"(?<=\s)(&&|\|\|)(?=\s)")
INTEGER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F']+|\d[\d']*)([uUlL]*)(?![\w.'])")
RETURN = re.compile(r"\breturn\b")
DECLARATION = re.compile(
    r"^(const|constexpr|inline|static|auto|using|namespace|template|struct|class|enum|typedef|"
    r"return|case|default|public|private|protected)\b|^\}"
    r"|^[\w:<>,]+(\s+[\w:<>,]+)*[\s*&]+\w+\s*(=|\{|;|\()")
BOOL_FUNCTION = re.compile(r"^(\[\[nodiscard\]\]\s*)?((static|inline|constexpr)\s+)*bool\s")
# A line that indexes an array or span, or bounds an index by a size or an end.
INDEXING = re.compile(r"[\w)\]]\[(?!\[)|\bsize\(\)|\bstd::size\(|\bend\(\)|\bsubspan\(|\bsubstr\(")


class Fault:
    """One fault: `original` at `start` in `path` becomes `replacement`."""

    def __init__(self, path, text, kind, start, original, replacement):
        self.path = path
        self.kind = kind
        self.start = start
        self.original = original
        self.replacement = replacement
        self.line = text.count("\n", 0, start) + 1
        line_start = text.rfind("\n", 0, start) + 1
        line_end = text.find("\n", start)
        self.line_text = text[line_start:line_end].strip()
        # Stable under edits elsewhere in the file: the line's text and which
        # of the lines with that text it is, the column, and the change.
        lines_before = [line.strip() for line in text[:line_start].split("\n")]
        twin = lines_before.count(self.line_text)
        self.key = f"{path.name}|{self.line_text}|{twin}|{start - line_start}|{kind}|{replacement}"

    def apply(self, text):
        assert text[self.start:self.start + len(self.original)] == self.original
        return text[:self.start] + self.replacement + text[self.start + len(self.original):]

    def describe(self):
        def short(text):
            return repr(text if len(text) <= 40 else text[:20] + "..." + text[-17:])
        after = short(self.replacement) if self.replacement else "(deleted)"
        return f"{self.path.name}:{self.line}  {self.kind}: {short(self.original)} -> {after}"

    def order(self, seed):
        return hashlib.sha256(f"{seed}|{self.key}".encode()).hexdigest()


def literal_elements(body, raw):
    """The literal's characters, each escape sequence one element."""
    if raw:
        return list(body)
    elements, i = [], 0
    while i < len(body):
        if body[i] != "\\":
            elements.append(body[i])
            i += 1
            continue
        match = re.match(r"\\(x[0-9a-fA-F]+|[0-7]{1,3}|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|.)",
                         body[i:])
        elements.append(match.group(0))
        i += len(match.group(0))
    return elements


def faults_in(path):
    text = path.read_text(encoding="utf-8")
    code, strings = masked(text)
    skipped = windows_only_lines(text)
    line_of = lambda offset: text.count("\n", 0, offset)
    faults = []

    def add(kind, start, original, replacement):
        if line_of(start) not in skipped:
            faults.append(Fault(path, text, kind, start, original, replacement))

    for match in COMPARISON.finditer(code):
        op = match.group(1)
        add("comparison negated", match.start(), op, NEGATED[op])
        if op in BOUNDARY:
            add("comparison boundary", match.start(), op, BOUNDARY[op])
    for match in LOGICAL.finditer(code):
        op = match.group(1)
        add("&& and || swapped", match.start(), op, "||" if op == "&&" else "&&")
    for match in INTEGER.finditer(code):
        digits = match.group(1).replace("'", "")
        value = int(digits, 0) if not re.fullmatch(r"0\d+", digits) else int(digits, 8)
        hexadecimal = digits.lower().startswith("0x")
        for changed in (value + 1, value - 1):
            if changed >= 0:
                written = str(changed)
                if hexadecimal:  # in the original's case, at least as many digits
                    digits_written = f"{changed:0{len(digits) - 2}x}"
                    upper = digits[2:].upper() == digits[2:] and not digits[2:].isdigit()
                    written = digits[:2] + (digits_written.upper() if upper else digits_written)
                add("constant off by one", match.start(), match.group(1), written)

    # Deleted statements: whole statements on one line.
    lines = code.split("\n")
    offset = 0
    previous = "{"
    for line in lines:
        stripped = line.strip()
        if (stripped.endswith(";") and previous[-1:] in (";", "{", "}", ":")
                and not previous.endswith("::") and not DECLARATION.match(stripped)
                and stripped.count("(") == stripped.count(")")):
            start = offset + line.index(stripped)
            add("statement deleted", start, text[start:start + len(stripped)], "")
        if stripped:
            previous = stripped
        offset += len(line) + 1

    # Negated results: in functions that return bool.
    function_is_bool = False
    offset = 0
    for line in lines:
        if line[:1].isalpha() or line.startswith("["):
            function_is_bool = bool(BOOL_FUNCTION.match(line))
        for match in RETURN.finditer(line):
            start = offset + match.end()
            end = code.index(";", start)
            expression = text[start:end]
            if expression.strip() in ("true", "false"):
                flipped = "false" if expression.strip() == "true" else "true"
                add("result negated", start + 1, expression.strip(), flipped)
            elif function_is_bool and expression.strip():
                add("result negated", start, expression, f" !({expression.strip()})")
        offset += len(line) + 1

    # String literals cut by their first or last character.
    for start, end, raw in strings:
        body = text[start:end]
        elements = literal_elements(body, raw)
        if not elements:
            continue
        add("string cut", start, body, "".join(elements[1:]))
        if len(elements) > 1:
            add("string cut", start, body, "".join(elements[:-1]))
    return faults


def files_of(groups, names):
    """(group, path) of the files chosen; a file belongs to the first group
    that names it."""
    chosen, seen = [], set()
    for group, places in GROUPS.items():
        for folder, patterns in places:
            for pattern in patterns:
                for path in sorted((ROOT / folder).rglob(pattern)):
                    if "tests" in path.relative_to(ROOT).parts or path in seen:
                        continue
                    seen.add(path)
                    if group in groups and (not names or path.name in names):
                        chosen.append((group, path))
    return chosen


def quotas(files, faults, per_file, count, seed):
    """How many faults to try in each file: `per_file` in every file (all of
    a file's places where it has fewer), and, where `count` asks for more,
    the rest given out by the seeded shuffle of all places, so that a file
    with more places is likelier to take more of them."""
    places = collections.Counter(f.path for f in faults)
    wanted = {path: min(per_file, places[path]) for _, path in files}
    extra = count - sum(wanted.values())
    for fault in sorted(faults, key=lambda f: f.order(seed)):
        if extra <= 0:
            break
        if wanted[fault.path] < places[fault.path]:
            wanted[fault.path] += 1
            extra -= 1
    return wanted


# --- Running ---------------------------------------------------------------


def run(command, timeout, **kwargs):
    """(exit status or "timeout", output); the process group is ended on time-out."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               start_new_session=True, **kwargs)
    def end_group():
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass  # every process of the group has ended already

    try:
        output, _ = process.communicate(timeout=timeout)
        return process.returncode, output.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        end_group()
        process.communicate()
        return "timeout", ""
    except BaseException:
        end_group()
        process.wait()
        raise


def source_files():
    """The files of the working tree that a copy holds: those git tracks and
    those it would track, as they are now (uncommitted changes included)."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=ROOT, capture_output=True, check=True).stdout
    return sorted({name for name in listed.decode("utf-8").split("\0")
                   if name and (ROOT / name).is_file()})


class Copy:
    """One job's copy of the source tree, where it makes its faults, with
    its own Debug build (and ASan build, when one is needed) inside it. The
    tree the script is run from is never written."""

    def __init__(self, number):
        self.root = BUILD / f"job-{number}"
        self.debug = Build("mutation", self.root)
        self.asan = Build("asan", self.root)
        self.originals = {}

    def sync(self, names):
        """Makes the copy's sources those of the working tree. A file is
        written only where it differs, so that a rerun rebuilds only what
        changed; a fault left in place by a killed run is undone here."""
        wanted = set(names)
        for name in names:
            source, target = ROOT / name, self.root / name
            if target.is_file() and target.read_bytes() == source.read_bytes():
                continue
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(source, target)
            shutil.copymode(source, target)
        for folder, subfolders, names_here in os.walk(self.root):
            if pathlib.Path(folder) == self.root and "build" in subfolders:
                subfolders.remove("build")
            for name in names_here:
                path = pathlib.Path(folder) / name
                if str(path.relative_to(self.root)) not in wanted:
                    path.unlink()

    def path(self, path):
        """Where a file of the working tree is in the copy."""
        return self.root / path.relative_to(ROOT)

    def write(self, path, text):
        copied = self.path(path)
        self.originals.setdefault(copied, copied.read_text(encoding="utf-8"))
        copied.write_text(text, encoding="utf-8")

    def restore(self):
        for path, text in self.originals.items():
            path.write_text(text, encoding="utf-8")
        self.originals.clear()


class Build:
    """A build folder of a preset in a copy, and the fast tests it runs."""

    def __init__(self, preset, source):
        self.preset = preset
        self.source = source
        self.folder = source / "build" / preset
        self.tests = []
        self.generated = {}  # path of a generated file: its bytes in the unchanged build

    def name(self):
        return str(self.folder.relative_to(ROOT))

    def configure(self):
        status, output = run(["cmake", "--preset", self.preset], 900, cwd=self.source)
        if status != 0:
            raise SystemExit(f"configuring {self.name()} failed:\n{output}")

    def build(self, jobs):
        """("built", output), ("did not build", output) when a source does not
        compile or link, or ("generator failed", output) when a program the
        build runs fails."""
        status, output = run(["cmake", "--build", str(self.folder), "--parallel", str(jobs)],
                             1800)
        if status == 0:
            return "built", output
        # Ninja's failed edges: "FAILED: TARGET ..."; make's failed rules:
        # "make[2]: *** [build.make:77: TARGET] Error 1".
        failed = re.findall(r"^FAILED: (\S+)", output, re.MULTILINE)
        failed += re.findall(r"\*\*\* \[[^\]]*?:\d+: ([^\]]+)\] Error", output)
        if any(self.is_generated(self.folder / target) for target in failed):
            return "generator failed", output
        return "did not build", output

    def generated_files(self):
        return [path for pattern in GENERATED for path in self.folder.glob(pattern)]

    def is_generated(self, path):
        return any(path.match(str(self.folder / pattern)) for pattern in GENERATED)

    def clear_generated(self):
        for path in self.generated_files():
            path.unlink()

    def changed_generated(self):
        """Whether a generated file is missing or differs from the unchanged build's."""
        now = {path: path.read_bytes() for path in self.generated_files()}
        return now != self.generated

    def prepare(self, jobs):
        """Configures and builds the unchanged code, and times its tests."""
        self.folder.mkdir(parents=True, exist_ok=True)
        print(f"configuring and building {self.name()} ...", flush=True)
        self.configure()
        self.clear_generated()
        outcome, output = self.build(jobs)
        if outcome != "built":
            raise SystemExit(f"the unchanged code does not build in {self.name()}:\n"
                             f"{output[-3000:]}")
        self.generated = {path: path.read_bytes() for path in self.generated_files()}
        tests = test_commands(self)
        for test in tests:
            began = time.monotonic()
            status, output = test.run(900)
            test.seconds = time.monotonic() - began
            if status != 0:
                raise SystemExit(f"{test.name} fails on the unchanged code in {self.name()}:\n"
                                 f"{output[-3000:]}")
        self.tests = sorted(tests, key=lambda t: t.seconds)


class TestCommand:
    def __init__(self, name, command, directory, environment, folder):
        self.name = name
        self.command = command
        self.directory = directory
        self.environment = environment
        self.folder = folder
        self.seconds = 0.0

    def programs(self):
        """The files of the build folder that the command runs or reads."""
        return [pathlib.Path(word) for word in self.command
                if word.startswith(str(self.folder)) and pathlib.Path(word).is_file()]

    def installs(self):
        """Whether the command installs the build folder, and so reads the
        files generated at build time."""
        return any(pathlib.Path(word) == self.folder for word in self.command)

    def run(self, timeout):
        env = dict(os.environ, GTEST_FAIL_FAST="1", **self.environment)
        return run(self.command, timeout, cwd=self.directory, env=env)


def preset_environment(name):
    """The environment that the test preset `name` gives its tests, with
    what it inherits: the sanitizers' options of the asan preset, under
    which tests that cannot run sanitized skip themselves."""
    presets = {preset["name"]: preset for preset in
               json.loads((ROOT / "CMakePresets.json").read_text(encoding="utf-8"))["testPresets"]}
    environment = {}

    def add(preset_name):
        preset = presets.get(preset_name, {})
        parents = preset.get("inherits", [])
        for parent in [parents] if isinstance(parents, str) else parents:
            add(parent)
        environment.update(preset.get("environment", {}))

    add(name)
    return environment


def test_commands(build):
    """The fast tests, a GoogleTest program once rather than once per case,
    each with the environment that ctest --preset gives it."""
    listed = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build.folder, check=True,
                            capture_output=True).stdout
    preset = preset_environment(build.preset)
    commands = collections.OrderedDict()
    for test in json.loads(listed)["tests"]:
        if SKIPPED_TEST.search(test["name"]) or "command" not in test:
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        command = [w for w in test["command"] if not w.startswith("--gtest_")]
        environment = dict(preset)
        environment.update(e.split("=", 1) for e in properties.get("ENVIRONMENT", []))
        name = pathlib.Path(command[0]).name if len(command) < len(test["command"]) else test["name"]
        commands.setdefault(tuple(command), TestCommand(
            name, command, properties.get("WORKING_DIRECTORY", build.folder), environment,
            build.folder))
    return list(commands.values())


def judge_equivalent(fault, text, mutated, copy):
    """The rule that makes a missed fault equivalent, or None."""
    lines = text.split("\n")
    before = next((line.strip() for line in reversed(lines[:fault.line - 1]) if line.strip()), "")
    def listed_change(change):
        before, after = change.split(" -> ")
        return (before.startswith(fault.original) and after.startswith(fault.replacement)
                and text.startswith(before, fault.start)
                and mutated.startswith(after, fault.start))

    for name, line_start, reason, *changes in JUDGED_EQUIVALENT:
        before_start, line_start = line_start if isinstance(line_start, tuple) else ("", line_start)
        if (fault.path.name == name and fault.line_text.startswith(line_start)
                and before.startswith(before_start)
                and (not changes or any(map(listed_change, changes[0])))):
            return f"listed: {reason}"
    if fault.kind == "statement deleted" and fault.original.startswith("static_assert("):
        return "compile-time"  # a check made by the compiler, which makes no code
    if re.fullmatch(r"[\w.\->\[\]]+\.reserve\(.*\);", fault.line_text.strip()):
        return "reserve"  # the whole statement is a reserve() call
    code, _ = masked(text)
    for call in re.finditer(r"\breserve\(", code):
        depth, end = 0, call.end() - 1
        for end in range(call.end() - 1, len(code)):
            depth += {"(": 1, ")": -1}.get(code[end], 0)
            if depth == 0:
                break
        if call.end() <= fault.start < end:
            return "reserve"
    if same_code(fault.path, mutated, copy):
        return "same-code"
    return None


def compile_commands_for(path, build):
    entries = json.loads((build.folder / "compile_commands.json").read_text(encoding="utf-8"))
    if path.suffix == ".cpp":
        return [e for e in entries if pathlib.Path(e["file"]) == path]
    include = re.compile(r'#include\s+"[^"]*' + re.escape(path.name) + '"')
    return [e for e in entries if "/tests/" not in e["file"] and "/fuzz/" not in e["file"]
            and include.search(pathlib.Path(e["file"]).read_text(encoding="utf-8"))]


def object_listing(entry, folder):
    """Disassembly, relocations and section contents of the file built at -O2."""
    words = entry["command"].split()
    output = folder / "unit.o"
    at = words.index("-o")
    words[at + 1] = str(output)
    words += ["-O2", "-g0"]
    status, _ = run(words, 600, cwd=entry["directory"])
    if status != 0:
        return None
    listing = subprocess.run(["objdump", "-d", "-r", "-s", str(output)],
                             capture_output=True, text=True).stdout
    return [line for line in listing.splitlines() if str(output) not in line]


def same_code(path, mutated, copy):
    try:
        with tempfile.TemporaryDirectory() as scratch:
            for entry in compile_commands_for(copy.path(path), copy.debug):
                original = object_listing(entry, pathlib.Path(scratch))
                copy.write(path, mutated)
                changed = object_listing(entry, pathlib.Path(scratch))
                copy.restore()
                if original is None or changed is None or original != changed:
                    return False
            return True
    finally:
        copy.restore()


def uncommitted(paths):
    status = subprocess.run(["git", "status", "--porcelain", "--", *map(str, paths)], cwd=ROOT,
                            capture_output=True, text=True, check=True).stdout
    return status != ""


class Sample:
    """The faults to try, shared by the jobs: one file at a time to a job,
    so that its builds recompile that file, each file's faults in the order
    of the draw until its quota have built and run (a fault that does not
    build is replaced by the file's next)."""

    def __init__(self, files, faults, wanted, texts, cache, args):
        self.lock = threading.Lock()
        self.stopped = threading.Event()
        self.args = args
        self.texts = texts
        self.digests = {path: hashlib.sha256(texts[path].encode()).hexdigest() for path in texts}
        self.cache = cache
        by_file = collections.defaultdict(list)
        for fault in faults:
            by_file[fault.path].append(fault)
        # The files whose faults rebuild the most first, so that the last
        # files to be handed out are quick ones: the library's, then by the
        # group's order.
        self.pending = collections.deque(
            (path, sorted(by_file[path], key=lambda f: f.order(args.seed)))
            for _, path in files if wanted[path] > 0)
        self.wanted = wanted
        self.total = sum(wanted.values())
        self.tested = 0
        self.results = {}  # path: [(fault, outcome, detail)]

    def cache_key(self, fault):
        return f"{self.digests[fault.path]}|{fault.key}"

    def next_file(self):
        with self.lock:
            return self.pending.popleft() if self.pending and not self.stopped.is_set() else None

    def record(self, job, fault, outcome, detail):
        with self.lock:
            if outcome in ("caught", "did not build") and "(cached)" not in detail:
                self.cache[self.cache_key(fault)] = [outcome, detail.rsplit(" (", 1)[0]]
                CACHE_FILE.write_text(json.dumps(self.cache), encoding="utf-8")
            if outcome != "did not build":
                self.tested += 1
            print(f"[{self.tested}/{self.total} job {job}] {outcome:13} {fault.describe()}  "
                  f"{detail}", flush=True)

    def work(self, job, copy):
        """A job's loop: the next file's faults, until no file is left."""
        while (taken := self.next_file()) is not None:
            path, faults = taken
            results = self.results.setdefault(path, [])
            tested = 0
            for fault in faults:
                if tested >= self.wanted[path] or self.stopped.is_set():
                    break
                if (cached := self.cache.get(self.cache_key(fault))) is not None:
                    outcome, detail = cached[0], cached[1] + " (cached)"
                else:
                    began = time.monotonic()
                    copy.write(fault.path, fault.apply(self.texts[fault.path]))
                    try:
                        outcome, detail = try_fault(fault, copy.debug, self.args)
                    finally:
                        copy.restore()
                    detail += f" ({time.monotonic() - began:.0f} s)"
                if outcome != "did not build":
                    tested += 1
                results.append((fault, outcome, detail))
                self.record(job, fault, outcome, detail)


def in_parallel(work, items, stopped):
    """Runs work(item) on a thread per item and waits for them all; Ctrl-C
    stops them after the fault each is trying, then raises here."""
    failures = []

    def guarded(item):
        try:
            work(item)
        except BaseException as error:  # a job that cannot go on ends the run
            failures.append(error)
            stopped.set()

    threads = [threading.Thread(target=guarded, args=(item,), daemon=True) for item in items]
    for thread in threads:
        thread.start()
    try:
        for thread in threads:
            while thread.is_alive():
                thread.join(0.5)
    except KeyboardInterrupt:
        stopped.set()
        print("\ninterrupted: each job ends after the fault it is trying ...", flush=True)
        for thread in threads:
            thread.join()
        raise
    for error in failures:
        raise error


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seed", type=int, default=21)
    parser.add_argument("--per-file", type=int, default=4,
                        help="faults that build and run in every file (default 4)")
    parser.add_argument("--count", type=int, default=0,
                        help="faults that build and run in all, when more than --per-file in "
                             "every file gives")
    parser.add_argument("--group", action="append", choices=sorted(GROUPS),
                        help="only these groups (default: all)")
    parser.add_argument("--file", action="append", help="only files of this name")
    parser.add_argument("--jobs", type=int, default=1,
                        help="faults tried at once, each in a copy of the tree of its own")
    parser.add_argument("--build-jobs", type=int, default=2,
                        help="compilers each job's build runs at once (default 2)")
    parser.add_argument("--timeout", type=float, default=0,
                        help="seconds per test program (default: ten times its own time, "
                             "at least 30)")
    parser.add_argument("--fresh", action="store_true", help="ignore the cache of caught faults")
    parser.add_argument("--no-asan", action="store_true",
                        help="do not try missed faults at an index in the ASan build")
    parser.add_argument("--list", action="store_true", help="count the places, run nothing")
    args = parser.parse_args()

    # Ctrl-C, a closed terminal and `kill` all stop the jobs the same way.
    # Caught here, none is ignored by the tests, which start the tool as a
    # shell starts a command in the foreground even when this script was
    # started in the background (where SIGINT and SIGQUIT come ignored).
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.default_int_handler)
    signal.signal(signal.SIGQUIT, signal.SIG_DFL)

    groups = args.group or list(GROUPS)
    files = files_of(groups, args.file)
    faults = [fault for _, path in files for fault in faults_in(path)]
    wanted = quotas(files, faults, args.per_file, args.count, args.seed)
    if args.list:
        counts = collections.Counter(f.path for f in faults)
        for group, path in files:
            print(f"{group:16} {path.relative_to(ROOT)}: {counts[path]} places, "
                  f"{wanted[path]} drawn")
        print(f"{len(faults)} places, {sum(wanted.values())} drawn")
        return 0

    BUILD.mkdir(parents=True, exist_ok=True)
    head = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT, capture_output=True,
                          text=True).stdout.strip()
    if uncommitted([path for _, path in files]):
        head += " with uncommitted changes"
    cache = {} if args.fresh or not CACHE_FILE.exists() else json.loads(CACHE_FILE.read_text())
    texts = {path: path.read_text(encoding="utf-8") for _, path in files}
    sample = Sample(files, faults, wanted, texts, cache, args)

    names = source_files()
    copies = [Copy(number) for number in range(1, max(1, args.jobs) + 1)]
    try:
        def start(copy):
            copy.sync(names)
            copy.debug.prepare(args.build_jobs)
        in_parallel(start, copies, sample.stopped)
        in_parallel(lambda copy: sample.work(copies.index(copy) + 1, copy), copies,
                    sample.stopped)
        results = [result for _, path in files for result in sample.results.get(path, [])]
        # A read one past the end of an array is seen by AddressSanitizer
        # only: the faults missed at an index or its bound are tried again
        # in the ASan build, by at most two jobs (each builds the whole tree
        # again, sanitized).
        retried = [index for index, (fault, outcome, _) in enumerate(results)
                   if outcome == "missed" and not args.no_asan
                   and INDEXING.search(fault.line_text)]
        if retried:
            queue = collections.deque(retried)
            lock = threading.Lock()

            def retry(copy):
                if not copy.asan.tests:
                    copy.asan.prepare(args.build_jobs)
                while not sample.stopped.is_set():
                    with lock:
                        if not queue:
                            return
                        index = queue.popleft()
                    fault = results[index][0]
                    began = time.monotonic()
                    copy.write(fault.path, fault.apply(texts[fault.path]))
                    try:
                        outcome, detail = try_fault(fault, copy.asan, args)
                    finally:
                        copy.restore()
                    if outcome == "caught":
                        detail = f"asan: {detail}"
                        with lock:
                            cache[sample.cache_key(fault)] = [outcome, detail]
                            CACHE_FILE.write_text(json.dumps(cache), encoding="utf-8")
                    results[index] = (fault, outcome, detail)
                    print(f"[asan] {outcome:13} {fault.describe()}  {detail} "
                          f"({time.monotonic() - began:.0f} s)", flush=True)
            in_parallel(retry, copies[:min(2, len(retried))], sample.stopped)
        for index, (fault, outcome, detail) in enumerate(results):
            if outcome == "missed":
                mutated = fault.apply(texts[fault.path])
                rule = judge_equivalent(fault, texts[fault.path], mutated, copies[0])
                if rule:
                    results[index] = (fault, "equivalent", rule)
    except KeyboardInterrupt:
        print("\ninterrupted: the table covers the faults tried")
        results = [result for _, path in files for result in sample.results.get(path, [])]
    finally:
        for copy in copies:
            copy.restore()

    report(results, files, args, head)
    return 0


def try_fault(fault, build, args):
    began = time.time()
    build.clear_generated()
    built, output = build.build(args.build_jobs)
    if built == "did not build":
        return "did not build", ""
    if built == "generator failed":
        return "caught", "the build's run of its generator: failed"
    generated_changed = build.changed_generated()
    for test in build.tests:
        if BROWSER_TEST.search(test.name) and fault.path.name not in PAGE_WRITERS:
            continue
        rebuilt = any(p.stat().st_mtime >= began for p in test.programs())
        if not rebuilt and not (test.installs() and generated_changed):
            continue  # nothing it runs or installs was rebuilt
        timeout = args.timeout or max(30.0, 10 * test.seconds)
        status, _ = test.run(timeout)
        if status == "timeout":
            return "caught", f"{test.name}: timed out"
        if status != 0:
            return "caught", f"{test.name}: exit {status}"
    return "missed", ""


def report(results, files, args, head):
    command = " ".join(["scripts/mutation_sample.py", *sys.argv[1:]])
    print(f"\nMutation sample: seed {args.seed}, commit {head}\n  {command}\n")
    header = f"{'group':16} {'file':24} {'tried':>5} {'caught':>6} {'missed':>6} {'equiv':>5} " \
             f"{'no build':>8}  caught of non-equivalent"
    print(header)
    print("-" * len(header))
    totals = collections.Counter()
    by_group = collections.defaultdict(collections.Counter)
    for group, path in files:
        counts = collections.Counter(outcome for f, outcome, _ in results if f.path == path)
        if not counts:
            continue
        tried = counts["caught"] + counts["missed"] + counts["equivalent"]
        judged = counts["caught"] + counts["missed"]
        score = f"{100 * counts['caught'] / judged:.0f}%" if judged else "-"
        print(f"{group:16} {path.name:24} {tried:5} {counts['caught']:6} {counts['missed']:6} "
              f"{counts['equivalent']:5} {counts['did not build']:8}  {score}")
        totals.update(counts)
        totals["tried"] += tried
        by_group[group].update(counts)
        by_group[group]["tried"] += tried
    judged = totals["caught"] + totals["missed"]
    score = f"{100 * totals['caught'] / judged:.0f}%" if judged else "-"
    print("-" * len(header))
    print(f"{'all':41} {totals['tried']:5} {totals['caught']:6} {totals['missed']:6} "
          f"{totals['equivalent']:5} {totals['did not build']:8}  {score}")
    print(f"\n{'group':18} {'tried':>5} {'equiv':>5}  caught / non-equivalent")
    for group in GROUPS:
        counts = by_group.get(group)
        if counts:
            judged = counts["caught"] + counts["missed"]
            score = f"{100 * counts['caught'] / judged:.0f}%" if judged else "-"
            print(f"{group:18} {counts['tried']:5} {counts['equivalent']:5}  "
                  f"{counts['caught']:3} / {judged:<3} {score:>5}")
    print("\nA missed fault is equivalent when the file compiles at -O2 to the same code and "
          "data\n(same-code), when it lies in a call of reserve() (reserve), when it deletes a "
          "static_assert\n(compile-time), or when its line is one of JUDGED_EQUIVALENT in this "
          "script (listed).")
    for title, wanted in (("Missed", "missed"), ("Equivalent", "equivalent")):
        listed = [(f, d) for f, outcome, d in results if outcome == wanted]
        if listed:
            print(f"\n{title}:")
            for fault, detail in listed:
                print(f"  {fault.describe()}" + (f"  [{detail}]" if wanted == "equivalent" else ""))


if __name__ == "__main__":
    sys.exit(main())
