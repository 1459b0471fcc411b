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
for a program or makes its fixture). --busy leaves out the turns where the
main thread was on a processor for less than half the time: it waited (for
a program, the disk) or the machine was busy with other work.
"""

import os
import re
import subprocess
import sys
from collections import OrderedDict, defaultdict

# A line table names the tree it was compiled in, which for objects the
# compiler cache handed back may be another checkout of this tree.
OURS = re.compile(r"^(?:/.*?/)?((?:app|benchmarks|build|core|framework|plugins|tcl|tests)/.*)$")
FRAME = re.compile(r"^  #(\d+) (\S+)\+0x([0-9a-f]+)(?: (.*))?$")


def read_reports(path):
    reports = []
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            if line.startswith("Event loop held "):
                pid = re.search(r", pid (\d+):", line)
                reports.append({"head": line, "frames": [], "end": "", "pid": pid.group(1) if pid else ""})
            elif line.startswith("held ") and reports:
                # The programs of a suite write side by side: the line
                # belongs to the last report of its program.
                pid = re.search(r"pid (\d+)$", line)
                for report in reversed(reports):
                    if pid and report["pid"] == pid.group(1):
                        report["end"] = line
                        break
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
    busy = "--busy" in sys.argv[1:]
    ours = product or "--ours" in sys.argv[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    reports = read_reports(args[0])
    names = name_frames(reports)
    seen = OrderedDict()
    for report in reports:
        if busy:
            spent = re.search(r"held ([0-9.]+) s .*on a processor ([0-9.]+) s", report["head"])
            if spent and float(spent.group(2)) < float(spent.group(1)) / 2:
                continue
        lines = []
        functions = []
        innermost = None
        for index, module, offset, exported in report["frames"]:
            key = (module, offset - 1 if index > 1 else offset)
            function, place = names.get(key, (exported or "??", "??:0"))
            mine = OURS.match(place) if place.startswith("/") else None
            if ours and not mine:
                continue
            where = mine.group(1) if mine else place
            if innermost is None and mine:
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
