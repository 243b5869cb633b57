#!/usr/bin/python3
"""Measures renders of a song under automation with sox, apart from the unit tests' reading.

Usage: automation_render_check.py <zk_automation_render_tool> <sox> <folder>

The tool renders two files (a volume envelope playing; envelopes off) and prints, per 100 ms
window of each, the amplitude expected on either side. For every window sox's "stats" gives
the RMS level of each side; a sine's amplitude is that times the square root of 2, and it must
lie within 1 % of full scale of the expected one.
"""
import math
import os
import re
import subprocess
import sys

if len(sys.argv) != 4:
    sys.exit(__doc__)
TOOL, SOX, FOLDER = sys.argv[1:]
os.makedirs(FOLDER, exist_ok=True)
ENVELOPE = os.path.join(FOLDER, "automation-envelope.wav")
PLAYBACK_OFF = os.path.join(FOLDER, "automation-playback-off.wav")


def side_amplitudes(path, start):
    """The left and right amplitudes of the 100 ms from start seconds, by sox."""
    out = subprocess.run([SOX, path, "-n", "trim", str(start), "0.1", "stats"],
                         capture_output=True, text=True, check=True).stderr
    match = re.search(r"^RMS lev dB\s+\S+\s+(\S+)\s+(\S+)", out, re.MULTILINE)
    if not match:
        sys.exit("automation_render_check: no RMS levels from sox:\n" + out)
    return [0.0 if v == "-inf" else math.sqrt(2.0) * 10.0 ** (float(v) / 20.0) for v in match.groups()]


def main():
    expected = subprocess.run([TOOL, ENVELOPE, PLAYBACK_OFF], capture_output=True, text=True, check=True).stdout
    failures = []
    windows = 0
    for line in expected.splitlines():
        path, start, want = line.split()
        for side, got in zip(("left", "right"), side_amplitudes(path, float(start))):
            if abs(got - float(want)) > 0.01:
                failures.append(f"{os.path.basename(path)} {start} s {side}: {got:.4f}, expected {float(want):.4f}")
        windows += 1
    if windows != 80:
        failures.append(f"{windows} windows, expected 80")
    if failures:
        sys.exit("automation_render_check:\n" + "\n".join(failures))
    print(f"automation_render_check: {windows} windows within 1 % of full scale")


main()
