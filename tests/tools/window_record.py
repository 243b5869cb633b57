#!/usr/bin/python3
"""Reads the window-instance record of a saved work file on its own (struct, little-endian) and
checks it against the fields the dump program printed from its windows. The record is the
named block "WindowInstanceData": chunk 26, a 32-byte name field, then the record's bytes.

usage: window_record.py DUMP_PROGRAM [DUMP_OPTION...] WORK_FILE
"""
import struct
import subprocess
import sys
import uuid

from wrkdecode import split_chunks

SIGNATURE = uuid.UUID("94779820-F9BB-11CF-B2A5-00AA0061EA5D")
CURRENT_ITEM = uuid.UUID("84637821-1AF7-11D0-9D8D-00AA00A351BE")
WINDOW_HEADER = uuid.UUID("9B8A12E0-CA87-11D4-9CD4-0050DAC9CAC1")
END = uuid.UUID("1464678F-F781-11CF-B2A5-00AA0061EA5D")
MDI_RECORD = uuid.UUID("C5595941-6787-11D4-9CD2-0050DAC9CAC1")
DOCKING_RECORD = uuid.UUID("8B19E983-0C82-11D4-9CCD-0050DAC9CAC1")
BLOCK_NAME = b"WindowInstanceData"
# The piano roll's view data: the owner's placement, twenty fields, the track count, the tracks.
PIANO_ROLL = uuid.UUID("B14B7585-5430-4323-B98B-8E3C60713404")
# The track view's view data: a version, the frame's placement, then its fields (one of them the
# 8-byte absolute step), then the strip panes' records.
TRACK_VIEW = uuid.UUID("D3B2F743-5656-436E-B030-90A21E6F4E6A")
TRACK_VIEW_FIELDS = "<6iq10i"
# The track strips pane's record behind it: the length from its own field on, the version, ten
# meter settings, the strips (a track number and a strip state record each), the envelope option.
TRACK_STRIPS = uuid.UUID("8D0E44C1-3BBC-11D4-9CD2-0050DAC9CAC1")
STRIP_STATE = uuid.UUID("B45CF1C0-7CB2-11D4-9CD2-0050DAC9CAC1")
BUS_PANE = uuid.UUID("3A296F80-E8AC-11D4-9CD4-0050DAC9CAC1")
# An audio track's strip writes its record meter's settings (style, location, range, mode,
# shown) in a record of its own before its state record.
AUDIO_STRIP = uuid.UUID("04D97F37-FF80-4B25-9C24-1C3A620D275B")
# The staff view's: the frame's placement, seven fields, the track count, the tool, the tracks.
STAFF = uuid.UUID("1365EEE0-934C-11D1-BBF3-00AA00B62E51")
# The lyrics view's: the frame's placement, the font choice (2 or 3) and the track, 52 bytes.
LYRICS = uuid.UUID("14646782-F781-11CF-B2A5-00AA0061EA5D")
# The event list's: the frame's placement, the track count, the tracks.
EVENT_LIST = uuid.UUID("14646781-F781-11CF-B2A5-00AA0061EA5D")


def guid_text(raw):
    return "{" + str(uuid.UUID(bytes_le=raw)).upper() + "}"


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, count):
        if self.pos + count > len(self.data):
            raise ValueError("record ends at %d, %d bytes wanted" % (self.pos, count))
        chunk = self.data[self.pos:self.pos + count]
        self.pos += count
        return chunk

    def guid(self):
        return guid_text(self.take(16))

    def dword(self):
        return struct.unpack("<I", self.take(4))[0]


def describe_piano_roll(view):
    """The piano roll's record: 128 bytes, then one track number for each it counts."""
    (plen, flags, show, minx, miny, maxx, maxy,
     left, top, right, bottom) = struct.unpack_from("<III" + "i" * 8, view, 0)
    assert plen == 44
    fields = struct.unpack_from("<" + "i" * 20, view, 44)
    count = struct.unpack_from("<i", view, 124)[0]
    if len(view) != 128 + 4 * count:
        raise ValueError("piano roll record of %d bytes counts %d tracks" % (len(view), count))
    tracks = struct.unpack_from("<" + "i" * count, view, 128)
    return "show %d normal %d %d %d %d fields %s tracks %s" % (
        show, left, top, right, bottom, " ".join(str(f) for f in fields), ",".join(str(t) for t in tracks))


