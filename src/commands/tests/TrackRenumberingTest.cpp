// Deleting, wiping, shifting and moving tracks, each undone to the very bytes of the work file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandSong.h"
#include "commands/TrackRenumbering.h"
#include "editing/UndoStreamActions.h"
#include "fileio/tests/WorkFileBytes.h"

namespace {

class TrackRenumbering : public CommandTest
{
protected:
    // Tracks 0..n-1, each named "T<number>" with a clip of one note at 10 times its number.
    void MakeTracks(int n)
    {
        for (int i = 0; i < n; ++i) {
            song.Notes(i, 0, {10 * i});
            song.Track(i)->SetName(("T" + std::to_string(i)).c_str());
        }
    }
    // The track view's Delete Track as one step: the kill, the emptied selection and the shifts
    // that number the remaining tracks 0..n-1 again.
    bool DeleteSelectedTracks()
    {
        auto* pGroup = new CUndoComposite(IDS_DELETE_TRACK);
        auto* pKill = new CCmdTrackKill;
        if (pKill->Execute(doc.GetCommandSelection()) && pKill->IsDone() && pGroup->Add(pKill))
            pKill = nullptr;
        delete pKill;
        doc.GetSelection()->Clear();
        doc.NotifySelectionChanged();
        CDict<int, CTrack*>& tracks = song.pSeq->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i) {
            const int n = tracks.GetAt(i)->GetNumber();
            if (n == i)
                continue;
            auto* pShift = new CCmdTrackShift(&doc, n, i - n);
            if (!pShift->Shift(n, i - n) || !pGroup->Add(pShift)) {
                delete pShift;
                pGroup->Rollback();
                delete pGroup;
                return false;
            }
        }
        if (doc.m_undoList.Add(pGroup))
            return true;
        delete pGroup;
        return false;
    }
};

}  // namespace

TEST_F(TrackRenumbering, DeletingTracksClosesTheGapsInOneStep)
{
    MakeTracks(8);
    doc.SelectTracks({3, 5});
    const Bytes before = SaveBytes(song.pSeq);
    ASSERT_TRUE(DeleteSelectedTracks());
    EXPECT_EQ((std::vector<std::string>{"0:T0", "1:T1", "2:T2", "3:T4", "4:T6", "5:T7"}), TrackLayout(song.pSeq));
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ("Delete Track", std::string(doc.m_undoList.GetAt(0)->GetName().c_str()));
    const Bytes after = SaveBytes(song.pSeq);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(after, SaveBytes(song.pSeq));
}

// Without a selected track the current one goes; with neither nothing is kept.
TEST_F(TrackRenumbering, KillTakesTheCurrentTrackWithoutASelection)
{
    MakeTracks(3);
    doc.m_nCurrentItem = 1;
    EXPECT_TRUE(Run(new CCmdTrackKill));
    EXPECT_EQ((std::vector<std::string>{"0:T0", "2:T2"}), TrackLayout(song.pSeq));
    doc.m_nCurrentItem = 9;
    EXPECT_FALSE(Run(new CCmdTrackKill));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ((std::vector<std::string>{"0:T0", "1:T1", "2:T2"}), TrackLayout(song.pSeq));
}

