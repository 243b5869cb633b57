/*
 * Runs CCmdRaiseNotes on small songs and checks what the undo data copies, which objects survive
 * undo and redo, and which hints the document receives. A test calls MakeSong first, because song
 * and document are null until then, selects tracks, executes the command and compares keys,
 * pointers and hints after each step. Hints() empties the document's record, so each call returns
 * only what has arrived since the previous one.
 */
#include "editing/UndoData.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "SongFixture.h"
#include "UndoDataFakes.h"
#include "model/MarkerList.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"

namespace {

// A song of nTracks tracks, each with one stream holding one note of key 60.
class UndoData : public ::testing::Test
{
protected:
    void MakeSong(int nTracks)
    {
        m_pSeq = CSeq::Create();
        m_pDoc = new CFakeDocument(m_pSeq);
        for (int n = 0; n < nTracks; ++n) {
            CTrack* pTrack = CTrack::Create(m_pSeq, n);
            CStream* pStream = CStream::Create(pTrack, 0, TRUE);
            CEvent note;
            note.SetKind(CEvent::Note, 0);
            note.SetKey(60);
            note.SetDuration(480);
            // A failed assertion leaves only MakeSong; the calling test goes on with the song as
            // far as it was built.
            ASSERT_TRUE(pStream->InsertEventAt(0, note));
            pStream->SetLength(CXTime(m_pSeq->GetTimeServer(), 960));
        }
    }
    ~UndoData() override
    {
        // The document was built on the song, so it goes first.
        delete m_pDoc;
        CSeq::Destroy(m_pSeq);
    }
    // Reads the first event of the track's first stream, so the track, a stream and an event must
    // exist.
    int Key(int nTrack)
    {
        CEvent event;
        m_pSeq->GetTrack(nTrack)->GetStreamArray().GetAt(0)->GetEventAbs(event, 0);
        return event.GetKey();
    }
    std::vector<CHint> Hints()
    {
        std::vector<CHint> hints;
        // The swap hands over the hints and leaves the document's record empty for the next step.
        hints.swap(m_pDoc->m_hints);
        return hints;
    }

    CSeq* m_pSeq = nullptr;
    CFakeDocument* m_pDoc = nullptr;
};

}  // namespace

TEST_F(UndoData, AnEditOfOneTrackCopiesOnlyThatTrackAndKeepsTheSongsObjects)
{
    MakeSong(100);
    // Both pointers are taken before the edit, so the later comparisons show that undo and redo
    // keep these very objects and do not put copies in their place.
    CTrack* pTrack = m_pSeq->GetTrack(42);
    CStream* pStream = pTrack->GetStreamArray().GetAt(0);
    m_pDoc->SelectTracks({42});
    CTrkEvtSelection& selection = *m_pDoc->GetSelection();
    CCmdRaiseNotes command;
    ASSERT_TRUE(command.Execute(&selection));
    // One duplicated track out of 100: the cost of the edit follows the selection and not the size
    // of the song.
    EXPECT_EQ(1, command.GetUndoData()->GetDuplicateSeq()->GetTrackDict().GetCount());
    EXPECT_EQ(61, Key(42));
    EXPECT_EQ(60, Key(41));

    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(pTrack, m_pSeq->GetTrack(42));
    EXPECT_EQ(pStream, pTrack->GetStreamArray().GetAt(0));
    EXPECT_EQ(1, pTrack->GetStreamArray().GetCount());
    EXPECT_EQ(60, Key(42));

    ASSERT_TRUE(command.Redo());
    EXPECT_EQ(pStream, m_pSeq->GetTrack(42)->GetStreamArray().GetAt(0));
    EXPECT_EQ(61, Key(42));
    EXPECT_EQ(100, m_pSeq->GetTrackDict().GetCount());
}