def describe_track_view(view):
    """The track view's record: 120 bytes of version 5, then the strips' records."""
    version = struct.unpack_from("<i", view, 0)[0]
    if version != 5:
        raise ValueError("track view record of version %d" % version)
    (plen, flags, show, minx, miny, maxx, maxy,
     left, top, right, bottom) = struct.unpack_from("<III" + "i" * 8, view, 4)
    assert plen == 44
    fields = struct.unpack_from(TRACK_VIEW_FIELDS, view, 48)
    assert 48 + struct.calcsize(TRACK_VIEW_FIELDS) == 120
    (strips_length,) = struct.unpack_from("<i", view, 136)
    strips_end = 120 + 16 + strips_length
    return "version %d show %d normal %d %d %d %d fields %s strips %s buses %s" % (
        version, show, left, top, right, bottom, " ".join(str(f) for f in fields),
        describe_strips(view[120:strips_end]), describe_buses(view[strips_end:]))


def describe_buses(data):
    """The bus pane's block: its meters, then each strip's bus key and height."""
    if uuid.UUID(bytes_le=bytes(data[0:16])) != BUS_PANE:
        raise ValueError("no bus pane block after the track strips record")
    (length,) = struct.unpack_from("<I", data, 16)
    if 20 + length != len(data):
        raise ValueError("bus pane block of %d bytes says %d" % (len(data) - 20, length))
    head = struct.unpack_from("<6i", data, 20)
    list_length, count = struct.unpack_from("<Ii", data, 44)
    if 48 + list_length != len(data):
        raise ValueError("bus strip list of %d bytes says %d" % (len(data) - 48, list_length))
    pos = 52
    strips = []
    for _ in range(count):
        key, state_length = struct.unpack_from("<II", data, pos)
        if uuid.UUID(bytes_le=bytes(data[pos + 8:pos + 24])) != STRIP_STATE:
            raise ValueError("bus %d without its state record" % key)
        (height,) = struct.unpack_from("<i", data, pos + 8 + 36)
        strips.append("%d:%d" % (key, height))
        pos += 8 + state_length
    if pos != len(data):
        raise ValueError("%d bytes after the bus strips" % (len(data) - pos))
    return "version %d meters %s keys %s" % (head[0], " ".join(str(v) for v in head[1:]), ",".join(strips) or "-")


def describe_strips(data):
    """The track strips pane's record: its meters, then each strip's track and height."""
    if uuid.UUID(bytes_le=bytes(data[0:16])) != TRACK_STRIPS:
        raise ValueError("no track strips record after the track view's")
    (length,) = struct.unpack_from("<i", data, 16)
    if 16 + length != len(data):
        raise ValueError("track strips record of %d bytes says %d" % (len(data) - 16, length))
    head = struct.unpack_from("<11i", data, 20)
    (count,) = struct.unpack_from("<i", data, 64)
    pos = 68
    strips = []
    for _ in range(count):
        (track,) = struct.unpack_from("<i", data, pos)
        record = ""
        if uuid.UUID(bytes_le=bytes(data[pos + 4:pos + 20])) == AUDIO_STRIP:
            version, follows = struct.unpack_from("<ii", data, pos + 20)
            if version != 3 or follows != 20:
                raise ValueError("strip %d: audio record version %d of %d bytes" % (track, version, follows))
            style, location, meter_range, mode, shown = struct.unpack_from("<5i", data, pos + 28)
            record = "/record %d %d" % (meter_range, shown)
            pos += 24 + follows
        if uuid.UUID(bytes_le=bytes(data[pos + 4:pos + 20])) != STRIP_STATE:
            raise ValueError("strip %d without its state record" % track)
        version, follows = struct.unpack_from("<ii", data, pos + 20)
        visible, real, height = struct.unpack_from("<idi", data, pos + 28)
        strips.append("%d:%d%s" % (track, height, record))
        pos += 28 + follows
    (linear,) = struct.unpack_from("<i", data, pos)
    if pos + 4 != len(data):
        raise ValueError("%d bytes after the strips" % (len(data) - pos - 4))
    return "version %d meters %s tracks %s linear %d" % (
        head[0], " ".join(str(v) for v in head[1:]), ",".join(strips) or "-", linear)


def describe_staff(view):
    """The staff view's record: 76 bytes, then one track number for each it counts."""
    (plen, flags, show, minx, miny, maxx, maxy,
     left, top, right, bottom) = struct.unpack_from("<III" + "i" * 8, view, 0)
    assert plen == 44
    snap, fill, trim, resolution, first_row, point_size, count, tool = struct.unpack_from("<" + "i" * 8, view, 44)
    if count < 0 or len(view) != 76 + 4 * count:
        raise ValueError("staff record of %d bytes counts %d tracks" % (len(view), count))
    tracks = struct.unpack_from("<" + "i" * count, view, 76)
    return ("show %d normal %d %d %d %d snap %d fill %d trim %d resolution %d first_row %d point_size %d tool %d "
            "tracks %s" % (show, left, top, right, bottom, snap, fill, trim, resolution, first_row, point_size, tool,
                           ",".join(str(t) for t in tracks)))


