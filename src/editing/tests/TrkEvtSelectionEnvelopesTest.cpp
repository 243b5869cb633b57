// How selecting and deselecting a clip takes the song's automation envelopes along, as the
// document's select-envelopes-with-clips flag says.
#include <gtest/gtest.h>

#include <set>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "editing/EvtSel.h"
#include "model/DocParams.h"
#include "model/ShapeEvent.h"
#include "model/tests/FakeParamConnection.h"

namespace {

// An envelope connection bound to a parameter of track 0.
class CTrackConnection final : public CNullParamConnection
{
public:
    HRESULT GetTarget(GUID* pType, int* pIndex, GUID* pInstance) override
    {
        *pType = kTrackOwnerClass;
        *pIndex = 0;
        if (pInstance)
            *pInstance = GUID_NULL;
        return S_OK;
    }
};

// Ignores the stream and hands a new connection to the caller without keeping a pointer to it.
HRESULT MakeTrackConnection(CStream*, IParamConnection** ppConnection)
{
    *ppConnection = new CTrackConnection;
    return S_OK;
}

// A node at nTick lasting nLength ticks.
CEvent Node(CStream* pStream, int nTick, int nLength = 0)
{
    CShapeEvent node(pStream->GetTimeBase());
    node.m_start = CXTime(pStream->GetTimeBase(), nTick);
    node.m_duration = CXTime(pStream->GetTimeBase(), nLength);
    node.m_dStartValue = node.m_dEndValue = 0.5;
    node.m_nShape = nLength > 0 ? 2 : 1;
    CEvent event;
    event.InitShape(&node);
    return event;
}

// Reads the selection through the stream's entry. A stream without an entry gives the empty set,
// because the loop condition tests pEntry before each index.
std::set<int> SelectedOf(CTrkEvtSelection& sel, CStream* pStream)
{
    std::set<int> selected;
    CEvtSel* pEntry = sel.FindEvtSel(pStream);
    for (int i = 0; pEntry && i < pStream->GetEventCount(); ++i) {
        if (pEntry->IsIndexSelected(i))
            selected.insert(i);
    }
    return selected;
}

// A clip of track 1 with the window [1000, 2000] ticks; two automation envelopes,
// A: 300 for 700 ticks (ends at the window start), 1200, 2000 (at the window end);
// B: 500 for 600 ticks (reaches into the window), 2500;
// and an envelope stream bound to no parameter with a node at 1200.
class TrkEvtSelectionEnvelopes : public ::testing::Test
{
protected:
    TrkEvtSelectionEnvelopes()
    {
        m_pClip = m_song.Notes(1, 1000, {1000}, 1000);
        // The factory is static, so it is set just for A and B and taken out again before the
        // third envelope is made; left in place it would also be in force for that one and for
        // later tests.
        CStream::SetEnvelopeConnectionFactory(MakeTrackConnection);
        m_pA = Envelope(2, {{300, 700}, {1200, 0}, {2000, 0}});
        m_pB = Envelope(3, {{500, 600}, {2500, 0}});
        CStream::SetEnvelopeConnectionFactory(nullptr);
        m_pUnbound = Envelope(4, {{1200, 0}});
    }

    CStream* Envelope(int nTrack, std::initializer_list<std::pair<int, int>> nodes)
    {
        CStream* pStream = CStream::Create(m_song.Track(nTrack), 0, TRUE);
        for (const auto& [nTick, nLength] : nodes)
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), Node(pStream, nTick, nLength)));
        // Asks for the connection now, while the factory chosen by the constructor is still in
        // force. The reference that comes back is not needed here and is released; null is
        // accepted because an unbound envelope may have none.
        if (IParamConnection* pConnection = pStream->GetParamConnection())
            pConnection->Release();
        return pStream;
    }

    // Declared before m_doc, whose initialiser reads m_song.pSeq; members are built in this order
    // and destroyed in reverse.
    CSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
    CStream* m_pClip = nullptr;
    CStream* m_pA = nullptr;
    CStream* m_pB = nullptr;
    CStream* m_pUnbound = nullptr;
};

}  // namespace

TEST_F(TrkEvtSelectionEnvelopes, SelectingAClipReplacesTheEnvelopeSelectionByTheNodesInItsWindow)
{
    ASSERT_TRUE(m_pA->IsEnvelopeAssigned());
    ASSERT_FALSE(m_pUnbound->IsEnvelopeAssigned());
    struct CCase
    {
        const char* szName;
        int nFlag;
        std::set<int> a, b;
    };
    // With the flag on, A ends up with the node at 1200 only: 300 + 700 = 1000 just touches the
    // window start, and 2000 lies at its end. B gets node 0, since 500 + 600 = 1100 passes 1000.
    // The nodes chosen beforehand, 2 of A and 1 of B, do not overlap the window and are dropped.
    const CCase kCases[] = {
        {"flag on: nodes starting in the window and a node reaching into it", 1, {1}, {0}},
        {"flag off: the envelopes keep their selection", 0, {2}, {1}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_doc.SetSelectEnvelopesWithClips(c.nFlag);
        CTrkEvtSelection sel(m_song.pSeq, &m_doc);
        ASSERT_TRUE(sel.SelectEvent(m_pA, 2));
        ASSERT_TRUE(sel.SelectEvent(m_pB, 1));
        ASSERT_TRUE(sel.SelectLinkedEnvelopes(m_pClip));
        EXPECT_EQ(std::set<int>{0}, SelectedOf(sel, m_pClip));
        EXPECT_EQ(c.a, SelectedOf(sel, m_pA));
        EXPECT_EQ(c.b, SelectedOf(sel, m_pB));
        EXPECT_EQ(std::set<int>{}, SelectedOf(sel, m_pUnbound));
    }
}

TEST_F(TrkEvtSelectionEnvelopes, DeselectingAClipDropsTheEnvelopeNodesOverlappingItsWindow)
{
    struct CCase
    {
        const char* szName;
        int nFlag;
        std::set<int> a, b;
    };
    // The envelopes start out wholly selected. The clip's window takes away node 1 of A (1200) and
    // node 0 of B (500 to 1100); nodes that merely touch an edge, 300 to 1000 and 2000, stay.
    const CCase kCases[] = {
        {"flag on: nodes ending at the window start or starting at its end stay", 1, {0, 2}, {1}},
        {"flag off: the envelopes keep their selection", 0, {0, 1, 2}, {0, 1}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_doc.SetSelectEnvelopesWithClips(c.nFlag);
        CTrkEvtSelection sel(m_song.pSeq, &m_doc);
        ASSERT_TRUE(sel.SelectWholeStream(m_pClip));
        ASSERT_TRUE(sel.SelectWholeStream(m_pA));
        ASSERT_TRUE(sel.SelectWholeStream(m_pB));
        ASSERT_TRUE(sel.SelectWholeStream(m_pUnbound));
        ASSERT_TRUE(sel.DeselectLinkedEnvelopes(m_pClip));
        EXPECT_EQ(std::set<int>{}, SelectedOf(sel, m_pClip));
        EXPECT_EQ(c.a, SelectedOf(sel, m_pA));
        EXPECT_EQ(c.b, SelectedOf(sel, m_pB));
        // Still selected although 1200 lies in the window: without a bound parameter the envelope
        // is left alone even with the flag on.
        EXPECT_EQ((std::set<int>{0}), SelectedOf(sel, m_pUnbound));
    }
}
