/*
 * Exercises the undo actions that work on more than one event: creating and destroying a stream,
 * grouping parts in a composite, swapping in an edited duplicate of a track, sequence or tempo
 * map, and taking back a recording. A test brings an action to its done state, gets it onto the
 * document's undo list and steps it with Undo and Redo. The results are read from the track's
 * stream array, from text descriptions and from the hints that the fake document collected. For
 * composites, logging parts write to a shared string, which shows the order of the calls.
 */
#include "editing/UndoStreamActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "UndoActionFixture.h"
#include "editing/UndoEventActions.h"
#include "platform/resources/Resources.h"

namespace {

class UndoStreamActions : public ::testing::Test
{
protected:
    UndoStreamActions() { RegisterUndoActionResources(); }

    CUndoList& List() { return m_doc.m_undoList; }
    // Hints 14 and 16 received since the last call, in order.
    std::vector<CHint> TakeStreamHints()
    {
        std::vector<CHint> hints;
        for (const CHint& hint : m_doc.m_hints)
            if (hint.first == CBaseDocument::kHintTrackEvents
                || hint.first == CBaseDocument::kHintStreamRemoved)
                hints.push_back(hint);
        // Drops hints of other kinds as well, so the next call sees just what came after this one.
        m_doc.m_hints.clear();
        return hints;
    }
    // Compares pointers without reading through pStream, so it can also be asked about a stream
    // that an action has taken out of its track.
    bool InTrack(CStream* pStream, int nTrack)
    {
        CWArray<CStream*>& streams = m_song.Track(nTrack)->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i)
            if (streams.GetAt(i) == pStream)
                return true;
        return false;
    }

    CSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
};

// A part that logs its undo and redo and fails on request, leaving its state.
class CLoggedPart final : public CUndoAction
{
public:
    // Starts out done, because the tests add these parts without performing them and the first
    // step is then an undo.
    CLoggedPart(std::string* pLog, char chName) : m_pLog(pLog), m_chName(chName) { m_nState = kDone; }
    CString GetName() override { return CString(); }
    BOOL Undo() override
    {
        *m_pLog += std::string("u") + m_chName;
        // The call is logged before this check, so a failed attempt shows in the log too; the
        // state changes only on success.
        if (m_bFailUndo)
            return FALSE;
        m_nState = kUndone;
        return TRUE;
    }
    BOOL Redo() override
    {
        *m_pLog += std::string("r") + m_chName;
        if (m_bFailRedo)
            return FALSE;
        m_nState = kDone;
        return TRUE;
    }

    // Borrowed from the test. Undo and Redo write through it, so the string must outlive the last
    // call of either.
    std::string* m_pLog;
    char m_chName;
    bool m_bFailUndo = false;
    bool m_bFailRedo = false;
};

}  // namespace

TEST_F(UndoStreamActions, UndoingACreatedStreamHintsTheStreamBeforeItsTrack)
{
    CStream* pStream = m_song.Stream(2, 0, {Note(10)}, 100);
    auto* pAction = new CCreateStream(pStream);
    // The action is performed first and added afterwards: the list gets a step that is already
    // done.
    ASSERT_TRUE(pAction->Perform(nullptr));
    ASSERT_TRUE(List().Add(pAction));
    // Throws away the hints of the creation, so that the vectors below hold those of the undo and
    // the redo alone.
    TakeStreamHints();

    ASSERT_TRUE(List().Undo());
    EXPECT_FALSE(InTrack(pStream, 2));
    // The removal hint carries the stream's address as an integer, the track hint the track's
    // index. Comparing vectors checks the order as well as the contents.
    const std::vector<CHint> undone = {{CBaseDocument::kHintStreamRemoved, reinterpret_cast<intptr_t>(pStream)},
                                       {CBaseDocument::kHintTrackEvents, 2}};
    EXPECT_EQ(undone, TakeStreamHints());

    ASSERT_TRUE(List().Redo());
    EXPECT_TRUE(InTrack(pStream, 2));
    EXPECT_EQ("[10 10-110] 144@10:60/64/10", Describe(pStream));
    const std::vector<CHint> redone = {{CBaseDocument::kHintTrackEvents, 2}};
    EXPECT_EQ(redone, TakeStreamHints());
}

TEST_F(UndoStreamActions, ADestroyedStreamWaitsOutsideTheSong)
{
    CStream* pStream = m_song.Stream(1, 0, {Note(10)}, 100);
    const std::string before = DescribeTrack(m_song.Track(1));
    auto* pAction = new CDestroyStream(pStream);
    ASSERT_TRUE(pAction->Perform(nullptr));
    ASSERT_TRUE(List().Add(pAction));
    EXPECT_FALSE(InTrack(pStream, 1));
    ASSERT_TRUE(List().Undo());
    EXPECT_EQ(before, DescribeTrack(m_song.Track(1)));
    ASSERT_TRUE(List().Redo());
    EXPECT_FALSE(InTrack(pStream, 1));
}

