#pragma once
// Songs built in code for the selection tests: tracks by number, streams of notes at absolute
// ticks, and readers of a selection's ranges and edges.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editing/EvtSel.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/RangeSet.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/base/TimeConvert.h"

constexpr LONGLONG kTick = 65536;

using CRanges = std::vector<std::pair<int, int>>;

inline CRanges RangesOf(const CRangeSet& ranges)
{
    CRanges out;
    for (int i = 0; i < ranges.GetCount(); ++i) {
        int nStart = 0;
        int nEnd = 0;
        ranges.GetRange(i, nStart, nEnd);
        out.emplace_back(nStart, nEnd);
    }
    return out;
}

inline CEvent Note(int nTick, int nDuration = 10, int nKey = 60)
{
    CEvent event;
    event.SetKind(CEvent::Note, nTick);
    event.SetKey(nKey);
    event.SetDuration(nDuration);
    return event;
}

inline CEvent Controller(int nTick)
{
    CEvent event;
    event.SetKind(CEvent::Control, nTick);
    return event;
}

// A song whose streams are deleted with it.
struct CSong
{
    CSong() : pSeq(CSeq::Create()) {}
    ~CSong() { CSeq::Destroy(pSeq); }
    CSong(const CSong&) = delete;
    CSong& operator=(const CSong&) = delete;

    ITimeConvert* Conv() const { return pSeq->GetTimeBase(); }
    CXTime Ticks(int nTicks) const { return CXTime(Conv(), nTicks); }
    CTrack* Track(int nNumber)
    {
        CTrack* pTrack = pSeq->GetTrack(nNumber);
        return pTrack ? pTrack : CTrack::Create(pSeq, nNumber);
    }
    // A stream of track nTrack holding each event at its absolute time. The stream starts at
    // nStart, or at its first event when that is later (a stream's first event places it), and
    // its clip window is [start, start + nLength] ticks.
    CStream* Stream(int nTrack, int nStart, std::initializer_list<CEvent> events, int nLength = 1000)
    {
        CStream* pStream = CStream::Create(Track(nTrack), 0, TRUE);
        pStream->SetStart(Ticks(nStart));
        for (const CEvent& event : events)
            EXPECT_TRUE(pStream->InsertEventAt(pStream->FindEventAfterTick(event.GetTickTime()), event));
        pStream->SetOffset(Ticks(0));
        pStream->SetLength(Ticks(nLength));
        return pStream;
    }
    // A new clip on track nTrack holding one audio event of nSeconds seconds at time 0.
    CStream* AudioClip(int nTrack, int nSeconds)
    {
        const LONG nRate = static_cast<LONG>(Conv()->GetSampleRate());
        CStream* pAudio = CStream::Create(Track(nTrack), 0, TRUE);
        CAudEvent* pData = CAudEvent::Create();
        pData->AddRegion({1, 0, nSeconds * nRate, 1});
        CEvent audio;
        audio.InitAudio(pData);
        CAudEvent::Destroy(pData);
        EXPECT_TRUE(pAudio->InsertEventAt(0, audio));
        return pAudio;
    }
    // A new clip on track nTrack from song sample nStart holding one mono audio event whose
    // samples are values (a source of its own); nVelocity, when not -1, is the event's gain.
    CStream* SampleClip(int nTrack, LONGLONG nStart, const std::vector<float>& values, int nVelocity = -1)
    {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nSampleRate = static_cast<int>(Conv()->GetSampleRate());
        pSource->samples = values;
        CAudEvent* pData = CAudEvent::Create();
        pData->AddRegion({CAudSourceStore::Add(pSource), 0, static_cast<LONGLONG>(values.size()), 1});
        CStream* pStream = CStream::Create(Track(nTrack), 0, TRUE);
        CEvent audio;
        audio.InitAudio(pData);
        if (nVelocity != -1)
            audio.SetVelocity(nVelocity);
        CAudEvent::Destroy(pData);
        EXPECT_TRUE(pStream->InsertEventAt(0, audio));
        CXTime start(Conv(), 0);
        start.SetSamples(nStart, 0);
        pStream->SetStart(start);
        return pStream;
    }
    // Notes of 10 ticks at the absolute ticks, as Stream.
    CStream* Notes(int nTrack, int nStart, std::initializer_list<int> ticks, int nLength = 1000)
    {
        CStream* pStream = Stream(nTrack, nStart, {}, nLength);
        for (int nTick : ticks)
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), Note(nTick)));
        pStream->SetOffset(Ticks(0));
        pStream->SetLength(Ticks(nLength));
        return pStream;
    }

    CSeq* pSeq;
};

// The samples of an audio event, read as mono.
inline std::vector<float> MonoSamplesOf(const CAudEvent* pEvent)
{
    std::vector<float> samples(static_cast<std::size_t>(pEvent->GetDuration()), 0.0f);
    AudAddEventFrames(*pEvent, 0, static_cast<int>(samples.size()), 1, samples.data());
    return samples;
}

// Range edges in whole ticks.
inline std::pair<double, double> RangeTicks(const CSelection& selection)
{
    CXTime from;
    CXTime thru;
    selection.GetFrom(from);
    selection.GetThru(thru);
    return {static_cast<double>(from.GetTicks()) / kTick, static_cast<double>(thru.GetTicks()) / kTick};
}
