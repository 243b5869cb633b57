// The envelope tool's changes without windows: a drag of each kind of node turned into events,
// the node commands, each one undo step whose undo gives back the very bytes of the work file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CommandSong.h"
#include "automation/EnvelopeInfo.h"
#include "editing/UndoEventActions.h"
#include "fileio/tests/WorkFileBytes.h"
#include "foundation/ParamFormat.h"
#include "model/ShapeEvent.h"
#include "trackview/EnvelopeEditor.h"
#include "trackview/ShapeCache.h"
#include "trackview/resources.h"
#include "trackview/tests/VolumeEnvelopeConnection.h"

namespace {

// One event: start and length in ticks, start and end value, shape.
using EnvNode = std::tuple<int, int, double, double, int>;

// Short names keep the tables below readable. In the tables a kJ node has length 0 and the same
// start and end value, while a kL or kFast node spans a length.
constexpr int kJ = kShapeJump;
constexpr int kL = kShapeLinear;
constexpr int kFast = kShapeFastCurve;

// Fixture for edits made through the drawing cache. MakeEnvelope fills a stream with shape events
// and builds cached items from them, a test changes items or calls a command on the editor, and
// Nodes reads the resulting events back from the stream. The song and the document with its undo
// list come from CommandTest.
class EnvelopeEditor : public CommandTest
{
protected:
    EnvelopeEditor()
    {
        RegisterTrackViewResources();
        RegisterUndoActionResources();
        // Switched on before a test makes its envelope; the destructor's call with false pairs
        // with it, so that the setting does not reach tests of other fixtures.
        CVolumeEnvelopeConnection::Install(true);
    }
    ~EnvelopeEditor() override { CVolumeEnvelopeConnection::Install(false); }

    // A jump at 960 (0.2), a line 1920..3840 (0.4 to 0.6) joined to a line 3840..5760 (0.6 to
    // 0.8), and a jump at 7680 (0.5): items edge, single, start, joined, end, single, edge.
    CStream* MakeEnvelope(const std::vector<EnvNode>& nodes = {{960, 0, 0.2, 0.2, kJ},
                                                            {1920, 1920, 0.4, 0.6, kL},
                                                            {3840, 1920, 0.6, 0.8, kL},
                                                            {7680, 0, 0.5, 0.5, kJ}})
    {
        // Each envelope on a track of its own, so that a table's cases do not meet.
        const int nTrack = ++m_nTracks;
        song.Notes(nTrack, 0, {0});
        CStream* pStream = CStream::Create(song.Track(nTrack), 0, TRUE);
        for (const auto& [nStart, nLength, dFrom, dTo, nShape] : nodes) {
            CShapeEvent node(pStream->GetTimeBase());
            node.m_start = song.Ticks(nStart);
            node.m_duration = song.Ticks(nLength);
            node.m_dStartValue = dFrom;
            node.m_dEndValue = dTo;
            node.m_nShape = nShape;
            CEvent event;
            event.InitShape(&node);
            // Inserting at the current count appends, so an event's index equals its position in
            // the list passed in. The lists are therefore written in time order.
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
        }
        pStream->SetEnvelopeShown(TRUE);
        // A new cache for every envelope. Editor() dereferences m_shape, so it may be called only
        // after MakeEnvelope, and again for each new envelope.
        m_shape = std::make_unique<CShapeCache>();
        // For the default nodes the item indices the tests use are: 0 opening edge, 1 single at
        // 960, 2 start at 1920, 3 joined at 3840, 4 end at 5760, 5 single at 7680, 6 closing edge.
        // The joined item stands for two event ends, so item indices and event indices differ.
        EXPECT_TRUE(m_shape->BuildItems(pStream));
        return pStream;
    }
    // Reads the stream's events rather than the cached items, so a comparison shows what an edit
    // really wrote.
    static std::vector<EnvNode> Nodes(CStream* pStream)
    {
        std::vector<EnvNode> nodes;
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            CEvent event;
            pStream->GetEventAbs(event, i);
            const CShapeEvent* pNode = event.GetShapeEvent();
            const int nStart = pNode->m_start.GetRoundedTicks();
            // The length is the difference of two rounded positions, not a rounded duration, so a
            // segment's start plus its length is exactly the rounded end: 3840 - 1920 = 1920.
            nodes.emplace_back(nStart, pNode->GetEndTime().GetRoundedTicks() - nStart, pNode->m_dStartValue,
                               pNode->m_dEndValue, pNode->GetEffectiveShape());
        }
        return nodes;
    }
    // Gives an empty string when nothing was recorded, so a comparison with a step name fails
    // instead of reading index -1.
    std::string LastStepName()
    {
        const int nSteps = doc.m_undoList.GetCount();
        return nSteps > 0 ? doc.m_undoList.GetAt(nSteps - 1)->GetName().c_str() : "";
    }
    // Undoes the last step and compares the song with the bytes saved before the change.
    void ExpectUndoGivesBack(const Bytes& before)
    {
        // Exactly one step is required: an edit that records two fails here even if undoing both
        // would restore the song. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ASSERT_EQ(1, doc.m_undoList.GetCount());
        ASSERT_TRUE(doc.m_undoList.GetAt(0)->Undo());
        EXPECT_EQ(before, SaveBytes(song.pSeq));
    }
    // The index is not checked, and the reference points into the cache's own items, so it must
    // not be kept across a rebuild.
    CShapeCacheItem& Item(size_t n) { return m_shape->Items()[n]; }
    CEnvelopeEditor Editor() { return CEnvelopeEditor(&doc, *m_shape); }
    // Plays the part of the mouse: it marks the cached item and gives it a new place and value,
    // leaving the stream's events as they are. CommitDrag is what carries the difference over to
    // the events.
    void MoveItem(size_t n, int nTicks, double dValue)
    {
        Item(n).bSelected = true;
        Item(n).time.SetUTicks(CXTime::TicksToUTicks(nTicks));
        Item(n).dValue = dValue;
    }

