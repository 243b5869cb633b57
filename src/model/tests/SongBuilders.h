#pragma once
// Songs that model tests build: a sequence of the test's own with track 1, with helpers that put
// streams and notes on the track and read their times back.
// Ownership: the song owns its sequence; the sequence, its tracks and their streams go with it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/tests/TestTicks.h"

// The song's rate without an audio document.
inline constexpr int kRate = 44100;

// A song with one track; streams made through it are deleted with it.
struct COneTrackSong
{
    COneTrackSong() : pSeq(CSeq::Create()), pTrack(CTrack::Create(pSeq, 1)) {}
    ~COneTrackSong() { CSeq::Destroy(pSeq); }
    COneTrackSong(const COneTrackSong&) = delete;
    COneTrackSong& operator=(const COneTrackSong&) = delete;

    ITimeConvert* Conv() const { return pTrack->GetTimeBase(); }
    CXTime Ticks(int nTicks) const { return CXTime(Conv(), nTicks); }
    // An empty stream of the track.
    CStream* MakeStream() const { return CStream::Create(pTrack, 0, TRUE); }
    // A stream starting at nStart holding a note at each absolute tick, inserted in order.
    CStream* MakeStream(int nStart, std::initializer_list<int> ticks) const
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(Ticks(nStart));
        for (int nTick : ticks)
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), Note(nTick)));
        return pStream;
    }
    static CEvent Note(int nTick, int nKey = 60)
    {
        CEvent event;
        event.SetKind(CEvent::Note, nTick);
        event.SetKey(nKey);
        event.SetDuration(10);
        return event;
    }

    CSeq* pSeq;
    CTrack* pTrack;
};

// The time in whole ticks.
inline int TicksOf(const CXTime& time)
{
    return static_cast<int>(time.GetTicks() / kTick);
}

// The absolute tick of each event of the stream, in order.
inline std::vector<int> AbsTicks(CStream* pStream)
{
    std::vector<int> ticks;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        LONGLONG nUTicks = 0;
        pStream->GetEventAbsUTicks(i, &nUTicks);
        ticks.push_back(static_cast<int>(nUTicks / kTick));
    }
    return ticks;
}
