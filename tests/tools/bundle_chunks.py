#!/usr/bin/python3
"""Walks the chunks of bundles the program writes, without the program's reader: a RIFF chunk of
form WAVE whose chunks fill it exactly (each odd length followed by one pad byte), then the
top-level "wrk4" chunk holding a work file (with its pad byte), and nothing after it; soxi must
read the bundle as a wave file. Bundles of a few audio lengths are made.

usage: bundle_chunks.py BUNDLE_TOOL SOXI WORK_FOLDER
"""
import os
import struct
import subprocess
import sys
import wave


def chunks(data, start, end):
    """(id, body start, body length) of the chunks between start and end; raises on a bad walk."""
    found = []
    at = start
    while at < end:
        if at + 8 > end:
            raise ValueError("chunk header cut at %d" % at)
        ident, length = struct.unpack_from("<4sI", data, at)
        body = at + 8
        if body + length > end:
            raise ValueError("chunk %r at %d runs past %d" % (ident, at, end))
        found.append((ident.decode("latin-1"), body, length))
        at = body + length + (length & 1)
    if at != end:
        raise ValueError("the chunks end at %d, not %d" % (at, end))
    return found


def check(path):
    data = open(path, "rb").read()
    ident, size, form = struct.unpack_from("<4sI4s", data, 0)
    if ident != b"RIFF" or form != b"WAVE":
        return ["not a RIFF WAVE file"]
    riff_end = 8 + size
    inner = chunks(data, 12, riff_end + (size & 1))
    top = chunks(data, riff_end + (size & 1), len(data))
    problems = []
    if [c[0] for c in inner][:1] != ["fmt "]:
        problems.append("the WAVE form does not open with 'fmt ': %s" % [c[0] for c in inner])
    if [c[0] for c in top] != ["wrk4"]:
        problems.append("after the WAVE form: %s, not one 'wrk4'" % [c[0] for c in top])
    else:
        _, body, length = top[0]
        if data[body:body + 8] != b"ZENTRICK":
            problems.append("'wrk4' holds no work file")
    return problems


def main():
    tool, soxi, folder = sys.argv[1:4]
    os.makedirs(folder, exist_ok=True)
    failures = []
    for frames in (1000, 1001, 1002, 1003):
        source = os.path.join(folder, "source-%d.wav" % frames)
        with wave.open(source, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(44100)
            out.writeframes(struct.pack("<%dh" % frames, *[(i * 37) % 2000 for i in range(frames)]))
        bundle = os.path.join(folder, "song-%d.bun" % frames)
        subprocess.run([tool, source, bundle], check=True)
        try:
            problems = check(bundle)
        except ValueError as error:
            problems = [str(error)]
        soxi_run = subprocess.run([soxi, bundle], capture_output=True, text=True)
        if soxi_run.returncode != 0:
            problems.append("soxi: " + soxi_run.stderr.strip())
        failures += ["%s: %s" % (bundle, p) for p in problems]
    for failure in failures:
        print(failure)
    print("4 bundles, %d failed" % len({f.split(":")[0] for f in failures}))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
