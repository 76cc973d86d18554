#!/usr/bin/env python3
"""Prints the identifier table of `cpp/src/base/unicode.cc` (`IDENT_RANGES`) from the Unicode
data of the Python that runs it: `str.isidentifier` reads XID_Start and XID_Continue, the
properties the compiler reads identifiers by.

    python3 zorvel-derive/cpp/tools/gen_unicode.py   # then paste between the braces

The table's comment names the Unicode version; this prints it first, as a comment.
"""
import unicodedata


def ranges():
    out = []
    for cp in range(0x80, 0x110000):
        ch = chr(cp)
        if not ("a" + ch).isidentifier():
            continue
        start = 1 if ch.isidentifier() else 0
        if out and out[-1][1] == cp - 1 and out[-1][2] == start:
            out[-1][1] = cp
        else:
            out.append([cp, cp, start])
    return out


def main():
    print(f"// Unicode {unicodedata.unidata_version}")
    cells = [f"{{0x{lo:X}, 0x{hi:X}, {start}}}," for lo, hi, start in ranges()]
    width = max(len(c) for c in cells) + 1
    for i in range(0, len(cells), 4):
        print("    " + " ".join(c.ljust(width - 1) for c in cells[i:i + 4]).rstrip())


if __name__ == "__main__":
    main()
