#!/usr/bin/env python3
"""Checks the panel files and bitmaps of the program against a decoder written from the file
format's tables alone, with Pillow as an independent bitmap codec.

A panel file: a 16-byte signature GUID, then chunks of a 16-byte tag GUID, a 32-bit length and
the body. The panel chunk's body: the password as a counted string (32-bit length, bytes of
Windows-1251 with their 4-bit halves exchanged), an 88-byte header whose last word is the number
N of track entries, N 32-bit track indexes, the root cluster's widget chunk (tag = the control
kind's GUID, length of everything after the header; a 196-byte record of 49 little-endian words,
nine counted strings; a cluster then holds a child count and its children's chunks), a bitmap
count and that many bitmap chunks (tag, length of the whole chunk, key, a bitmap file or the word
0). Every integer is little-endian; GUIDs are stored with their first three fields
little-endian.

Usage: panel_file_decode.py PANEL_FILE_DUMP WORK_FOLDER
"""
import io
import json
import os
import struct
import subprocess
import sys
import uuid

from PIL import Image

SIGNATURE = uuid.UUID("94779820-F9BB-11CF-B2A5-00AA0061EA5D")
HOST_CHUNK = uuid.UUID("84637821-1AF7-11D0-9D8D-00AA00A351BE")
PANEL_CHUNK = uuid.UUID("8DAE1E00-8003-11D0-B2A5-00AA0061EA5D")
END_CHUNK = uuid.UUID("1464678F-F781-11CF-B2A5-00AA0061EA5D")
BITMAP_CHUNK = uuid.UUID("BCAB9320-6B24-11D0-BBF2-00AA00A8659C")
CLUSTER = uuid.UUID("636E46A7-7F5A-11D0-B2A5-00AA0061EA5D")
KNOB = uuid.UUID("A4495D47-7F5A-11D0-B2A5-00AA0061EA5D")
FOREGROUND_KEY, BACKGROUND_KEY = 148 // 4, 152 // 4


def swap(data):
    return bytes(((b << 4) | (b >> 4)) & 0xFF for b in data)


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("short at %d" % self.pos)
        part = self.data[self.pos:self.pos + n]
        self.pos += n
        return part

    def word(self):
        return struct.unpack("<I", self.take(4))[0]

    def guid(self):
        return uuid.UUID(bytes_le=self.take(16))

    def text(self):
        return swap(self.take(self.word())).decode("cp1251")


def read_widget(r, depth, widgets):
    tag, length = r.guid(), r.word()
    end = r.pos + length
    record = list(struct.unpack("<49i", r.take(196)))
    texts = [r.text() for _ in range(9)]
    widgets.append({"depth": depth, "guid": "{%s}" % str(tag).upper(), "record": record, "texts": texts})
    if tag == CLUSTER:
        for _ in range(r.word()):
            read_widget(r, depth + 1, widgets)
    if r.pos != end:
        raise ValueError("widget chunk length %d, read %d" % (length, r.pos - (end - length)))


def decode_body(body):
    r = Reader(body)
    password = r.text()
    header = struct.unpack("<22i", r.take(88))
    tracks = [r.word() for _ in range(header[21])]
    widgets = []
    read_widget(r, 0, widgets)
    bitmaps = {}
    for _ in range(r.word()):
        start = r.pos
        tag, length, key = r.guid(), r.word(), r.word()
        if tag != BITMAP_CHUNK:
            raise ValueError("bitmap chunk tag %s" % tag)
        bitmaps[str(key)] = r.take(length - 24).hex()
        if r.pos != start + length:
            raise ValueError("bitmap chunk length")
    if r.pos != len(body):
        raise ValueError("%d bytes after the bitmaps" % (len(body) - r.pos))
    return {"password": password, "tracks": tracks, "widgets": widgets, "bitmaps": bitmaps}