def describe_lyrics(view):
    """The lyrics view's record: exactly 52 bytes."""
    if len(view) != 52:
        raise ValueError("lyrics record of %d bytes" % len(view))
    (plen, flags, show, minx, miny, maxx, maxy,
     left, top, right, bottom, font, track) = struct.unpack_from("<III" + "i" * 10, view, 0)
    assert plen == 44
    if font not in (2, 3):
        raise ValueError("lyrics font choice %d" % font)
    return "show %d normal %d %d %d %d font %d track %d" % (show, left, top, right, bottom, font, track)


def describe_event_list(view):
    """The event list's record: 48 bytes, then one track number for each it counts."""
    (plen, flags, show, minx, miny, maxx, maxy,
     left, top, right, bottom) = struct.unpack_from("<III" + "i" * 8, view, 0)
    assert plen == 44
    (count,) = struct.unpack_from("<I", view, 44)
    if len(view) != 48 + 4 * count:
        raise ValueError("event list record of %d bytes counts %d tracks" % (len(view), count))
    tracks = struct.unpack_from("<" + "I" * count, view, 48)
    return "show %d normal %d %d %d %d tracks %s" % (
        show, left, top, right, bottom, ",".join(str(t) for t in tracks))


def decode(data):
    r = Reader(data)
    lines = ["signature " + r.guid()]
    while True:
        guid = r.guid()
        length = r.dword()
        if guid == guid_text(CURRENT_ITEM.bytes_le):
            assert length == 4
            lines.append("current_item %d" % struct.unpack("<i", r.take(4))[0])
        elif guid == guid_text(END.bytes_le):
            assert length == 0
            lines.append("end " + guid)
            break
        elif guid == guid_text(WINDOW_HEADER.bytes_le):
            assert length == 20
            assert r.dword() == 0
            frame_kind = r.guid()
            kind = r.guid()
            size = r.dword()
            view = r.take(size)
            if kind == guid_text(PIANO_ROLL.bytes_le):
                described = describe_piano_roll(view)
            elif kind == guid_text(TRACK_VIEW.bytes_le):
                described = describe_track_view(view)
            elif kind == guid_text(STAFF.bytes_le):
                described = describe_staff(view)
            elif kind == guid_text(LYRICS.bytes_le):
                described = describe_lyrics(view)
            elif kind == guid_text(EVENT_LIST.bytes_le):
                described = describe_event_list(view)
            else:
                value = struct.unpack_from("<I", view, 0)[0]
                (plen, flags, show, minx, miny, maxx, maxy,
                 left, top, right, bottom) = struct.unpack_from("<III" + "i" * 8, view, 4)
                assert plen == 44
                described = "value %d show %d normal %d %d %d %d" % (value, show, left, top, right, bottom)
            tag = r.guid()
            if tag == guid_text(MDI_RECORD.bytes_le):
                version, locked = r.dword(), r.dword()
            elif tag == guid_text(DOCKING_RECORD.bytes_le):
                version, flag = r.dword(), r.dword()
                if flag:
                    r.take(44)
                locked = r.dword() if version > 1 else 0
            else:
                raise ValueError("unknown frame record " + tag)
            lines.append("window %s kind %s length %d %s frame %s version %d locked %d"
                         % (frame_kind, kind, size, described, tag, version, locked))
        else:
            raise ValueError("unknown chunk " + guid)
    if r.pos != len(data):
        raise ValueError("%d bytes after the end chunk" % (len(data) - r.pos))
    return lines


def window_block(work_file):
    """The bytes of the one block named WindowInstanceData."""
    blocks = [body[32:] for cid, body in split_chunks(work_file)
              if cid == 26 and body[:32].split(b"\0")[0] == BLOCK_NAME]
    if len(blocks) != 1:
        raise ValueError("%d blocks named %s" % (len(blocks), BLOCK_NAME.decode()))
    return blocks[0]


def compare_with_dump(decode_file):
    """Runs the dump program named on the command line on the work file named last and compares
    its lines with decode_file's reading of that file's bytes; the exit status."""
    program, path = sys.argv[1:-1], sys.argv[-1]
    expected = subprocess.run(program + [path], check=True, capture_output=True, text=True).stdout.splitlines()
    with open(path, "rb") as f:
        decoded = decode_file(f.read())
    if decoded != expected:
        print("expected:\n  " + "\n  ".join(expected))
        print("decoded:\n  " + "\n  ".join(decoded))
        return 1
    print("\n".join(decoded))
    return 0


def main():
    return compare_with_dump(lambda work_file: decode(window_block(work_file)))


if __name__ == "__main__":
    sys.exit(main())
