#!/usr/bin/env python3
"""Writes the table of SCS field practices (agrotope/cpp/operation_practices_table.cpp).

    make_operation_practices.py DOCUMENT OUTPUT

DOCUMENT is a Markdown text holding the practice rows as a table whose header row is

    | code | kind | sf | sh | group | random roughness (cm) | desc1 | desc2 | withX | sp |

followed by its separator row and one row per practice, in table order. The output is the
C++ table the management library compiles: row 0 of zeros (the row of an unknown code),
the practice rows, then a row of zeros that ends the table. The output is committed; the
build does not run this script.
"""
import sys

HEADER = "| code | kind | sf | sh | group | random roughness (cm) | desc1 | desc2 | withX | sp |"
KINDS = {1, 2, 4, 8, 16, 64}


def fail(message):
    sys.stderr.write("make_operation_practices: " + message + "\n")
    sys.exit(1)


def practice_rows(lines):
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == HEADER)
    except StopIteration:
        fail("no practice table in the document")
    rows = []
    for number, line in enumerate(lines[start + 2:], start + 3):
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 10:
            fail("line %d: expected 10 cells, found %d" % (number, len(cells)))
        code, kind, sf, sh, group = (int(c) for c in cells[:5])
        roughness = float(cells[5])
        desc1, desc2, with_x, spacing = (int(c) for c in cells[6:])
        if kind not in KINDS:
            fail("line %d: kind %d is no category bit" % (number, kind))
        if desc1 == 0:
            fail("line %d: a practice needs its main description" % number)
        for name, value in (("sf", sf), ("sh", sh), ("group", group), ("sp", spacing)):
            if not -128 <= value <= 127:
                fail("line %d: %s %d does not fit a signed byte" % (number, name, value))
        rows.append((kind, code, sf, sh, group, cells[5], desc1, desc2, with_x, spacing))
    if not rows:
        fail("the practice table has no rows")
    return rows


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: make_operation_practices.py DOCUMENT OUTPUT\n")
        sys.exit(2)
    with open(sys.argv[1], encoding="utf-8") as f:
        rows = practice_rows(f.read().split("\n"))
    zero = (0, 0, 0, 0, 0, "0.0", 0, 0, 0, 0)
    out = [
        "// The SCS field practices: category, code, the values the simulation model takes from",
        "// each row, and the phrases of its description. Row 0 answers a code that is not in the",
        "// table; a row of kind 0 ends it.",
        "// Written by tools/practices/make_operation_practices.py; edit the script's input, not this file.",
        '#include "agrotope/cpp/management_operations.h"',
        "",
        "const operation_practice_layout operation_practices[operation_practice_count] = {",
    ]
    for row in [zero] + rows + [zero]:
        kind, code, sf, sh, group, roughness, desc1, desc2, with_x, spacing = row
        out.append("    {%d, %d, %d, %d, %d, %sf, %d, %d, %d, %d}," %
                   (kind, code, sf, sh, group, roughness, desc1, desc2, with_x, spacing))
    out.append("};")
    out.append("")
    out.append("static_assert(operation_practice_count == %d);" % (len(rows) + 2))
    out.append("")
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