def decode_file(data):
    r = Reader(data)
    if r.guid() != SIGNATURE:
        raise ValueError("signature")
    chunks = []
    while r.pos < len(data):
        tag, length = r.guid(), r.word()
        chunks.append((tag, r.take(length)))
    if [tag for tag, _ in chunks] != [HOST_CHUNK, PANEL_CHUNK, END_CHUNK] or len(chunks[0][1]) != 4:
        raise ValueError("chunks %s" % [(str(t), len(b)) for t, b in chunks])
    return decode_body(chunks[1][1])


def pixels(data):
    image = Image.open(io.BytesIO(data))
    return image.size, list(image.convert("RGB").getdata())


def bmp(bits, width, height, rows, colors, compression=0, header=40):
    """A bitmap file from its fields: rows bottom-up, already padded (or RLE bytes)."""
    table = b"".join(struct.pack("<BBBx", *c) for c in colors)
    image = b"".join(rows)
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(struct.pack("<BBB", *c) for c in colors)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(image), 2835, 2835,
                           len(colors), 0)
    offset = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(image), 0, 0, offset) + info + table + image


def test_bitmaps(dump, folder):
    greys = [(i * 17, i * 17, i * 17) for i in range(16)]
    cases = {}
    for mode, name in (("1", "1-bit"), ("L", "8-bit"), ("RGB", "24-bit")):
        image = Image.new(mode, (7, 5))
        image.putdata([((x * 37 + y * 91) % 256 if mode != "RGB" else (x * 30, y * 40, (x ^ y) * 20))
                       for y in range(5) for x in range(7)])
        out = io.BytesIO()
        image.save(out, "BMP")
        cases[name] = out.getvalue()
    # Pillow writes no 4-bit or RLE bitmaps; these come from the format's fields and Pillow
    # reads them as the independent side.
    cases["4-bit"] = bmp(4, 5, 2, [bytes([0x01, 0x23, 0x40, 0]), bytes([0xFE, 0xDC, 0xB0, 0])], greys)
    rle = bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 7, 2, 9, 0, 0, 0, 1])
    cases["RLE8"] = bmp(8, 5, 2, [rle], [(i, i, i) for i in range(256)], compression=1)
    for name, data in cases.items():
        path = os.path.join(folder, name + ".bmp")
        with open(path, "wb") as f:
            f.write(data)
        answer = json.loads(subprocess.run([dump, "bitmap", path], check=True, capture_output=True).stdout)
        if not answer["read"] or pixels(bytes.fromhex(answer["stored"])) != pixels(data):
            print("bitmap %s does not come back with the same pixels: %s" % (name, answer))
            return False
    core = os.path.join(folder, "core.bmp")
    with open(core, "wb") as f:
        f.write(bmp(8, 2, 1, [bytes([1, 2, 0, 0])], [(i, i, i) for i in range(256)], header=12))
    pixels(open(core, "rb").read())
    if json.loads(subprocess.run([dump, "bitmap", core], check=True, capture_output=True).stdout)["read"]:
        print("a bitmap with a 12-byte core header was read")
        return False
    print("%d bitmaps agree with Pillow; the core header is refused" % len(cases))
    return True


def test_written_file(dump, folder):
    path, picture = os.path.join(folder, "written.ZentrickPanelorix"), os.path.join(folder, "8-bit.bmp")
    printed = json.loads(subprocess.run([dump, "write", path, picture], check=True, capture_output=True).stdout)
    with open(path, "rb") as f:
        decoded = decode_file(f.read())
    if decoded != printed:
        for key in decoded:
            if decoded[key] != printed[key]:
                print("%s differs:\n decoded %s\n printed %s" % (key, decoded[key], printed[key]))
        return False
    keyed = [w for w in decoded["widgets"] if w["record"][FOREGROUND_KEY] or w["record"][BACKGROUND_KEY]]
    if len(decoded["bitmaps"]) != 1 or len(keyed) != 2:
        print("the shared picture is not one bitmap chunk named by two records")
        return False
    stored = bytes.fromhex(decoded["bitmaps"]["1"])
    if pixels(stored) != pixels(open(picture, "rb").read()):
        print("the stored bitmap does not open in Pillow with the picture's pixels")
        return False
    print("a written panel file decodes to the %d widgets it was given" % len(decoded["widgets"]))
    return True


