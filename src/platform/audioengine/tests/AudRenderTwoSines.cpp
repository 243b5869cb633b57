// Renders one second of two sines to the file named on the command line, for sox to measure
// beside the unit tests: 1 kHz at -6 dBFS hard left and 500 Hz at -12 dBFS hard right with its
// trim halving the gain, both at unity volume, at 48 kHz. Expected peaks: -6.00 and -18.02 dBFS.
#include <cstdio>
#include <memory>

#include "platform/audioengine/AudRender.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/tests/AudSineEvents.h"

namespace {

constexpr int kRate = 48000;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    std::unique_ptr<CAudDocument> pDoc = MakeSineDocument(kRate);
    if (!pDoc)
        return 1;
    CAudEvent* pLeft = MakeSineEvent(1000.0, -6.0, kRate, kRate);
    CAudEvent* pRight = MakeSineEvent(500.0, -12.0, kRate, kRate);
    CAudTrack* pFirst = pDoc->GetTrack(0, TRUE);
    pFirst->Add(0, pLeft, nullptr, nullptr, 0);
    pFirst->SetOutputChannel(0);
    pFirst->SetPan(0.0);
    CAudTrack* pSecond = pDoc->GetTrack(1, TRUE);
    pSecond->Add(0, pRight, nullptr, nullptr, 0);
    pSecond->SetOutputChannel(0);
    pSecond->SetPan(1.0);
    pSecond->SetTrimDB(20.0 * std::log10(0.5));
    const BOOL bOk = AudRenderToFile(pDoc.get(), 0, kRate, argv[1], nullptr);
    pDoc.reset();
    CAudEvent::Destroy(pLeft);
    CAudEvent::Destroy(pRight);
    return bOk ? 0 : 1;
}