    std::unique_ptr<CShapeCache> m_shape;
    int m_nTracks = 0;
};

}   // namespace

TEST_F(EnvelopeEditor, DraggingEachKindOfNodeChangesItsEventsInOneUndoableStep)
{
    struct Case
    {
        const char* name;
        size_t nItem;
        int nTicks;
        double dValue;
        std::vector<EnvNode> events;
    };
    // The neighbouring end of a segment stays put, so its length changes. Start moved to 2400:
    // 3840 - 2400 = 1440. Joined node moved to 4320: the first line gets 4320 - 1920 = 2400, the
    // second 5760 - 4320 = 1440, and both take 0.7 where they meet. End moved to 6000: 6000 - 3840
    // = 2160.
    const Case cases[] = {
        {"a single node moves with its value", 1, 1200, 0.3,
         {{1200, 0, 0.3, 0.3, kJ}, {1920, 1920, 0.4, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL}, {7680, 0, 0.5, 0.5, kJ}}},
        {"a segment start keeps the segment's end", 2, 2400, 0.1,
         {{960, 0, 0.2, 0.2, kJ}, {2400, 1440, 0.1, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL}, {7680, 0, 0.5, 0.5, kJ}}},
        {"a joined node moves the end of one and the start of the next", 3, 4320, 0.7,
         {{960, 0, 0.2, 0.2, kJ}, {1920, 2400, 0.4, 0.7, kL}, {4320, 1440, 0.7, 0.8, kL}, {7680, 0, 0.5, 0.5, kJ}}},
        {"a segment end keeps the segment's start", 4, 6000, 0.9,
         {{960, 0, 0.2, 0.2, kJ}, {1920, 1920, 0.4, 0.6, kL}, {3840, 2160, 0.6, 0.9, kL}, {7680, 0, 0.5, 0.5, kJ}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStream* pStream = MakeEnvelope();
        // Taken once the envelope is in the song and before the edit, since this is the state that
        // undo has to reproduce.
        const Bytes before = SaveBytes(song.pSeq);
        MoveItem(c.nItem, c.nTicks, c.dValue);
        CEnvelopeEditor editor = Editor();
        ASSERT_TRUE(editor.CommitDrag(-1));
        EXPECT_EQ(c.events, Nodes(pStream));
        EXPECT_EQ("Modify Event", LastStepName());
        ExpectUndoGivesBack(before);
        // Each case expects a list of exactly one step, so the step of this one has to go.
        doc.m_undoList.Clear();
    }
}

TEST_F(EnvelopeEditor, ADraggedFlatStretchGetsALineHoldingTheValueBeforeIt)
{
    CStream* pStream = MakeEnvelope();
    const Bytes before = SaveBytes(song.pSeq);
    CEnvelopeEditor editor = Editor();
    // No item is marked here; the argument alone names the stretch. Event 3 is the jump at 7680
    // that ends it, and the new line takes that index. The line runs from 5760 for 7680 - 5760 =
    // 1920 ticks and keeps 0.8 at both ends, so the step down to 0.5 stays at 7680.
    ASSERT_TRUE(editor.CommitDrag(3));
    const std::vector<EnvNode> expected = {{960, 0, 0.2, 0.2, kJ},     {1920, 1920, 0.4, 0.6, kL},
                                        {3840, 1920, 0.6, 0.8, kL}, {5760, 1920, 0.8, 0.8, kL},
                                        {7680, 0, 0.5, 0.5, kJ}};
    EXPECT_EQ(expected, Nodes(pStream));
    ExpectUndoGivesBack(before);
}

// A press held until the drag starts, released where it began.
TEST_F(EnvelopeEditor, ACommitOfNodesThatDidNotMoveRecordsOneStepThatChangesNothing)
{
    MakeEnvelope();
    const Bytes before = SaveBytes(song.pSeq);
    // Marked only, with the time and value it was built with, so the commit has a node to write
    // but no difference.
    Item(1).bSelected = true;
    CEnvelopeEditor editor = Editor();
    ASSERT_TRUE(editor.CommitDrag(-1));
    EXPECT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ("Modify Event", LastStepName());
    // Compared without an undo: the commit itself must leave the bytes alone.
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

TEST_F(EnvelopeEditor, AChangeTellsTheTrackAndSetsTheParameterToTheValueAtTheNowTime)
{
    MakeEnvelope();
    // 2880 is halfway along the line from 1920 to 3840, so the value there is 0.4 + 0.2 * 960 /
    // 1920 = 0.5.
    song.pSeq->SetNowTime(song.Ticks(2880));
    (void)doc.TakeCodes();
    // The node keeps its time and only its value changes, far from the now time. The parameter
    // must therefore get the envelope's value at 2880, not the dragged 0.3.
    MoveItem(1, 960, 0.3);
    ASSERT_TRUE(Editor().CommitDrag(-1));
    const std::vector<int> codes = doc.TakeCodes();
    // Searched for rather than compared as a whole list, so the commit may send other codes as
    // well.
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), CBaseDocument::kHintTrackEvents));
    EXPECT_NEAR(0.5, CVolumeEnvelopeConnection::s_dLastSet, 1e-9);
}

