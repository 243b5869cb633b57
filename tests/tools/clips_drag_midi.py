#!/usr/bin/python3
"""Checks the MIDI data a drag of clips offers against mido, an independent implementation.

Usage: clips_drag_midi.py <path of zk_clips_drag_payload_dump> <work folder>

1. The "Standard MIDI File" payload, its last 16 bytes removed, is a MIDI file with the dragged
   notes at their song times; those 16 bytes are the copied range, little-endian utick counts:
   from the selection's from to at least the end of the last dragged clip.
2. What other programs get under audio/midi is that MIDI file as it is, with the same notes.

Prints "N passed, M failed" and exits non-zero on any failure.
"""
import io
import os
import subprocess
import sys

try:
    import mido
except ImportError:
    sys.exit("clips_drag_midi: python3-mido is missing (scripts/setup installs it)")

if len(sys.argv) < 3:
    sys.exit(__doc__)
folder = sys.argv[2]
os.makedirs(folder, exist_ok=True)
done = subprocess.run([sys.argv[1], folder], capture_output=True, text=True, check=False)
if done.returncode:
    sys.exit(f"zk_clips_drag_payload_dump: {done.stderr.strip()}")

expected_notes, expected_range = [], None
with open(os.path.join(folder, "expected"), encoding="ascii") as lines:
    for line in lines:
        fields = line.split()
        if fields[0] == "note":
            expected_notes.append((int(fields[1]), float(fields[2])))
        elif fields[0] == "range":
            expected_range = (int(fields[1]), int(fields[2]))
expected_notes.sort()


def notes_of(mid):
    """(key, start in quarter notes) of every note, whatever the file's division."""
    found = []
    for track in mid.tracks:
        now = 0
        for message in track:
            now += message.time
            if message.type == "note_on" and message.velocity > 0:
                found.append((message.note, round(now / mid.ticks_per_beat, 6)))
    return sorted(found)


results = []   # (what, got, wanted)
smf = open(os.path.join(folder, "smf"), "rb").read()
plain = open(os.path.join(folder, "plain.mid"), "rb").read()
payload = mido.MidiFile(file=io.BytesIO(smf[:-16]))
results.append(("the payload is format 1", payload.type, 1))
results.append(("the payload's notes", notes_of(payload), expected_notes))
start = int.from_bytes(smf[-16:-8], "little", signed=True)
end = int.from_bytes(smf[-8:], "little", signed=True)
results.append(("the range starts at the selection's from", start, expected_range[0]))
results.append(("the range reaches the last clip's end", end >= expected_range[1], True))
results.append(("audio/midi is the payload without its range", plain, smf[:-16]))
results.append(("audio/midi's notes", notes_of(mido.MidiFile(file=io.BytesIO(plain))), expected_notes))

failed = [(what, got, wanted) for what, got, wanted in results if got != wanted]
for what, got, wanted in failed:
    print(f"FAIL {what}\n  got:  {got}\n  want: {wanted}")
print(f"{len(results) - len(failed)} passed, {len(failed)} failed")
sys.exit(1 if failed else 0)
