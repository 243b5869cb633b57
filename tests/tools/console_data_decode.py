#!/usr/bin/python3
"""Reads a saved work file's console data on its own (struct, little-endian) and checks it
against the fields the dump program printed from the console: the named blocks "Console View
Version" (a GUID), "Console View Strips" (24-byte records), "Console View Control Configs 10"
(a count, then 16-byte records with an IEEE single) and the console's 136-byte view data in the
window-instance record. A named block is chunk 26: a 32-byte name field, then its bytes.

usage: console_data_decode.py DUMP_PROGRAM WORK_FILE
"""
import struct
import sys
import uuid

from window_record import compare_with_dump
from wrkdecode import split_chunks

CONSOLE_VIEW = uuid.UUID("DFFAB14C-C06C-4040-8DDA-ED3A5D6F06EC")
WINDOW_HEADER = uuid.UUID("9B8A12E0-CA87-11D4-9CD4-0050DAC9CAC1")


def blocks(work_file):
    found = {}
    for cid, body in split_chunks(work_file):
        if cid == 26:
            found[body[:32].split(b"\0")[0].decode()] = body[32:]
    return found


def guid_text(raw):
    return "{" + str(uuid.UUID(bytes_le=bytes(raw))).upper() + "}"


def console_view_data(record):
    """The console's view data: found after its kind's GUID behind a window header."""
    header = WINDOW_HEADER.bytes_le
    at = record.find(header)
    while at >= 0:
        kind = record[at + 40:at + 56]
        if kind == CONSOLE_VIEW.bytes_le:
            size = struct.unpack_from("<I", record, at + 56)[0]
            return record[at + 60:at + 60 + size]
        at = record.find(header, at + 1)
    raise ValueError("no console window in the record")


def decode(work_file):
    found = blocks(work_file)
    lines = ["version " + guid_text(found["Console View Version"][:16])]
    strips = found["Console View Strips"]
    for i in range(len(strips) // 24):
        fields = struct.unpack_from("<6i", strips, 24 * i)
        lines.append("strip %d kind %d hidden %d visible %d range %d divisions %d" % fields)
    controls = found["Console View Control Configs 10"]
    count = struct.unpack_from("<I", controls, 0)[0]
    assert len(controls) == 4 + 16 * count
    for i in range(count):
        cid, kind, number, default = struct.unpack_from("<3if", controls, 4 + 16 * i)
        lines.append("control %d kind %d number %d default %s" % (cid, kind, number, "%.6g" % default))
    view = console_view_data(found["WindowInstanceData"])
    assert len(view) == 136
    fields = struct.unpack("<34i", view)
    assert fields[0] == 1 and fields[1] == 44
    left, top, right, bottom = fields[8:12]
    lines.append("view strips %d normal %d %d %d %d" % (fields[12], left, top, right, bottom))
    lines.append("show %d %d %d %d mode %d" % fields[13:18])
    for i, name in enumerate(("play", "record", "main")):
        on, style, flags, rng, tap = fields[18 + 5 * i:23 + 5 * i]
        lines.append("%s on %d style %d flags %d range %d tap %d" % (name, on, style, flags, rng, tap))
    lines.append("peaks %d" % fields[33])
    return lines


if __name__ == "__main__":
    sys.exit(compare_with_dump(decode))
