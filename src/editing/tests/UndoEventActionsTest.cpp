/*
 * Runs the undoable insert, modify and remove functions on real streams and compares the song's
 * state as text before the action, after it, and after undo and redo. The functions are given
 * streams and no document; the finished action turns up in the undo list of the document made for
 * that song, and the tests drive it from there. The descriptions are taken as strings up front,
 * because the streams themselves change in place.
 */
#include "editing/UndoEventActions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "UndoActionFixture.h"
#include "model/Clip.h"

namespace {

class UndoEventActions : public ::testing::Test
{
protected:
    // Tests written without this fixture have to make the call themselves if they need the
    // resources.
    UndoEventActions() { RegisterUndoActionResources(); }

    CUndoList& List() { return m_doc.m_undoList; }

    // The document is built from the song's sequence, so the song has to be declared first.
    CSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
};

// Compares addresses, so an equal copy of the stream does not count as found.
bool Holds(CWArray<CStream*>& streams, CStream* pStream)
{
    for (int i = 0; i < streams.GetCount(); ++i)
        if (streams.GetAt(i) == pStream)
            return true;
    return false;
}

// Works on its own copy of the event; the result differs from the argument in velocity alone.
CEvent Loud(CEvent event, int nVelocity)
{
    event.SetVelocity(nVelocity);
    return event;
}

}  // namespace

// Inserting before a clip's start moves the start of the clip and of its linked clips; undo
// gives each back its start, trim offset and length.
TEST_F(UndoEventActions, InsertBeforeTheClipStartIsUndoneForEveryLinkedClip)
{
    CStream* pA = m_song.Stream(0, 960, {Note(960), Note(1200)}, 1000);
    pA->SetOffset(m_song.Ticks(100));
    CStream* pB = pA->Duplicate(m_song.Track(1), CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pB);
    // Linked clips share events but not their position, so the two can start at different times:
    // 960 and 5000.
    pB->SetStart(m_song.Ticks(5000));
    const std::string before = Describe(pA) + " | " + Describe(pB);

    // The note at 500 lies 460 ticks before the clip's start of 960, so the start has to move back
    // to 500.
    ASSERT_TRUE(UndoableInsertEvent(pA, 0, Note(500), nullptr));
    const std::string after = Describe(pA) + " | " + Describe(pB);
    EXPECT_NE(before, after);
    // The position is held in finer units, kUTick to a tick, hence the factor.
    EXPECT_EQ(500 * kUTick, pA->GetStart().GetTicks());

    ASSERT_TRUE(List().Undo());
    EXPECT_EQ(before, Describe(pA) + " | " + Describe(pB));
    ASSERT_TRUE(List().Redo());
    EXPECT_EQ(after, Describe(pA) + " | " + Describe(pB));
    // A second undo shows that the redo left the action in a state from which it can be undone
    // again.
    ASSERT_TRUE(List().Undo());
    EXPECT_EQ(before, Describe(pA) + " | " + Describe(pB));
}

// Each action takes the song back exactly on undo and forth exactly on redo.
TEST(UndoEventActionCases, UndoAndRedoRestoreTheExactState)
{
    RegisterUndoActionResources();
    struct CCase
    {
        const char* szName;
        std::function<BOOL(CStream*, CStream*, CSelection*)> run;
    };
    const CCase kCases[] = {
        {"insert inside the clip",
         [](CStream* a, CStream*, CSelection*) { return UndoableInsertEvent(a, 1, Note(150), nullptr); }},
        {"insert past the clip end",
         [](CStream* a, CStream*, CSelection*) { return UndoableInsertEvent(a, 3, Note(1500, 200), nullptr); }},
        {"insert into an empty stream",
         [](CStream*, CStream* b, CSelection*) {
             // Index 1 on track 1 is the empty stream that the loop creates after b.
             CStream* pEmpty = b->GetTrack()->GetStreamArray().GetAt(1);
             return UndoableInsertEvent(pEmpty, 0, Note(3000), nullptr);
         }},
        {"modify in place",
         [](CStream* a, CStream*, CSelection*) {
             // Time 200 stays and only the velocity changes, so the event keeps its place.
             return UndoableModifyEvent(a, 1, a, Loud(Note(200), 99), nullptr, FALSE, nullptr, nullptr);
         }},
        {"modify to a later time",
         [](CStream* a, CStream*, CSelection*) {
             // The note at 100 moves past those at 200 and 300, so the order of the events changes
             // too.
             return UndoableModifyEvent(a, 0, a, Note(700), nullptr, FALSE, nullptr, nullptr);
         }},
        {"modify to before the clip start",
         [](CStream*, CStream* b, CSelection*) {
             // Stream b starts at 2000, so a first note at 1500 falls 500 ticks before the clip.
             return UndoableModifyEvent(b, 0, b, Note(1500), nullptr, TRUE, nullptr, nullptr);
         }},
        {"modify into another stream",
         [](CStream* a, CStream* b, CSelection*) {
             // The note at 300 leaves a and lands in b behind the one at 2400, so both tracks
             // change in a single action.
             return UndoableModifyEvent(a, 2, b, Note(2500), nullptr, FALSE, nullptr, nullptr);
         }},
        {"remove a middle event",
         [](CStream* a, CStream*, CSelection* pSelection) { return UndoableRemoveEvent(a, 1, pSelection); }},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Each case gets a new song, because its indices and times rely on this exact layout.
        CSong song;
        CFakeDocument doc(song.pSeq);
        CStream* pA = song.Stream(0, 0, {Note(100), Note(200), Note(300)}, 1000);
        CStream* pB = song.Stream(1, 2000, {Note(2000), Note(2400)}, 1000);
        CStream::Create(song.Track(1), 0, TRUE);
        // Captures by reference and is evaluated at each call, so it describes the song as it
        // stands at that moment.
        auto state = [&] { return DescribeTrack(song.Track(0)) + DescribeTrack(song.Track(1)); };
        const std::string before = state();
        ASSERT_TRUE(c.run(pA, pB, doc.GetSelection()));
        const std::string after = state();
        // Without this check an action that did nothing would pass the undo comparisons below.
        EXPECT_NE(before, after);
        // One step per action, even where two streams are touched, so a single undo takes all of
        // it back.
        EXPECT_EQ(1, doc.m_undoList.GetCount());
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(before, state());
        ASSERT_TRUE(doc.m_undoList.Redo());
        EXPECT_EQ(after, state());
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(before, state());
    }
}

