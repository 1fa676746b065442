#!/usr/bin/env python3
"""Fails when a text the program shows is kept in an encoding it does not draw.

The window layer draws every text as Windows-1252, one byte a character, and
the program keeps its texts so: "gro\\xdf", not the two UTF-8 bytes of "ß"
that a source file saved as UTF-8 holds where it spells the letter out (they
show as "groÃŸ"). So:

- a string or character literal in the product's C and C++ sources (every
  folder of tools/layers.txt) holds only ASCII: a letter beyond it is written
  as its Windows-1252 byte, "\\xFC" for "ü";
- a resource script (*.rc) is compiled from UTF-8 into the resources' own
  text, so its literals may spell letters out, but only letters that
  Windows-1252 has (any other shows as "?");
- the string and cursor tables in resources/*.txt are handed over byte for
  byte and must hold ASCII only.

Comments may hold anything: nothing shows them.

Usage: check_text_encoding.py [source root]   (the root holding tools/layers.txt)
"""
import os
import sys

# The layer list and what counts as a source are the layer check's own.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import SOURCE_SUFFIXES, read_layers  # noqa: E402


def literals(data):
    """Yields (line, bytes) of each string and character literal in C/C++
    source bytes, outside comments. Raw strings end at their delimiter."""
    i, n, line = 0, len(data), 1
    while i < n:
        c = data[i]
        if c == 0x0A:
            line += 1
            i += 1
        elif data.startswith(b'//', i):
            end = data.find(b'\n', i)
            i = n if end < 0 else end
        elif data.startswith(b'/*', i):
            end = data.find(b'*/', i + 2)
            end = n if end < 0 else end + 2
            line += data.count(b'\n', i, end)
            i = end
        elif c == 0x22 and i > 0 and data[i - 1] == 0x52 and (i < 2 or not (chr(data[i - 2]).isalnum() or
                                                                            data[i - 2] == 0x5F) or
                                                              data[i - 2] in b'uUL8'):
            # R"delim( ... )delim"
            open_paren = data.find(b'(', i)
            delim = data[i + 1:open_paren]
            close = data.find(b')' + delim + b'"', open_paren)
            close = n if close < 0 else close
            yield line, data[open_paren + 1:close]
            end = min(n, close + len(delim) + 2)
            line += data.count(b'\n', i, end)
            i = end
        elif c in (0x22, 0x27):
            if c == 0x27 and i > 0 and chr(data[i - 1]).isalnum():
                i += 1  # a digit separator (1'000)
                continue
            start = i + 1
            j = start
            while j < n and data[j] != c and data[j] != 0x0A:
                j += 2 if data[j] == 0x5C else 1
            yield line, data[start:min(j, n)]
            i = j + 1
        else:
            i += 1


def rc_literals(text):
    """Yields (line, text) of each double-quoted string of a resource script."""
    for number, row in enumerate(text.split('\n'), 1):
        code = row.split('//', 1)[0]
        parts = code.split('"')
        for k in range(1, len(parts), 2):
            yield number, parts[k]


def cp1252(text):
    try:
        text.encode('cp1252')
        return True
    except UnicodeEncodeError:
        return False


def check_source(path, rel, faults):
    with open(path, 'rb') as f:
        data = f.read()
    for line, body in literals(data):
        if any(b >= 0x80 for b in body):
            shown = body.decode('utf-8', 'replace')
            faults.append(f'{rel}:{line}: "{shown}" holds bytes beyond ASCII; write each letter as its '
                          'Windows-1252 byte ("\\xFC" for "\u00fc")')


def check_script(path, rel, faults):
    with open(path, 'rb') as f:
        data = f.read()
    try:
        text = data.decode('utf-8')
    except UnicodeDecodeError:
        text = data.decode('cp1252', 'replace')
    for line, body in rc_literals(text):
        if not cp1252(body):
            faults.append(f'{rel}:{line}: "{body}" holds a letter Windows-1252 lacks')


def check_table(path, rel, faults):
    with open(path, 'rb') as f:
        for number, row in enumerate(f, 1):
            if not row.startswith(b'#') and any(b >= 0x80 for b in row):
                faults.append(f'{rel}:{number}: the table is shown byte for byte and must hold ASCII only')


def check(root):
    faults = []
    for layer in read_layers(root):
        top = os.path.join(root, layer)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                if name.endswith(SOURCE_SUFFIXES):
                    check_source(path, rel, faults)
                elif name.endswith('.rc'):
                    check_script(path, rel, faults)
    tables = os.path.join(root, 'resources')
    if os.path.isdir(tables):
        for name in sorted(os.listdir(tables)):
            if name.endswith('.txt'):
                check_table(os.path.join(tables, name), os.path.join('resources', name), faults)
            elif name.endswith('.rc'):
                check_script(os.path.join(tables, name), os.path.join('resources', name), faults)
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    faults = check(root)
    for fault in faults:
        print(fault)
    print(f'{len(faults)} text(s) in an encoding the window layer does not draw')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
