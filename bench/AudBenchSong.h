#pragma once
// A song of 64 stereo tracks at 48 kHz for the audio benchmarks, as a render mixes it: each
// track holds four one-second events of its own source, panned, trimmed and with one aux send
// on.
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudTrack.h"

namespace audbench {

constexpr int kRate = 48000;
constexpr int kTracks = 64;
constexpr int kEventsPerTrack = 4;
constexpr LONGLONG kSongFrames = static_cast<LONGLONG>(kEventsPerTrack) * kRate;

struct CEventDeleter
{
    void operator()(CAudEvent* p) const { CAudEvent::Destroy(p); }
};

using CBenchEvents = std::vector<std::unique_ptr<CAudEvent, CEventDeleter>>;

// Gives doc's tracks 0 to nTracks - 1 their events (kept in events) and mixer settings.
inline void AddBenchTracks(CAudDocument& doc, int nTracks, CBenchEvents& events)
{
    for (int t = 0; t < nTracks; ++t) {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = kRate;
        for (int k = 0; k < kRate; ++k) {
            const float f = static_cast<float>(0.1 * std::sin(0.01 * (t + 1) * k));
            pSource->samples.push_back(f);
            pSource->samples.push_back(-f);
        }
        const int nSource = CAudSourceStore::Add(pSource);
        CAudTrack* pTrack = doc.GetTrack(t, TRUE);
        pTrack->SetOutputChannel(t % doc.GetVirtualBusCount());
        pTrack->SetPan(static_cast<double>(t) / (nTracks - 1));
        pTrack->SetTrimDB(-3.0);
        pTrack->SetUseAuxBus(t % 4, TRUE);
        pTrack->SetSendLevel(t % 4, 0.5);
        for (int e = 0; e < kEventsPerTrack; ++e) {
            std::unique_ptr<CAudEvent, CEventDeleter> pEvent(CAudEvent::Create());
            pEvent->AddRegion({nSource, 0, kRate, 2});
            pTrack->Add(static_cast<LONGLONG>(e) * kRate, pEvent.get(), nullptr, nullptr, 0);
            events.push_back(std::move(pEvent));
        }
    }
}

class CAudBenchSong
{
public:
    explicit CAudBenchSong(int nTracks = kTracks)
    {
        IAudFilterGraph* pGraph = nullptr;
        CAudFilterGraphFactory::Create(&pGraph);
        m_pDoc.reset(CAudDocument::Create(pGraph, nullptr, kRate, -1));
        pGraph->SetDocument(m_pDoc.get());
        pGraph->Release();
        AddBenchTracks(*m_pDoc, nTracks, m_events);
    }
    ~CAudBenchSong()
    {
        m_pDoc.reset();         // the tracks let go of the events first
    }

    CAudDocument& GetDocument() { return *m_pDoc; }

private:
    CBenchEvents m_events;
    std::unique_ptr<CAudDocument> m_pDoc;
};

} // namespace audbench