TEST_F(UndoStreamActions, ACompositeIsNamedByTheTextAfterItsLineFeed)
{
    // The first text has a line feed, so the name is what follows it; the second has none and is
    // used whole.
    static const CStringResource kStrings[] = {{59001, "Undo the last action\nОтмена"},
                                               {59002, "Move Clips"}};
    GetResources().RegisterStrings("editing-tests", kStrings);
    EXPECT_STREQ("Отмена", CUndoComposite(59001).GetName().c_str());
    EXPECT_STREQ("Move Clips", CUndoComposite(59002).GetName().c_str());
}

TEST_F(UndoStreamActions, PartsUndoLastFirstAndRedoFirstFirst)
{
    std::string log;
    auto* pComposite = new CUndoComposite(0);
    for (char chName : {'1', '2', '3'})
        ASSERT_TRUE(pComposite->Add(new CLoggedPart(&log, chName)));
    ASSERT_TRUE(List().Add(pComposite));
    ASSERT_TRUE(List().Undo());
    EXPECT_TRUE(pComposite->IsUndone());
    ASSERT_TRUE(List().Redo());
    EXPECT_TRUE(pComposite->IsDone());
    // Undo runs 3, 2, 1 and redo 1, 2, 3, so a part finds the song as it was right before or after
    // its own edit.
    EXPECT_EQ("u3u2u1r1r2r3", log);
}

// A part that fails takes back the parts of the same pass; the composite and the history's
// cursor stay where they were and the failure is reported.
TEST_F(UndoStreamActions, AFailingPartLeavesTheCompositeAsItWas)
{
    struct CCase
    {
        const char* szName;
        bool bFailUndo;
        const char* szLog;
    };
    // Part 2 fails in both cases. In the undo pass 3 is undone, 2 fails and 3 is redone, while 1
    // is not reached. In the redo case a full undo logs u3u2u1 first; then 1 is redone, 2 fails
    // and 1 is undone again.
    const CCase kCases[] = {{"undo", true, "u3u2r3"}, {"redo", false, "u3u2u1r1r2u1"}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Drops the composite of the case before, so that the cursor values below count from an
        // empty list.
        List().Clear();
        std::string log;
        auto* pComposite = new CUndoComposite(0);
        CLoggedPart* parts[3];
        for (int i = 0; i < 3; ++i) {
            parts[i] = new CLoggedPart(&log, static_cast<char>('1' + i));
            pComposite->Add(parts[i]);
        }
        ASSERT_TRUE(List().Add(pComposite));
        if (c.bFailUndo) {
            parts[1]->m_bFailUndo = true;
            EXPECT_FALSE(List().Undo());
            EXPECT_TRUE(pComposite->IsDone());
            // The cursor counts the steps that are done: it stays at 1 after a failed undo, and at
            // 0 after a failed redo.
            EXPECT_EQ(1, List().GetCursor());
            EXPECT_TRUE(parts[2]->IsDone());
        } else {
            ASSERT_TRUE(List().Undo());
            parts[1]->m_bFailRedo = true;
            EXPECT_FALSE(List().Redo());
            EXPECT_TRUE(pComposite->IsUndone());
            EXPECT_EQ(0, List().GetCursor());
            EXPECT_TRUE(parts[0]->IsUndone());
        }
        EXPECT_EQ(c.szLog, log);
    }
}

TEST_F(UndoStreamActions, RollbackUndoesAndDropsEveryPart)
{
    std::string log;
    CUndoComposite composite(0);
    composite.Add(new CLoggedPart(&log, 'a'));
    composite.Add(new CLoggedPart(&log, 'b'));
    composite.Rollback();
    EXPECT_EQ("ubua", log);
    EXPECT_EQ(0, composite.GetCount());
}

TEST_F(UndoStreamActions, ANotifyingCompositeHintsTheTracksOfTheLinkedClips)
{
    CStream* pStream = m_song.Stream(4, 0, {Note(10)}, 100);
    // The linked copy on track 1 shares its clip with the stream on track 4, so an edit of the one
    // concerns both tracks.
    pStream->Duplicate(m_song.Track(1), CStream::kDupLinked, nullptr);
    auto* pComposite = new CUndoCompositeNotify(0, pStream);
    ASSERT_TRUE(pComposite->Add(CModifyEvent::Create(pStream, 0, pStream, Note(20), nullptr,
                                                     FALSE, nullptr, nullptr)));
    ASSERT_TRUE(List().Add(pComposite));
    TakeStreamHints();
    ASSERT_TRUE(List().Undo());
    // The pair for tracks 1 and 4 is expected twice. The comparison is exact, so an extra hint, a
    // missing one or another order fails.
    const std::vector<CHint> expected = {{CBaseDocument::kHintTrackEvents, 1},
                                         {CBaseDocument::kHintTrackEvents, 4},
                                         {CBaseDocument::kHintTrackEvents, 1},
                                         {CBaseDocument::kHintTrackEvents, 4}};
    EXPECT_EQ(expected, TakeStreamHints());
    EXPECT_EQ("[10 10-110] 144@10:60/64/10", Describe(pStream));
}

