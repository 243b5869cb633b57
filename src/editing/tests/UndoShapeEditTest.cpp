/*
 * Checks that inserting or changing a node of an envelope stream can be undone and redone with the
 * whole envelope coming back. The fixture puts an envelope of three nodes on track 0 and gives the
 * song's sequence to a fake document. A test edits through the undoable calls, steps the
 * document's undo list and compares text descriptions of the envelope.
 */
#include "editing/UndoShapeEdit.h"

#include <gtest/gtest.h>

#include <string>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "UndoActionFixture.h"
#include "editing/UndoEventActions.h"

namespace {

// An envelope stream of track 0 from tick 0 with nodes at 0, 480 and 960.
class UndoShapeEdit : public ::testing::Test
{
protected:
    UndoShapeEdit()
    {
        RegisterUndoActionResources();
        m_pEnvelope = CStream::Create(m_song.Track(0), 0, TRUE);
        // The current count as index appends the node, so the ticks have to come in rising order.
        for (int nTick : {0, 480, 960})
            EXPECT_TRUE(m_pEnvelope->InsertEventAt(m_pEnvelope->GetEventCount(),
                                                   Node(m_pEnvelope, nTick, 0.5, 0.5)));
    }

    CUndoList& List() { return m_doc.m_undoList; }

    CSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
    CStream* m_pEnvelope = nullptr;
};

}  // namespace

TEST_F(UndoShapeEdit, UndoAndRedoRestoreTheWholeEnvelope)
{
    struct CCase
    {
        const char* szName;
        bool bInsert;
        int nIndex;
        int nTick;
    };
    // Index 3 is one past the three nodes, so that case appends. The last case moves node 0 from
    // tick 0 to 700, past the node at 480, so its place in time changes too.
    const CCase kCases[] = {
        {"insert between nodes", true, 1, 240},
        {"insert after the last node", true, 3, 2000},
        {"modify a node in place", false, 1, 480},
        {"modify a node to a later time", false, 0, 700},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::string before = Describe(m_pEnvelope);
        const CEvent node = Node(m_pEnvelope, c.nTick, 0.1, 0.9, 100);
        ASSERT_TRUE(c.bInsert ? UndoableInsertShapeEvent(&m_doc, m_pEnvelope, c.nIndex, node, nullptr)
                              : UndoableModifyShapeEvent(&m_doc, m_pEnvelope, c.nIndex, node, nullptr));
        const std::string after = Describe(m_pEnvelope);
        EXPECT_NE(before, after);
        ASSERT_TRUE(List().Undo());
        EXPECT_EQ(before, Describe(m_pEnvelope));
        ASSERT_TRUE(List().Redo());
        EXPECT_EQ(after, Describe(m_pEnvelope));
        // Shows that a redone step can be undone again, and leaves the three nodes that the next
        // case's indexes count on.
        ASSERT_TRUE(List().Undo());
        EXPECT_EQ(before, Describe(m_pEnvelope));
        List().Clear();
    }
}

// Undo gives back the envelope as it was before the edit, also what was changed without undo
// since; redo gives back the envelope as undo found it.
TEST_F(UndoShapeEdit, UndoAlsoTakesBackEditsMadeWithoutUndo)
{
    const std::string before = Describe(m_pEnvelope);
    ASSERT_TRUE(UndoableInsertShapeEvent(&m_doc, m_pEnvelope, 1, Node(m_pEnvelope, 240, 0.2, 0.2),
                                         nullptr));
    // The insert made the ticks 0, 240, 480 and 960, so index 3 is the node at 960. It is removed
    // directly, without the undo list.
    ASSERT_TRUE(m_pEnvelope->RemoveEvents(3, 1));
    const std::string edited = Describe(m_pEnvelope);
    m_doc.m_hints.clear();
    ASSERT_TRUE(List().Undo());
    EXPECT_EQ(before, Describe(m_pEnvelope));
    std::vector<CHint> eventHints;
    for (const CHint& hint : m_doc.m_hints)
        if (hint.first == CBaseDocument::kHintTrackEvents)
            eventHints.push_back(hint);
    const std::vector<CHint> expected = {{CBaseDocument::kHintTrackEvents, 0}};
    EXPECT_EQ(expected, eventHints);
    ASSERT_TRUE(List().Redo());
    EXPECT_EQ(edited, Describe(m_pEnvelope));
}

TEST_F(UndoShapeEdit, AnEditThatCannotBeMadeLeavesNothing)
{
    const std::string before = Describe(m_pEnvelope);
    // The nodes have indexes 0 to 2, so 7 is past the end; the -1 below is out of range at the
    // other end, where Create gives null instead of an action.
    EXPECT_FALSE(UndoableModifyShapeEvent(&m_doc, m_pEnvelope, 7, Node(m_pEnvelope, 0, 0.1, 0.1),
                                          nullptr));
    EXPECT_EQ(nullptr, CInsertShapeEvent::Create(&m_doc, m_pEnvelope, -1,
                                                 Node(m_pEnvelope, 0, 0.1, 0.1), nullptr, TRUE));
    EXPECT_EQ(before, Describe(m_pEnvelope));
    EXPECT_EQ(0, List().GetCount());
}
