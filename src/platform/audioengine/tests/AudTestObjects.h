#pragma once
// Engine objects the tests make and own: events that go back to the engine when the test ends,
// and documents on a graph of their own; and the transport and audio options left as found.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/Profile.h"

struct CEventDeleter
{
    void operator()(CAudEvent* p) const { CAudEvent::Destroy(p); }
};
using EventPtr = std::unique_ptr<CAudEvent, CEventDeleter>;

// An event of one region: nLength frames of source 1 from its start.
inline EventPtr MakeEvent(LONGLONG nLength, int nInterleave = 1)
{
    EventPtr pEvent(CAudEvent::Create());
    pEvent->AddRegion({1, 0, nLength, nInterleave});
    return pEvent;
}

// A document at nSampleRate (-1: the configured rate) on a new graph, as a sequence makes it.
inline std::unique_ptr<CAudDocument> MakeDocument(int nSampleRate = -1)
{
    IAudFilterGraph* pGraph = nullptr;
    EXPECT_EQ(S_OK, CAudFilterGraphFactory::Create(&pGraph));
    std::unique_ptr<CAudDocument> pDoc(CAudDocument::Create(pGraph, nullptr, nSampleRate, -1));
    pGraph->SetDocument(pDoc.get());
    pGraph->Release();
    return pDoc;
}

// The transport stopped without a play document, the configured device to be made again and
// the audio options of AUD.INI gone, as a test that played through them found them.
inline void ResetTransportAndAudioOptions()
{
    CAudTransport::Stop(FALSE);
    CAudTransport::SetPlayDocument(nullptr, FALSE);
    CAudStreamer::Get().SetDevice(nullptr);
    WritePrivateProfileString("Aud", nullptr, nullptr, "AUD.INI");
    AudReloadSettings();
}
