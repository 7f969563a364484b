#!/usr/bin/env python3
"""Formats benchmark rows into the one table of ./dev bench.

Reads lines "name|value|unit|goal" from standard input (other lines are
ignored), as printed by the bench programs; goal is ">=N", "<=N", "<N" or
"-". Rows in MB/s are also given as ratios to the peer and limit rows
(names starting with "peer:" and "limit:") measured in the same run."""
import sys


def met(value, goal):
    for op, test in (("<=", lambda v, g: v <= g), (">=", lambda v, g: v >= g),
                     ("<", lambda v, g: v < g), (">", lambda v, g: v > g)):
        if goal.startswith(op):
            return "yes" if test(value, float(goal[len(op):])) else "NO"
    return ""


rows = []
for line in sys.stdin:
    parts = line.rstrip("\n").split("|")
    if len(parts) != 4:
        continue
    try:
        rows.append((parts[0], float(parts[1]), parts[2], parts[3]))
    except ValueError:
        continue

refs = [(name, value) for name, value, unit, _ in rows
        if unit == "MB/s" and name.split(":")[0] in ("peer", "limit")]
header = ["Figure", "Measured", "Goal", "Met"] + ["x " + name for name, _ in refs]
table = [header]
for name, value, unit, goal in rows:
    cells = [name, "%g %s" % (value, unit), goal, met(value, goal)]
    for _, ref in refs:
        cells.append("%.2f" % (value / ref) if unit == "MB/s" and ref > 0 else "")
    table.append(cells)

widths = [max(len(r[i]) for r in table) for i in range(len(header))]
for k, r in enumerate(table):
    print("| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |")
    if k == 0:
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
