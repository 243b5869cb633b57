#!/usr/bin/env python3
"""Checks the work-file writer against the independent decoder.

1. workfile_dump builds a song through the model, saves it and prints the song as the model
   holds it; wrkdecode.py prints the song from the saved bytes; the two must agree line by line.
2. workfile_dump loads that file and saves it again; the loaded song must print as the decoder
   prints the second file, and the two files must hold the same chunks, byte for byte, except
   for the clip ids of chunks 89 and 99 (renamed one to one) and the order of the bag chunks.

Usage: check_workfile.py WORKFILE_DUMP WORK_FOLDER
"""
import difflib
import os
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wrkdecode  # noqa: E402

def compare(name_a, a, name_b, b):
    if a == b:
        return True
    sys.stdout.writelines(difflib.unified_diff([l + "\n" for l in a], [l + "\n" for l in b], name_a, name_b))
    return False


def run_dump(tool, args, env):
    result = subprocess.run([tool] + args, capture_output=True, text=True, env=env)
    if result.returncode != 0:
        sys.exit("%s %s failed: %s" % (tool, " ".join(args), result.stderr))
    return result.stdout.splitlines()


def decoded(path):
    with open(path, "rb") as f:
        return wrkdecode.decode(f.read())


def clip_id_offsets(cid, body):
    """Offsets of the clip ids inside a chunk 89 or 99 body."""
    if cid == 99:
        return list(range(0, len(body), 48))  # a 16-byte id and eight u32
    pos = 4 + 4 + 3 * 12 + 16 + 4
    pos += 1 + body[pos] + 8
    owner = body[pos:pos + 16]
    pos += 16
    if wrkdecode.Reader(owner).guid() != wrkdecode.UNBOUND_OWNER:
        pos += 16 + 4 + 16 + 16 + 16 + 16 + 4
        pos += 4 + 2 * struct.unpack_from("<I", body, pos)[0]
        pos += 16
    return [pos]


def normalised_chunks(path):
    """The chunks of a file with clip ids renamed 1, 2, ... and the bag chunks set apart."""
    with open(path, "rb") as f:
        chunks = wrkdecode.split_chunks(f.read())
    clips = wrkdecode.IdMap()
    rest, bags = [], []
    for cid, body in chunks:
        if cid in (89, 99):
            body = bytearray(body)
            for pos in clip_id_offsets(cid, body):
                body[pos:pos + 16] = struct.pack("<16s", b"clip %d" % clips(bytes(body[pos:pos + 16])))
            body = bytes(body)
        name = body[:32].split(b"\0")[0].decode("latin-1") if cid == 26 else ""
        if cid == 25 or (cid == 26 and name not in wrkdecode.INFO_NAMES):
            bags.append((cid, body))
        else:
            rest.append((cid, body))
    return rest, sorted(bags)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    tool, folder = argv[1], argv[2]
    os.makedirs(folder, exist_ok=True)
    first, second = os.path.join(folder, "first.wrk"), os.path.join(folder, "second.wrk")
    ok = True
    with tempfile.TemporaryDirectory() as config:
        env = dict(os.environ, TONVALE_CONFIG_DIR=config)
        built = run_dump(tool, ["build", first], env)
        ok &= compare("model", built, "decoder", decoded(first))
        loaded = run_dump(tool, ["resave", first, second], env)
        ok &= compare("loaded model", loaded, "decoder of the second save", decoded(second))
    rest1, bags1 = normalised_chunks(first)
    rest2, bags2 = normalised_chunks(second)
    if bags1 != bags2:
        print("the bag chunks differ between the two saves")
        ok = False
    if [c for c, _ in rest1] != [c for c, _ in rest2]:
        print("chunk ids differ:", [c for c, _ in rest1], [c for c, _ in rest2])
        ok = False
    for index, ((cid, body1), (_, body2)) in enumerate(zip(rest1, rest2)):
        if body1 != body2:
            at = next(i for i in range(min(len(body1), len(body2)) + 1)
                      if i == min(len(body1), len(body2)) or body1[i] != body2[i])
            print("chunk %d (#%d) differs at byte %d: %s | %s" % (
                cid, index, at, body1[at:at + 16].hex(), body2[at:at + 16].hex()))
            ok = False
    print("agree" if ok else "DISAGREE")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
