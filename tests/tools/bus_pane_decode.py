#!/usr/bin/env python3
"""Reads bus pane blocks written one after another and checks them against what the writer was
given.

The decoder knows only the block's byte layout (little-endian, no padding): a 16-byte GUID
(Data1, Data2, Data3 little-endian, Data4 as it stands), the byte count of the rest, version 5,
meters on, meter mode, range, location and style; then, when bytes remain, the strip list's byte
count, the entry count and per entry the bus key, the byte count of the strip's state and the
state: a strip state record (GUID, version 3, its byte count, visible, a double, height, size
state, meter style, location, range, mode, shown). It shares nothing with the program's reader.

Usage: bus_pane_decode.py BUS_PANE_DUMP FILE
"""
import struct
import subprocess
import sys
import uuid

BUS_PANE = uuid.UUID("3A296F80-E8AC-11D4-9CD4-0050DAC9CAC1")
STRIP_STATE = uuid.UUID("B45CF1C0-7CB2-11D4-9CD2-0050DAC9CAC1")


def decode_state(data):
    if uuid.UUID(bytes_le=data[:16]) != STRIP_STATE:
        raise ValueError("not a strip state record")
    version, length = struct.unpack_from("<iI", data, 16)
    if version != 3 or length != len(data) - 24:
        raise ValueError("strip state version %d, length %d" % (version, length))
    visible, _real, height, size_state, _style, _location, meter_range, _mode, _shown = \
        struct.unpack_from("<idiiiiiii", data, 24)
    return visible, height, size_state, meter_range


def decode(data):
    lines, pos = [], 0
    while pos < len(data):
        if uuid.UUID(bytes_le=data[pos:pos + 16]) != BUS_PANE:
            raise ValueError("unknown GUID at %d" % pos)
        (length,) = struct.unpack_from("<I", data, pos + 16)
        end = pos + 20 + length
        version, on, mode, rng, location, style = struct.unpack_from("<6i", data, pos + 20)
        if version != 5:
            raise ValueError("version %d at %d" % (version, pos))
        at = pos + 44
        entries = []
        if at < end:
            list_length, count = struct.unpack_from("<II", data, at)
            if at + 4 + list_length != end:
                raise ValueError("list length %d at %d" % (list_length, at))
            at += 8
            for _ in range(count):
                key, state_length = struct.unpack_from("<II", data, at)
                entries.append((key,) + decode_state(data[at + 8:at + 8 + state_length]))
                at += 8 + state_length
            if at != end:
                raise ValueError("entries end at %d, block at %d" % (at, end))
        lines.append("block %d %d %d %d %d %d" % (on, mode, rng, location, style,
                                                  len(entries) if at > pos + 44 else -1))
        lines += ["entry %d %d %d %d %d" % e for e in entries]
        pos = end
    return lines


def main():
    dump, path = sys.argv[1], sys.argv[2]
    expected = subprocess.run([dump, path], check=True, capture_output=True, text=True).stdout.split("\n")
    expected = [line for line in expected if line]
    with open(path, "rb") as f:
        decoded = decode(f.read())
    if decoded != expected:
        print("decoded %s\nexpected %s" % (decoded, expected))
        return 1
    print("%d bus pane lines agree" % len(decoded))
    return 0


if __name__ == "__main__":
    sys.exit(main())
