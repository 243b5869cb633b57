// Remove silence with the gate's transition points given by the test: splitting into one clip
// per stretch of sound (with leading and trailing clips outside the range), silencing in place,
// clips without silence kept, loop clips and events outside the range left alone; and once
// through the real gate on tone, silence, tone.
#include "commands/AudRemoveSilence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "CommandSong.h"
#include "audio/AudioProgress.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/Clip.h"
#include "model/ShapeEvent.h"
#include "model/StreamLoopRemix.h"
#include "platform/base/MessageBox.h"

namespace {

// A remove-silence command whose gate reports the points the test gives, relative to the
// event's start, and records which events it was asked about.
class CCmdInjectedSilence final : public CCmdAudRemSilence
{
public:
    std::vector<LONGLONG> relative;
    int nAsked = 0;

protected:
    BOOL FindTransitions(CAudEvent*, LONGLONG nStart, LONGLONG, LONGLONG, std::vector<LONGLONG>& points) override
    {
        ++nAsked;
        points.clear();
        for (LONGLONG n : relative)
            points.push_back(nStart + n);
        return TRUE;
    }
};

class AudRemoveSilence : public CommandTest
{
protected:
    AudRemoveSilence()
    {
        CCmdAudRemSilence::LoadStockGate(CCmdAudRemSilence::GetOptions());
        CCmdAudRemSilence::GetOptions().splitClips.Set(TRUE);
    }

    CAnsweredOptions m_confirm{CCmdAudRemSilence::kCommandId};

    LONG Rate() const { return static_cast<LONG>(song.Conv()->GetSampleRate()); }
    LONG Unit() const { return Rate() / 10; }

    CStream* Clip(int nTrack, LONG nStart, const std::vector<float>& values) { return song.SampleClip(nTrack, nStart, values); }

    // Track nTrack over samples nFrom..nThru.
    void Select(int nTrack, LONG nFrom, LONG nThru)
    {
        doc.GetSelection()->Clear();
        doc.SelectTracks({nTrack});
        CXTime from(song.Conv(), 0);
        from.SetSamples(nFrom, 0);
        CXTime thru(song.Conv(), 0);
        thru.SetSamples(nThru, 0);
        doc.GetSelection()->SetRange(from, thru, FALSE);
    }

    // Each clip of the track as (start, length) in samples, in start order.
    std::vector<std::pair<LONG, LONG>> ClipsOf(int nTrack)
    {
        std::vector<std::pair<LONG, LONG>> clips;
        CWArray<CStream*>& streams = song.pSeq->GetTrack(nTrack)->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i)
            for (int e = 0; e < streams.GetAt(i)->GetEventCount(); ++e) {
                LONG nStart = 0;
                LONG nEnd = 0;
                streams.GetAt(i)->GetEventTickSpan(e, &nStart, &nEnd);
                clips.emplace_back(nStart, nEnd - nStart);
            }
        std::sort(clips.begin(), clips.end());
        return clips;
    }

    static std::vector<float> SamplesOf(CStream* pStream) { return MonoSamplesOf(pStream->GetChild(0)->GetAudEvent()); }
};

}   // namespace

