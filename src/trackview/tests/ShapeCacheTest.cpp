// How an envelope's cached drawing items are made from its shape events, how node marks survive
// a rebuild, and which envelopes are drawn upside down and what their default value is.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "editing/TrkEvtSelection.h"
#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "foundation/ParamFormat.h"
#include "model/ShapeEvent.h"
#include "model/tests/FakeParamConnection.h"
#include "trackview/ShapeCache.h"
#include "trackview/ShapeCacheSet.h"

namespace {

// The binding for the next connection to be made. A test sets these three before it calls
// Envelope(); changing them later does not touch connections that already exist.
GUID g_connParam = PARAMKIND_AudioVolume;
int g_nConnIndex = 0;
GUID g_connTarget = EnvelopeTargets::kTrack;

// A connection bound to the parameter and target the test had set when it was made.
class CShapeTestConnection final : public CNullParamConnection
{
public:
    HRESULT GetParamId(GUID* p, int* pn) override
    {
        *p = m_param;
        *pn = m_nIndex;
        return S_OK;
    }
    HRESULT GetTarget(GUID* pType, int* pIndex, GUID* pInstance) override
    {
        *pType = m_target;
        *pIndex = 0;
        // The instance is optional and a caller may pass null for it; the other two pointers are
        // written unchecked and have to be valid.
        if (pInstance)
            *pInstance = GUID_NULL;
        return S_OK;
    }

private:
    // The initializers copy the globals when the object is constructed, which is what fixes each
    // connection's binding.
    GUID m_param = g_connParam;
    int m_nIndex = g_nConnIndex;
    GUID m_target = g_connTarget;
};

// The stream is ignored, so the binding depends only on the globals at the time of the call. The
// new object is handed over to the caller through ppConnection.
HRESULT MakeShapeTestConnection(CStream*, IParamConnection** ppConnection)
{
    *ppConnection = new CShapeTestConnection;
    return S_OK;
}

// A node from sample nStart lasting nLength samples (0: a jump), from dFrom to dTo.
struct SNode
{
    LONGLONG nStart;
    LONGLONG nLength;
    double dFrom;
    double dTo;
};

// Builds one event in the stream's time base from positions in samples, which lets the tests hit
// the joining tolerances to the sample.
CEvent ShapeNode(CStream* pStream, const SNode& spec)
{
    CShapeEvent node(pStream->GetTimeBase());
    node.m_start = CXTime(pStream->GetTimeBase(), 0);
    node.m_start.SetSamples(spec.nStart, 0);
    node.m_duration = CXTime(pStream->GetTimeBase(), 0);
    node.m_duration.SetSamples(spec.nLength, 0);
    node.m_dStartValue = spec.dFrom;
    node.m_dEndValue = spec.dTo;
    // The length alone picks the shape: {1000, 10000, ...} becomes a slow curve that ends at
    // sample 11000, {500, 0, ...} a jump at 500.
    node.m_nShape = spec.nLength > 0 ? kShapeSlowCurve : kShapeJump;
    CEvent event;
    event.InitShape(&node);
    return event;
}

// type, samples, value, node index of one expected item
using ItemRow = std::tuple<int, LONGLONG, double, int>;

class ShapeCacheTest : public ::testing::Test
{
protected:
    ShapeCacheTest()
    {
        // The globals outlive a test, and several tests leave them changed, so each test starts
        // again from a track's volume.
        g_connParam = PARAMKIND_AudioVolume;
        g_nConnIndex = 0;
        g_connTarget = EnvelopeTargets::kTrack;
        CStream::SetEnvelopeConnectionFactory(MakeShapeTestConnection);
    }
    // The factory is static in CStream and would otherwise go on serving tests of other fixtures.
    ~ShapeCacheTest() override { CStream::SetEnvelopeConnectionFactory(nullptr); }