TEST_F(UndoData, TheHintsOfASwapComeInTheirFixedOrder)
{
    MakeSong(4);
    m_pDoc->SelectTracks({3});
    CTrkEvtSelection& selection = *m_pDoc->GetSelection();
    CCmdRaiseNotes command;
    // Track numbers need not be adjacent: the song has tracks 0 to 3, and the new one is 9.
    command.m_nNewTrack = 9;
    command.m_nNewStreamTrack = 3;
    command.m_bTempo = true;
    command.m_bMarker = true;
    ASSERT_TRUE(command.Execute(&selection));
    // The hint for a leaving stream carries the stream's address as its value, so the expected
    // list can only be written once Execute has created the stream.
    const intptr_t nStream = reinterpret_cast<intptr_t>(command.m_pNewStream);
    // Hints 28 and 29 enclose the rest. Track 3 gets 6 and 14, while the new track 9 gets only 14.
    // The 2, 3 and 1 with value -1 belong to the tempo and marker changes; edits without those do
    // not send them.
    const std::vector<CHint> kForward = {{28, 0}, {6, 3},  {14, 3}, {14, 9}, {2, -1},
                                         {3, -1}, {1, -1}, {12, 0}, {29, 0}};
    EXPECT_EQ(kForward, Hints());
    EXPECT_EQ(9, m_pSeq->GetTrack(9)->GetNumber());
    EXPECT_EQ(6000, m_pSeq->GetTempoMap()->GetEntry(1).nTempo);

    ASSERT_TRUE(command.Undo());
    // On the way back 17 names the leaving track and 16 the leaving stream, both ahead of the
    // hints for track 3, and {14, 9} is gone because track 9 is no longer in the song.
    const std::vector<CHint> kBack = {{28, 0}, {17, 9}, {16, nStream}, {6, 3}, {14, 3},
                                      {2, -1}, {3, -1}, {1, -1},       {12, 0}, {29, 0}};
    EXPECT_EQ(kBack, Hints());
    EXPECT_EQ(nullptr, m_pSeq->GetTrack(9));
    EXPECT_EQ(1, m_pSeq->GetTrack(3)->GetStreamArray().GetCount());
    // The entry the song began with remains; the added one, read at index 1 above, is gone.
    EXPECT_EQ(1, m_pSeq->GetTempoMap()->GetCount());
    EXPECT_EQ(0, m_pSeq->GetMarkerList()->GetCount());

    ASSERT_TRUE(command.Redo());
    EXPECT_EQ(kForward, Hints());
    // The same stream object returns to its place behind the note stream at index 0.
    EXPECT_EQ(command.m_pNewStream, m_pSeq->GetTrack(3)->GetStreamArray().GetAt(1));
}

TEST_F(UndoData, ASilentSwapSendsNoHintOfItsOwn)
{
    MakeSong(2);
    m_pDoc->SelectTracks({1});
    CTrkEvtSelection& selection = *m_pDoc->GetSelection();
    CCmdRaiseNotes command;
    ASSERT_TRUE(command.Execute(&selection));
    // Throws away the hints of Execute, so that only those of the undo are compared.
    Hints();
    command.GetUndoData()->SetNotify(FALSE);
    ASSERT_TRUE(command.Undo());
    // The enclosing 28 and 29 still arrive, so SetNotify does not govern them; the track hints
    // between them are missing.
    EXPECT_EQ((std::vector<CHint>{{28, 0}, {29, 0}}), Hints());
}

TEST_F(UndoData, UndoAndRedoBringBackTheSelectionOfEachVersion)
{
    MakeSong(2);
    m_pDoc->SelectTracks({1});
    CTrkEvtSelection& selection = *m_pDoc->GetSelection();
    selection.SetTimeRangeTicks(0, 240);
    CCmdRaiseNotes command;
    ASSERT_TRUE(command.Execute(&selection));
    // The edit keeps the selection, its range brought up to the selected note's end.
    const std::pair<double, double> edited = RangeTicks(selection);
    EXPECT_EQ((std::pair<double, double>{0, 480}), edited);
    selection.SetTimeRangeTicks(480, 960);   // the user selects something else after the edit
    ASSERT_TRUE(command.Undo());
    // Undo exchanges the live selection with the kept one: 0 to 480 comes back, and the user's 480
    // to 960 is kept in its place. That is why the redo below returns to 480 to 960 and not to the
    // range right after the edit.
    EXPECT_EQ(edited, RangeTicks(selection));
    ASSERT_TRUE(command.Redo());
    EXPECT_EQ((std::pair<double, double>{480, 960}), RangeTicks(selection));
}

TEST_F(UndoData, AStaleTrackMakesNoUndoData)
{
    MakeSong(2);
    CTrack::Create(m_pSeq, 7);
    m_pDoc->SelectTracks({0, 7});
    // The selection still lists track 7 after the track is gone. That one entry is enough to
    // refuse the whole edit before any undo data exists, so the valid track 0 keeps its key of 60
    // as well.
    CTrack::Delete(m_pSeq->GetTrack(7));
    CCmdRaiseNotes command;
    EXPECT_FALSE(command.Execute(m_pDoc->GetSelection()));
    EXPECT_FALSE(command.IsDone());
    EXPECT_EQ(nullptr, command.GetUndoData());
    EXPECT_EQ(0, m_pDoc->m_undoList.GetLiveUndoData());
    EXPECT_TRUE(Hints().empty());
    EXPECT_EQ(60, Key(0));
}

TEST_F(UndoData, AFailedCommandLeavesTheSongAsItWas)
{
    MakeSong(2);
    m_pDoc->SelectTracks({1});
    CTrkEvtSelection& selection = *m_pDoc->GetSelection();
    CCmdRaiseNotes command;
    command.m_bFail = true;
    EXPECT_FALSE(command.Execute(&selection));
    EXPECT_EQ(60, Key(1));
    // Not even the enclosing 28 and 29 are sent, although DoIt had already raised the note to 61
    // before it failed.
    EXPECT_TRUE(Hints().empty());
    // Unlike with a stale track, the undo data was made before the failure, and it stays alive
    // with the command.
    EXPECT_EQ(1, m_pDoc->m_undoList.GetLiveUndoData());
}

