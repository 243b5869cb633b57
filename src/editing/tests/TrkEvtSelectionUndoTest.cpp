/*
 * Runs CreateUndoData on a selection mixing two events, a whole track and a stream of another
 * song, then checks that the foreign entry is gone, that just the tracks involved are duplicated,
 * and that the working selection points into that duplicate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "editing/UndoData.h"

namespace {

// The working selection names the duplicates of what is selected, with the same ranges and
// edges; entries left on streams of another song are dropped first.
TEST(TrkEvtSelectionUndo, TheWorkingSelectionSelectsTheSameThingsInTheDuplicates)
{
    CSong song;
    CSong other;
    CStream* pStream = song.Notes(1, 0, {100, 200, 300});
    // Track 2 stays unselected, so a copy of the whole song would fail the checks below.
    song.Notes(2, 0, {100});
    song.Notes(3, 0, {400});
    CStream* pForeign = other.Notes(1, 0, {100});
    CFakeDocument doc(song.pSeq);
    CTrkEvtSelection* pSel = doc.GetSelection();
    pSel->SetTimeRangeTicks(0, 1000);
    pSel->SelectTrack(3, TRUE);
    ASSERT_TRUE(pSel->SelectEvent(pStream, 0));
    ASSERT_TRUE(pSel->SelectEvent(pStream, 2));
    ASSERT_TRUE(pSel->AddEvtSel(pForeign, nullptr));

    CDuperSwapper* pUndo = nullptr;
    CSelection* pWorkingSel = nullptr;
    ASSERT_TRUE(pSel->CreateUndoData(&pUndo, &pWorkingSel));
    // The caller owns the working selection; this also frees it when a later ASSERT returns early.
    std::unique_ptr<CTrkEvtSelection> pWorking(static_cast<CTrkEvtSelection*>(pWorkingSel));
    EXPECT_EQ(nullptr, pSel->FindEvtSel(pForeign));
    EXPECT_EQ(1, doc.m_undoList.GetLiveUndoData());
    CSeq* pDupSeq = pUndo->GetDuplicateSeq();
    EXPECT_EQ(pDupSeq, pWorking->GetSeq());
    EXPECT_EQ(doc.GetSelection()->GetDocument(), pWorking->GetDocument());
    EXPECT_EQ(2, pDupSeq->GetTrackDict().GetCount());
    EXPECT_EQ(nullptr, pDupSeq->GetTrack(2));
    // Track 1 is duplicated for its two events but was not selected as a track, so just track 3
    // counts here.
    ASSERT_EQ(1, pWorking->GetTrackCount());
    EXPECT_EQ(3, pWorking->GetTrackAt(0));
    EXPECT_EQ(RangeTicks(*pSel), RangeTicks(*pWorking));

    std::vector<int> tracks;
    for (int i = 0; i < pWorking->GetEvtSelCount(); ++i) {
        CStream* pDuplicate = pWorking->GetSelectedStream(i);
        EXPECT_EQ(pDupSeq, pDuplicate->GetSeq());
        tracks.push_back(pDuplicate->GetTrack()->GetNumber());
        if (pDuplicate->GetTrack()->GetNumber() == 1) {
            // Ranges are half-open: events 0 and 2 give {0, 1} and {2, 3}, leaving out event 1.
            EXPECT_EQ((CRanges{{0, 1}, {2, 3}}), RangesOf(*pWorking->GetEvtSelAt(i)));
        }
    }
    // Sorted so that the order of the entries does not matter.
    std::sort(tracks.begin(), tracks.end());
    EXPECT_EQ((std::vector<int>{1, 3}), tracks);

    // The working selection refers to streams of the duplicate song, so it goes before the undo
    // data.
    pWorking.reset();
    CDuperSwapper::Free(pUndo);
    EXPECT_EQ(0, doc.m_undoList.GetLiveUndoData());
}

}   // namespace
