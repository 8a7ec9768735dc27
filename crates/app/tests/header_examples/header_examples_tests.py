#!/usr/bin/env python3
"""Holds every example of the public headers to what the library does.

    header_examples_tests.py EVALUATE_EXAMPLES HEADER_DIR [RUNNER...]

An example is a comment line indented by three spaces, as the API reference
shows them as code, that holds "->": inputs, "->", and the result, several
to a line separated by commas, up to a ";":
    //   "wren" -> "@wren", "" -> "No contact info"
    //   ("maplecrest7", "ord-456") ->
    //   "https://admin.shopify.com/store/maplecrest7/orders/ord-456"
An input is a quoted text (as in JSON), an enumerator written as in C++
(AttentionReason::Stale), or several in parentheses, the arguments of one
call; several inputs before one "->" share its result. A
result is a quoted text or a bare word: "none" for an empty optional, a time
as format_rfc3339 writes it. A line that ends with "->" goes on in the next.
The call is the function declared under the comment. evaluate_examples makes
each call; an example it cannot make fails, as does an arrow between quoted
texts anywhere else in a comment, so no example goes unchecked.
"""

import json
import pathlib
import re
import subprocess
import sys
import unittest

EXAMPLE_LINE = re.compile(r"^\s*//   (\S.*)$")
COMMENT_LINE = re.compile(r"^\s*//")
DECLARED = re.compile(r"(\w+)\(")
TOKEN = re.compile(r'\s*("(?:[^"\\]|\\.)*"|->|[(),;]|[^\s,()";]+)')
PROSE_ARROW = re.compile(r'["\)] -> ["(]')


def tokens(text):
    found, position = [], 0
    while position < len(text.rstrip()):
        match = TOKEN.match(text, position)
        if not match:
            raise ValueError(f"cannot read {text[position:]!r}")
        found.append(match.group(1))
        position = match.end()
    return found


ENUMERATOR = re.compile(r"^[A-Za-z_]\w*::[A-Za-z_]\w*$")


def text_of(token):
    if not token.startswith('"'):
        raise ValueError(f"expected a quoted text, found {token!r}")
    return json.loads(token)


def argument_of(token):
    """A quoted text, or an enumerator passed on as written."""
    return token if ENUMERATOR.match(token) else text_of(token)


def calls_and_results(text):
    """[(arguments, expected result)] of one example's text."""
    items, rest = [], tokens(text)
    while rest and rest[0] != ";":
        inputs = []
        while rest[0] != "->":
            if rest[0] == "(":
                end = rest.index(")")
                inputs.append([argument_of(t) for t in rest[1:end] if t != ","])
                rest = rest[end + 1:]
            else:
                inputs.append([argument_of(rest[0])])
                rest = rest[1:]
            if rest[0] == ",":
                rest = rest[1:]
        result = rest[1]
        result = text_of(result) if result.startswith('"') else result
        items += [(arguments, result) for arguments in inputs]
        rest = rest[2:]
        if rest and rest[0] == ",":
            rest = rest[1:]
    return items


def header_examples(path):
    """[(line number, function, example text)] of one header."""
    examples, pending, stray = [], [], []
    lines = path.read_text(encoding="utf-8").splitlines()
    for number, line in enumerate(lines, 1):
        example = EXAMPLE_LINE.match(line)
        if example and ("->" in line or (pending and pending[-1][1].rstrip().endswith("->"))):
            if pending and pending[-1][1].rstrip().endswith("->"):
                pending[-1] = (pending[-1][0], pending[-1][1] + " " + example.group(1))
            else:
                pending.append((number, example.group(1)))
            continue
        if COMMENT_LINE.match(line):
            if PROSE_ARROW.search(line):
                stray.append(f"{path.name}:{number}: an example outside the example lines")
            continue
        if pending:
            declared = DECLARED.search(line)
            name = declared.group(1) if declared else "(no function)"
            examples += [(n, name, text) for n, text in pending]
            pending = []
    return examples, stray


class HeaderExamples(unittest.TestCase):
    def test_every_example_is_what_the_library_does(self):
        examples, strays, calls = [], [], []
        for header in sorted(HEADER_DIR.glob("*.hpp")):
            found, stray = header_examples(header)
            strays += stray
            for number, function, text in found:
                try:
                    for arguments, result in calls_and_results(text):
                        examples.append((f"{header.name}:{number}", function, arguments, result))
                except (ValueError, IndexError) as error:
                    strays.append(f"{header.name}:{number}: cannot read {text!r}: {error}")
        self.assertEqual(strays, [])
        self.assertGreater(len(examples), 10)
        request = "".join("\t".join([function, *arguments]) + "\n"
                          for _, function, arguments, _ in examples)
        answer = subprocess.run([*COMMAND], input=request.encode(), capture_output=True,
                                check=True).stdout.decode().splitlines()
        self.assertEqual(len(answer), len(examples))
        wrong = [f"{where}: {function}({', '.join(map(repr, arguments))}) gives {got!r}, "
                 f"the header says {result!r}"
                 for (where, function, arguments, result), got in zip(examples, answer)
                 if got != result]
        self.assertEqual(wrong, [])


class ExampleReading(unittest.TestCase):
    def test_inputs_tuples_and_shared_results(self):
        self.assertEqual(calls_and_results('"a", "b" -> none; any other'),
                         [(["a"], "none"), (["b"], "none")])
        self.assertEqual(calls_and_results('("x", "y") -> "z", "" -> "?"'),
                         [(["x", "y"], "z"), ([""], "?")])
        self.assertEqual(calls_and_results('AttentionReason::Stale -> "stale"'),
                         [(["AttentionReason::Stale"], "stale")])
        with self.assertRaises(ValueError):
            calls_and_results('Stale -> "stale"')


if __name__ == "__main__":
    COMMAND = [*sys.argv[3:], sys.argv[1]]
    HEADER_DIR = pathlib.Path(sys.argv[2])
    del sys.argv[1:]
    unittest.main(verbosity=2)
