// Prints the console's tapers over a sweep of inputs, one "name input output" line each, for
// tests/tools/gain_taper.py to check against the formulas computed again.
#include <cstdio>

#include "console/GainTaper.h"

int main()
{
    for (float fDb = -130.0f; fDb <= 30.0f; fDb += 0.25f) {
        std::printf("DbToMixerPosition %.9g %.9g\n", fDb, DbToMixerPosition(fDb));
        std::printf("DbToGain %.9g %.9g\n", fDb, DbToGain(fDb));
    }
    for (float fPosition = -5.0f; fPosition <= 125.0f; fPosition += 0.125f) {
        std::printf("MixerPositionToDb %.9g %.9g\n", fPosition, MixerPositionToDb(fPosition));
        std::printf("MixerPositionToGain %.9g %.9g\n", fPosition, MixerPositionToGain(fPosition));
    }
    for (float fGain = 1e-8f; fGain < 20.0f; fGain *= 1.07f) {
        std::printf("GainToDb %.9g %.9g\n", fGain, GainToDb(fGain));
        std::printf("GainToMixerPosition %.9g %.9g\n", fGain, GainToMixerPosition(fGain));
    }
    std::printf("GainToDb 0 %.9g\n", GainToDb(0.0f));
    std::printf("GainToMixerPosition 0 %.9g\n", GainToMixerPosition(0.0f));
    return 0;
}