TEST_F(UndoStreamActions, ATrackChangedOnItsDuplicateIsUndoneBySwapping)
{
    CStream* pStream = m_song.Stream(3, 0, {Note(10), Note(50)}, 100);
    const std::string before = DescribeTrack(m_song.Track(3));
    CTrack* pCopy = nullptr;
    // Create hands back a duplicate through pCopy. Edits go to the duplicate, and the song keeps
    // its contents until Commit.
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::Create(17198, m_doc.GetSelection(), m_song.Track(3), &pCopy);
    ASSERT_NE(nullptr, pAction);
    CStream* pDuplicate = pCopy->GetStreamArray().GetAt(0);
    ASSERT_TRUE(pDuplicate->RemoveEvents(0, 1));
    // The first Commit brings the edited contents into the song and puts the step on the list; a
    // second one is refused.
    ASSERT_TRUE(pAction->Commit());
    EXPECT_FALSE(pAction->Commit());
    const std::string after = DescribeTrack(m_song.Track(3));
    EXPECT_EQ("[10 10-110] 144@50:60/64/10\n", after);
    // The track still holds the same stream object although its notes have changed: contents were
    // swapped, not streams, so pointers to the stream stay good.
    EXPECT_EQ(pStream, m_song.Track(3)->GetStreamArray().GetAt(0));
    ASSERT_TRUE(List().Undo());
    EXPECT_EQ(before, DescribeTrack(m_song.Track(3)));
    ASSERT_TRUE(List().Redo());
    EXPECT_EQ(after, DescribeTrack(m_song.Track(3)));
}

TEST_F(UndoStreamActions, ACommitWithoutChangesStillLandsOnTheList)
{
    m_song.Stream(0, 0, {Note(10)}, 100);
    CSeq* pCopy = nullptr;
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::CreateForSequence(17198, m_doc.GetSelection(), m_song.pSeq, &pCopy);
    ASSERT_NE(nullptr, pAction);
    ASSERT_NE(nullptr, pCopy->GetTrack(0));
    // Nothing was edited on the duplicate, yet the commit succeeds and leaves one step that can be
    // undone.
    ASSERT_TRUE(pAction->Commit());
    EXPECT_EQ(1, List().GetCount());
    EXPECT_TRUE(List().Undo());
}

TEST_F(UndoStreamActions, ATempoMapChangedOnItsDuplicateIsUndoneBySwapping)
{
    CTempoMap* pCopy = nullptr;
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::CreateForTempoMap(17198, m_doc.GetSelection(), m_song.pSeq, &pCopy);
    ASSERT_NE(nullptr, pAction);
    CTempoEntry entry;
    entry.nTempo = 6000;
    entry.nTick = 960;
    // The copy is edited without a sequence; the song gets the new entry at Commit.
    ASSERT_TRUE(pCopy->AddTempo(nullptr, entry, nullptr));
    ASSERT_TRUE(pAction->Commit());
    // Entries read as tempo@tick, with the tempo in hundredths of a beat per minute: 6000@960 is
    // 60.00 from tick 960 on.
    EXPECT_EQ("10000@0 6000@960 ", DescribeTempo(m_song.pSeq));
    ASSERT_TRUE(List().Undo());
    EXPECT_EQ("10000@0 ", DescribeTempo(m_song.pSeq));
}

// A take whose track went away cannot come back; redo then moves none of its streams.
TEST_F(UndoStreamActions, RecordingRedoChecksEveryTrackBeforeMoving)
{
    CStream* pFirst = m_song.Stream(0, 0, {Note(10)}, 100);
    CStream* pSecond = m_song.Stream(1, 0, {Note(20)}, 100);
    // Not part of the take, so track 1 still holds a stream when undo has taken pSecond out.
    m_song.Stream(1, 500, {Note(500)}, 100);
    CSet<CStream*> take;
    take.Add(pFirst);
    take.Add(pSecond);
    // The streams are in the song already, so the action is added without being performed.
    ASSERT_TRUE(List().Add(new CUndoRecording(&m_doc, take)));
    EXPECT_STREQ("Recording", List().GetAt(0)->GetName().c_str());

    ASSERT_TRUE(List().Undo());
    EXPECT_FALSE(InTrack(pFirst, 0));
    EXPECT_FALSE(InTrack(pSecond, 1));
    ASSERT_TRUE(List().Redo());
    EXPECT_TRUE(InTrack(pFirst, 0));
    EXPECT_TRUE(InTrack(pSecond, 1));

    ASSERT_TRUE(List().Undo());
    // Done while the take is undone: pSecond has no track to return to. Track 0 is still there,
    // but pFirst must stay out as well, and the step remains undone.
    CTrack::Delete(m_song.pSeq->GetTrack(1));
    EXPECT_FALSE(List().Redo());
    EXPECT_FALSE(InTrack(pFirst, 0));
    EXPECT_TRUE(List().GetAt(0)->IsUndone());
}
