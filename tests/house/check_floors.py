#!/usr/bin/env python3
"""Fails when a source of the plug-in includes a header of a higher floor, or
of another folder on its own floor. Prints file:line for each such include.

Usage: check_floors.py ROOT
"""
import os
import re
import sys

# The floors, bottom to top; folders in one tuple stand beside each other and
# may not include one another. A folder may include its own headers and those
# of any lower floor.
FLOORS = [
    ("platform",),
    ("text",),
    ("hostapi",),
    ("settings",),
    ("engine",),
    ("events", "requests", "ui"),
    ("plugin",),
]

LEVEL = {folder: level for level, floor in enumerate(FLOORS) for folder in floor}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE = (".c", ".cpp", ".h")


def violations(root):
    found = []
    for folder in sorted(LEVEL):
        top = os.path.join(root, folder)
        for dirpath, _, names in sorted(os.walk(top)):
            for name in sorted(names):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1).split("/")[0]
                        if target == folder or target not in LEVEL:
                            continue
                        if LEVEL[target] > LEVEL[folder]:
                            found.append(f"{rel}:{number}: includes {m.group(1)} (a higher floor)")
                        elif LEVEL[target] == LEVEL[folder]:
                            found.append(f"{rel}:{number}: includes {m.group(1)} (across a floor)")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = violations(sys.argv[1])
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) against the floors", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
