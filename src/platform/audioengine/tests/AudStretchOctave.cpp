// Shifts two seconds of a 1 kHz sine up an octave and writes it to the file named on the
// command line, for sox to measure its frequency beside the unit tests: expected 2 kHz, two
// seconds long.
#include <cstdio>
#include <memory>

#include "platform/audioengine/tests/AudSineEvents.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    constexpr int kRate = 48000;
    std::unique_ptr<CAudDocument> pDoc = MakeSineDocument(kRate);
    if (!pDoc)
        return 1;
    CAudEvent* pEvent = MakeSineEvent(1000.0, -6.0206, kRate, 2 * kRate);
    const BOOL bOk = pEvent->Stretch(pDoc.get(), 0, 2 * kRate, 1.0, 12.0, -1, nullptr) &&
                     pEvent->ExportRiffWave(argv[1], 1, kRate);
    CAudEvent::Destroy(pEvent);
    return bOk ? 0 : 1;
}
