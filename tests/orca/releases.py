#!/usr/bin/python3
"""Sets the figures of two spoken desktop runs (spoken_run.py's spoken-desktop.json, one per
release) side by side, and fails unless the two heard the same: statements spoken of 38, values
and screen lines spoken, announcements dropped, and the sentences of the whole automatic run.
The timings are printed, not compared: each run holds them to its own limits.

Usage: releases.py FIGURES_A FIGURES_B"""
import json
import sys

SAME = ("statements spoken of 38", "values and screen lines spoken", "announcements dropped",
        "whole automatic run, sentences spoken")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    runs = []
    for path in sys.argv[1:]:
        try:
            with open(path, encoding="utf-8") as f:
                runs.append(json.load(f))
        except (OSError, ValueError) as e:
            print("FAIL  no figures in %s: %s" % (path, e))
            return 1
    width = max(len(name) for name in runs[0]["figures"]) + 2
    column = max(28, max(len(run["release"]) for run in runs) + 2)
    print("".ljust(width) + "".join(run["release"].ljust(column) for run in runs))
    for heading in ("Qt", "Orca"):
        print(heading.ljust(width) + "".join(run[heading].ljust(column) for run in runs))
    failed = 0
    names = list(runs[0]["figures"]) + [n for n in runs[1]["figures"] if n not in runs[0]["figures"]]
    for name in names:
        values = [run["figures"].get(name, "missing") for run in runs]
        differs = name in SAME and values[0] != values[1]
        failed += differs
        print(name.ljust(width) + "".join(str(v).ljust(column) for v in values) +
              ("DIFFERS" if differs else ""))
    print("%d of %d figures that must agree differ" % (failed, len(SAME)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
