// Join: touching events are put one after another, events of different gains and overlapping
// ones are rendered (the overlap question asked once per run), a lone event is left alone and
// emptied clips go; each run is one undo step.
#include "commands/AudJoinEvents.h"

#include <gtest/gtest.h>

#include <vector>

#include "CommandSong.h"
#include "fileio/tests/WorkFileBytes.h"

namespace {

int g_nQuestions = 0;

BOOL AnswerMix(CCommand* pCommand, CSelection*)
{
    ++g_nQuestions;
    static_cast<CCmdAudJoinEvents*>(pCommand)->SetMixOverlaps(TRUE);
    return TRUE;
}

class AudJoinEvents : public CommandTest
{
protected:
    AudJoinEvents() { g_nQuestions = 0; }

    LONG Rate() const { return static_cast<LONG>(song.Conv()->GetSampleRate()); }

    // A clip on track nTrack from sample nStart holding nFrames mono samples of fValue.
    CStream* Clip(int nTrack, LONG nStart, LONG nFrames, float fValue, int nVelocity = 127)
    {
        return song.SampleClip(nTrack, nStart, std::vector<float>(nFrames, fValue), nVelocity);
    }

    void SelectTracks(std::initializer_list<int> tracks)
    {
        doc.SelectTracks(tracks);
        doc.GetSelection()->SetTimeRangeTicks(0, 8 * 960);
    }

    int StreamCount(int nTrack) { return song.pSeq->GetTrack(nTrack)->GetStreamArray().GetCount(); }
    CAudEvent* OnlyEvent(int nTrack)
    {
        EXPECT_EQ(1, StreamCount(nTrack));
        CStream* pStream = song.pSeq->GetTrack(nTrack)->GetStreamArray().GetAt(0);
        EXPECT_EQ(1, pStream->GetEventCount());
        return pStream->GetChild(0)->GetAudEvent();
    }

    static std::vector<float> SamplesOf(const CAudEvent* pEvent) { return MonoSamplesOf(pEvent); }

    // nCount samples of fValue.
    static std::vector<float> Same(std::size_t nCount, float fValue) { return std::vector<float>(nCount, fValue); }
    static std::vector<float> Joined(std::initializer_list<std::vector<float>> parts)
    {
        std::vector<float> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

}   // namespace

// Touching events of equal gain are put one after another without a question; the emptied clip
// goes, and undo gives back the saved song.
TEST_F(AudJoinEvents, TouchingEventsAreConcatenated)
{
    const LONG nHalf = Rate() / 2;
    Clip(0, 0, nHalf, 0.25f);
    Clip(0, nHalf, nHalf, 0.5f);
    SelectTracks({0});
    const Bytes before = SaveBytes(song.pSeq);
    ASSERT_TRUE(Run(new CCmdAudJoinEvents));
    EXPECT_EQ(0, g_nQuestions);
    const CAudEvent* pJoined = OnlyEvent(0);
    EXPECT_EQ(2, pJoined->GetRegionCount());        // the two events' own audio, not a render
    EXPECT_EQ(Joined({Same(nHalf, 0.25f), Same(nHalf, 0.5f)}), SamplesOf(pJoined));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// A gap between equal events is filled with silence; events of different gains are rendered.
TEST_F(AudJoinEvents, GapsAreSilentAndDifferentGainsAreRendered)
{
    const LONG nQuarter = Rate() / 4;
    Clip(0, 0, nQuarter, 0.25f);
    Clip(0, 2 * nQuarter, nQuarter, 0.5f);
    Clip(1, 0, nQuarter, 0.25f, 100);
    Clip(1, nQuarter, nQuarter, 0.5f, 90);
    SelectTracks({0, 1});
    ASSERT_TRUE(Run(new CCmdAudJoinEvents));
    EXPECT_EQ(Joined({Same(nQuarter, 0.25f), Same(nQuarter, 0.0f), Same(nQuarter, 0.5f)}), SamplesOf(OnlyEvent(0)));
    const CAudEvent* pRendered = OnlyEvent(1);
    EXPECT_EQ(1, pRendered->GetRegionCount());
    EXPECT_EQ(Joined({Same(nQuarter, 0.25f), Same(nQuarter, 0.5f)}), SamplesOf(pRendered));
}

// Overlapping events on two tracks: the question comes once and its mix sums the overlap;
// Cancel fails and changes nothing.
TEST_F(AudJoinEvents, OverlapsAskOnceAndCancelFails)
{
    const LONG nHalf = Rate() / 2;
    for (int nTrack : {0, 1}) {
        Clip(nTrack, 0, 2 * nHalf, 0.25f);
        Clip(nTrack, nHalf, 2 * nHalf, 0.5f);
    }
    SelectTracks({0, 1});
    const Bytes before = SaveBytes(song.pSeq);
    {
        CAnsweredOptions cancel(CCmdAudJoinEvents::kCommandId, CAnsweredOptions::Cancel);
        EXPECT_FALSE(Run(new CCmdAudJoinEvents));
        EXPECT_EQ(before, SaveBytes(song.pSeq));
    }
    CAnsweredOptions mix(CCmdAudJoinEvents::kCommandId, AnswerMix);
    ASSERT_TRUE(Run(new CCmdAudJoinEvents));
    EXPECT_EQ(1, g_nQuestions);
    for (int nTrack : {0, 1})
        EXPECT_EQ(Joined({Same(nHalf, 0.25f), Same(nHalf, 0.75f), Same(nHalf, 0.5f)}), SamplesOf(OnlyEvent(nTrack)));
}

// One qualifying event: the track keeps its clip and the event its audio.
TEST_F(AudJoinEvents, ALoneEventIsLeftAlone)
{
    const LONG nRate = Rate();
    Clip(0, 0, nRate, 0.25f);
    Clip(1, 0, nRate, 0.5f);
    Clip(1, 2 * nRate, nRate, 0.5f);
    SelectTracks({0});
    doc.GetSelection()->SelectTrack(1, TRUE);
    doc.GetSelection()->SetTimeRangeTicks(0, 2 * 1920);     // 2.4 s: the second clip of track 1 ends outside
    ASSERT_TRUE(Run(new CCmdAudJoinEvents));
    EXPECT_EQ(Same(nRate, 0.25f), SamplesOf(OnlyEvent(0)));
    EXPECT_EQ(2, StreamCount(1));
}
