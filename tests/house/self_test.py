#!/usr/bin/env python3
"""The floor checker itself: a small tree passes, and the same tree with one
upward and one sideways include fails naming both lines."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_floors.py")

FIXTURE = {
    "platform/p.h": "#include <string>\n",
    "engine/e.cpp": '#include "engine/e.h"\n#include "platform/p.h"\n',
    "events/v.cpp": '#include "engine/e.h"\n',
    "plugin/l.cpp": '#include "events/v.h"\n#include "ui/u.h"\n',
}
BAD = {
    "engine/worker.cpp": '#include "platform/p.h"\n\n#include "ui/tray.h"\n',
    "requests/r.cpp": '#include "engine/e.h"\n#include "events/v.h"\n',
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        r = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return r.returncode, r.stdout


def main():
    failures = []
    code, out = run(FIXTURE)
    if code != 0:
        failures.append(f"a sound tree failed:\n{out}")
    code, out = run({**FIXTURE, **BAD})
    if code != 1:
        failures.append(f"an upward include passed (exit {code})")
    for expected in ("engine/worker.cpp:3: includes ui/tray.h (a higher floor)",
                     "requests/r.cpp:2: includes events/v.h (across a floor)"):
        if expected not in out:
            failures.append(f"missing: {expected}\ngot:\n{out}")
    if len(out.splitlines()) != 2:
        failures.append(f"expected exactly two findings, got:\n{out}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
