#!/usr/bin/env python3
"""Reads a Tonvale work file and prints one line per fact of the song it holds.

The reader knows only the byte layout of the chunks; it shares nothing with the program's
own loader, so that the two can check each other. Chunks it does not describe are skipped by
their length. Stream link ids and clip ids are replaced by 1, 2, ... in order of first
appearance, so that two saves of one song print alike.

Usage: wrkdecode.py FILE        prints the dump
       wrkdecode.py --chunks FILE   prints one line per chunk (id, length)
"""
import struct
import sys

MAGIC = b"ZENTRICK\x1a"
UNBOUND_OWNER = "F35A36A3-276D-11D4-8550-009027DC745A"
INFO_NAMES = ["Title", "Subtitle", "Instructions", "Author", "Copyright", "Keywords"]


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("short read at %d" % self.pos)
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def unpack(self, fmt):
        return struct.unpack("<" + fmt, self.take(struct.calcsize("<" + fmt)))[0]

    def u8(self): return self.unpack("B")
    def i8(self): return self.unpack("b")
    def u16(self): return self.unpack("H")
    def i16(self): return self.unpack("h")
    def u32(self): return self.unpack("I")
    def i32(self): return self.unpack("i")
    def i64(self): return self.unpack("q")
    def u64(self): return self.unpack("Q")
    def f64(self): return self.unpack("d")
    def at_end(self): return self.pos >= len(self.data)

    def sstr(self):
        return text(self.take(self.u8()))

    def wstr(self):
        return self.take(2 * self.u32()).decode("utf-16-le")

    def guid(self):
        a, b, c = struct.unpack("<IHH", self.take(8))
        d = self.take(8)
        return "%08X-%04X-%04X-%s-%s" % (a, b, c, d[:2].hex().upper(), d[2:].hex().upper())


def text(raw):
    """Printable form of a text: bytes outside plain ASCII and the backslash are escaped."""
    out = []
    for ch in raw:
        out.append(chr(ch) if 32 <= ch < 127 and ch != 0x5C else "\\x%02x" % ch)
    return "".join(out)


def split_chunks(data):
    """The (id, body) pairs of a work file; checks the header and the end mark."""
    if data[:9] != MAGIC:
        raise ValueError("not a work file")
    if struct.unpack_from("<H", data, 9)[0] != 0x0300:
        raise ValueError("unexpected header version")
    pos, chunks = 11, []
    while True:
        cid = data[pos]
        pos += 1
        if cid == 0xFF:
            break
        length = struct.unpack_from("<I", data, pos)[0]
        pos += 4
        chunks.append((cid, data[pos:pos + length]))
        pos += length
    if pos != len(data):
        raise ValueError("bytes after the end mark")
    return chunks


class IdMap:
    """Renames ids 1, 2, ... in order of first appearance."""
    def __init__(self):
        self.ids = {}

    def __call__(self, key):
        return self.ids.setdefault(key, len(self.ids) + 1)


def time_value(r):
    form = r.u32()
    if form != 1:
        raise ValueError("time value form %d" % form)
    return "0x%016x" % r.u64()


def event_line(r):
    """One event record of a stream chunk: the time, the code, the fields by kind."""
    t = "0x%016x" % r.u64()
    code = r.u8()
    kind = code & 0xF0 if code >= 0x90 else code
    if kind == 0x90:
        f = "note ch=%d spell=%d key=%d vel=%d dur=%d flag=%d v4=%d v6=%d" % (
            (code & 15,) + tuple(r.u32() for _ in range(7)))
    elif kind == 0xA0:
        f = "keyaft ch=%d spell=%d key=%d pressure=%d" % ((code & 15,) + tuple(r.u32() for _ in range(3)))
    elif kind == 0xB0:
        f = "control ch=%d num=%d value=%d" % (code & 15, r.u32(), r.u32())
    elif kind == 0xC0:
        f = "patch ch=%d bank=%d patch=%d method=%d" % (code & 15, r.i32(), r.i32(), r.u32())
    elif kind == 0xD0:
        f = "chanaft ch=%d pressure=%d" % (code & 15, r.u32())
    elif kind == 0xE0:
        f = "wheel ch=%d value=%d" % (code & 15, r.u32())
    elif code in (0x60, 0x70):
        f = "%s ch=%d num=%d value=%d" % ("rpn" if code == 0x60 else "nrpn", r.u32(), r.u32(), r.u32())
    elif code in (1, 2, 3, 5):
        f = "text kind=%d %s" % (code, r.sstr())
    elif code == 6:
        f = "hairpin dir=%d dur=%d" % (r.u32(), r.u32())
    elif code == 7:
        name, n = r.sstr(), r.u32()
        pairs = ["%d/%d" % (r.u32(), r.u32()) for _ in range(n)]
        f = "chord %s strings=%d %s" % (name, n, " ".join(pairs))
    elif code == 8:
        f = "sysxdata %s" % r.take(r.u32()).hex()
    elif code == 9:
        f = "sysxbank bank=%d" % r.u32()
    elif code == 10:
        form = r.u32()
        f = "shape form=%d time=%s dur=%s from=%.17g to=%.17g shape=%d last=%d" % (
            form, time_value(r), time_value(r), r.f64(), r.f64(), r.u32(), r.u32())
    else:
        raise ValueError("event code 0x%02x the writer never produces" % code)
    return "  event %s %s" % (t, f)


