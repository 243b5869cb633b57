#!/usr/bin/python3
"""Checks the waveforms the clips pane draws against numpy over the samples libsndfile reads
(through the soundfile module), on WAV files made with sox: sine bursts at known places, mono
and stereo. For each pixel column inside the file, numpy takes the lowest and highest sample of
the frames the column covers at the pane's samples per pixel; the drawn span of each channel
must reach the same rows within one pixel. Columns where the span jumps (a burst's edge) are
joined to their neighbours by slanted lines and are left out.

usage: clips_waveforms.py DUMP_PROGRAM SOX WORK_FOLDER
"""
import math
import os
import subprocess
import sys

import numpy as np
import soundfile

# name: sox arguments after the output file
FILES = {
    # 1 s of silence, 1 s of a 441 Hz sine at 0.6, 0.5 s of silence, 0.5 s of the sine at 0.3
    "mono-bursts.wav": (["-c", "1"], ["synth", "1", "sine", "441", "vol", "0.6", "pad", "1", "0",
                                      ":", "synth", "0.5", "sine", "441", "vol", "0.3", "pad", "0.5", "0"]),
    # left a sine at 0.8 for the first second, right one at 0.4 for the second
    "stereo-bursts.wav": (["-c", "2"], ["synth", "2", "sine", "441", "sine", "441", "vol", "0.8",
                                        "remix", "1", "2v0.5", "trim", "0", "2"]),
}


def expected_span(column, channel, channels, top, bottom):
    """The rows where the picture's upper and lower values of a column land."""
    low, high = int(column[:, channel].min()), int(column[:, channel].max())
    if channels == 1:
        e = bottom - top - 2
        c = top + e // 2
        return c - ((high * 65536 * e) >> 32), c - ((low * 65536 * e) >> 32)
    half = (bottom - top - 2) // 2
    centre = top + half // 2 if channel == 0 else bottom - half // 2
    return centre - ((high * half) >> 16), centre - ((low * half) >> 16)


def main():
    dump, sox, folder = sys.argv[1:4]
    os.makedirs(folder, exist_ok=True)
    failures = []
    checked = 0
    for name, (format_arguments, effects) in FILES.items():
        path = os.path.join(folder, name)
        subprocess.run([sox, "-n", "-r", "44100", "-b", "16"] + format_arguments + [path] + effects, check=True)
        shorts, _ = soundfile.read(path, dtype="int16", always_2d=True)
        frames, channels = shorts.shape
        lines = subprocess.run([dump, path], check=True, capture_output=True, text=True).stdout.splitlines()
        fields = {line.split()[0]: line.split()[1:] for line in lines if not line.startswith("column")}
        left, top, right, bottom = (int(v) for v in fields["segment"])
        spp = float(fields["spp"][0])
        if int(fields["channels"][0]) != channels:
            failures.append("%s: drawn with %s channels" % (name, fields["channels"][0]))
            continue
        drawn = {int(line.split()[1]): [int(v) for v in line.split()[2:]] for line in lines if line.startswith("column")}
        wanted = {}
        for x in range(left, right):
            start = math.floor((x - left) * spp)
            end = max(math.floor((x - left + 1) * spp), start + 1)
            if end > frames:
                break
            wanted[x] = [expected_span(shorts[start:end].astype(np.int64), ch, channels, top, bottom)
                         for ch in range(channels)]
        file_checked = 0
        for x, spans in wanted.items():
            for ch, (want_top, want_bottom) in enumerate(spans):
                neighbours = [wanted[n][ch] for n in (x - 1, x + 1) if n in wanted]
                if len(neighbours) < 2 or any(abs(a - want_top) > 1 or abs(b - want_bottom) > 1 for a, b in neighbours):
                    continue
                got_top, got_bottom = drawn[x][2 * ch], drawn[x][2 * ch + 1]
                file_checked += 1
                if abs(got_top - want_top) > 1 or abs(got_bottom - want_bottom) > 1:
                    failures.append("%s column %d channel %d: drawn %d..%d, numpy %d..%d"
                                    % (name, x, ch, got_top, got_bottom, want_top, want_bottom))
        # Most columns lie inside a burst or a silence.
        if file_checked < len(wanted) * channels * 3 // 4:
            failures.append("%s: only %d of %d columns checked" % (name, file_checked, len(wanted) * channels))
        checked += file_checked
    for failure in failures[:20]:
        print(failure)
    print("%d columns checked, %d failures" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