// The last event of a clip takes the clip with it, with every stream of the track holding the
// same clip (its envelope); undo brings back the same stream objects.
TEST_F(UndoEventActions, RemovingTheLastEventRemovesEveryStreamOfTheClip)
{
    CStream* pNotes = m_song.Stream(0, 0, {Note(100)}, 1000);
    CStream* pEnvelope = CStream::Create(m_song.Track(0), 0, TRUE);
    IClip* pClip = pNotes->GetClip();
    ASSERT_EQ(S_OK, pEnvelope->SetClip(pClip));
    // Gives back the reference obtained from GetClip.
    pClip->Release();
    ASSERT_TRUE(pEnvelope->InsertEventAt(0, Node(pEnvelope, 0, 0.2, 0.2)));
    // Has a clip of its own on the same track, so it must survive the removal.
    CStream* pOther = m_song.Stream(0, 2000, {Note(2100)}, 500);
    // A reference to the track's live array: the counts below follow the removal, the undo and the
    // redo.
    CWArray<CStream*>& streams = m_song.Track(0)->GetStreamArray();
    const std::string before = DescribeTrack(m_song.Track(0));

    ASSERT_TRUE(UndoableRemoveEvent(pNotes, 0, m_doc.GetSelection()));
    ASSERT_EQ(1, streams.GetCount());
    EXPECT_EQ(pOther, streams.GetAt(0));

    ASSERT_TRUE(List().Undo());
    EXPECT_EQ(3, streams.GetCount());
    EXPECT_TRUE(Holds(streams, pNotes));
    EXPECT_TRUE(Holds(streams, pEnvelope));
    EXPECT_EQ(before, DescribeTrack(m_song.Track(0)));

    ASSERT_TRUE(List().Redo());
    ASSERT_EQ(1, streams.GetCount());
    EXPECT_EQ(pOther, streams.GetAt(0));
    ASSERT_TRUE(List().Undo());
    EXPECT_EQ(before, DescribeTrack(m_song.Track(0)));
}

TEST_F(UndoEventActions, ModifyingReportsTheNewIndex)
{
    CStream* pStream = m_song.Stream(0, 0, {Note(100), Note(200), Note(300)}, 1000);
    int nIndex = -1;
    ASSERT_TRUE(UndoableModifyEvent(pStream, 1, pStream, Loud(Note(200), 90), nullptr, FALSE,
                                    &nIndex, nullptr));
    EXPECT_EQ(1, nIndex);
    // The note at 100 moves to 400, behind 200 and 300, so it ends at index 2.
    ASSERT_TRUE(UndoableModifyEvent(pStream, 0, pStream, Note(400), nullptr, FALSE, &nIndex,
                                    "Move"));
    EXPECT_EQ(2, nIndex);
    // The newest action has the highest index. It carries the name passed in, while the first one,
    // given a null name, has the default.
    EXPECT_STREQ("Move", List().GetAt(1)->GetName().c_str());
    EXPECT_STREQ("Modify Event", List().GetAt(0)->GetName().c_str());
}

// Without a document to hold it the action is taken back: no change escapes the history.
TEST(UndoEventActionsWithoutDocument, AnActionNobodyKeepsIsUndone)
{
    // No CFakeDocument is made for this song, so the action has no undo list to go to.
    CSong song;
    CStream* pStream = song.Stream(0, 0, {Note(100)}, 1000);
    const std::string before = Describe(pStream);
    EXPECT_FALSE(UndoableInsertEvent(pStream, 0, Note(50), nullptr));
    EXPECT_EQ(before, Describe(pStream));
    EXPECT_FALSE(UndoableModifyEvent(pStream, 0, pStream, Note(300), nullptr, FALSE, nullptr, nullptr));
    EXPECT_EQ(before, Describe(pStream));
}

// One hint per track holding the stream or a clip linked to it, ascending.
TEST_F(UndoEventActions, HintsGoToEveryTrackOfTheLinkedClips)
{
    // The stream on track 3 is made before its linked copy on track 1, so the expected 1, 3 cannot
    // come from the order of creation.
    CStream* pA = m_song.Stream(3, 0, {Note(100)}, 1000);
    pA->Duplicate(m_song.Track(1), CStream::kDupLinked, nullptr);
    // Removes any hints left by the setup.
    m_doc.m_hints.clear();
    NotifyTracksOfStream(nullptr, pA);
    const std::vector<CHint> expected = {{CBaseDocument::kHintTrackEvents, 1},
                                         {CBaseDocument::kHintTrackEvents, 3}};
    EXPECT_EQ(expected, m_doc.m_hints);
}
