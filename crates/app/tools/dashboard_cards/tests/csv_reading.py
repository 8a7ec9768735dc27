"""The way back from a CSV cell that dashboard_cards writes to the text it
holds, as docs/cards.md tells a reader, written apart from the writer so
that the tests can hold the two together: the guard dropped, a list cell
split into its items. Each function takes a cell's text once the CSV
reader has taken its quotes off.
"""

PIECE_ENDS = ",;\t|\r\n"
FORMULA_STARTS = "=+-@"


def is_blank(char):
    """Spaces, control characters (those that end a piece aside) and
    Unicode's spaces: what an import may trim before a piece."""
    code = ord(char)
    if char in PIECE_ENDS:
        return False
    return (code <= 0x20 or 0x7F <= code <= 0xA0 or 0x2000 <= code <= 0x200B
            or char in "\u1680\u2028\u2029\u202f\u205f\u3000\ufeff")


def quotes_then(text, starts):
    """True when `text` begins with one or more "'" and then one of
    `starts`."""
    rest = text.lstrip("'")
    return len(rest) < len(text) and rest[:1] != "" and rest[0] in starts


def unguarded(text):
    """The text without the guard's "'"s: a first "'" dropped where "'"s
    and then a tab or CR follow; in each piece (from the start, and after
    each , ; tab | CR or LF), past its blanks, one "'" dropped where "'"s
    and then = + - or @ follow."""
    out = []
    i = 1 if quotes_then(text, "\t\r") else 0
    piece_start = True
    while i < len(text):
        char = text[i]
        if char in PIECE_ENDS:
            piece_start = True
        elif piece_start and not is_blank(char):
            piece_start = False
            if quotes_then(text[i:], FORMULA_STARTS):
                i += 1
                continue
        out.append(char)
        i += 1
    return "".join(out)


def split_list(text):
    """A list cell's items, the guard dropped first: split at each ";"
    that no backslash escapes, the one blank after it dropped, and "\\;"
    and "\\\\" read as ";" and "\\". An empty cell is an empty list."""
    text = unguarded(text)
    if text == "":
        return []
    items, item, i = [], [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            item.append(text[i + 1])
            i += 2
        elif text[i] == ";":
            items.append("".join(item))
            item = []
            i += 2  # the separator and the blank after it
        else:
            item.append(text[i])
            i += 1
    items.append("".join(item))
    return items
