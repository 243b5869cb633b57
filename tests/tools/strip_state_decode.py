#!/usr/bin/env python3
"""Reads strip state records written one after another and checks them against what the writer
was given.

The decoder knows only the record's byte layout (little-endian, no padding): a 16-byte GUID
(Data1, Data2, Data3 little-endian, Data4 as it stands), the version, the count of the bytes that
follow, then visible, an IEEE double, height, size state, meter style, location, range, mode and
shown. It shares nothing with the program's own reader.

Usage: strip_state_decode.py STRIP_STATE_DUMP FILE
"""
import struct
import subprocess
import sys
import uuid

STRIP_STATE = uuid.UUID("B45CF1C0-7CB2-11D4-9CD2-0050DAC9CAC1")
FIELDS = "<idiiiiiii"


def decode(data):
    records, pos = [], 0
    while pos < len(data):
        guid = uuid.UUID(bytes_le=data[pos:pos + 16])
        if guid != STRIP_STATE:
            raise ValueError("unknown GUID %s at %d" % (guid, pos))
        version, length = struct.unpack_from("<iI", data, pos + 16)
        if version != 3 or length != struct.calcsize(FIELDS):
            raise ValueError("version %d, length %d at %d" % (version, length, pos))
        records.append(struct.unpack_from(FIELDS, data, pos + 24))
        pos += 24 + length
    return records


def main():
    dump, path = sys.argv[1], sys.argv[2]
    printed = subprocess.run([dump, path], check=True, capture_output=True, text=True).stdout.split("\n")
    expected = []
    for line in filter(None, printed):
        words = line.split()
        expected.append(tuple(float(w) if i == 1 else int(w) for i, w in enumerate(words)))
    with open(path, "rb") as f:
        decoded = decode(f.read())
    if decoded != expected:
        print("decoded %s\nexpected %s" % (decoded, expected))
        return 1
    print("%d strip state records agree" % len(decoded))
    return 0


if __name__ == "__main__":
    sys.exit(main())
