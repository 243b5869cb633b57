#!/usr/bin/python3
"""Checks the console's table taper and decibel conversions, as the dump program prints them,
against the formulas computed again here from the taper's 16 points.

usage: gain_taper.py DUMP_PROGRAM
"""
import math
import subprocess
import sys

POINTS = [(24, 120), (18, 118), (12, 114), (6, 109), (0, 104), (-5, 91.5), (-10, 79.6), (-15, 65.1),
          (-20, 53.4), (-30, 40), (-40, 27.8), (-50, 15.3), (-60, 9.6), (-70, 6.4), (-90, 3.2), (-120, 0)]


def lookup(x, src, dst):
    """Linear between the first point from point 1 down whose src value is not above x and the
    point before it; below the table the bottom point."""
    for k in range(1, len(POINTS)):
        lo, hi = POINTS[k], POINTS[k - 1]
        if lo[src] <= x:
            return lo[dst] + (x - lo[src]) / (hi[src] - lo[src]) * (hi[dst] - lo[dst])
    return POINTS[-1][dst]


def gain_to_db(g):
    return 20 * math.log10(g) if g > 0 else -120.0


def db_to_gain(db):
    return 10 ** (db * 0.05)


EXPECTED = {
    "DbToMixerPosition": lambda x: lookup(x, 0, 1),
    "MixerPositionToDb": lambda x: lookup(x, 1, 0),
    "DbToGain": db_to_gain,
    "MixerPositionToGain": lambda x: db_to_gain(lookup(x, 1, 0)),
    "GainToDb": gain_to_db,
    "GainToMixerPosition": lambda x: lookup(gain_to_db(x), 0, 1),
}


def main():
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    failures = 0
    lines = out.splitlines()
    for line in lines:
        name, arg, got = line.split()
        want = EXPECTED[name](float(arg))
        if not math.isclose(float(got), want, rel_tol=1e-4, abs_tol=1e-3):
            print(f"{name}({arg}) = {got}, formula gives {want}")
            failures += 1
    seen = {line.split()[0] for line in lines}
    if seen != set(EXPECTED):
        print(f"missing from the dump: {sorted(set(EXPECTED) - seen)}")
        failures += 1
    print(f"{len(lines)} values checked, {failures} off")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
