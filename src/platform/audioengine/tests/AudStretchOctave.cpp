// Shifts two seconds of a 1 kHz sine up an octave and writes it to the file named on the
// command line, for sox to measure its frequency beside the unit tests: expected 2 kHz, two
// seconds long.
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    constexpr int kRate = 48000;
    IAudFilterGraph* pGraph = nullptr;
    if (FAILED(CAudFilterGraphFactory::Create(&pGraph)))
        return 1;
    std::unique_ptr<CAudDocument> pDoc(CAudDocument::Create(pGraph, nullptr, kRate, -1));
    pGraph->Release();
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = kRate;
    for (int k = 0; k < 2 * kRate; ++k)
        pSource->samples.push_back(static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * k / kRate)));
    CAudEvent* pEvent = CAudEvent::Create();
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, 2 * kRate, 1});
    const BOOL bOk = pEvent->Stretch(pDoc.get(), 0, 2 * kRate, 1.0, 12.0, -1, nullptr) &&
                     pEvent->ExportRiffWave(argv[1], 1, kRate);
    CAudEvent::Destroy(pEvent);
    return bOk ? 0 : 1;
}
