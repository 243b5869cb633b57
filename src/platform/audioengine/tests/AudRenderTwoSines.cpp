// Renders one second of two sines to the file named on the command line, for sox to measure
// beside the unit tests: 1 kHz at -6 dBFS hard left and 500 Hz at -12 dBFS hard right with its
// trim halving the gain, both at unity volume, at 48 kHz. Expected peaks: -6.00 and -18.02 dBFS.
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudRender.h"
#include "platform/audioengine/AudTrack.h"

namespace {

constexpr int kRate = 48000;

CAudEvent* MakeSine(double dHz, double dDBFS)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = kRate;
    const double dAmplitude = std::pow(10.0, dDBFS / 20.0);
    for (int k = 0; k < kRate; ++k)
        pSource->samples.push_back(
            static_cast<float>(dAmplitude * std::sin(2.0 * std::numbers::pi * dHz * k / kRate)));
    CAudEvent* pEvent = CAudEvent::Create();
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, kRate, 1});
    return pEvent;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    IAudFilterGraph* pGraph = nullptr;
    if (FAILED(CAudFilterGraphFactory::Create(&pGraph)))
        return 1;
    std::unique_ptr<CAudDocument> pDoc(CAudDocument::Create(pGraph, nullptr, kRate, -1));
    pGraph->SetDocument(pDoc.get());
    pGraph->Release();
    CAudEvent* pLeft = MakeSine(1000.0, -6.0);
    CAudEvent* pRight = MakeSine(500.0, -12.0);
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
