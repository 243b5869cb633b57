#!/usr/bin/env python3
"""Deciphers a problem report file as the support department does, independently of the
program's own cipher code: the key is the MD5 hash of the pass phrase cut to 40 bits and padded
with zeros to 128 bits, the cipher RC4 over the whole file.

usage: report_decipher.py REPORT PASS_PHRASE_FILE  (writes the plain text to standard output)
"""
import hashlib
import sys


def rc4(key, data):
    state = list(range(256))
    j = 0
    for i in range(256):
        j = (j + state[i] + key[i % len(key)]) % 256
        state[i], state[j] = state[j], state[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + state[i]) % 256
        state[i], state[j] = state[j], state[i]
        out.append(byte ^ state[(state[i] + state[j]) % 256])
    return bytes(out)


def main():
    with open(sys.argv[2], "rb") as phrase_file:
        phrase = phrase_file.read().splitlines()[0]
    key = hashlib.md5(phrase).digest()[:5] + bytes(11)
    with open(sys.argv[1], "rb") as report:
        sys.stdout.buffer.write(rc4(key, report.read()))


if __name__ == "__main__":
    main()
