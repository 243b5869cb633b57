#!/usr/bin/env python3
"""An independent reader of instrument definition (.INS) files.

Written from the file format alone, sharing no code with the program: it reads a file as the
program reads MASTER.INS into empty definitions and prints the lists and instruments in the
form the definitions tests print them, so that the two can be compared line by line.

Usage: insread.py FILE
"""
import re
import sys

KINDS = ["Patch Names", "Note Names", "Controller Names", "RPN Names", "NRPN Names"]
INSTRUMENTS = "Instrument Definitions"
BUILT_IN = [["0..127", "1..128"], ["Diatonic", "0..127"], ["0..127"], ["0..16383"], ["0..16383"]]
INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1


def atoi(text):
    m = re.match(rb"[ \t\n\v\f\r]*([+-]?[0-9]+)", text)
    return max(INT_MIN, min(INT_MAX, int(m.group(1)))) if m else 0


def sixteen(n):
    n &= 0xFFFF
    return n - 0x10000 if n & 0x8000 else n


def clean(title):
    title = title.strip(" \t\n\v\f\r")
    return title.replace("=", "-").replace(";", ",").replace('"', "'")


def text(raw):
    return raw.decode("cp1251", errors="replace")


def same(a, b):
    return a.upper() == b.upper()


class NameList:
    def __init__(self, title, generated=False):
        self.title, self.generated, self.names, self.base = title, generated, {}, None


class Instrument:
    def __init__(self, title, defaults):
        self.title = title
        self.method, self.notes_as_controllers = 0, 0
        self.single = {2: defaults[2], 3: defaults[3], 4: defaults[4]}
        self.patches, self.keys, self.drums = {}, {}, {}


def pieces(data):
    """The file's lines as the program reads them: at most 255 bytes each, CR LF taken as LF."""
    data = data.replace(b"\r\n", b"\n")
    pos = 0
    while pos < len(data):
        end = data.find(b"\n", pos)
        if end != -1 and end - pos < 255:
            yield data[pos:end]
            pos = end + 1
        else:
            stop = min(len(data), pos + 255)
            yield data[pos:stop]
            pos = stop


def key_line(line):
    """(keyword, bank, patch, value) of an instrument line, or None."""
    line = line.lstrip(b" \t")
    if not line or line[:1] == b";":
        return None
    m = re.search(rb"[\[=]", line)
    if not m:
        return None
    word = line[:m.start()].upper()
    words = [b"PATCH", b"KEY", b"DRUM", b"BANKSELMETHOD", b"USESNOTESASCONTROLLERS", b"CONTROL", b"RPN", b"NRPN"]
    if word not in words:
        return None
    if word not in (b"PATCH", b"KEY", b"DRUM"):
        return (word, None, None, line[m.start() + 1:]) if line[m.start():m.start() + 1] == b"=" else None
    if line[m.start():m.start() + 1] != b"[":
        return None
    count = 1 if word == b"PATCH" else 2
    pos, numbers = m.start() + 1, []
    for i in range(count):
        d = re.search(rb"[,=\]]", line[pos:])
        expected = b"," if i + 1 < count else b"]"
        if not d or d.group(0) != expected:
            return None
        token = line[pos:pos + d.start()]
        numbers.append(-1 if token[:1] == b"*" else sixteen(atoi(token)))
        pos += d.start() + 1
    if line[pos:pos + 1] != b"=":
        return None
    return (word, numbers[0], numbers[1] if count == 2 else -1, line[pos + 1:])


def find(lists, title):
    return next((l for l in lists if same(l.title, title)), None)


