#!/usr/bin/python3
"""Decodes the groove files that the program writes, in both formats, from the format tables
alone, and checks every field against what the program itself reads back from them.

usage: groove_files.py DUMP_PROGRAM FOLDER
"""
import json
import struct
import subprocess
import sys

SIGNATURE = b"Zentrick Groove\x1a"


def take(data, pos, fmt):
    size = struct.calcsize(fmt)
    if pos + size > len(data):
        raise ValueError("record cut short at %d" % pos)
    return struct.unpack_from(fmt, data, pos), pos + size


def decode_extended(data):
    if data[:16] != SIGNATURE:
        raise ValueError("no signature")
    (version, extension), pos = take(data, 16, "<HH")
    if version != 1:
        raise ValueError("version %d" % version)
    pos += extension
    patterns = []
    while pos < len(data):
        (name_length,), pos = take(data, pos, "<h")
        if not 0 <= name_length <= 127:
            raise ValueError("name length %d" % name_length)
        name = data[pos:pos + name_length].decode("latin-1")
        pos += name_length
        (resolution, numerator, denominator, flags, count), pos = take(data, pos, "<5H")
        settings = None
        if flags & 0x8000:
            settings, pos = take(data, pos, "<6H")
        offsets = bool(flags & 0x0008)
        if flags & 0x0001:
            value_format = "<h" if offsets else "<H"
        else:
            value_format = "<b" if offsets else "<B"
        steps = []
        for i in range(count):
            (value,), pos = take(data, pos, value_format)
            if offsets:
                value = min(max(value + i * resolution * 4 // denominator, 0), 2 ** 31 - 1)
            duration = 0
            if flags & 0x0020:
                (duration,), pos = take(data, pos, "<H")
            elif flags & 0x0010:
                (duration,), pos = take(data, pos, "<B")
            velocity = 0
            if flags & 0x0100:
                (velocity,), pos = take(data, pos, "<B")
            steps.append([value, duration, velocity])
        (description_length,), pos = take(data, pos, "<h")
        if description_length < 0:
            raise ValueError("description length %d" % description_length)
        description = data[pos:pos + description_length].decode("latin-1")
        pos += description_length
        patterns.append({"name": name, "resolution": resolution, "numerator": numerator,
                         "denominator": denominator, "flags": flags, "settings": list(settings or []),
                         "steps": steps, "description": description})
    return patterns


def decode_fixed(data):
    if len(data) % 66:
        raise ValueError("not whole 66-byte records")
    patterns = []
    for pos in range(0, len(data), 66):
        record = data[pos:pos + 66]
        numerator, denominator = record[0], record[1]
        steps = list(record[10:66])
        if sum(steps) != numerator * 768 // denominator:
            raise ValueError("record %d does not sum to its length" % (pos // 66))
        count = max((i + 1 for i, step in enumerate(steps) if step), default=0)
        name = record[2:10].decode("latin-1").rstrip(" \0")
        patterns.append({"name": name, "resolution": 192, "numerator": numerator, "denominator": denominator,
                         "steps": [[step, 0, 0] for step in steps[:count]]})
    return patterns


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    expected = json.loads(subprocess.run([dump, folder], check=True, capture_output=True, text=True).stdout)
    failures = 0
    for entry in expected:
        with open(entry["path"], "rb") as handle:
            data = handle.read()
        decoded = decode_extended(data) if entry["format"] == "extended" else decode_fixed(data)
        if len(decoded) != len(entry["patterns"]):
            print("%s: %d patterns decoded, %d read" % (entry["path"], len(decoded), len(entry["patterns"])))
            failures += 1
            continue
        for ours, theirs in zip(decoded, entry["patterns"]):
            for field, value in ours.items():
                if theirs[field] != value:
                    print("%s %s: %s decoded %r, read %r" % (entry["path"], ours["name"], field, value, theirs[field]))
                    failures += 1
    count = sum(len(entry["patterns"]) for entry in expected)
    print("%d patterns in %d files checked, %d differences" % (count, len(expected), failures))
    return 1 if failures or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
