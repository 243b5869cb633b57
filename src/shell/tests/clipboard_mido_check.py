#!/usr/bin/python3
"""Checks the song clipboard's MIDI flavour against mido, an independent implementation.

Usage: clipboard_mido_check.py <path of zk_clipboard_tool>

1. A MIDI file written by mido, pasted as another program's clipboard block (no range), pastes
   as the whole song: all its notes, the range from 0 to the song's end.
2. The MIDI flavour of that clipboard, its 16 trailing range bytes removed, is read by mido
   with the same notes at the same times; the range bytes are two little-endian utick counts.

Prints "N passed, M failed" and exits non-zero on any failure.
"""
import io
import os
import subprocess
import sys
import tempfile

try:
    import mido
except ImportError:
    sys.exit("clipboard_mido_check: python3-mido is missing (scripts/setup installs it)")

if len(sys.argv) < 2:
    sys.exit(__doc__)
results = []   # (what, got, wanted)


def run_tool(*args):
    done = subprocess.run([sys.argv[1], *args], capture_output=True, text=True, check=False)
    if done.returncode:
        raise RuntimeError(f"zk_clipboard_tool {' '.join(args)}: {done.stderr.strip()}")
    return done.stdout


NOTES = [(60, 0, 240), (64, 240, 480), (67, 480, 960), (72, 960, 1920)]   # note, on, off at 480


def write_song(path):
    mid = mido.MidiFile(type=1, ticks_per_beat=480)
    conductor = mido.MidiTrack()
    mid.tracks.append(conductor)
    conductor.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    conductor.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    track = mido.MidiTrack()
    mid.tracks.append(track)
    events = []
    for note, on, off in NOTES:
        events.append((on, mido.Message("note_on", channel=3, note=note, velocity=90)))
        events.append((off, mido.Message("note_off", channel=3, note=note, velocity=0)))
    events.sort(key=lambda e: e[0])
    now = 0
    for at, message in events:
        track.append(message.copy(time=at - now))
        now = at
    mid.save(path)


def notes_of(mid):
    """(channel, note, on, off) in 480ths of a quarter, whatever the file's division."""
    found, open_notes = [], {}
    for track in mid.tracks:
        now = 0
        for message in track:
            now += message.time
            at = now * 480 // mid.ticks_per_beat
            if message.type == "note_on" and message.velocity > 0:
                open_notes[(message.channel, message.note)] = at
            elif message.type in ("note_off", "note_on"):
                start = open_notes.pop((message.channel, message.note), None)
                if start is not None:
                    found.append((message.channel, message.note, start, at))
    return sorted(found)


with tempfile.TemporaryDirectory() as folder:
    song = os.path.join(folder, "song.mid")
    write_song(song)

    fields = run_tool("paste", song).split()
    values = dict(zip(fields[0::2], map(int, fields[1::2])))
    results.append(("pasted events", values["events"], len(NOTES)))
    results.append(("pasted range start", values["from"], 0))
    results.append(("pasted range end is the song's end", values["thru"], values["end"]))
    results.append(("the song's end is past the last note", values["end"] >= 1920 * 2, True))

    block_path = os.path.join(folder, "block")
    run_tool("copy", song, block_path)
    block = open(block_path, "rb").read()
    mid = mido.MidiFile(file=io.BytesIO(block[:-16]))
    results.append(("flavour is format 1", mid.type, 1))
    results.append(("flavour notes", notes_of(mid), sorted((3, n, on, off) for n, on, off in NOTES)))
    start = int.from_bytes(block[-16:-8], "little", signed=True)
    end = int.from_bytes(block[-8:], "little", signed=True)
    results.append(("range start in uticks", start, 0))
    results.append(("range end in uticks", (end + 32768) // 65536, values["thru"]))

failed = [(what, got, wanted) for what, got, wanted in results if got != wanted]
for what, got, wanted in failed:
    print(f"FAIL {what}\n  got:  {got}\n  want: {wanted}")
print(f"{len(results) - len(failed)} passed, {len(failed)} failed")
sys.exit(1 if failed else 0)
