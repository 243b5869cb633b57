#!/usr/bin/python3
"""Checks standard MIDI files against two independent implementations, mido and midicsv.

Usage: smf_interop_check.py <path of zk_smf_tool>

1. Files made with mido (format 0 with running status, format 1 with tempo and meter changes,
   markers, lyrics and system exclusive, and the same file in an RMID wrapper) and with csvmidi
   are loaded by the tool; the song's notes, tempo map, meters and markers must be what the
   file holds.
2. The tool writes every loaded song again (format 0, format 1 and RMID); mido and midicsv must
   read what it wrote, and list the same channel messages, tempos and meters as the original.
3. The tool also saves every loaded song as a work file, loads that into a new song and writes it
   as a MIDI file; mido and midicsv must list the same as for the original, event for event.

Prints "N passed, M failed" and exits non-zero on any failure.
"""
import os
import subprocess
import sys
import tempfile

try:
    import mido
except ImportError:
    sys.exit("smf_interop_check: python3-mido is missing (scripts/setup installs it)")

TOOL = sys.argv[1] if len(sys.argv) > 1 else sys.exit(__doc__)
failures = []
passed = 0


def check(name, got, want):
    global passed
    if got == want:
        passed += 1
    else:
        failures.append(name)
        print(f"FAIL {name}\n  got:  {got}\n  want: {want}")


