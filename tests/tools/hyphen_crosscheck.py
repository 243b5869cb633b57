#!/usr/bin/python3
"""Checks the lyrics hyphenation against pyphen, which reads the same pattern dictionary with a
code of its own: every word of the system's licence texts (a few thousand English words) must
break at the same points.

usage: hyphen_crosscheck.py HYPHENATE_PROGRAM DICTIONARY
"""
import glob
import re
import subprocess
import sys

import pyphen


def hyphen_minimums(dictionary):
    """LEFTHYPHENMIN and RIGHTHYPHENMIN of the dictionary's header, 2 when not given."""
    left = right = 2
    with open(dictionary, "rb") as f:
        for raw in f.read().split(b"\n")[:10]:
            line = raw.decode("latin-1").strip()
            if line.startswith("LEFTHYPHENMIN"):
                left = int(line.split()[1])
            elif line.startswith("RIGHTHYPHENMIN"):
                right = int(line.split()[1])
    return left, right


def main():
    program, dictionary = sys.argv[1], sys.argv[2]
    words = set()
    for path in glob.glob("/usr/share/common-licenses/*"):
        with open(path, encoding="utf-8", errors="ignore") as f:
            words.update(w.lower() for w in re.findall(r"[A-Za-z]+", f.read()))
    words = sorted(words)
    if len(words) < 1000:
        print("only %d words to check" % len(words))
        return 1
    left, right = hyphen_minimums(dictionary)
    reference = pyphen.Pyphen(filename=dictionary, left=left, right=right)
    result = subprocess.run([program, dictionary], input="\n".join(words) + "\n", check=True,
                            capture_output=True, text=True).stdout.splitlines()
    if len(result) != len(words):
        print("%d words in, %d out" % (len(words), len(result)))
        return 1
    differ = [(w, ours, reference.inserted(w, hyphen="-")) for w, ours in zip(words, result)
              if ours != reference.inserted(w, hyphen="-")]
    for word, ours, theirs in differ[:20]:
        print("%s: ours %s, pyphen %s" % (word, ours, theirs))
    print("%d words, %d differ" % (len(words), len(differ)))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