// Wiping removes this track's clips only: a clip of another track sharing their events stays.
TEST_F(TrackRenumbering, WipeLeavesLinkedClipsOfOtherTracks)
{
    MakeTracks(2);
    CStream* pSource = song.Track(0)->GetStreamArray().GetAt(0);
    ASSERT_NE(nullptr, pSource->Duplicate(song.Track(1), CStream::kDupLinked, nullptr));
    ASSERT_EQ(2, song.Track(1)->GetStreamArray().GetCount());
    doc.SelectTracks({0});
    const Bytes before = SaveBytes(song.pSeq);
    doc.TakeCodes();
    ASSERT_TRUE(Run(new CCmdTrackWipe));
    EXPECT_EQ(0, song.Track(0)->GetStreamArray().GetCount());
    ASSERT_EQ(2, song.Track(1)->GetStreamArray().GetCount());
    EXPECT_EQ(1, song.Track(1)->GetStreamArray().GetAt(1)->GetEventCount());
    EXPECT_EQ((std::vector<std::string>{"0:T0", "1:T1"}), TrackLayout(song.pSeq));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

TEST_F(TrackRenumbering, WipeIsEnabledByAClipOrASelection)
{
    MakeTracks(1);
    CTrack::Create(song.pSeq, 1);
    CSelection* pSelection = doc.GetCommandSelection();
    doc.m_nCurrentItem = 1;
    EXPECT_FALSE(CanWipeTracks(pSelection));
    doc.m_nCurrentItem = 0;
    EXPECT_TRUE(CanWipeTracks(pSelection));
    m_transport.m_bRecording = true;
    EXPECT_FALSE(CanWipeTracks(pSelection));
    m_transport.m_bRecording = false;
    doc.m_nCurrentItem = 1;
    doc.SelectTracks({1});
    EXPECT_TRUE(CanWipeTracks(pSelection));
}

// A shift moves the tracks from its first number on and never the bus pseudo-track; one that
// would carry a track past 2046 or onto a track that stays is refused whole.
TEST_F(TrackRenumbering, ShiftMovesTheTracksFromItsFirstNumber)
{
    MakeTracks(7);
    CTrack* pBus = CTrack::Create(song.pSeq, CTrack::kBusTrackNumber);
    pBus->SetBusTrack(TRUE);
    pBus->SetName("Buses");
    CCmdTrackShift shift(&doc, 4, 1);
    doc.TakeCodes();
    ASSERT_TRUE(shift.Shift(4, 1));
    EXPECT_EQ((std::vector<std::string>{"0:T0", "1:T1", "2:T2", "3:T3", "5:T4", "6:T5", "7:T6", "2047:Buses"}), TrackLayout(song.pSeq));
    EXPECT_EQ((std::vector<int>{CBaseDocument::kHintEditPause, CBaseDocument::kHintTracksShifted,
                                CBaseDocument::kHintEditResume}),
              doc.TakeCodes());
    ASSERT_TRUE(shift.Undo());
    EXPECT_EQ("4:T4", TrackLayout(song.pSeq)[4]);
    ASSERT_TRUE(shift.Redo());
    EXPECT_EQ("5:T4", TrackLayout(song.pSeq)[4]);

    CTrack::Create(song.pSeq, kLastOrdinaryTrack)->SetName("Last");
    const std::vector<std::string> before = TrackLayout(song.pSeq);
    CCmdTrackShift past(&doc, kLastOrdinaryTrack, 1);
    EXPECT_FALSE(past.Shift(kLastOrdinaryTrack, 1));
    CCmdTrackShift onto(&doc, 5, -2);
    EXPECT_FALSE(onto.Shift(5, -2));
    EXPECT_EQ(before, TrackLayout(song.pSeq));
    EXPECT_FALSE(past.IsDone());
}

// Dragging track 7 to place 2 moves 2..6 up by one; undo gives the old numbers back.
TEST_F(TrackRenumbering, MoveTrackAppliesTheDragTable)
{
    MakeTracks(8);
    const Bytes before = SaveBytes(song.pSeq);
    ASSERT_TRUE(MoveTrack(&doc, MakeDragTable(7, 2)));
    EXPECT_EQ((std::vector<std::string>{"0:T0", "1:T1", "2:T7", "3:T2", "4:T3", "5:T4", "6:T5", "7:T6"}), TrackLayout(song.pSeq));
    EXPECT_EQ("Drag Move", std::string(doc.m_undoList.GetAt(0)->GetName().c_str()));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    ASSERT_TRUE(MoveTrack(&doc, MakeDragTable(1, 6)));
    EXPECT_EQ((std::vector<std::string>{"0:T0", "1:T2", "2:T3", "3:T4", "4:T5", "5:T6", "6:T1", "7:T7"}), TrackLayout(song.pSeq));
    // A table that would put two tracks on one number changes nothing.
    CTrackNumberTable clash = IdentityTrackTable();
    clash[0] = 1;
    EXPECT_FALSE(MoveTrack(&doc, clash));
    EXPECT_EQ("0:T0", TrackLayout(song.pSeq)[0]);
    EXPECT_EQ(IdentityTrackTable(), MakeDragTable(3, 3));
    EXPECT_EQ(IdentityTrackTable(), MakeDragTable(3, CTrack::kBusTrackNumber));
}
