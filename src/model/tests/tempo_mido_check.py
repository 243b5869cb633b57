#!/usr/bin/python3
"""Cross-checks the time server's tick and second conversions against mido's tempo arithmetic.

Usage: tempo_mido_check.py <path of zk_model_tempo_dump>

Builds several tempo maps (fixed ones and seeded random ones), asks the dump program for
conversions and compares them with mido.tick2second summed over the tempo segments, the tempo
given to mido in microseconds per quarter note (mido.bpm2tempo). Every time must agree to within
one microsecond. Prints "N passed, M failed" and exits non-zero on any failure.
"""
import random
import subprocess
import sys

try:
    import mido
except ImportError:
    sys.exit("tempo_mido_check: python3-mido is missing (scripts/setup installs it)")

TICKS_PER_QUARTER = 960
UTICKS_PER_TICK = 65536
TOLERANCE = 1e-6  # seconds


def usec_per_quarter(tempo):
    return mido.bpm2tempo(tempo / 100.0)


def integer_usec_per_quarter(tempo):
    return (6000000000 + tempo // 2) // tempo


class TempoMap:
    """Segments [(start tick, microseconds per quarter, start seconds)] from mido's arithmetic."""

    def __init__(self, entries):
        self.entries = sorted(entries)
        self.segments = []
        seconds = 0.0
        for i, (tick, tempo) in enumerate(self.entries):
            if i:
                prev_tick, prev_usec, _ = self.segments[-1]
                seconds += mido.tick2second(tick - prev_tick, TICKS_PER_QUARTER, prev_usec)
            self.segments.append((tick, usec_per_quarter(tempo), seconds))

    def seconds_at(self, ticks):
        segment = self.segments[0]
        for candidate in self.segments:
            if candidate[0] <= ticks:
                segment = candidate
        start, usec, seconds = segment
        return seconds + mido.tick2second(ticks - start, TICKS_PER_QUARTER, usec)

    def ticks_at(self, seconds):
        segment = self.segments[0]
        for candidate in self.segments:
            if candidate[2] <= seconds:
                segment = candidate
        start, usec, start_seconds = segment
        return start + (seconds - start_seconds) / (usec * 1e-6 / TICKS_PER_QUARTER)


def random_tempo(rng):
    # Quarter lengths that fall exactly on half a microsecond round to even in mido and half up
    # in the tempo map; such tempos are left out so both sides time the same quarter note.
    while True:
        tempo = rng.randint(800, 30000)
        if usec_per_quarter(tempo) == integer_usec_per_quarter(tempo):
            return tempo


def build_maps():
    maps = [
        [(0, 12000)],
        [(0, 12000), (1920, 6000)],
        [(0, 9000), (1000, 14350), (5000, 7777), (5003, 20000), (100000, 3000)],
    ]
    rng = random.Random(20240611)
    for _ in range(6):
        entries = [(0, random_tempo(rng))]
        tick = 0
        for _ in range(rng.randint(2, 40)):
            tick += rng.randint(1, 60000)
            entries.append((tick, random_tempo(rng)))
        maps.append(entries)
    return maps


def queries_for(tempo_map, rng):
    last = tempo_map.entries[-1][0]
    ticks = set()
    for tick, _ in tempo_map.entries:
        ticks.update((tick, tick + 1, max(0, tick - 1), tick + 479))
    ticks.update(rng.randint(0, last + 200000) for _ in range(40))
    end_seconds = tempo_map.seconds_at(last + 200000)
    seconds = [rng.uniform(0.0, end_seconds) for _ in range(40)] + [0.0, 0.5, 1.0]
    spans = [(rng.randint(1, 100000), rng.randint(0, last + 1000)) for _ in range(20)]
    second_spans = [(rng.uniform(0.001, 30.0), rng.uniform(0.0, end_seconds)) for _ in range(20)]
    return sorted(ticks), seconds, spans, second_spans


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rng = random.Random(7)
    maps = build_maps()
    script = []
    plan = []
    for entries in maps:
        tempo_map = TempoMap(entries)
        script.append("map")
        script.extend("tempo %d %d" % entry for entry in entries)
        ticks, seconds, spans, second_spans = queries_for(tempo_map, rng)
        script.extend("tick %d" % t for t in ticks)
        script.extend("seconds %r" % s for s in seconds)
        script.extend("span %d %d" % span for span in spans)
        script.extend("sspan %r %r" % span for span in second_spans)
        plan.append((tempo_map, len(ticks) + len(seconds) + len(spans) + len(second_spans)))

    result = subprocess.run([sys.argv[1]], input="\n".join(script) + "\n", capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("tempo dump failed: " + result.stderr)
    lines = iter(result.stdout.splitlines())

    passed = failed = 0

    def check(ok, what):
        nonlocal passed, failed
        if ok:
            passed += 1
        else:
            failed += 1
            print("MISMATCH " + what)

    for map_index, (tempo_map, count) in enumerate(plan):
        for _ in range(count):
            fields = next(lines).split()
            kind = fields[0]
            where = "map %d: %s" % (map_index, " ".join(fields))
            if kind == "tick":
                expected = tempo_map.seconds_at(int(fields[1]))
                check(abs(float(fields[2]) - expected) <= TOLERANCE, where + " mido %.9f" % expected)
                if fields[3] != "-":
                    check(abs(int(fields[3]) * 1e-6 - expected) <= TOLERANCE, where + " mido %.9f" % expected)
            elif kind == "seconds":
                ticks = int(fields[2]) / UTICKS_PER_TICK
                back = tempo_map.seconds_at(ticks)
                check(abs(back - float(fields[1])) <= TOLERANCE, where + " mido %.9f" % back)
            elif kind == "span":
                length, origin = int(fields[1]), int(fields[2])
                expected = tempo_map.seconds_at(origin + length) - tempo_map.seconds_at(origin)
                check(abs(float(fields[3]) - expected) <= TOLERANCE, where + " mido %.9f" % expected)
            elif kind == "sspan":
                length, origin = float(fields[1]), float(fields[2])
                start = tempo_map.ticks_at(origin)
                reached = tempo_map.seconds_at(start + int(fields[3]) / UTICKS_PER_TICK) - origin
                check(abs(reached - length) <= TOLERANCE, where + " mido %.9f" % reached)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