def read(data):
    builtins = {}
    lists = [[], [], [], [], []]
    for kind, titles in enumerate(BUILT_IN):
        for title in titles:
            builtins.setdefault(title, NameList(title, True))
            lists[kind].append(builtins[title])
    defaults = [builtins["0..127"], builtins["Diatonic"], builtins["0..127"], builtins["0..16383"], builtins["0..16383"]]
    instruments = [Instrument("<default>", defaults)]
    section, current, bases = None, None, {}

    def end_section():
        if section is None or section == INSTRUMENTS:
            return
        kind = section
        for lst, base_title in bases.items():
            base = find(lists[kind], base_title)
            if base is not None and base is not lst and not base.generated:
                lst.base = base
        wanted = {0: "General MIDI", 2: "Standard", 3: "Standard"}.get(kind)
        found = find(lists[kind], wanted) if wanted else None
        if found is not None:
            defaults[kind] = found

    for line in pieces(data):
        if line[:1] == b".":
            end_section()
            name = text(line[1:])
            section = next((i for i, k in enumerate(KINDS) if same(name, k)), None)
            if section is None and same(name, INSTRUMENTS):
                section = INSTRUMENTS
            current, bases = None, {}
            continue
        if section is None or not line or line[:1] == b";":
            continue
        if line[:1] == b"[" and b"]" in line:
            raw = text(line[1:line.index(b"]")])
            current = None
            if section == INSTRUMENTS:
                existing = next((i for i in instruments if i.title == raw), None)
                if existing is not None and existing.title == "<default>":
                    continue
                if existing is not None:
                    instruments.remove(existing)
                current = Instrument(clean(raw), defaults)
                if all(i.title != current.title for i in instruments):
                    instruments.append(current)
            else:
                current = find(lists[section], raw)
                if current is not None:
                    current.names, current.base = {}, None
                    bases.pop(current, None)
                else:
                    current = NameList(clean(raw))
                    if find(lists[section], current.title) is None:
                        lists[section].append(current)
                        lists[section].sort(key=lambda l: l.title.upper().encode())
            continue
        if current is None:
            continue
        if section == INSTRUMENTS:
            apply_key_line(current, key_line(line), lists)
        elif b"=" in line:
            eq = line.index(b"=")
            if line[:1].isdigit():
                if not current.generated:
                    name = text(line[eq + 1:])
                    if name:
                        current.names[atoi(line[:eq])] = name
                    else:
                        current.names.pop(atoi(line[:eq]), None)
            elif line[:7].upper() == b"BASEDON":
                bases[current] = text(line[eq + 1:])
    end_section()
    return lists, instruments


def apply_key_line(instrument, key, lists):
    if key is None:
        return
    word, bank, patch, value = key
    kind = {b"PATCH": 0, b"KEY": 1, b"CONTROL": 2, b"RPN": 3, b"NRPN": 4}.get(word)
    target = find(lists[kind], text(value)) if kind is not None else None
    if kind is not None and target is None:
        return
    if word == b"PATCH":
        instrument.patches[(bank, -1)] = target
    elif word == b"KEY":
        instrument.keys[(bank, patch)] = target
    elif kind is not None:
        instrument.single[kind] = target
    elif word == b"DRUM":
        instrument.drums[(bank, patch)] = 1 if value[:1] in (b"1", b"T", b"Y", b"t", b"y") else 0
    elif word == b"BANKSELMETHOD":
        if 0 <= atoi(value) <= 3:
            instrument.method = atoi(value)
    else:
        instrument.notes_as_controllers = 1 if atoi(value) != 0 else 0


def order(key):
    bank, patch = key
    return ((patch & 0xFFFF) << 16) | (bank & 0xFFFF)


def dump(lists, instruments):
    out = []
    for kind, members in enumerate(lists):
        for lst in members:
            if lst.generated:
                continue
            out.append("list %d %s" % (kind, lst.title))
            if lst.base is not None:
                out.append("  base %s" % lst.base.title)
            out.extend("  %d=%s" % (v, lst.names[v]) for v in sorted(lst.names))
    for instrument in instruments[1:]:
        out.append("instrument %s" % instrument.title)
        out.append("  method %d notes-as-controllers %d" % (instrument.method, instrument.notes_as_controllers))
        out.append("  control %s rpn %s nrpn %s" % tuple(instrument.single[k].title for k in (2, 3, 4)))
        for key in sorted(instrument.patches, key=order):
            out.append("  patch %d %s" % (key[0], instrument.patches[key].title))
        for key in sorted(instrument.keys, key=order):
            out.append("  key %d %d %s" % (key[0], key[1], instrument.keys[key].title))
        for key in sorted(instrument.drums, key=order):
            out.append("  drum %d %d %d" % (key[0], key[1], instrument.drums[key]))
    return out


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8")
    with open(sys.argv[1], "rb") as f:
        sys.stdout.write("".join(line + "\n" for line in dump(*read(f.read()))))