TEST_F(EnvelopeEditor, NodeCommandsChangeTheEventsAsOneNamedStep)
{
    struct Case
    {
        const char* name;
        // Takes the editor as an argument because each case gets a new one, made after its own
        // envelope.
        std::function<bool(CEnvelopeEditor&)> run;
        const char* step;
        std::vector<EnvNode> events;
    };
    // The value a reset is expected to write. For a joined node it goes into both events that meet
    // there.
    const double dUnity = CShapeCache::kVolumeDefault;
    // AddNode takes the item the new node follows: after start 2 the line splits into 960 + 960
    // ticks, after the jump 1 that event itself becomes a line of 1440 - 960 = 480, after end 4 a
    // new line of 6720 - 5760 = 960 appears. SetSegmentShape changes the event that starts at the
    // item; item 4 is a line's end with no event after it until 7680, so one is inserted instead.
    // Deleting the joined node gives 1920 + 1920 = 3840 ticks from 0.4 to 0.8.
    const Case cases[] = {
        {"reset a single node", [](CEnvelopeEditor& e) { return e.ResetNode(1); }, "Reset Node",
         {{960, 0, dUnity, dUnity, kJ}, {1920, 1920, 0.4, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL}, {7680, 0, 0.5, 0.5, kJ}}},
        {"reset a joined node", [](CEnvelopeEditor& e) { return e.ResetNode(3); }, "Reset Node",
         {{960, 0, 0.2, 0.2, kJ}, {1920, 1920, 0.4, dUnity, kL}, {3840, 1920, dUnity, 0.8, kL}, {7680, 0, 0.5, 0.5, kJ}}},
        {"add a node on a line splits it", [](CEnvelopeEditor& e) { return e.AddNode(2, CXTime::TicksToUTicks(2880), 0.5); },
         "Add Node",
         {{960, 0, 0.2, 0.2, kJ}, {1920, 960, 0.4, 0.5, kL}, {2880, 960, 0.5, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL},
          {7680, 0, 0.5, 0.5, kJ}}},
        {"add a node before the first", [](CEnvelopeEditor& e) { return e.AddNode(0, CXTime::TicksToUTicks(480), 0.9); },
         "Add Node",
         {{480, 0, 0.9, 0.9, kJ}, {960, 0, 0.2, 0.2, kJ}, {1920, 1920, 0.4, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL},
          {7680, 0, 0.5, 0.5, kJ}}},
        {"add a node after a jump draws a line to it",
         [](CEnvelopeEditor& e) { return e.AddNode(1, CXTime::TicksToUTicks(1440), 0.3); }, "Add Node",
         {{960, 480, 0.2, 0.3, kL}, {1920, 1920, 0.4, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL}, {7680, 0, 0.5, 0.5, kJ}}},
        {"add a node after a line's end", [](CEnvelopeEditor& e) { return e.AddNode(4, CXTime::TicksToUTicks(6720), 0.1); },
         "Add Node",
         {{960, 0, 0.2, 0.2, kJ}, {1920, 1920, 0.4, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL}, {5760, 960, 0.8, 0.1, kL},
          {7680, 0, 0.5, 0.5, kJ}}},
        {"a line becomes a fast curve", [](CEnvelopeEditor& e) { return e.SetSegmentShape(2, kFast); }, "Modify Event",
         {{960, 0, 0.2, 0.2, kJ}, {1920, 1920, 0.4, 0.6, kFast}, {3840, 1920, 0.6, 0.8, kL}, {7680, 0, 0.5, 0.5, kJ}}},
        {"a jump becomes a line to the next node", [](CEnvelopeEditor& e) { return e.SetSegmentShape(1, kL); },
         "Modify Event",
         {{960, 960, 0.2, 0.4, kL}, {1920, 1920, 0.4, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL}, {7680, 0, 0.5, 0.5, kJ}}},
        {"a flat stretch between two nodes gets a segment", [](CEnvelopeEditor& e) { return e.SetSegmentShape(4, kL); },
         "Insert Event",
         {{960, 0, 0.2, 0.2, kJ}, {1920, 1920, 0.4, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL}, {5760, 1920, 0.8, 0.5, kL},
          {7680, 0, 0.5, 0.5, kJ}}},
        {"delete a single node", [](CEnvelopeEditor& e) { return e.DeleteNode(5); }, "Delete Node",
         {{960, 0, 0.2, 0.2, kJ}, {1920, 1920, 0.4, 0.6, kL}, {3840, 1920, 0.6, 0.8, kL}}},
        {"delete a joined node joins the segments", [](CEnvelopeEditor& e) { return e.DeleteNode(3); }, "Delete Node",
         {{960, 0, 0.2, 0.2, kJ}, {1920, 3840, 0.4, 0.8, kL}, {7680, 0, 0.5, 0.5, kJ}}},
        {"clear all leaves the initial node", [](CEnvelopeEditor& e) { return e.ClearAll(); }, "Clear All",
         {{960, 0, 0.5, 0.5, kJ}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStream* pStream = MakeEnvelope();
        const Bytes before = SaveBytes(song.pSeq);
        CEnvelopeEditor editor = Editor();
        ASSERT_TRUE(c.run(editor));
        EXPECT_EQ(c.events, Nodes(pStream));
        // Read before the undo below, while the step is still the last one done.
        EXPECT_EQ(c.step, LastStepName());
        ExpectUndoGivesBack(before);
        doc.m_undoList.Clear();
    }
}

TEST_F(EnvelopeEditor, ChoosingTheShapeASegmentHasRecordsNothing)
{
    MakeEnvelope();
    CEnvelopeEditor editor = Editor();
    EXPECT_EQ(kL, editor.GetSegmentShape(2));
    EXPECT_EQ(kJ, editor.GetSegmentShape(1));
    // False means that nothing was changed, and no step is left that would undo nothing. A jump
    // counts as a shape here just like a line.
    EXPECT_FALSE(editor.SetSegmentShape(2, kL));
    EXPECT_FALSE(editor.SetSegmentShape(1, kJ));
    EXPECT_EQ(0, doc.m_undoList.GetCount());
}

TEST_F(EnvelopeEditor, DeletingTheOnlyNodeDeletesTheEnvelopeAndUndoBringsItBack)
{
    CStream* pStream = MakeEnvelope({{960, 0, 0.2, 0.2, kJ}});
    // MakeEnvelope counts its tracks up from 1, so the first envelope of a test is on track 1.
    CTrack* pTrack = song.Track(1);
    const Bytes before = SaveBytes(song.pSeq);
    // With one node the items are edge, single, edge, so item 1 is the node.
    ASSERT_TRUE(Editor().DeleteNode(1));
    // The stream leaves its track but is still used through the same pointer, so the object has to
    // outlive its removal. The last check shows that undo puts this very object back, not a copy.
    EXPECT_NE(pTrack, pStream->GetTrack());
    EXPECT_EQ("Delete Node", LastStepName());
    ExpectUndoGivesBack(before);
    EXPECT_EQ(pTrack, pStream->GetTrack());
}