// Splitting, in tenths of a second: a clip interrupted twice becomes three clips, plus a
// leading and a trailing clip when the range is narrower than the event; the old clip goes.
TEST_F(AudRemoveSilence, SplittingMakesOneClipPerStretchOfSound)
{
    struct CCase
    {
        const char* pszWhat;
        int nFrom;
        int nThru;
        std::vector<std::pair<int, int>> clips;    // start, length
    };
    const CCase cases[] = {
        {"range over the event", 0, 10, {{0, 3}, {4, 2}, {7, 3}}},
        {"range inside the event", 2, 9, {{0, 2}, {2, 1}, {4, 2}, {7, 2}, {9, 1}}},
    };
    int nTrack = 0;
    for (const CCase& c : cases) {
        const LONG u = Unit();
        CStream* pOld = Clip(nTrack, 0, std::vector<float>(10 * u, 0.5f));
        Select(nTrack, c.nFrom * u, c.nThru * u);
        auto* pCommand = new CCmdInjectedSilence;
        pCommand->relative = {3 * u, 4 * u, 6 * u, 7 * u};
        ASSERT_TRUE(Run(pCommand)) << c.pszWhat;
        std::vector<std::pair<LONG, LONG>> expected;
        for (const auto& [nStart, nLength] : c.clips)
            expected.emplace_back(nStart * u, nLength * u);
        EXPECT_EQ(expected, ClipsOf(nTrack)) << c.pszWhat;
        CWArray<CStream*>& streams = song.pSeq->GetTrack(nTrack)->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i)
            EXPECT_NE(pOld, streams.GetAt(i)) << c.pszWhat;
        ++nTrack;
    }
}

// Splitting at 101 points or more counts its clips in the percent-done window, which closes at
// the end; fewer points show nothing.
TEST_F(AudRemoveSilence, ManyClipsShowTheirProgress)
{
    static std::vector<std::pair<long long, long long>> s_reports;
    SetPercentDoneReporter([](long long nDone, long long nTotal, const char* pszText, BOOL) {
        if (nTotal == 0 || std::string(pszText) == "Splitting clips")
            s_reports.emplace_back(nDone, nTotal);
        return TRUE;
    });
    for (const int nPoints : {100, 102}) {
        s_reports.clear();
        const LONG u = Unit() / 10;
        const int nTrack = nPoints == 100 ? 0 : 1;
        Clip(nTrack, 0, std::vector<float>((nPoints + 2) * u, 0.5f));
        Select(nTrack, 0, (nPoints + 2) * u);
        auto* pCommand = new CCmdInjectedSilence;
        for (int i = 1; i <= nPoints; ++i)
            pCommand->relative.push_back(i * u);
        ASSERT_TRUE(Run(pCommand));
        if (nPoints == 100) {
            EXPECT_TRUE(s_reports.empty());
            continue;
        }
        ASSERT_EQ(53u, s_reports.size());
        EXPECT_EQ(std::make_pair(0LL, 102LL), s_reports.front());
        EXPECT_EQ(std::make_pair(102LL, 102LL), s_reports[51]);
        EXPECT_EQ(std::make_pair(0LL, 0LL), s_reports.back()) << "closed";
    }
    SetPercentDoneReporter(nullptr);
}

// Without splitting the event keeps its length and only the silent stretches become 0 (a gate
// still closed at the range's end silences up to it); a clip without silence keeps its stream;
// a loop clip and an event outside the range are not asked about.
TEST_F(AudRemoveSilence, SilencingInPlaceKeepingAndLeavingAlone)
{
    const LONG u = Unit();
    CCmdAudRemSilence::GetOptions().splitClips.Set(FALSE);
    CStream* pClip = Clip(0, 0, std::vector<float>(10 * u, 0.5f));
    Select(0, 0, 8 * u);
    auto* pSilence = new CCmdInjectedSilence;
    pSilence->relative = {2 * u, 3 * u, 6 * u};
    ASSERT_TRUE(Run(pSilence));
    std::vector<float> expected(10 * u, 0.5f);
    std::fill(expected.begin() + 2 * u, expected.begin() + 3 * u, 0.0f);
    std::fill(expected.begin() + 6 * u, expected.begin() + 8 * u, 0.0f);
    EXPECT_EQ(expected, SamplesOf(song.pSeq->GetTrack(0)->GetStreamArray().GetAt(0)));
    (void)pClip;

    CCmdAudRemSilence::GetOptions().splitClips.Set(TRUE);
    CStream* pKept = Clip(1, 0, std::vector<float>(5 * u, 0.5f));
    CStream* pLoop = Clip(1, 6 * u, std::vector<float>(2 * u, 0.5f));
    ASSERT_TRUE(pLoop->EnsureLoopRemix()->EnableLoop(120.0));
    Clip(1, 20 * u, std::vector<float>(2 * u, 0.5f));
    Select(1, 0, 10 * u);
    auto* pNothing = new CCmdInjectedSilence;
    ASSERT_TRUE(Run(pNothing));
    EXPECT_EQ(1, pNothing->nAsked);
    CWArray<CStream*>& streams = song.pSeq->GetTrack(1)->GetStreamArray();
    ASSERT_EQ(3, streams.GetCount());
    EXPECT_EQ(pKept, streams.GetAt(0));
}