TEST_F(UndoData, ASelectionDestroyedFirstTakesItsCloneAlong)
{
    MakeSong(1);
    // Allocated by hand so that the test can destroy the selection before the undo data that holds
    // its clone.
    auto* pSelection = new CTrkEvtSelection(m_pSeq, m_pDoc);
    pSelection->SelectTrack(0, TRUE);
    CDuperSwapper* pUndo = CDuperSwapper::Create(m_pSeq, pSelection);
    ASSERT_NE(nullptr, pUndo);
    EXPECT_NE(nullptr, pUndo->GetClone(pSelection));
    EXPECT_EQ(1, m_pDoc->m_undoList.GetLiveUndoData());
    delete pSelection;
    EXPECT_EQ(nullptr, pUndo->GetClone(pSelection));
    CDuperSwapper::Free(pUndo);
    EXPECT_EQ(0, m_pDoc->m_undoList.GetLiveUndoData());
}

TEST_F(UndoData, LinkedStreamsOfOtherTracksAreCopiedAndSwappedAlong)
{
    MakeSong(3);
    CStream* pLinked = m_pSeq->GetTrack(2)->GetStreamArray().GetAt(0);
    // From here the streams of tracks 0 and 2 share their events, so raising the note of track 0
    // changes track 2 as well, though only track 0 is selected.
    ASSERT_TRUE(pLinked->ShareEventsOf(m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0)));
    m_pDoc->SelectTracks({0});
    CTrkEvtSelection& selection = *m_pDoc->GetSelection();
    CCmdRaiseNotes command;
    ASSERT_TRUE(command.Execute(&selection));
    EXPECT_EQ(2, command.GetUndoData()->GetDuplicateSeq()->GetTrackDict().GetCount());
    // Hints are grouped by kind and ascend by track within a kind: both 6s come before both 14s.
    // The list is the same in both directions, since no track or stream enters or leaves.
    const std::vector<CHint> kHints = {{28, 0}, {6, 0},  {6, 2}, {14, 0},
                                       {14, 2}, {12, 0}, {29, 0}};
    EXPECT_EQ(kHints, Hints());
    EXPECT_EQ((std::vector<int>{61, 60, 61}), (std::vector<int>{Key(0), Key(1), Key(2)}));
    // Two streams share the events and the count is 1, so the stream that is asked does not count
    // itself.
    EXPECT_EQ(1, pLinked->CountLinkedStreamsInSeq());

    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(kHints, Hints());
    EXPECT_EQ((std::vector<int>{60, 60, 60}), (std::vector<int>{Key(0), Key(1), Key(2)}));
    EXPECT_EQ(pLinked, m_pSeq->GetTrack(2)->GetStreamArray().GetAt(0));
    EXPECT_EQ(1, pLinked->CountLinkedStreamsInSeq());
}

TEST_F(UndoData, AStreamOfACreatedTrackTravelsWithItsTrack)
{
    MakeSong(4);
    m_pDoc->SelectTracks({3});
    CTrkEvtSelection& selection = *m_pDoc->GetSelection();
    CCmdRaiseNotes command;
    command.m_nNewTrack = 9;
    command.m_nNewStreamTrack = 9;
    ASSERT_TRUE(command.Execute(&selection));
    // The new stream has no hint of its own; {14, 9} stands for the track together with its
    // content. In the same way the undo below sends 17 for the track but no 16 for the stream.
    const std::vector<CHint> kForward = {{28, 0}, {6, 3}, {14, 3}, {14, 9}, {12, 0}, {29, 0}};
    EXPECT_EQ(kForward, Hints());
    CTrack* pTrack = m_pSeq->GetTrack(9);
    ASSERT_NE(nullptr, pTrack);
    EXPECT_EQ(command.m_pNewStream, pTrack->GetStreamArray().GetAt(0));

    ASSERT_TRUE(command.Undo());
    EXPECT_EQ((std::vector<CHint>{{28, 0}, {17, 9}, {6, 3}, {14, 3}, {12, 0}, {29, 0}}), Hints());
    // While undone, the track is held outside the song with its stream still attached, so redo can
    // put both back as the same objects.
    EXPECT_EQ(pTrack, command.m_pNewStream->GetTrack());
    EXPECT_NE(m_pSeq, pTrack->GetSeq());

    ASSERT_TRUE(command.Redo());
    EXPECT_EQ(kForward, Hints());
    EXPECT_EQ(pTrack, m_pSeq->GetTrack(9));
}
