#!/usr/bin/python3
"""Checks the audio engine's raw reads and the snap grid's zero-crossing search against numpy
over the samples libsndfile reads (through the soundfile module), on WAV files made with sox:
a mono sine with a DC offset, a stereo pair whose channels cross zero at different places, and
a six-channel file, which the engine refuses and the dump program searches over a buffer of the
grid's size.

usage: zero_crossings.py DUMP_PROGRAM SOX WORK_FOLDER
"""
import os
import subprocess
import sys

import numpy as np
import soundfile

REACH = 2048
BUFFER_VALUES = 2 * (2 * REACH + 1)
PAST_END = 10

FILES = {
    "mono-dc.wav": ["-c", "1", "synth", "1.0", "sine", "220", "vol", "0.4", "dcshift", "0.1"],
    "stereo.wav": ["-c", "2", "synth", "1.0", "sine", "220", "sine", "331", "vol", "0.5"],
    "six.wav": ["-c", "6", "synth", "1.0", "sine", "200", "sine", "250", "sine", "300", "sine", "350",
                "sine", "400", "sine", "450", "vol", "0.5"],
}


def window(pos, duration, channels):
    reach = min(REACH, (BUFFER_VALUES // channels - 1) // 2)
    return max(0, pos - reach), min(pos + reach, duration)


def crossing(x, start, step):
    """The first crossing of the samples x from index start forward (step 1) or back (-1)."""
    n = len(x)
    above = x > 0
    changes = np.zeros(n, dtype=bool)
    if step > 0:
        changes[:-1] = above[:-1] != above[1:]
        hits = np.flatnonzero((x == 0) | changes)
        hits = hits[hits >= max(start, 0)]
        return int(hits[0]) if start < n and len(hits) else -1
    changes[1:] = above[1:] != above[:-1]
    hits = np.flatnonzero((x == 0) | changes)
    hits = hits[hits <= min(start, n - 1)]
    return int(hits[-1]) if start >= 0 and len(hits) else -1


def search(frames, index):
    """The crossing the grid must choose in frames (n x channels) around index, or -1."""
    if frames.shape[1] == 1:
        after = crossing(frames[:, 0], index, 1)
        before = crossing(frames[:, 0], index, -1)
        if after < 0 or before < 0:
            return max(after, before)
        return after if abs(after - index) < abs(index - before) else before
    best, best_score = -1, 0
    for step in (1, -1):
        for channel in (0, 1):
            found = crossing(frames[:, channel], index, step)
            if found < 0:
                continue
            score = -abs(int(frames[found, 1 - channel]))
            if best < 0 or score > best_score or (score == best_score and abs(found - index) < abs(best - index)):
                best, best_score = found, score
    return best


def nearest_candidate(frames, index):
    """The crossing nearest index over both channels, ignoring the other channel's level."""
    found = [crossing(frames[:, c], index, s) for s in (1, -1) for c in (0, 1)]
    found = [f for f in found if f >= 0]
    return min(found, key=lambda f: abs(f - index)) if found else -1


def main():
    dump, sox, folder = sys.argv[1:4]
    os.makedirs(folder, exist_ok=True)
    failures = []
    checks = 0
    preferred_other_channel = 0
    for name, arguments in FILES.items():
        path = os.path.join(folder, name)
        subprocess.run([sox, "-n", "-r", "8000", "-b", "16"] + arguments[:2] + [path] + arguments[2:], check=True)
        samples, _ = soundfile.read(path, dtype="int32", always_2d=True)
        shorts, _ = soundfile.read(path, dtype="int16", always_2d=True)
        duration, channels = samples.shape
        positions = list(range(0, duration, 37)) + [1, duration - 1, duration, duration + 5]
        output = subprocess.run([dump, path] + [str(p) for p in positions], check=True, capture_output=True,
                                text=True).stdout.splitlines()
        lines = {line.split(" ", 1)[0]: line for line in output if not line.startswith("snap")}
        snaps = [tuple(int(v) for v in line.split()[1:]) for line in output if line.startswith("snap")]

        if channels > 2:
            checks += 1
            if "refused" not in lines:
                failures.append("%s: the engine took %d channels" % (name, channels))
        else:
            padding = np.zeros(PAST_END * channels, dtype=np.int64)
            for scale, expected in (("long", samples), ("short", shorts)):
                checks += 1
                read = np.array([int(v) for v in lines[scale].split()[1:]], dtype=np.int64)
                wanted = np.concatenate([expected.astype(np.int64).ravel(), padding])
                if read.shape != wanted.shape or not np.array_equal(read, wanted):
                    failures.append("%s: the %s read differs from libsndfile's samples" % (name, scale))

        for pos, result in snaps:
            checks += 1
            start, end = window(pos, duration, channels)
            wanted = pos
            if start < end:
                frames = samples[start:end].astype(np.int64)
                found = search(frames, pos - start)
                if found >= 0:
                    wanted = start + found
                    if channels >= 2 and nearest_candidate(frames, pos - start) != found:
                        preferred_other_channel += 1
            if result != wanted:
                failures.append("%s: position %d snapped to %d, numpy finds %d" % (name, pos, result, wanted))

    if preferred_other_channel == 0:
        failures.append("no stereo position preferred a quieter crossing over the nearest one")
    for failure in failures:
        print(failure)
    print("%d passed, %d failed" % (checks - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
