#!/usr/bin/python3
"""Every MIDI file of the repository read by the program, written again and both read by mido.

Usage: smf_roundtrip.py <path of zk_smf_tool> <source folder>

Each file that begins as a standard MIDI file ("MThd") or an RMID file is opened and saved by the
tool as the program does (its subsystems installed, through the song loader and saver, in the
kind the file was). mido reads the file
and what was written; every message of the one must be in the other, at the same time (in ticks
at 960 per quarter note), apart from the differences the reader and the writer are meant to make.
Those are applied to both sides before they are compared, each by a named rule (DIFFERENCES);
the run prints how many messages each rule touched.

A file mido refuses is damaged on purpose (the fuzzing corpora keep many); it is named and not
compared. A file mido reads and the tool refuses is a failure.
"""
import collections
import os
import subprocess
import sys
import tempfile

try:
    import mido
except ImportError:
    sys.exit("smf_roundtrip: python3-mido is missing (scripts/setup installs it)")

DIFFERENCES = {
    "note-offs": "a note-off is written as a note-on of velocity 0, and its velocity is not kept",
    "unpaired note-offs": "a note-off without a sounding note is dropped",
    "notes left sounding": "a note without a note-off ends where its track chunk ends",
    "setup": "controllers 0, 7, 10, 32 and program changes before a chunk's first note are the "
             "track's settings, written at the start of the track",
    "bank selects": "bank selects taken into a program change are written just before it",
    "leading texts": "texts at time 0 before the first note are the song notes, written as texts "
                     "at the start, line by line",
    "text kinds": "instrument names, and texts and markers where they are not the song's markers, "
                  "are written as texts; texts of the first chunk of a format-1 file are markers",
    "lyric syllables": "a lyric's hyphens and trailing blank and lone line breaks follow the "
                       "syllable style",
    "names": "the first two names of the first chunk are the title and subtitle, written there",
    "tempo": "tempos are kept in hundredths of a beat per minute (800 to 25000); a song always "
             "starts with one",
    "meter and key": "meters keep numerator and denominator, keys their sharps or flats; a song "
                     "starts with both, and an unchanged one is not written again",
    "other metas": "sequence numbers, channel prefixes, ports, sequencer-specific data, SMPTE "
                   "sub-frames and ends of track are not kept",
    "untitled": "a song without a title is written with the title it is given, \"untitled\"",
    "format 2": "the patterns of a format-2 file play one after another, as format 1",
    "division": "where the file's division does not divide 960, times come back to within a tick",
    "frames division": "a file timed in SMPTE frames is not opened (the program says so)",
    "short chunk": "a chunk whose declared length ends before its end of track, with no chunk "
                   "after it, is read on (mido stops at the length): such a file is not compared",
}

KEY_SHARPS = {k: i for i, k in enumerate(["Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A",
                                           "E", "B", "F#", "C#"], start=-7)}
KEY_SHARPS.update({k: i for i, k in enumerate(["Abm", "Ebm", "Bbm", "Fm", "Cm", "Gm", "Dm", "Am", "Em",
                                                "Bm", "F#m", "C#m", "G#m", "D#m", "A#m"], start=-7)})
KEPT_METAS = {"text", "copyright", "track_name", "instrument_name", "lyrics", "marker", "cue_marker",
              "set_tempo", "smpte_offset", "time_signature", "key_signature"}



def read_mido(path):
    data = open(path, "rb").read()
    if data[:4] == b"RIFF":
        size = int.from_bytes(data[16:20], "little")
        data = data[20:20 + size]
    with tempfile.NamedTemporaryFile(suffix=".mid", delete=False) as f:
        f.write(data)
    try:
        return mido.MidiFile(f.name)
    finally:
        os.unlink(f.name)


def is_midi_file(path):
    try:
        with open(path, "rb") as f:
            head = f.read(12)
    except OSError:
        return False
    return head[:4] == b"MThd" or (head[:4] == b"RIFF" and head[8:12] == b"RMID")


def fixtures(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in (".git", "build") and not d.startswith("build-")]
        for name in sorted(files):
            path = os.path.join(folder, name)
            if is_midi_file(path):
                yield path