def skip_compact_records(r, count, in_49):
    """Walks the compact event records of an older stream chunk, checking their framing."""
    for _ in range(count):
        code = r.u32() >> 24
        high = code & 0xF0
        if high == 0x90:
            r.take(4)
        elif high in (0xA0, 0xB0, 0xE0):
            r.take(2)
        elif high in (0xC0, 0xD0) or code == 0xF0:
            r.take(1)
        elif code == 9 and in_49:
            if r.u32() != 2:
                raise ValueError("bank record without length 2")
            r.u16()
        elif code in (1, 2, 3):
            r.take(r.u32())
        elif code == 5:
            if r.u16() != 0x8001:
                raise ValueError("expression record without 0x8001")
            r.take(r.u32())
        elif code == 6:
            r.u16(); r.u16()
            if (r.u16(), r.u16()) != (0x8001, 0x8001):
                raise ValueError("hairpin record without 0x8001")
        elif code == 7:
            r.take(r.u32())
            r.take(2 * r.u8())
        elif code == 8 and in_49:
            r.take(r.u16())
        else:
            raise ValueError("compact record code 0x%02x in chunk %d" % (code, 49 if in_49 else 45))


def older_stream_chunk(cid, r):
    """Checks chunk 45 or 49; answers the stream link id of a chunk 49."""
    r.u16()
    if cid == 45:
        r.sstr()
        skip_compact_records(r, r.u32(), False)
        return None
    r.u32()
    link, follow = r.u32(), r.u32()
    if follow == 1:
        r.sstr()
        r.u32()
        if any(r.u32() for _ in range(4)):
            raise ValueError("reserved chunk 49 fields not zero")
        skip_compact_records(r, r.u32(), True)
    return link


def stream_lines(r, links, clips, older_link=None):
    track = r.u32()
    form = r.u32()
    if form != 1:
        raise ValueError("container record form %d" % form)
    start, offset, length = time_value(r), time_value(r), time_value(r)
    r.guid()  # the container's own id is made fresh for every stream
    detached, name = r.u32(), r.sstr()
    raw_link = r.u32()
    if older_link is not None and older_link != raw_link:
        raise ValueError("chunk 49 link id %d, chunk 89 link id %d" % (older_link, raw_link))
    link, shown, owner = links(raw_link), r.u32(), r.guid()
    env = "unbound"
    if owner != UNBOUND_OWNER:
        env = "bound kind=%s index=%d" % (r.guid(), r.u32())
        r.guid(); r.guid(); r.guid(); r.guid(); r.u32(); r.wstr(); r.guid()
    clip, follow = clips(r.guid()), r.u32()
    head = "stream track=%d start=%s offset=%s length=%s detached=%d name=%s link=%d shown=%d env=%s clip=%d follow=%d" % (
        track, start, offset, length, detached, name, link, shown, env, clip, follow)
    if not follow:
        return [head]
    colour = r.u32()
    zeros = [r.u32() for _ in range(4)]
    if any(zeros):
        raise ValueError("reserved stream fields not zero")
    n = r.u32()
    lines = [head + " colour=0x%08x count=%d" % (colour, n)]
    lines += [event_line(r) for _ in range(n)]
    return lines


