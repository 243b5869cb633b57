// The overwrite wipe of a recording pass: the recorded ranges come out of the old clips (gone,
// cropped or split), the recorded streams stay, and one undo gives the old clips back.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "UndoActionFixture.h"
#include "editing/UndoStreamActions.h"

namespace {

using CWindows = std::vector<std::pair<int, int>>;

// Takes ticks and scales them by kTick, so the case tables and the windows read back use the same
// small numbers.
CWipeRecRange TickRange(int nTrack, int nStart, int nEnd)
{
    return {nTrack, nStart * kTick, nEnd * kTick};
}

class RecordingWipe : public ::testing::Test
{
protected:
    RecordingWipe() { RegisterUndoActionResources(); }

    // The clip windows of the track in whole ticks, by start; the recorded take left out.
    CWindows Windows(int nTrack)
    {
        CWindows windows;
        CWArray<CStream*>& streams = m_song.Track(nTrack)->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            CStream* pStream = streams.GetAt(i);
            // The take lies on track 1 beside the old clip, so it would show up as a second window
            // in the comparison if it were not skipped.
            if (pStream == m_pTake)
                continue;
            windows.emplace_back(static_cast<int>(pStream->GetClipStart().GetTicks() / kTick),
                                 static_cast<int>(pStream->GetClipEnd().GetTicks() / kTick));
        }
        // Sorting makes the comparison independent of where a split puts its new clip in the
        // stream array.
        std::sort(windows.begin(), windows.end());
        return windows;
    }
    // Declaration order matters: the song must exist before the document takes its sequence and
    // before the two streams are added to it.
    CSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
    // Three notes in a clip from tick 1000 to 2000. The last argument is the clip's length, not
    // its end.
    CStream* m_pOld = m_song.Notes(1, 1000, {1000, 1500, 1900}, 1000);
    CStream* m_pTake = m_song.Notes(1, 1000, {1200}, 1000);
    CSet<CStream*> m_recorded;

    void SetUp() override { m_recorded.Add(m_pTake); }
};

} // namespace

TEST_F(RecordingWipe, RangesCropSplitOrRemoveTheOldClipsAndOneUndoGivesThemBack)
{
    struct CCase
    {
        const char* pszName;
        std::vector<CWipeRecRange> ranges;
        CWindows after;   // track 1's old clips; empty: the wipe changes nothing
    };
    const CWindows kBefore = {{1000, 2000}};
    const CCase kCases[] = {
        {"before the clip", {TickRange(1, 0, 1000)}, {}},
        {"another track's range", {TickRange(2, 1200, 1600)}, {}},
        {"over the whole clip", {TickRange(1, 500, 2500)}, {{-1, -1}}},
        {"over its end", {TickRange(1, 1500, 2500)}, {{1000, 1500}}},
        {"over its start", {TickRange(1, 500, 1500)}, {{1500, 2000}}},
        {"inside it", {TickRange(1, 1200, 1600)}, {{1000, 1200}, {1600, 2000}}},
        {"two inside it", {TickRange(1, 1200, 1300), TickRange(1, 1600, 1700)},
         {{1000, 1200}, {1300, 1600}, {1700, 2000}}},
        {"inside, then over the tail", {TickRange(1, 1200, 1300), TickRange(1, 1600, 2500)},
         {{1000, 1200}, {1300, 1600}}},
    };
    // All cases share one song, so each must leave the old clip at 1000 to 2000 again before the
    // next one starts.
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CUndoWipe* pWipe = CUndoWipe::Create(m_song.pSeq, nullptr);
        ASSERT_NE(nullptr, pWipe);
        const BOOL bWiped = pWipe->Wipe(c.ranges, m_recorded, [](CTrack*) { return false; });
        // A range that ends exactly where the clip starts (0 to 1000) does not touch it, so Wipe
        // reports FALSE and there is nothing to undo.
        if (c.after.empty()) {
            EXPECT_FALSE(bWiped);
            EXPECT_EQ(kBefore, Windows(1));
            delete pWipe;
            continue;
        }
        ASSERT_TRUE(bWiped);
        EXPECT_TRUE(pWipe->IsDone());
        // {-1, -1} stands for "wiped, and no old clip left". A plain empty list could not say
        // that, since it already means that the wipe changes nothing.
        const CWindows after = c.after == CWindows{{-1, -1}} ? CWindows{} : c.after;
        EXPECT_EQ(after, Windows(1));
        EXPECT_EQ(1, m_pTake->GetEventCount()) << "the recorded take stays whole";
        ASSERT_TRUE(pWipe->Undo());
        EXPECT_EQ(kBefore, Windows(1));
        EXPECT_EQ(3, m_pOld->GetEventCount());
        ASSERT_TRUE(pWipe->Redo());
        EXPECT_EQ(after, Windows(1));
        // This second undo puts the song back for the next case. The action was not put on an undo
        // list, so the test deletes it.
        ASSERT_TRUE(pWipe->Undo());
        delete pWipe;
    }
}

// With tracks armed, only the tracks that record lose material, to every range of the pass.
TEST_F(RecordingWipe, WithArmedTracksOnlyTheRecordingTracksAreWiped)
{
    m_song.Notes(2, 1000, {1000, 1500}, 1000);
    m_song.Track(1)->GetProps().SetRecordArm(TRUE);
    ASSERT_GT(m_song.pSeq->GetArmedCount(), 0);
    CUndoWipe* pWipe = CUndoWipe::Create(m_song.pSeq, nullptr);
    ASSERT_NE(nullptr, pWipe);
    ASSERT_TRUE(pWipe->Wipe({TickRange(2, 1400, 2500)}, m_recorded,
                            [](CTrack* pTrack) { return pTrack->GetNumber() == 1; }));
    // The range names track 2, yet it cuts track 1, the one track the callback reports as
    // recording: 1400 to 2500 crops its clip to 1000 to 1400. Track 2 keeps its whole clip.
    EXPECT_EQ((CWindows{{1000, 1400}}), Windows(1));
    EXPECT_EQ((CWindows{{1000, 2000}}), Windows(2));
    delete pWipe;
}