def chunk_messages(mid):
    """Each chunk's messages as (time at 960 per quarter, message), and its end time."""
    chunks = []
    for track in mid.tracks:
        now, messages = 0, []
        for msg in track:
            now += msg.time
            messages.append((now * 960 // mid.ticks_per_beat, msg))
        chunks.append((messages, now * 960 // mid.ticks_per_beat))
    return chunks


def lyric_syllable(text):
    return text.replace("-", "").rstrip(" \r\n")


class View:
    """A file as a sorted list of comparable items, the named differences applied."""

    def __init__(self, mid, counts):
        self.counts = counts
        self.items = []
        self.starts = set()   # "tempo", "meter", "key", "title": what the file gives at its start
        self.tolerance = 0 if 960 % mid.ticks_per_beat == 0 else 1
        offset = 0
        for index, (messages, end) in enumerate(chunk_messages(mid)):
            if mid.type == 2 and offset:
                self.note("format 2", len(messages))
                messages = [(t + offset, m) for t, m in messages]
            self.add_chunk(messages, end + offset, index == 0 and mid.type != 0, index == 0)
            if mid.type == 2:
                offset += end
        self.items.sort(key=lambda i: (i[0] if isinstance(i[0], int) else -1, repr(i[1:])))

    def note(self, rule, count=1):
        if self.counts is not None:
            self.counts[rule] += count

    def add_chunk(self, messages, end, conductor, first_chunk):
        items = self.items
        first_note = min((t for t, m in messages if m.type == "note_on" and m.velocity > 0), default=None)
        sounding = collections.defaultdict(list)
        # The time of the program change each bank select leads to, on its channel.
        program_after = {}
        next_program = {}
        for t, m in reversed(messages):
            if m.type == "program_change":
                next_program[m.channel] = t
            elif m.type == "control_change" and m.control in (0, 32):
                program_after[id(m)] = next_program.get(m.channel)
        for t, m in messages:
            before_first_note = first_note is None or t < first_note or (t == first_note and m.type != "note_on")
            if m.type == "note_on" and m.velocity > 0:
                sounding[(m.channel, m.note)].append(t)
                items.append((t, "on", m.channel, m.note, m.velocity))
            elif m.type in ("note_on", "note_off"):
                if sounding[(m.channel, m.note)]:
                    sounding[(m.channel, m.note)].pop(0)
                    items.append((t, "off", m.channel, m.note))
                    if m.type == "note_off":
                        self.note("note-offs")
                else:
                    self.note("unpaired note-offs")
            elif m.type in ("control_change", "program_change"):
                message = ("ctl", m.channel, m.control, m.value) if m.type == "control_change" else \
                    ("prog", m.channel, m.program)
                if before_first_note and (m.type == "program_change" or m.control in (0, 7, 10, 32)):
                    self.note("setup")
                    items.append(("setup",) + message)
                elif m.type == "control_change" and program_after.get(id(m)) is not None:
                    self.note("bank selects")
                    items.append((program_after[id(m)],) + message)
                else:
                    items.append((t,) + message)
            elif m.type == "pitchwheel":
                items.append((t, "wheel", m.channel, m.pitch))
            elif m.type == "aftertouch":
                items.append((t, "chanaft", m.channel, m.value))
            elif m.type == "polytouch":
                items.append((t, "keyaft", m.channel, m.note, m.value))
            elif m.type == "sysex":
                items.append((t, "sysex", tuple(m.data)))
            elif m.type == "set_tempo":
                if t == 0:
                    self.starts.add("tempo")
                if m.tempo:
                    items.append((t, "tempo", min(25000, max(800, (6000000000 + m.tempo // 2) // m.tempo))))
            elif m.type == "time_signature":
                if t == 0:
                    self.starts.add("meter")
                items.append((t, "meter", m.numerator, m.denominator))
            elif m.type == "key_signature":
                if t == 0:
                    self.starts.add("key")
                items.append((t, "key", KEY_SHARPS.get(m.key, -99)))
            elif m.type == "smpte_offset":
                items.append((t, "smpte", m.frame_rate, m.hours, m.minutes, m.seconds, m.frames))
            elif m.type == "lyrics":
                text = lyric_syllable(m.text)
                if text != m.text:
                    self.note("lyric syllables")
                if text:
                    items.append((t, "lyric", text))
            elif m.type == "copyright":
                items.append((0, "copyright", m.text))
            elif m.type == "track_name":
                if first_chunk:
                    self.note("names")
                    self.starts.add("title")
                    items.append((0, "name", m.name))
                else:
                    items.append((t, "name", m.name))
            elif m.type == "text" and t == 0 and before_first_note:
                self.note("leading texts")
                for line in m.text.replace("\r", "\n").split("\n"):
                    if line:
                        items.append((0, "notes", line[:254]))
            elif m.type in ("text", "instrument_name", "marker", "cue_marker"):
                kind = m.type
                if m.type in ("marker", "cue_marker") and not first_chunk:
                    kind = "text"
                elif m.type in ("text", "instrument_name") and conductor:
                    kind = "marker"
                elif m.type == "instrument_name":
                    kind = "text"
                if kind != m.type:
                    self.note("text kinds")
                items.append((t, kind, m.name if m.type == "instrument_name" else m.text))
            elif m.type not in KEPT_METAS:
                self.note("other metas")
        for key, starts in sounding.items():
            for _ in starts:
                self.note("notes left sounding")
                items.append((end, "off") + key)

    def without_song_defaults(self, original):
        """Leaves out the tempo, meter and key a song starts with when the original gave none."""
        defaults = {"tempo": (0, "tempo", 10000), "meter": (0, "meter", 4, 4), "key": (0, "key", 0),
                    "title": (0, "name", "untitled")}
        rules = {"tempo": "tempo", "meter": "meter and key", "key": "meter and key", "title": "untitled"}
        for kind, item in defaults.items():
            if kind not in original.starts and item in self.items:
                self.items.remove(item)
                original.note(rules[kind])
        # Meters and keys count where they change.
        out, last = [], {}
        for item in self.items:
            if item[1] in ("meter", "key"):
                if last.get(item[1]) == item[2:]:
                    continue
                last[item[1]] = item[2:]
            out.append(item)
        return out


def differences(want, got, tolerance):
    """What want holds and got lacks, and the reverse: items match when all but their times are
    equal and the times lie within the tolerance."""
    unmatched = list(got)
    lost = []
    for item in want:
        for i, other in enumerate(unmatched):
            if other[1:] == item[1:] and (other[0] == item[0] or (
                    isinstance(item[0], int) and isinstance(other[0], int) and abs(other[0] - item[0]) <= tolerance)):
                del unmatched[i]
                break
        else:
            lost.append(item)
    return lost, unmatched


def has_short_chunk(path):
    data = open(path, "rb").read()
    at = data.find(b"MThd")
    at += 8 + int.from_bytes(data[at + 4:at + 8], "big")
    while at + 8 <= len(data) and data[at:at + 4] == b"MTrk":
        end = at + 8 + int.from_bytes(data[at + 4:at + 8], "big")
        if data[end - 3:end] != b"\xff\x2f\x00" and end < len(data) and data[end:end + 4] != b"MTrk":
            return True
        at = end
    return False


def frames_division(path):
    data = open(path, "rb").read(40)
    at = data.find(b"MThd")
    return at >= 0 and len(data) > at + 12 and data[at + 12] & 0x80


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tool, root = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="tonvale-roundtrip-")
    os.environ["TONVALE_CONFIG_DIR"] = folder
    compared, refused, failures = 0, [], []
    touched = collections.Counter()
    for path in fixtures(root):
        name = os.path.relpath(path, root)
        try:
            original = read_mido(path)
        except Exception as error:
            refused.append(f"{name} ({error})")
            continue
        if frames_division(path):
            touched["frames division"] += 1
            continue
        if has_short_chunk(path):
            touched["short chunk"] += 1
            continue
        written_path = os.path.join(folder, "written.mid")
        result = subprocess.run([tool, "resave", path, written_path], capture_output=True, text=True)
        if result.returncode != 0:
            failures.append(f"{name}: the program refused it: {result.stderr.strip()}")
            continue
        want_view = View(original, touched)
        want = want_view.without_song_defaults(want_view)
        got = View(read_mido(written_path), None).without_song_defaults(want_view)
        compared += 1
        if want_view.tolerance:
            touched["division"] += 1
        lost, added = differences(want, got, want_view.tolerance)
        if lost or added:
            failures.append(f"{name}: lost {lost[:5]} added {added[:5]}")
    print(f"compared {compared} files; mido refuses {len(refused)} damaged ones")
    for rule, count in sorted(touched.items()):
        print(f"  {rule}: {count} messages ({DIFFERENCES[rule]})")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