def decode(data):
    links, clips = IdMap(), IdMap()
    out, older_link = [], None
    for cid, body in split_chunks(data):
        r = Reader(body)
        if cid == 91:
            out.append("settings " + " ".join(str(r.i32()) for _ in range(33)))
        elif cid == 90:
            for _ in range(r.u32()):
                tempo, tick = r.u32(), r.u32()
                out.append("tempo tick=%d tempo=%d" % (tick, tempo))
        elif cid == 23:
            out += ["meter measure=%d beats=%d beat=%d key=%d" % (r.u16(), r.u8(), r.u8(), r.i8())
                    for _ in range(r.u16())]
        elif cid == 11:
            out.append("smpte fps=%d offset=%d" % (r.u16(), r.u32()))
        elif cid == 106:
            out.append("now %d" % r.u32())
        elif cid == 72:
            out.append("recordmode %d %d" % (r.u16(), r.u16()))
        elif cid == 105:
            out.append("loop-punch %d %d %d %d" % (r.i64(), r.i64(), r.i64(), r.i64()))
        elif cid == 16:
            out.append("thru mode=%d port=%d channel=%d key=%d vel=%d" % (r.u16(), r.u8(), r.u8(), r.i8(), r.i8()))
            if (r.u16(), r.u32()) != (0xFFFF, 0):
                raise ValueError("chunk 16 does not end with 0xFFFF and 0")
        elif cid == 26:
            name = text(r.take(32).split(b"\0")[0])
            data_ = r.take(len(body) - 32)
            if name in INFO_NAMES:
                out.append("info %s %s" % (name, text(data_)))
            else:
                out.append("bag %s %s" % (name, data_.hex()))
        elif cid == 25:
            out.append("bag FADERS %s" % body.hex())
        elif cid == 8:
            raw = r.take(r.u16()).split(b"\0")[0]
            show = raw.startswith(b"@")
            out.append("notes show=%d %s" % (show, text(raw[1:] if show else raw).replace("\\x0a", "\\x0d\\x0a")))
        elif cid == 28:
            if r.u16() != 6:
                raise ValueError("chunk 28 does not begin with 6")
            r.u16()
            out.append("export mark=%d" % r.u16())
        elif cid == 31:
            out.append("mmc send=%d device=%d" % (r.u16(), r.u16()))
        elif cid == 46:
            out.append("syncport %d" % r.i16())
        elif cid == 94:
            for _ in range(r.u32()):
                locked, utick, pitch, name = r.u16(), r.i64(), r.i32(), r.sstr()
                out.append("marker locked=%d uticks=%d pitch=%d name=%s" % (locked, utick, pitch, name))
        elif cid == 108:
            out.append("markerkey %d" % r.u32())
        elif cid == 92:
            number, name = r.u16(), r.sstr()
            bank, patch, vol, pan = r.i16(), r.i16(), r.i16(), r.i16()
            key, f8, offset, tab2, tab1 = r.i8(), r.i8(), r.i32(), r.i8(), r.i8()
            empty = r.sstr()
            port, chan, flags, archive = r.i8(), r.i8(), r.u8(), r.u8()
            out.append("track %d name=%s bank=%d patch=%d vol=%d pan=%d key=%d vel=%d offset=%d tab=%d,%d"
                       " empty=%s port=%d channel=%d flags=%d archived=%d" % (
                           number, name, bank, patch, vol, pan, key, f8, offset, tab2, tab1,
                           empty, port, chan, flags, archive))
        elif cid == 111:
            if r.u32() == 1:
                out.append("track-extra %d value=%.17g text=%s" % (r.u16(), r.f64(), r.sstr()))
        elif cid in (45, 49):
            older_link = older_stream_chunk(cid, r)
        elif cid == 89:
            out += stream_lines(r, links, clips, older_link)
            older_link = None
        elif cid in (44, 79):
            number, size, port, auto, name = r.i16(), r.u32(), r.i16(), r.u8(), r.sstr()
            if (cid == 79) != (number > 255):
                raise ValueError("bank %d in chunk %d" % (number, cid))
            out.append("sysx %d port=%d auto=%d name=%s data=%s" % (number, port, auto, name, r.take(size).hex()))
        elif cid == 99:
            while not r.at_end():
                clip = clips(r.guid())
                values = [r.i32() for _ in range(5)]
                if any(r.u32() for _ in range(3)):
                    raise ValueError("reserved clip fields not zero")
                out.append("clip %d fades=%d,%d range=%d,%d anchor=%d" % ((clip,) + tuple(values)))
        if r.pos and not r.at_end():
            raise ValueError("chunk %d has %d bytes after its fields" % (cid, len(body) - r.pos))
    return out


def main(argv):
    if len(argv) == 3 and argv[1] == "--chunks":
        with open(argv[2], "rb") as f:
            for cid, body in split_chunks(f.read()):
                print(cid, len(body))
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        print("\n".join(decode(f.read())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
