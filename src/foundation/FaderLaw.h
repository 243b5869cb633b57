#pragma once
// The fader law shared by every volume, gain and send level: a fader position 0..1 against a
// linear gain, on four segments that are each linear in log2 of the gain. A console fader has
// 127 steps (position × 127); unity gain sits on step 101 and the top step gives 2 (+6 dB).
// Faders store positions, turn them into gains with FaderPosToGain when the user moves them
// and back with GainToFaderPosition when the parameter changes; the two are exact inverses
// inside each segment but not next to the segment changes (the thresholds differ by a step).
// Thread: plain functions without state; any thread.
class CString;

// 0 for positions of 0 or less (and for a position that is not a number); exactly 1 for a
// small band around 101/127, so that a fader put back on the unity step gives unity gain.
double FaderPosToGain(float position);

// 0 for gains of 0 or less (and for a gain that is not a number); exactly 101/127 in single
// precision for a gain of exactly 1; clamped to 0..1 otherwise (gains from about -75 dB down
// give 0, gains from 2 up give 1).
float GainToFaderPosition(float gain);

// The gain as decibel text for readouts: 20·log10(gain) as "%.1f %s" with the " dB" text, or
// as "%d %s" with the whole number when it lies within 0.01 dB of 0; "-INF" for silence and
// for gains below 0 or not a number, which have no level. The texts come from the program's
// resources (RegisterFoundationResources).
void FormatGainDb(CString& text, float gain);
