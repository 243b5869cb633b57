#!/usr/bin/python3
"""Checks the time ruler's sample and SMPTE scales against the label rules computed here again:
interval choice by zoom, tick and label spacing in pixels, long ticks at multiples of the label
interval, and the SMPTE label's frame count with the map's offset.

usage: ruler_scales.py DUMP_PROGRAM
"""
import json
import subprocess
import sys


def x_of(case, n):
    return int((n - case["left"]) / case["spp"])


def place(case, first, long_every, short_every, label_every, long_gap, short_gap, label_gap):
    far = -(1 << 40)
    last_long = last_tick = last_label = far
    ticks, labels = [], []
    n = first
    while n <= case["s1"]:
        x = x_of(case, n)
        is_long = n % long_every == 0
        if (x >= last_long + long_gap) if is_long else (x >= last_tick + short_gap):
            ticks.append([x, n, int(is_long)])
            last_tick = x
            if is_long:
                last_long = x
        if n % label_every == 0 and x > last_label + label_gap:
            labels.append([x, n, int(is_long)])
            last_label = x
        n += short_every
    return ticks, labels


def sample_scale(case):
    spp = case["spp"]
    per_ten = spp * 10.0
    x = per_ten * 0.1
    big = 100 if x > 0.125 else 10
    while x > 1.0:
        big *= 10
        x /= 10.0
    small = 1 if big < 10 else big // 10
    span = big / spp
    if span > 599:
        label = small
    elif span > 399:
        label = 2 * small
    elif span > 199:
        label = big // 2
    else:
        label = big
    first = case["left"] - case["left"] % big
    ticks, labels = place(case, first, big, small, label, case["gap"], case["char"], case["gap"])
    return big, small, label, ticks, labels


def smpte_scale(case):
    rate, fps, spp = case["rate"], case["fps"], case["spp"]
    span = int(case["gap"] * (spp * 10.0) / 10.0)
    if span >= 3600 * rate:
        unit = 3600 * rate
    elif span >= 60 * rate:
        unit = 60 * rate
    elif span < rate:
        unit = rate // fps
    else:
        unit = rate
    for label_units, tick_units in ((30, 5), (20, 4), (10, 2), (5, 1)):
        if label_units * unit < span:
            big, small = label_units * unit, tick_units * unit
            break
    else:
        small = unit // 2 if 2 * unit < span else unit // 4
        big = 4 * small
    big, small = max(1, big), max(1, small)
    label = big if big / spp < 250 else max(1, big // 4)
    first = case["left"] - case["left"] % big
    ticks, labels = place(case, first, big, small, label, case["labelw"], case["char"], case["labelw"])
    return big, small, label, ticks, labels


def drop_frame_nominal(frames):
    """29.97 drop-frame numbering: frames 0 and 1 of each minute but every tenth are skipped."""
    tens, rest = divmod(frames, 17982)
    return frames + 18 * tens + (2 * ((rest - 2) // 1798) if rest > 2 else 0)


def smpte_text(case, sample):
    fps, rate = case["fps"], case["rate"]
    frames = (sample + rate // fps // 2) * fps // rate + case["offset"]
    if case["format"] == 2:
        frames = drop_frame_nominal(frames)
    return "%02d:%02d:%02d:%02d" % (frames // fps // 3600, frames // fps // 60 % 60, frames // fps % 60, frames % fps)


def main():
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    failures = 0
    cases = [json.loads(line) for line in out.splitlines() if line.strip()]
    seen = set()
    for case in cases:
        scale = sample_scale if case["kind"] == "samples" else smpte_scale
        big, small, label, ticks, labels = scale(case)
        got = (case["long"], case["short"], case["label"], case["ticks"], case["labels"])
        if got != (big, small, label, ticks, labels):
            failures += 1
            print("mismatch:", {k: case[k] for k in case if k not in ("ticks", "labels", "texts")},
                  "expected", (big, small, label, len(ticks), len(labels)), file=sys.stderr)
        if case["kind"] == "smpte":
            seen.add((case["format"], case["fps"]))
            # 29.97 drop-frame counts 30 frames a second on the scale.
            if case["format"] == 2 and case["fps"] != 30:
                failures += 1
                print("drop-frame scale at", case["fps"], "frames a second", file=sys.stderr)
            want = [smpte_text(case, n) for _, n, _ in labels]
            if want != case["texts"]:
                failures += 1
                print("labels", case["texts"][:3], "expected", want[:3], file=sys.stderr)
    # At one sample per pixel long ticks and labels every 100 samples, ticks every 10; at five,
    # long ticks every 1000, labels every 500, ticks every 100.
    for spp, spacing in ((1.0, (100, 10, 100)), (5.0, (1000, 100, 500))):
        for case in cases:
            if case["kind"] == "samples" and case["spp"] == spp:
                if (case["long"], case["short"], case["label"]) != spacing:
                    failures += 1
                    print("spacing at", spp, "samples a pixel:", case["long"], case["short"], case["label"],
                          file=sys.stderr)
                steps = {b[1] - a[1] for a, b in zip(case["ticks"], case["ticks"][1:])}
                label_steps = {b[1] - a[1] for a, b in zip(case["labels"], case["labels"][1:])}
                if steps != {spacing[1]} or label_steps != {spacing[2]}:
                    failures += 1
                    print("drawn steps at", spp, ":", steps, label_steps, file=sys.stderr)
    if sorted(seen) != [(0, 24), (1, 25), (2, 30), (3, 30)]:
        failures += 1
        print("frame rates seen:", sorted(seen), file=sys.stderr)
    print(len(cases), "scales checked,", failures, "failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
