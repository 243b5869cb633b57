#pragma once
// A song with one track and one stream starting at tick 0, for tests that edit events.
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

struct CTestSong
{
    CTestSong()
        : pSeq(CSeq::Create()), pTrack(CTrack::Create(pSeq, 1)), pStream(CStream::Create(pTrack, 0, TRUE))
    {
    }
    ~CTestSong() { CSeq::Destroy(pSeq); }
    CTestSong(const CTestSong&) = delete;
    CTestSong& operator=(const CTestSong&) = delete;

    // Appends a channel event (InitChannelEvent's a and b) at nTick.
    void Add(int nKind, int nTick, int nChannel, int a, int b) const
    {
        CEvent event;
        event.InitChannelEvent(nKind, a, b);
        event.SetChannel(nChannel);
        event.SetTimeFromTickValue(nTick);
        pStream->InsertEventAt(pStream->GetEventCount(), event);
    }

    CSeq* pSeq;
    CTrack* pTrack;
    CStream* pStream;
};
