#!/usr/bin/python3
"""Checks that exported standard MIDI files carry a track's automation, read with mido.

Usage: smf_automation_check.py <path of zk_smf_automation_tool>

The tool writes a song whose track (channel 3) has a volume envelope from 0 to 1 over one bar,
once with the automation renderer and once without. Without it the track holds no controller
7; with it, the ramp as controller 7 on channel 3: from 0 up to 127, never falling, at most one
event per 40 ticks between the first and the last.
"""
import os
import subprocess
import sys
import tempfile

try:
    import mido
except ImportError:
    sys.exit("smf_automation_check: python3-mido is missing (scripts/setup installs it)")

TOOL = sys.argv[1] if len(sys.argv) > 1 else sys.exit(__doc__)
BAR = 3840


def volume_events(path):
    """(tick, value) of every controller 7 in the file, with its channel."""
    events = []
    for track in mido.MidiFile(path).tracks:
        tick = 0
        for message in track:
            tick += message.time
            if message.type == "control_change" and message.control == 7:
                events.append((tick, message.channel, message.value))
    return events


with tempfile.TemporaryDirectory() as folder:
    with_path = os.path.join(folder, "with.mid")
    without_path = os.path.join(folder, "without.mid")
    subprocess.run([TOOL, with_path, without_path], check=True)
    plain = volume_events(without_path)
    ramp = volume_events(with_path)
    failures = []
    if mido.MidiFile(with_path).ticks_per_beat != 960:
        failures.append("not 960 ticks per quarter")
    if len(ramp) < 10:
        failures.append("too few controller events: %r" % ramp)
    else:
        values = [value for _, _, value in ramp]
        if {channel for _, channel, _ in ramp} != {2}:
            failures.append("not on the track's channel: %r" % ramp)
        if values[0] != 0 or values[-1] != 127:
            failures.append("the ends are not forced: %r" % values)
        if values != sorted(values):
            failures.append("the ramp falls: %r" % values)
        if ramp[-1][0] != BAR or ramp[0][0] != 0:
            failures.append("the ramp does not span the bar: %r" % ramp)
        if len(ramp) > BAR // 40 + 3:
            failures.append("not thinned: %d events" % len(ramp))
    if plain:
        failures.append("a file written without the renderer holds automation: %r" % plain)
    for failure in failures:
        print("FAIL", failure)
    print("%d controller events; %s" % (len(ramp), "failed" if failures else "passed"))
    sys.exit(1 if failures else 0)