def counted(text):
    data = text.encode("cp1251")
    return struct.pack("<I", len(data)) + swap(data)


def widget_chunk(tag, record_words, texts, children=None):
    record = bytearray(196)
    for offset, value in record_words.items():
        struct.pack_into("<i", record, offset, value)
    body = bytes(record) + b"".join(counted(t) for t in texts)
    if children is not None:
        body += struct.pack("<I", len(children)) + b"".join(children)
    return tag.bytes_le + struct.pack("<I", len(body)) + body


def test_assembled_file(dump, folder):
    picture = bmp(1, 3, 2, [bytes([0xA0, 0, 0, 0]), bytes([0x40, 0, 0, 0])], [(0, 0, 0), (255, 255, 255)])
    knob = widget_chunk(KNOB, {0: 7, 4: 5, 8: 7, 12: 7, 16: 20, 20: 30, 24: 60, 28: 80, 100: 0, 104: 127,
                               112: 127, 116: 10, 120: 64, 124: 127, 148: 1, 160: 0xC001, 164: 1},
                        ["Ручка", "", "", "", "", "", "", "", "1"])
    root = widget_chunk(CLUSTER, {0: 5, 8: 5, 12: 5, 16: 0, 20: 0, 24: 400, 28: 300, 104: 127, 112: 127,
                                  160: 0xC001, 164: 1},
                        ["", "", "", "", "", "", "", "", "1"], [knob])
    header = bytearray(88)
    struct.pack_into("<i", header, 48, 1)
    bitmap = struct.pack("<I", 1) + BITMAP_CHUNK.bytes_le + struct.pack("<II", 24 + len(picture), 1) + picture
    body = counted("abc") + bytes(header) + root + bitmap
    data = (SIGNATURE.bytes_le + HOST_CHUNK.bytes_le + struct.pack("<II", 4, 1) + PANEL_CHUNK.bytes_le +
            struct.pack("<I", len(body)) + body + END_CHUNK.bytes_le + struct.pack("<I", 0))
    path = os.path.join(folder, "assembled.ZentrickPanelorix")
    with open(path, "wb") as f:
        f.write(data)
    printed = json.loads(subprocess.run([dump, "read", path], check=True, capture_output=True).stdout)
    widgets = printed["widgets"]
    problems = []
    if printed["password"] != "abc":
        problems.append("password %r" % printed["password"])
    if [(w["depth"], w["guid"]) for w in widgets] != [(0, "{%s}" % str(CLUSTER).upper()),
                                                      (1, "{%s}" % str(KNOB).upper())]:
        problems.append("tree %s" % [(w["depth"], w["guid"]) for w in widgets])
    else:
        knob_read = widgets[1]
        if knob_read["texts"][0] != "Ручка" or knob_read["texts"][8] != "1":
            problems.append("texts %s" % knob_read["texts"])
        if knob_read["record"][120 // 4] != 64 or knob_read["record"][4:8] != [20, 30, 60, 80]:
            problems.append("record %s" % knob_read["record"])
        if knob_read["record"][FOREGROUND_KEY] != 1 or pixels(bytes.fromhex(printed["bitmaps"]["1"])) != pixels(picture):
            problems.append("the knob's bitmap")
    if problems:
        print("the assembled file read wrongly: %s" % "; ".join(problems))
        return False
    print("a panel file assembled from the tables reads into the expected panel")
    return True


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    ok = test_bitmaps(dump, folder) and test_written_file(dump, folder) and test_assembled_file(dump, folder)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
