#!/usr/bin/env python3
"""Names the functions and lines in the reports of the event loop watch.

The test builds' watch (framework/corvexacore/eventloopwatch.h) writes each
turn of the main thread's event loop held too long, with the main thread's
stack as module+offset, to the file TRV_EVENT_LOOP_WATCH names (for the
tests: held-turns.log in the build folder). This prints the reports again
with each frame's function, file and line, read by addr2line from the line
tables of the build.

  python3 scripts/name-held-turns.py build/held-turns.log [--ours|--product]

--ours leaves out the frames outside this tree (Qt, the C library), and
prints each distinct chain of functions once, with how many reports showed
it. --product does so too and leaves out the reports whose innermost frame
of this tree is a test's or a benchmark's own (a test that sleeps, waits
for a program or makes its fixture).
"""

import os
import re
import subprocess
import sys
from collections import OrderedDict, defaultdict

FRAME = re.compile(r"^  #(\d+) (\S+)\+0x([0-9a-f]+)(?: (.*))?$")


def read_reports(path):
    reports = []
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            if line.startswith("Event loop held "):
                reports.append({"head": line, "frames": [], "end": ""})
            elif line.startswith("held ") and reports:
                reports[-1]["end"] = line
            elif reports:
                match = FRAME.match(line)
                if match:
                    reports[-1]["frames"].append(
                        (int(match.group(1)), match.group(2), int(match.group(3), 16), match.group(4) or ""))
    return reports


def name_frames(reports):
    wanted = defaultdict(set)
    for report in reports:
        for index, module, offset, _ in report["frames"]:
            # A return address names the call's next instruction.
            wanted[module].add(offset - 1 if index > 1 else offset)
    names = {}
    for module, offsets in wanted.items():
        if not os.path.exists(module):
            continue
        ordered = sorted(offsets)
        result = subprocess.run(["addr2line", "-f", "-C", "-e", module] + ["0x%x" % o for o in ordered],
                                capture_output=True, text=True, check=False)
        lines = result.stdout.splitlines()
        for i, offset in enumerate(ordered):
            if 2 * i + 1 < len(lines):
                names[(module, offset)] = (lines[2 * i], lines[2 * i + 1])
    return names


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    product = "--product" in sys.argv[1:]
    ours = product or "--ours" in sys.argv[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    reports = read_reports(args[0])
    names = name_frames(reports)
    seen = OrderedDict()
    for report in reports:
        lines = []
        functions = []
        innermost = None
        for index, module, offset, exported in report["frames"]:
            key = (module, offset - 1 if index > 1 else offset)
            function, place = names.get(key, (exported or "??", "??:0"))
            if ours and not place.startswith(top):
                continue
            where = os.path.relpath(place, top) if place.startswith(top) else place
            if innermost is None and place.startswith(top):
                innermost = where
            lines.append("  #%d %s  %s" % (index, function, where))
            functions.append(function)
        if ours:
            if product and (innermost is None or re.search(r"(^|/)(tests|testsupport|benchmarks)/", innermost)):
                continue
            entry = seen.setdefault("\n".join(functions), {"count": 0, "head": report["head"], "end": report["end"],
                                                           "stack": "\n".join(lines)})
            entry["count"] += 1
            continue
        print(report["head"])
        print("\n".join(lines))
        if report["end"]:
            print(report["end"])
    if ours:
        for entry in seen.values():
            print("%d x %s" % (entry["count"], entry["head"]))
            print(entry["stack"])
            if entry["end"]:
                print("  " + entry["end"])
            print()


if __name__ == "__main__":
    main()
