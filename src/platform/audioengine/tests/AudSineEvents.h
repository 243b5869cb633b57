#pragma once
// What the programs that write files for sox to measure share: a sine as an event and a
// document to put it in, made without the unit tests' framework.
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"

// A new event of one mono region: nFrames of a sine at dHz and dDBFS at nRate. The caller
// destroys it.
inline CAudEvent* MakeSineEvent(double dHz, double dDBFS, int nRate, int nFrames)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = nRate;
    const double dAmplitude = std::pow(10.0, dDBFS / 20.0);
    for (int k = 0; k < nFrames; ++k)
        pSource->samples.push_back(
            static_cast<float>(dAmplitude * std::sin(2.0 * std::numbers::pi * dHz * k / nRate)));
    CAudEvent* pEvent = CAudEvent::Create();
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, 1});
    return pEvent;
}

// A document at nRate on a graph of its own; null when the graph cannot be made.
inline std::unique_ptr<CAudDocument> MakeSineDocument(int nRate)
{
    IAudFilterGraph* pGraph = nullptr;
    if (FAILED(CAudFilterGraphFactory::Create(&pGraph)))
        return nullptr;
    std::unique_ptr<CAudDocument> pDoc(CAudDocument::Create(pGraph, nullptr, nRate, -1));
    pGraph->SetDocument(pDoc.get());
    pGraph->Release();
    return pDoc;
}