// Each run is one undo step; undo gives back the saved song.
TEST_F(AudRemoveSilence, UndoGivesBackTheSong)
{
    const LONG u = Unit();
    Clip(0, 0, std::vector<float>(10 * u, 0.5f));
    Select(0, 0, 10 * u);
    const Bytes before = SaveBytes(song.pSeq);
    auto* pCommand = new CCmdInjectedSilence;
    pCommand->relative = {3 * u, 4 * u};
    ASSERT_TRUE(Run(pCommand));
    ASSERT_EQ(2u, ClipsOf(0).size());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// Splitting a clip that carries clip automation asks first: No leaves the song alone; Yes splits
// and drops the automation, and undo brings it back.
TEST_F(AudRemoveSilence, SplittingAsksBeforeDroppingClipAutomation)
{
    const LONG u = Unit();
    CStream* pClip = Clip(0, 0, std::vector<float>(10 * u, 0.5f));
    const ClipPtr clip(pClip->GetClip());
    CStream* pAutomation = pClip->Duplicate(song.Track(0), CStream::kDupEmpty, clip.get());
    ASSERT_NE(nullptr, pAutomation);
    CShapeEvent node(pAutomation->GetTimeBase());
    CEvent shape;
    shape.InitShape(&node);
    ASSERT_TRUE(pAutomation->InsertEventAt(0, shape));
    Select(0, 0, 10 * u);
    const Bytes before = SaveBytes(song.pSeq);
    for (const int nAnswer : {IDNO, IDYES}) {
        CMessageBoxScript boxes({nAnswer});
        auto* pCommand = new CCmdInjectedSilence;
        pCommand->relative = {3 * u, 4 * u};
        EXPECT_EQ(nAnswer == IDYES, Run(pCommand) != FALSE);
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ("Any existing clip automation will be lost.  Would you still like to proceed?",
                  boxes.GetCalls()[0].strText);
    }
    ASSERT_EQ(2u, ClipsOf(0).size());
    CWArray<CStream*> linked;
    EXPECT_EQ(0, song.Track(0)->FindStreamsByClipGuid(pClip->GetClipGuid(), linked)) << "the automation went";
    // The clip and its automation come back in their places in the track's list.
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// Through the real gate: tone, one second of silence, tone becomes two clips whose edges lie
// within the look-ahead of the silence's edges.
TEST_F(AudRemoveSilence, TheRealGateSplitsToneSilenceTone)
{
    const LONG nRate = Rate();
    std::vector<float> values;
    const auto tone = [&] {
        for (LONG k = 0; k < nRate / 2; ++k)
            values.push_back(static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * k / nRate)));
    };
    tone();
    values.insert(values.end(), nRate, 0.0f);
    tone();
    Clip(0, 0, values);
    Select(0, 0, 2 * nRate);
    ASSERT_TRUE(Run(new CCmdAudRemSilence));
    const LONG nLookAhead = nRate * AudGetStockGate(0)->nLookAheadMs / 1000;
    const std::vector<std::pair<LONG, LONG>> clips = ClipsOf(0);
    ASSERT_EQ(2u, clips.size());
    EXPECT_EQ(0, clips[0].first);
    EXPECT_NEAR(nRate / 2, clips[0].second, nLookAhead);
    EXPECT_NEAR(3 * nRate / 2, clips[1].first, nLookAhead);
    EXPECT_EQ(2 * nRate, clips[1].first + clips[1].second);
}