def tool(*args):
    result = subprocess.run([TOOL, *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"zk_smf_tool {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout


def to960(ticks, division):
    # To the nearest tick, as the reader converts.
    return (ticks * 960 + division // 2) // division


# Files -------------------------------------------------------------------------------------

def mido_format0(path):
    mid = mido.MidiFile(type=0, ticks_per_beat=96)
    t = mido.MidiTrack()
    mid.tracks.append(t)
    t.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    t.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    t.append(mido.Message("program_change", channel=0, program=5, time=0))
    for i, note in enumerate([60, 62, 64, 65]):
        t.append(mido.Message("note_on", channel=0, note=note, velocity=90, time=0 if i == 0 else 48))
        t.append(mido.Message("note_on", channel=9, note=36, velocity=100, time=0))
        t.append(mido.Message("note_on", channel=0, note=note, velocity=0, time=48))
        t.append(mido.Message("note_on", channel=9, note=36, velocity=0, time=0))
    t.append(mido.Message("control_change", channel=0, control=64, value=127, time=10))
    t.append(mido.Message("pitchwheel", channel=0, pitch=-2000, time=10))
    t.append(mido.MetaMessage("set_tempo", tempo=400000, time=20))
    t.append(mido.MetaMessage("end_of_track", time=0))
    mid.save(path)


def mido_format1(path):
    mid = mido.MidiFile(type=1, ticks_per_beat=480)
    c = mido.MidiTrack()
    mid.tracks.append(c)
    c.append(mido.MetaMessage("track_name", name="Interop", time=0))
    c.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    c.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    c.append(mido.MetaMessage("marker", text="Verse", time=1920))
    c.append(mido.MetaMessage("set_tempo", tempo=666667, time=0))
    c.append(mido.MetaMessage("time_signature", numerator=3, denominator=4, time=1920))
    t = mido.MidiTrack()
    mid.tracks.append(t)
    t.append(mido.MetaMessage("track_name", name="Lead", time=0))
    t.append(mido.Message("program_change", channel=2, program=40, time=0))
    t.append(mido.Message("note_on", channel=2, note=67, velocity=80, time=0))
    t.append(mido.MetaMessage("lyrics", text="la ", time=0))
    t.append(mido.Message("note_off", channel=2, note=67, velocity=0, time=480))
    t.append(mido.Message("control_change", channel=2, control=1, value=33, time=0))
    t.append(mido.Message("sysex", data=[0x43, 0x10, 0x4C, 0x08, 0x00, 0x01], time=10))
    t.append(mido.Message("note_on", channel=2, note=69, velocity=81, time=470))
    t.append(mido.MetaMessage("lyrics", text="lo ", time=0))
    t.append(mido.Message("aftertouch", channel=2, value=20, time=100))
    t.append(mido.Message("polytouch", channel=2, note=69, value=21, time=100))
    t.append(mido.Message("note_off", channel=2, note=69, velocity=0, time=280))
    d = mido.MidiTrack()
    mid.tracks.append(d)
    for i in range(8):
        d.append(mido.Message("note_on", channel=9, note=42, velocity=70 + i, time=0 if i == 0 else 120))
        d.append(mido.Message("note_off", channel=9, note=42, velocity=0, time=120))
    mid.save(path)


def mido_format1_384(path):
    """A division that is no divisor of 960, and one track whose set-up uses two channels."""
    mid = mido.MidiFile(type=1, ticks_per_beat=384)
    c = mido.MidiTrack()
    mid.tracks.append(c)
    c.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    c.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    t = mido.MidiTrack()
    mid.tracks.append(t)
    t.append(mido.Message("program_change", channel=0, program=5, time=0))
    t.append(mido.Message("control_change", channel=0, control=7, value=100, time=0))
    t.append(mido.Message("control_change", channel=0, control=10, value=0, time=0))
    t.append(mido.Message("program_change", channel=1, program=33, time=0))
    t.append(mido.Message("control_change", channel=1, control=7, value=90, time=0))
    for i in range(24):
        channel = i % 2
        t.append(mido.Message("note_on", channel=channel, note=50 + i, velocity=60 + i, time=1))
        t.append(mido.Message("note_off", channel=channel, note=50 + i, velocity=0, time=i % 3 + 1))
    mid.save(path)


def rmid(src, path):
    data = open(src, "rb").read()
    body = b"RMID" + b"data" + len(data).to_bytes(4, "little") + data + (b"\0" if len(data) % 2 else b"")
    open(path, "wb").write(b"RIFF" + len(body).to_bytes(4, "little") + body)


CSV = """0, 0, Header, 1, 2, 240
1, 0, Start_track
1, 0, Title_t, "From csv"
1, 0, Tempo, 600000
1, 0, Time_signature, 6, 3, 24, 8
1, 720, Marker_t, "B"
1, 720, Tempo, 300000
1, 720, End_track
2, 0, Start_track
2, 0, Note_on_c, 3, 50, 64
2, 0, Note_on_c, 3, 53, 65
2, 240, Note_off_c, 3, 50, 0
2, 240, Note_off_c, 3, 53, 0
2, 300, Pitch_bend_c, 3, 9000
2, 360, Note_on_c, 3, 55, 66
2, 600, Note_on_c, 3, 55, 0
2, 600, End_track
0, 0, End_of_file
"""


def csv_format1(path):
    subprocess.run(["csvmidi", "-", path], input=CSV, text=True, check=True)


# What a file holds, by mido ----------------------------------------------------------------

def mido_view(path):
    """Channel messages, notes, tempos, meters and markers, in ticks at 960 per quarter."""
    if open(path, "rb").read(4) == b"RIFF":
        raw = open(path, "rb").read()
        size = int.from_bytes(raw[16:20], "little")
        with tempfile.NamedTemporaryFile(suffix=".mid", delete=False) as f:
            f.write(raw[20:20 + size])
        mid = mido.MidiFile(f.name)
        os.unlink(f.name)
    else:
        mid = mido.MidiFile(path)
    div = mid.ticks_per_beat
    view = {"messages": [], "notes": [], "tempos": [], "meters": [], "markers": [], "sysex": []}
    for track in mid.tracks:
        now = 0
        sounding = {}
        for msg in track:
            now += msg.time
            t = to960(now, div)
            if msg.type == "note_on" and msg.velocity > 0:
                sounding.setdefault((msg.channel, msg.note), []).append((t, msg.velocity))
                view["messages"].append((t, "on", msg.channel, msg.note, msg.velocity))
            elif msg.type in ("note_on", "note_off"):
                view["messages"].append((t, "off", msg.channel, msg.note))
                start, velocity = sounding[(msg.channel, msg.note)].pop(0)
                view["notes"].append((start, msg.channel, msg.note, velocity, t - start))
            elif msg.type == "control_change":
                view["messages"].append((t, "ctl", msg.channel, msg.control, msg.value))
            elif msg.type == "program_change":
                view["messages"].append((t, "prog", msg.channel, msg.program))
            elif msg.type == "pitchwheel":
                view["messages"].append((t, "wheel", msg.channel, msg.pitch + 8192))
            elif msg.type == "aftertouch":
                view["messages"].append((t, "chanaft", msg.channel, msg.value))
            elif msg.type == "polytouch":
                view["messages"].append((t, "keyaft", msg.channel, msg.note, msg.value))
            elif msg.type == "sysex":
                view["sysex"].append((t, tuple(msg.data)))
            elif msg.type == "set_tempo":
                view["tempos"].append((t, (6000000000 + msg.tempo // 2) // msg.tempo))
            elif msg.type == "time_signature":
                view["meters"].append((t, msg.numerator, msg.denominator))
            elif msg.type == "marker":
                view["markers"].append((t, msg.text))
    for key in view:
        view[key].sort()
    return view


def midicsv_messages(path):
    """The channel messages midicsv lists, as mido_view gives them."""
    lines = subprocess.run(["midicsv", path], capture_output=True, text=True, check=True).stdout
    div = 960
    out = []
    for line in lines.splitlines():
        f = [x.strip() for x in line.split(",")]
        kind = f[2]
        if kind == "Header":
            div = int(f[5])
            continue
        t = to960(int(f[1]), div)
        if kind == "Note_on_c" and int(f[5]) > 0:
            out.append((t, "on", int(f[3]), int(f[4]), int(f[5])))
        elif kind in ("Note_on_c", "Note_off_c"):
            out.append((t, "off", int(f[3]), int(f[4])))
        elif kind == "Control_c":
            out.append((t, "ctl", int(f[3]), int(f[4]), int(f[5])))
        elif kind == "Program_c":
            out.append((t, "prog", int(f[3]), int(f[4])))
        elif kind == "Pitch_bend_c":
            out.append((t, "wheel", int(f[3]), int(f[4])))
        elif kind == "Channel_aftertouch_c":
            out.append((t, "chanaft", int(f[3]), int(f[4])))
        elif kind == "Poly_aftertouch_c":
            out.append((t, "keyaft", int(f[3]), int(f[4]), int(f[5])))
    return sorted(out)


# What the song holds, by the tool ----------------------------------------------------------

def song_view(path):
    view = {"notes": [], "tempos": [], "meters": [], "markers": []}
    for line in tool("dump", path).splitlines():
        f = line.split()
        if f[0] == "tempo":
            view["tempos"].append((int(f[1]), int(f[2])))
        elif f[0] == "meter":
            num, den = f[2].split("/")
            view["meters"].append((int(f[1]), int(num), int(den)))
        elif f[0] == "marker":
            view["markers"].append((int(f[1]), " ".join(f[2:])))
        elif f[0] == "note":
            # note c2 k67 v80 d960@0
            duration, start = f[4][1:].split("@")
            view["notes"].append((int(start), int(f[1][1:]), int(f[2][1:]), int(f[3][1:]), int(duration)))
    for key in view:
        view[key].sort()
    return view


def main():
    folder = tempfile.mkdtemp(prefix="tonvale-smf-")
    os.environ["TONVALE_CONFIG_DIR"] = folder
    sources = {
        "mido format 0": mido_format0,
        "mido format 1": mido_format1,
        "csvmidi format 1": csv_format1,
        "mido format 1 at 384": mido_format1_384,
    }
    paths = {}
    for name, make in sources.items():
        paths[name] = os.path.join(folder, name.replace(" ", "_") + ".mid")
        make(paths[name])
    paths["mido format 1 in RMID"] = os.path.join(folder, "wrapped.rmi")
    rmid(paths["mido format 1"], paths["mido format 1 in RMID"])

    kinds = {"mido format 0": 1, "mido format 1": 2, "csvmidi format 1": 2, "mido format 1 at 384": 2,
             "mido format 1 in RMID": 4}
    for name, path in paths.items():
        original = mido_view(path)
        song = song_view(path)
        check(f"{name}: kind", tool("dump", path).splitlines()[0], f"kind {kinds[name]}")
        check(f"{name}: notes", song["notes"], original["notes"])
        # A song always has a tempo at tick 0: 100.00 BPM unless the file gives one.
        tempos = original["tempos"] if original["tempos"][:1] and original["tempos"][0][0] == 0 else \
            [(0, 10000)] + original["tempos"]
        check(f"{name}: tempos", song["tempos"], tempos)
        check(f"{name}: meters", [m[:3] for m in song["meters"]], original["meters"] or [(0, 4, 4)])
        check(f"{name}: markers", song["markers"], original["markers"])
        for route, kind in (("convert", "smf0"), ("convert", "smf1"), ("convert", "rmid1"),
                            ("via-work", "smf1"), ("via-work", "smf0")):
            label = f"{name} written as {kind}" + (" through a work file" if route == "via-work" else "")
            written = os.path.join(folder, f"{name.replace(' ', '_')}.{route}.{kind}.mid")
            tool(route, path, written, kind)
            ours = mido_view(written)
            for part in ("messages", "notes", "tempos", "meters", "markers", "sysex"):
                check(f"{label}: {part} by mido", ours[part], original[part])
            if kind != "rmid1":
                check(f"{label}: messages by midicsv", midicsv_messages(written), original["messages"])
    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
