#!/usr/bin/python3
"""Checks the audio engine's waveform pictures against numpy over the samples libsndfile reads
(through the soundfile module), on WAV files made with sox: per pixel the lowest and highest
sample of the frames it covers, within one step of the picture's scale. The long file must be
made in the background (its picture comes later), the short ones at once.

usage: wave_pictures.py DUMP_PROGRAM SOX WORK_FOLDER
"""
import math
import os
import subprocess
import sys

import numpy as np
import soundfile

# name: (sox arguments, pixels, samples per pixel values, picture made later)
FILES = {
    "mono-short.wav": (["-c", "1", "synth", "0.5", "sine", "220", "vol", "0.7", "dcshift", "0.1"],
                       300, ["73.5", "50"], False),
    "stereo-short.wav": (["-c", "2", "synth", "0.5", "sine", "220", "pinknoise", "vol", "0.5"],
                         200, ["110.25", "17"], False),
    "mono-long.wav": (["-c", "1", "synth", "30", "pinknoise", "vol", "0.6"], 1000, ["1323"], True),
}


def pixel_starts(pixels, spp, frames):
    starts = [math.floor(x * spp) for x in range(pixels + 1)]
    return [(starts[x], min(frames, max(starts[x + 1], starts[x] + 1))) for x in range(pixels)]


def main():
    dump, sox, folder = sys.argv[1:4]
    os.makedirs(folder, exist_ok=True)
    failures = []
    checks = 0
    for name, (arguments, pixels, spps, later) in FILES.items():
        path = os.path.join(folder, name)
        subprocess.run([sox, "-n", "-r", "44100", "-b", "16"] + arguments[:2] + [path] + arguments[2:], check=True)
        shorts, _ = soundfile.read(path, dtype="int16", always_2d=True)
        frames, channels = shorts.shape
        output = subprocess.run([dump, path, str(pixels)] + spps, check=True, capture_output=True,
                                text=True).stdout.splitlines()
        pictures = {line.split()[1]: line.split()[2:] for line in output if line.startswith("picture")}
        for spp in spps:
            checks += 1
            if spp not in pictures:
                failures.append("%s: no picture at %s samples per pixel" % (name, spp))
                continue
            when, values = pictures[spp][0], np.array([int(v) for v in pictures[spp][1:]], dtype=np.int64)
            if (when == "later") != later:
                failures.append("%s at %s: the picture came %s" % (name, spp, when))
            wanted = []
            for start, end in pixel_starts(pixels, float(spp), frames):
                column = shorts[start:end].astype(np.int64)
                if len(column) == 0:
                    column = np.zeros((1, channels), dtype=np.int64)
                low, high = column.min(axis=0), column.max(axis=0)
                if channels == 1:
                    wanted += [low[0] * 65536, high[0] * 65536]
                else:
                    wanted += [low[0], low[1], high[0], high[1]]
            wanted = np.array(wanted, dtype=np.int64)
            step = 65536 if channels == 1 else 1
            if values.shape != wanted.shape:
                failures.append("%s at %s: %d values, numpy %d" % (name, spp, len(values), len(wanted)))
            elif np.abs(values - wanted).max() > step:
                worst = int(np.abs(values - wanted).argmax())
                failures.append("%s at %s: value %d is %d, numpy %d" % (name, spp, worst, values[worst], wanted[worst]))
    for failure in failures:
        print(failure)
    print("%d passed, %d failed" % (checks - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