    // Adds an envelope to track 1 on each call, so a test that calls it twice has both in the same
    // row. The nodes must be in time order, as each is appended.
    CStream* Envelope(const std::vector<SNode>& nodes)
    {
        CStream* pStream = CStream::Create(m_song.Track(1), 0, TRUE);
        for (const SNode& node : nodes)
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), ShapeNode(pStream, node)));
        // The connection takes the binding the test has set now.
        if (IParamConnection* pConnection = pStream->GetParamConnection())
            pConnection->Release();
        return pStream;
    }

    // The first number of a row is the item's kind, as the tables use it: 0 edge, 1 single, 2
    // start, 3 end, 4 joined.
    static std::vector<ItemRow> Rows(const CShapeCache& shape)
    {
        std::vector<ItemRow> rows;
        for (const CShapeCacheItem& item : shape.Items())
            rows.emplace_back(item.nType, item.Samples(), item.dValue, item.nNodeIndex);
        return rows;
    }

    CSong m_song;
};

// The closing edge sits at this fixed position, however early the last event ends.
constexpr LONGLONG kEnd = CShapeCache::kClosingEdgeSamples;

TEST_F(ShapeCacheTest, ItemsFollowTheEventsJoiningSegmentsThatMeetWithinTheTolerances)
{
    struct Case
    {
        const char* name;
        std::vector<SNode> nodes;
        std::vector<ItemRow> items;
    };
    // The first segment ends at 1000 + 10000 = 11000 with 0.4. A next start at 30999 is 19999
    // samples away and joins, one at 31000 is 20000 away and does not. In value 0.45 is near
    // enough, 0.55 is not, even at only 1000 samples. A joined item takes place, value and node
    // index from the second segment. The edges repeat the first and the last value and carry node
    // index -1, as they belong to no event.
    const std::vector<Case> cases = {
        {"joined at 19999 samples and 0.05",
         {{1000, 10000, 0.2, 0.4}, {30999, 5000, 0.45, 0.9}},
         {{0, 0, 0.2, -1}, {2, 1000, 0.2, 0}, {4, 30999, 0.45, 1}, {3, 35999, 0.9, 1}, {0, kEnd, 0.9, -1}}},
        {"apart at 20000 samples",
         {{1000, 10000, 0.2, 0.4}, {31000, 5000, 0.45, 0.9}},
         {{0, 0, 0.2, -1}, {2, 1000, 0.2, 0}, {3, 11000, 0.4, 0}, {2, 31000, 0.45, 1}, {3, 36000, 0.9, 1},
          {0, kEnd, 0.9, -1}}},
        {"apart by 0.15 in value",
         {{1000, 10000, 0.2, 0.4}, {12000, 5000, 0.55, 0.9}},
         {{0, 0, 0.2, -1}, {2, 1000, 0.2, 0}, {3, 11000, 0.4, 0}, {2, 12000, 0.55, 1}, {3, 17000, 0.9, 1},
          {0, kEnd, 0.9, -1}}},
        {"a jump and a segment",
         {{500, 0, 0.7, 0.7}, {2000, 100, 0.1, 0.3}},
         {{0, 0, 0.7, -1}, {1, 500, 0.7, 0}, {2, 2000, 0.1, 1}, {3, 2100, 0.3, 1}, {0, kEnd, 0.3, -1}}},
        {"no events: one edge at the current value", {}, {{0, 0, 0.5, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStream* pStream = Envelope(c.nodes);
        CShapeCache shape;
        ASSERT_TRUE(shape.BuildItems(pStream));
        EXPECT_TRUE(shape.IsBuilt());
        const std::vector<ItemRow> rows = Rows(shape);
        // Stops here on a different count, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(rows.size(), c.items.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(std::get<0>(rows[i]), std::get<0>(c.items[i])) << i;
            EXPECT_EQ(std::get<1>(rows[i]), std::get<1>(c.items[i])) << i;
            // The values are compared field by field because they are doubles; comparing whole
            // tuples would demand bit-equal results.
            EXPECT_DOUBLE_EQ(std::get<2>(rows[i]), std::get<2>(c.items[i])) << i;
            EXPECT_EQ(std::get<3>(rows[i]), std::get<3>(c.items[i])) << i;
        }
    }
}

TEST_F(ShapeCacheTest, AClipEnvelopeWithoutADataStreamOrAFirstEventOfAnotherKindHasNoItems)
{
    // The connection claims a clip as its target, but the stream has no clip to take data from. An
    // envelope without events is different: it builds and gets one edge.
    g_connTarget = EnvelopeTargets::kClip;
    CStream* pClipEnvelope = Envelope({{1000, 0, 0.3, 0.3}});
    CShapeCache clipShape;
    EXPECT_FALSE(clipShape.BuildItems(pClipEnvelope));
    EXPECT_TRUE(clipShape.Items().empty());
    EXPECT_FALSE(clipShape.IsBuilt());

    // Set back to a track, so that the notes stream below is refused for its first event and not
    // for its target.
    g_connTarget = EnvelopeTargets::kTrack;
    CStream* pNotes = m_song.Notes(2, 0, {100});
    CShapeCache noteShape;
    EXPECT_FALSE(noteShape.BuildItems(pNotes));
    EXPECT_TRUE(noteShape.Items().empty());
}

TEST_F(ShapeCacheTest, MarksSurviveARebuildWhereTheSavedPositionsKeepTheirEvents)
{
    CStream* pStream = Envelope({{1000, 0, 0.2, 0.2}, {5000, 0, 0.4, 0.4}, {9000, 0, 0.6, 0.6}});
    CShapeCache shape;
    ASSERT_TRUE(shape.BuildItems(pStream));
    // Item 0 is the edge, so item 2 belongs to event 1.
    shape.Items()[2].bSelected = true;   // event 1
    // Going stale saves the marks and then drops the items, so references to items end here.
    shape.MarkStale();
    EXPECT_TRUE(shape.Items().empty());
    EXPECT_FALSE(shape.IsBuilt());
    ASSERT_TRUE(shape.BuildItems(pStream));
    EXPECT_TRUE(shape.Items()[2].bSelected);
    // A restore that could place every mark uses up the saved list.
    EXPECT_TRUE(shape.SavedSelection().empty());

    // A segment inserted before the marked event moves it: the item now at its position is
    // the segment's end and stays unmarked.
    shape.MarkStale();
    // The items now begin with edge, start (event 0), end (event 0). The saved mark named position
    // 2 with event 1, and position 2 now holds event 0, so the mark is dropped. It does not follow
    // its event, which has become event 2.
    ASSERT_TRUE(pStream->InsertEventAt(0, ShapeNode(pStream, {0, 500, 0.1, 0.3})));
    ASSERT_TRUE(shape.BuildItems(pStream));
    for (const CShapeCacheItem& item : shape.Items())
        EXPECT_FALSE(item.bSelected) << item.nNodeIndex;
}

TEST_F(ShapeCacheTest, SavedMarksPastTheEndWaitForALongerBuild)
{
    CStream* pStream = Envelope({{1000, 0, 0.2, 0.2}, {5000, 0, 0.4, 0.4}});
    CShapeCache shape;
    ASSERT_TRUE(shape.BuildItems(pStream));
    shape.Items()[1].bSelected = true;
    shape.Items()[2].bSelected = true;
    shape.SaveNodeSelection();
    // Leaves only items 0 and 1, so the mark saved for position 2 has nowhere to go.
    shape.Items().resize(2);
    // Item 1 has to lose its mark first, or the check below could not tell a restored mark from
    // one that was never removed.
    shape.ClearNodeMarks();
    shape.RestoreNodeSelection();
    EXPECT_TRUE(shape.Items()[1].bSelected);
    // Both entries stay saved, also the one just applied: the list is kept whole until every
    // position in it exists.
    EXPECT_EQ(shape.SavedSelection().size(), 2u);
}

TEST_F(ShapeCacheTest, LookupsFindTheItemsAroundASamplePosition)
{
    CStream* pStream = Envelope({{1000, 0, 0.2, 0.2}, {5000, 0, 0.4, 0.4}});
    CShapeCache shape;
    ASSERT_TRUE(shape.BuildItems(pStream));
    // items: edge 0, single 1000, single 5000, edge end
    const struct
    {
        LONGLONG nSamples;
        LONGLONG nBefore;   // -1: none
        LONGLONG nFrom;
    } cases[] = {{-1, -1, 0}, {0, 0, 0}, {999, 0, 1000}, {1000, 1000, 1000}, {4000, 1000, 5000}, {kEnd, -1, kEnd}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSamples);
        const CShapeCacheItem* pBefore = shape.FindItemBefore(c.nSamples);
        EXPECT_EQ(pBefore ? pBefore->Samples() : -1, c.nBefore);
        const CShapeCacheItem* pFrom = shape.FindItemFrom(c.nSamples);
        // An assertion, since the pointer is used on the next line.
        ASSERT_NE(pFrom, nullptr);
        EXPECT_EQ(pFrom->Samples(), c.nFrom);
    }
    const CShapeCacheItem* pNext = nullptr;
    ASSERT_TRUE(shape.GetNextItem(shape.Items()[1], pNext));
    EXPECT_EQ(pNext->nNodeIndex, 1);
    // The closing edge has no next item and the opening edge below has no previous one; both calls
    // answer false.
    EXPECT_FALSE(shape.GetNextItem(shape.Items()[3], pNext));
    const CShapeCacheItem* pPrevious = nullptr;
    ASSERT_TRUE(shape.GetPreviousItem(shape.Items()[1], pPrevious));
    EXPECT_EQ(pPrevious->nType, CShapeCacheItem::kEdge);
    EXPECT_FALSE(shape.GetPreviousItem(shape.Items()[0], pPrevious));
    shape.Items()[2].bSelected = true;
    // Item 2 is marked, so the item before it answers true. After item 2 comes the closing edge,
    // which is unmarked.
    EXPECT_TRUE(shape.IsNextItemSelected(shape.Items()[1]));
    EXPECT_FALSE(shape.IsNextItemSelected(shape.Items()[2]));
}

TEST_F(ShapeCacheTest, PanKindsAreDrawnUpsideDownAndVolumeKindsDefaultHigh)
{
    // The display setting is global. It is put back after the loop, which uses only EXPECT checks
    // so that a failing case cannot skip that.
    const BOOL bLeftOnTop = GetDisplayLeftOnTop();
    const struct
    {
        GUID param;
        int nIndex;
        BOOL bLeftOnTop;
        bool bInverted;
        double dDefault;
    } cases[] = {
        {PARAMKIND_AudioPan, 0, TRUE, true, 0.5},
        {PARAMKIND_Pan, 0, TRUE, true, 0.5},
        {PARAMKIND_AuxSendPan, 0, FALSE, true, 0.5},
        {PARAMKIND_MidiController, (3 << 24) | 10, TRUE, true, 0.5},
        {PARAMKIND_MidiController, (3 << 24) | 10, FALSE, false, 0.5},
        {PARAMKIND_MidiController, 7, TRUE, false, 0.5},
        {PARAMKIND_AudioVolume, 0, TRUE, false, 101.0 / 127.0},
        {PARAMKIND_AuxSendLevel, 0, TRUE, false, 101.0 / 127.0},
        {PARAMKIND_Gain, 0, TRUE, false, 101.0 / 127.0},
        {PARAMKIND_AudioMute, 0, TRUE, false, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nIndex);
        SetDisplayLeftOnTop(c.bLeftOnTop);
        g_connParam = c.param;
        g_nConnIndex = c.nIndex;
        CShapeCache shape;
        // Bind alone is enough for both answers; no items are built. The globals are set first
        // because Envelope() creates the connection.
        shape.Bind(Envelope({}));
        EXPECT_EQ(shape.IsInverted(), c.bInverted);
        EXPECT_DOUBLE_EQ(shape.GetDefaultValue(), c.dDefault);
    }
    SetDisplayLeftOnTop(bLeftOnTop);

    CShapeCache described;
    described.Bind(Envelope({}));
    // Once the parameter's range is known, the default is the neutral value's place in it: (0 +
    // 10) / (30 + 10) = 0.25. The parameter bound here is still the table's last one, whose
    // default without a range was 0.5.
    described.ParamInfo().mpdMinValue = -10;
    described.ParamInfo().mpdMaxValue = 30;
    described.ParamInfo().mpdNeutralValue = 0;
    EXPECT_DOUBLE_EQ(described.GetDefaultValue(), 0.25);
}

TEST_F(ShapeCacheTest, ResetsDeleteClipAndEmptyShapesAndKeepTheOthersStaleWithTheirMarks)
{
    CStream* pTrackEnvelope = Envelope({{1000, 0, 0.2, 0.2}, {5000, 0, 0.4, 0.4}});
    // Changed only for the one envelope made below. The track envelope already has its connection
    // and keeps its target.
    g_connTarget = EnvelopeTargets::kClip;
    CStream* pClipEnvelope = Envelope({{1000, 0, 0.3, 0.3}});
    g_connTarget = EnvelopeTargets::kTrack;
    CShapeCacheSet shapes;
    CShapeCache* pTrackShape = shapes.FindOrMakeShape(1, pTrackEnvelope);
    ASSERT_NE(pTrackShape, nullptr);
    ASSERT_TRUE(pTrackShape->BuildItems(pTrackEnvelope));
    pTrackShape->Items()[2].bSelected = true;
    CShapeCache* pClipShape = shapes.FindOrMakeShape(1, pClipEnvelope);
    ASSERT_NE(pClipShape, pTrackShape);
    g_connParam = PARAMKIND_AudioPan;
    shapes.FindOrMakeShape(1, Envelope({}));   // bound, never built: no items
    ASSERT_EQ(shapes.GetList(1).size(), 3u);

    // Of the three shapes in row 1 the clip's and the empty one go. The track envelope's stays as
    // the same object, so pointers to it remain good, but its items are gone until the next build.
    shapes.ResetShapeCaches(0, false);
    ASSERT_EQ(shapes.GetList(1).size(), 1u);
    EXPECT_EQ(shapes.GetList(1)[0].get(), pTrackShape);
    EXPECT_FALSE(pTrackShape->IsBuilt());
    // A row rebuild before the next paint marks the stale shape stale again and keeps the
    // marks the reset saved.
    shapes.RebuildRowShapes(m_song.Track(1));
    ASSERT_EQ(shapes.FindShapeOfStream(pTrackEnvelope), pTrackShape);
    EXPECT_TRUE(pTrackShape->Items()[2].bSelected);

    shapes.ResetShapeCaches(2, true);
    EXPECT_EQ(shapes.GetList(1).size(), 1u);
    // With true even the shape that has events and marks is deleted, so pTrackShape must not be
    // used after this.
    shapes.ResetShapeCaches(1, true);
    EXPECT_TRUE(shapes.GetList(1).empty());
}

TEST_F(ShapeCacheTest, ARowRebuildBuildsEveryEnvelopeAndDropsTheShapesOfStreamsThatFailed)
{
    CStream* pEnvelope = Envelope({{1000, 0, 0.2, 0.2}});
    g_connTarget = EnvelopeTargets::kClip;
    Envelope({{1000, 0, 0.3, 0.3}});   // a clip envelope without a clip: fails
    g_connTarget = EnvelopeTargets::kTrack;
    CShapeCacheSet shapes;
    shapes.RebuildRowShapes(m_song.Track(1));
    // Two streams were on the track, but the one whose build failed leaves no shape behind.
    ASSERT_EQ(shapes.GetList(1).size(), 1u);
    EXPECT_EQ(shapes.FindShapeOfStream(pEnvelope), shapes.GetList(1)[0].get());
    EXPECT_TRUE(shapes.GetList(1)[0]->IsBuilt());
    shapes.RemoveStreamShape(pEnvelope);
    EXPECT_EQ(shapes.FindShapeOfStream(pEnvelope), nullptr);
}

TEST_F(ShapeCacheTest, SelectedEventsMarkTheirNodesAndTheJoinedNodeAfterThem)
{
    // Segments 0 and 1 join; 2 stands apart.
    CStream* pStream = Envelope({{1000, 10000, 0.2, 0.4}, {12000, 5000, 0.4, 0.9}, {90000, 0, 0.5, 0.5}});
    CShapeCacheSet shapes;
    shapes.RebuildRowShapes(m_song.Track(1));
    CShapeCache* pShape = shapes.FindShapeOfStream(pStream);
    ASSERT_NE(pShape, nullptr);
    // edge, start 0, joined 1, end 1, single 2, edge
    ASSERT_EQ(pShape->Items().size(), 6u);
    CFakeDocument doc{m_song.pSeq};
    CTrkEvtSelection sel(m_song.pSeq, &doc);
    ASSERT_TRUE(sel.SelectEvent(pStream, 0));
    // The end of the row range is exclusive: 1 to 1 covers no row, 1 to 2 covers row 1.
    shapes.MarkSelectedNodes(&sel, 1, 1);
    EXPECT_FALSE(pShape->Items()[1].bSelected);
    shapes.MarkSelectedNodes(&sel, 1, 2);
    std::vector<bool> marks;
    for (const CShapeCacheItem& item : pShape->Items())
        marks.push_back(item.bSelected);
    // Event 0 marks its start and also the joined item, which carries node index 1 but is where
    // event 0 ends. Event 1's own end stays unmarked.
    EXPECT_EQ(marks, (std::vector<bool>{false, true, true, false, false, false}));
    pStream->SetEnvelopeShown(FALSE);
    // The marks from above are cleared first, so that any mark found afterwards would come from
    // the call on the hidden envelope.
    pShape->ClearNodeMarks();
    shapes.MarkSelectedNodes(&sel, 0, 5);
    EXPECT_FALSE(pShape->Items()[1].bSelected);
}

TEST_F(ShapeCacheTest, ARowIsNotRebuiltWhileAMouseMoveHoldsTheRebuilds)
{
    CStream* pStream = Envelope({{1000, 0, 0.2, 0.2}, {5000, 0, 0.4, 0.4}});
    CShapeCacheSet shapes;
    shapes.RebuildRowShapes(m_song.Track(1));
    CShapeCache* pShape = shapes.FindShapeOfStream(pStream);
    ASSERT_NE(pShape, nullptr);
    ASSERT_EQ(pShape->Items().size(), 4u);
    // A tool drags the item it found; the document changes under the move.
    pShape->Items()[1].dValue = 0.7;
    // The stream now has three events while the cache still shows two, and the 0.7 exists only in
    // the cache.
    ASSERT_TRUE(pStream->InsertEventAt(2, ShapeNode(pStream, {9000, 0, 0.6, 0.6})));
    {
        // Holds nest: the end of the inner one must not release the rebuilds while the outer one
        // lives.
        CShapeCacheSet::CRebuildHold outer(shapes);
        {
            CShapeCacheSet::CRebuildHold inner(shapes);
        }
        EXPECT_TRUE(shapes.AreRebuildsHeld());
        shapes.RebuildRowShapes(m_song.Track(1));
        EXPECT_TRUE(pShape->IsBuilt());
        // The rebuild was skipped, so the item the tool is working on keeps its place and the
        // dragged value.
        ASSERT_EQ(pShape->Items().size(), 4u);
        EXPECT_DOUBLE_EQ(pShape->Items()[1].dValue, 0.7);
    }
    EXPECT_FALSE(shapes.AreRebuildsHeld());
    // Rebuilds are not made up for when the hold ends; a new call is needed. It takes all values
    // from the events, so the third node appears and the uncommitted 0.7 gives way to 0.2.
    shapes.RebuildRowShapes(m_song.Track(1));
    ASSERT_EQ(pShape->Items().size(), 5u);
    EXPECT_DOUBLE_EQ(pShape->Items()[1].dValue, 0.2);
}

TEST_F(ShapeCacheTest, ClearingTheEnvelopeSelectionUnmarksEveryRowAndDeselectsTheirStreams)
{
    CStream* pFirst = Envelope({{1000, 0, 0.2, 0.2}});
    // Made by hand because Envelope() always uses track 1, and this test needs a second row.
    CStream* pOther = CStream::Create(m_song.Track(2), 0, TRUE);
    ASSERT_TRUE(pOther->InsertEventAt(0, ShapeNode(pOther, {3000, 0, 0.5, 0.5})));
    CShapeCacheSet shapes;
    shapes.RebuildRowShapes(m_song.Track(1));
    shapes.RebuildRowShapes(m_song.Track(2));
    CFakeDocument doc{m_song.pSeq};
    CTrkEvtSelection sel(m_song.pSeq, &doc);
    ASSERT_TRUE(sel.SelectEvent(pFirst, 0));
    ASSERT_TRUE(sel.SelectEvent(pOther, 0));
    shapes.MarkSelectedNodes(&sel, 0, 3);
    // Makes sure there is a mark to remove, or the checks after the clearing would prove nothing.
    ASSERT_TRUE(shapes.FindShapeOfStream(pOther)->Items()[1].bSelected);

    // Takes no row range: both the marks in the cache and the selection of the streams have to go
    // in every row.
    shapes.ClearEnvelopeSelection(&sel);
    for (CStream* pStream : {pFirst, pOther}) {
        EXPECT_FALSE(sel.IsStreamSelected(pStream));
        for (const CShapeCacheItem& item : shapes.FindShapeOfStream(pStream)->Items())
            EXPECT_FALSE(item.bSelected);
    }
}

TEST_F(ShapeCacheTest, TheShownShapeOfAParameterIsFoundByItsIdAndIndex)
{
    g_nConnIndex = 7;
    CStream* pSeven = Envelope({{1000, 0, 0.2, 0.2}});
    // Index -1 acts as a match for whatever index is asked for, as the lookup with 3 below shows.
    g_nConnIndex = -1;
    CStream* pAny = Envelope({{1000, 0, 0.3, 0.3}});
    CShapeCacheSet shapes;
    shapes.RebuildRowShapes(m_song.Track(1));
    CShapeCache* pSevenShape = shapes.FindShapeOfStream(pSeven);
    CShapeCache* pAnyShape = shapes.FindShapeOfStream(pAny);
    struct SCase
    {
        GUID paramId;
        int nIndex;
        CShapeCache* pExpected;
    };
    // The kind must match as well as the index: pan with index 7 finds nothing, although a volume
    // envelope with that index is in the row.
    for (const SCase& c : {SCase{PARAMKIND_AudioVolume, 7, pSevenShape}, SCase{PARAMKIND_AudioVolume, 3, pAnyShape},
                           SCase{PARAMKIND_AudioPan, 7, nullptr}})
        EXPECT_EQ(shapes.FindShownShape(1, c.paramId, c.nIndex), c.pExpected) << c.nIndex;
    // A hidden envelope is passed over, so the lookup for 7 now falls to the one bound to -1. Its
    // shape is still in the row's list.
    pSeven->SetEnvelopeShown(FALSE);
    EXPECT_EQ(shapes.FindShownShape(1, PARAMKIND_AudioVolume, 7), pAnyShape);
    // A row that has no shapes answers null.
    EXPECT_EQ(shapes.FindShownShape(4, PARAMKIND_AudioVolume, 7), nullptr);
}

}   // namespace
