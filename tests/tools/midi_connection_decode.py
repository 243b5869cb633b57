#!/usr/bin/env python3
"""Reads stored MIDI connection records and checks them against what the writer was given.

The decoder knows only the record's byte layout (little-endian, no padding; UTF-16 texts without
terminator after a count of units; GUIDs as Data1, Data2, Data3 little-endian and Data4 as it
stands) and shares nothing with the program's own reader.

The dump also writes a work file, song.wrk, and prints which controller numbers its chunks hold:
chunk 95 (the remote-control list: a count and input records) and chunk 103 (per track, a count
and track output records, then a count and input records). The decoder walks the work file's
chunks (an id byte, a 32-bit length, the body) and reads those lists record by record.

Usage: midi_connection_decode.py MIDI_CONNECTION_DUMP WORK_FOLDER
       midi_connection_decode.py --decode FILE   prints the fields of one record (input* files:
                                                 an input connection's, others a track output's)
       midi_connection_decode.py --workfile FILE prints the lists of chunks 95 and 103
"""
import os
import struct
import subprocess
import sys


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

    def text(self):
        n = self.unpack("I")
        return self.take(2 * n).decode("utf-16-le")

    def guid(self):
        d1, d2, d3 = struct.unpack("<IHH", self.take(8))
        d4 = self.take(8)
        return "%08X-%04X-%04X-%s-%s" % (d1, d2, d3, d4[:2].hex().upper(), d4[2:].hex().upper())


def decode_base(r):
    """The fields every record has, in stored order."""
    fields = [("msg_type", r.unpack("i")), ("controller", r.unpack("H")), ("rpn", r.unpack("H")),
              ("nrpn", r.unpack("H"))]
    fields.append(("prefix", r.take(r.unpack("I")).hex().upper()))
    fields.append(("suffix", r.take(r.unpack("I")).hex().upper()))
    fields += [("channel", r.unpack("H")), ("port", r.unpack("H")), ("note_key", r.unpack("H")),
               ("suspended", r.unpack("I")), ("last_value", r.unpack("d")), ("curve", r.unpack("i")),
               ("db_floor", r.unpack("i")), ("db_ceiling", r.unpack("i")), ("trigger", r.unpack("i")),
               ("inset", r.unpack("d")), ("name", r.text()), ("kind", r.guid()),
               ("target_type", r.guid()), ("target_index", r.unpack("i")),
               ("target_instance", r.guid()), ("category", r.guid()), ("class_id", r.guid()),
               ("param_id", r.guid()), ("param_number", r.unpack("i")), ("label", r.text()),
               ("value", r.unpack("d"))]
    return fields


def decode_track_output(r):
    return decode_base(r) + [("reserved", r.unpack("q")), ("punched_in", r.unpack("I")),
                             ("time_offset", r.unpack("i")), ("built_in", r.unpack("I"))]


def table(r):
    """A count, then entries of a 16-bit data value and a 32-bit float."""
    entries = []
    for _ in range(r.unpack("I")):
        data = r.unpack("H")
        entries.append("%d:%.9g" % (data, r.unpack("f")))
    return ",".join(entries)


def decode_input(r):
    fields = decode_base(r)
    fields += [("registered", r.unpack("I")), ("input_mode", r.unpack("i")), ("all_channels", r.unpack("I")),
               ("built_in", r.unpack("I")), ("aux", r.unpack("d"))]
    fields.append(("steps", table(r)))
    fields.append(("factors", table(r)))
    return fields


def decode(name, data):
    """The fields of one record, in stored order, as (name, value) pairs; files named input*
    hold input connections, the others track outputs."""
    r = Reader(data)
    fields = decode_input(r) if name.startswith("input") else decode_track_output(r)
    if r.pos != len(data):
        raise ValueError("%d bytes after the record" % (len(data) - r.pos))
    return fields


def chunks(data):
    """(id, body) of every chunk of a work file, after its 11-byte header, up to the end mark."""
    pos = 11
    while pos + 5 <= len(data) and data[pos] != 0xFF:
        length = struct.unpack_from("<I", data, pos + 1)[0]
        yield data[pos], data[pos + 5:pos + 5 + length]
        pos += 5 + length


def numbers(r, decode_record):
    """A count and that many records: their parameter numbers, comma-separated."""
    found = []
    for _ in range(r.unpack("I")):
        found.append(str(dict(decode_record(r))["param_number"]))
    return ",".join(found)


def decode_workfile(data):
    """The lines the dump prints for its work file: one "set OUTPUTS INPUTS" per track, then
    "remote INPUTS"."""
    lines = []
    remote = []
    for chunk_id, body in chunks(data):
        r = Reader(body)
        if chunk_id == 95:
            remote.append("remote " + numbers(r, decode_input))
        elif chunk_id == 103:
            while r.pos < len(body):
                outputs = numbers(r, decode_track_output)
                lines.append("set %s %s" % (outputs, numbers(r, decode_input)))
        else:
            continue
        if r.pos != len(body):
            raise ValueError("chunk %d: %d bytes after its lists" % (chunk_id, len(body) - r.pos))
    return lines + remote


def text_of(value):
    if isinstance(value, float):
        return "%.17g" % value
    return str(value)


def line_of(name, fields):
    return " ".join([name] + ["%s=%s" % (k, text_of(v)) for k, v in fields])


def main(argv):
    if len(argv) == 3 and argv[1] == "--decode":
        with open(argv[2], "rb") as f:
            name = os.path.basename(argv[2])
            print(line_of(name, decode(name, f.read())))
        return 0
    if len(argv) == 3 and argv[1] == "--workfile":
        with open(argv[2], "rb") as f:
            print("\n".join(decode_workfile(f.read())))
        return 0
    if len(argv) != 3:
        sys.exit(__doc__)
    tool, folder = argv[1], argv[2]
    os.makedirs(folder, exist_ok=True)
    result = subprocess.run([tool, folder], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("%s failed: %s" % (tool, result.stderr))
    expected = [line for line in result.stdout.splitlines() if not line.startswith(("set ", "remote "))]
    lists = [line for line in result.stdout.splitlines() if line.startswith(("set ", "remote "))]
    if not expected or not lists:
        sys.exit("the dump wrote no records")
    failures = 0
    with open(os.path.join(folder, "song.wrk"), "rb") as f:
        decoded_lists = decode_workfile(f.read())
    if decoded_lists != lists:
        failures += 1
        print("writer:  %r" % lists)
        print("decoder: %r" % decoded_lists)
    for line in expected:
        name = line.split(" ", 1)[0]
        with open(os.path.join(folder, name), "rb") as f:
            decoded = line_of(name, decode(name, f.read()))
        if decoded != line:
            failures += 1
            print("writer:  " + line)
            print("decoder: " + decoded)
    print("%d records and a work file's lists, %d disagree" % (len(expected), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
