#pragma once
// For tests of several libraries: a song whose tracks get one clip each, filled with events at
// song ticks, and an instrument that makes every patch a drum patch, or none.
// Ownership: the song owns its sequence.
#include <gtest/gtest.h>

#include "engine/tests/LinkedTestInstrument.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

// An instrument whose every patch is a drum patch, or none is; installed for the test's life.
class CDrumInstrument final : public CLinkedTestInstrument
{
public:
    explicit CDrumInstrument(bool bDrums) : m_bDrums(bDrums) {}

    BOOL IsDrumPatch(int, int) override { return m_bDrums; }

private:
    bool m_bDrums;
};

struct CTestSong
{
    CTestSong() : pSeq(CSeq::Create()) {}
    ~CTestSong() { CSeq::Destroy(pSeq); }
    CTestSong(const CTestSong&) = delete;
    CTestSong& operator=(const CTestSong&) = delete;

    CTrack* Track(int nTrack)
    {
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        return pTrack ? pTrack : CTrack::Create(pSeq, nTrack);
    }
    // The track's clip, made on first use: from tick 0 over the whole song.
    CStream* Clip(int nTrack)
    {
        CTrack* pTrack = Track(nTrack);
        if (pTrack->GetStreamArray().GetCount() > 0)
            return pTrack->GetStreamArray().GetAt(0);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetLength(CXTime(pSeq->GetTimeBase(), 1 << 24));
        return pStream;
    }
    // Inserts the event in time order; returns its index.
    int Add(int nTrack, const CEvent& event)
    {
        CStream* pStream = Clip(nTrack);
        const int nIndex = pStream->FindEventAfterTick(event.GetTickTime());
        EXPECT_TRUE(pStream->InsertEvent(nIndex, event));
        return nIndex;
    }
    int Note(int nTrack, int nTick, int nDuration, int nKey, int nVelocity = 64)
    {
        CEvent event;
        event.SetKind(CEvent::Note, nTick);
        event.SetKey(nKey);
        event.SetVelocity(nVelocity);
        event.SetDuration(nDuration);
        return Add(nTrack, event);
    }

    CSeq* pSeq;
};
