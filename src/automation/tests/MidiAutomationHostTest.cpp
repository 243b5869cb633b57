// A song's MIDI automation host: its remote-control list (stored form, reloading live,
// following renumbered tracks) and its control-surface connections.
#include <gtest/gtest.h>

#include <vector>

#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/WrittenBytes.h"
#include "engine/MidiEventQueue.h"
#include "fileio/WorkFileStatus.h"

namespace {

// Serialises the list through an in-memory file so that two states of it can be compared byte for
// byte. The write status is dropped here, so a failed write shows up as different bytes.
Bytes Written(IRemoteControlMgr& manager)
{
    return WrittenBytes([&](CMemFile& file) {
        int nStatus = kWfOk;
        manager.WriteConnections(&file, &nStatus);
    });
}

class MidiAutomationHostTest : public testing::Test
{
protected:
    CRemoteControlMgr& Remote() { return *m_song.Host()->GetRemoteControl(); }

    // A remote connection for controller nController of track nTrack (or of another target
    // type), not yet filed.
    void AddRemote(int nTrack, WORD nController, const GUID& type = kTrackTargetType)
    {
        CMidiInConnection* p = m_song.NewInput(nTrack, nController);
        p->EnableEdit(TRUE);
        p->SetTarget(&type, nTrack, nullptr);
        p->EnableEdit(FALSE);
        // As the remote-control dialog leaves it: live.
        p->SetSuspended(FALSE);
        p->Connect();
        p->Register();
        Remote().AddConnection(p);
        // Gives back the reference that came with NewInput. The list has to hold its own by now,
        // because the tests go on to reach the connection through GetAt.
        p->Release();
    }
    int RemoteNumber(int i)
    {
        CMidiInConnection* p = nullptr;
        EXPECT_EQ(S_OK, Remote().GetAt(i, &p));
        GUID id{};
        int nNumber = -1;
        p->GetParamId(&id, &nNumber);
        return nNumber;
    }

    CAutomationSong m_song;
};

}   // namespace

TEST_F(MidiAutomationHostTest, AnEmptyListWritesAZeroCount)
{
    // The count is 32 bits wide, so an empty list is four zero bytes with nothing after them.
    EXPECT_EQ(Bytes(4, 0), Written(Remote()));
}

TEST_F(MidiAutomationHostTest, TwoConnectionsReloadRegisteredActiveInTheSameOrder)
{
    AddRemote(1, 20);
    AddRemote(2, 21);
    const Bytes bytes = Written(Remote());
    // Removing from the back keeps index 0 valid for the next call. The third RemoveAt meets an
    // empty list and has to fail.
    ASSERT_EQ(S_OK, Remote().RemoveAt(1));
    ASSERT_EQ(S_OK, Remote().RemoveAt(0));
    EXPECT_EQ(E_FAIL, Remote().RemoveAt(0));

    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    int nStatus = kWfOk;
    Remote().ReadConnections(&file, &nStatus);
    EXPECT_EQ(kWfOk, nStatus);
    ASSERT_EQ(2, Remote().GetCount());
    EXPECT_EQ(20, RemoteNumber(0));
    EXPECT_EQ(21, RemoteNumber(1));
    for (int i = 0; i < 2; ++i) {
        CMidiInConnection* p = nullptr;
        ASSERT_EQ(S_OK, Remote().GetAt(i, &p));
        // An input record loads as unregistered, so a registered connection here means
        // ReadConnections filed it again after loading it.
        EXPECT_TRUE(p->IsRegistered());
        EXPECT_FALSE(p->IsSuspended());
        EXPECT_TRUE(HasParam(p));
        EXPECT_EQ(1, p->GetRemoteMark());
    }
    // Writing the reloaded list must give the first bytes again; a field lost or changed in the
    // round trip would show here.
    EXPECT_EQ(bytes, Written(Remote()));
    CMidiInConnection* pFirst = nullptr;
    Remote().GetAt(0, &pFirst);
    EXPECT_EQ(S_OK, Remote().Remove(pFirst));
    EXPECT_EQ(1, Remote().GetCount());
}

TEST_F(MidiAutomationHostTest, AListEndingInsideItsCountAddsNothing)
{
    // The first three bytes of a four-byte count of 2. Reading fails before the count is known, so
    // no connection may be made.
    Bytes bytes = {2, 0, 0};
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    int nStatus = kWfOk;
    Remote().ReadConnections(&file, &nStatus);
    EXPECT_EQ(kWfReadError, nStatus);
    EXPECT_EQ(0, Remote().GetCount());
}

TEST_F(MidiAutomationHostTest, RenumberingMovesOnlyThatTracksConnections)
{
    AddRemote(3, 1);
    AddRemote(4, 2);
    // Same number 3 but another target type: renumbering has to compare the type as well as the
    // number, so this one keeps its 3.
    AddRemote(3, 3, GUID{9});
    ASSERT_EQ(S_OK, Remote().RenumberTrack(3, 5));
    const int expected[] = {5, 4, 3};
    for (int i = 0; i < 3; ++i) {
        CMidiInConnection* p = nullptr;
        ASSERT_EQ(S_OK, Remote().GetAt(i, &p));
        EXPECT_EQ(expected[i], TargetIndex(p)) << i;
    }
    CMidiInConnection* pMoved = nullptr;
    Remote().GetAt(0, &pMoved);
    // Changing the target must also leave the connection attached to a parameter, not merely
    // carrying the new number.
    EXPECT_TRUE(HasParam(pMoved));
}

// The surface's strips: 2047 plays strip 8; otherwise the track number less the base strip,
// plus one, names strips 0 to 7.
TEST_F(MidiAutomationHostTest, SurfaceStripsRenderByTrackNumber)
{
    CMidiAutomationHost* pHost = m_song.Host();
    CMidiEventQueue queue;
    // Before GetSurfaceConnections has been called there are no strips to render, which is
    // answered with S_FALSE and not with an error.
    EXPECT_EQ(S_FALSE, pHost->RenderSurfaceStrip(2047, &queue, 0, 1000));
    CSurfaceConnections* pSurface = pHost->GetSurfaceConnections();
    ASSERT_NE(nullptr, pSurface);
    EXPECT_EQ(pSurface, pHost->GetSurfaceConnections());
    for (int s = 0; s < CSurfaceConnections::kStrips; ++s) {
        // Each strip's output plays its number as the value's start.
        CTrackMidiOutConnection* pOut = pSurface->pOutputs[s];
        pOut->SetSuspended(FALSE);
        // A flat segment makes the strip recognisable in the output: strip 3 holds 0.3, which
        // becomes about 38 of 127, and 38 * 10 / 127 + 0.5 cuts to 3 again.
        MP_ENVELOPE_SEGMENT flat = m_song.Segment(0, 960, s / 10.0f, s / 10.0f);
        ASSERT_EQ(S_OK, pOut->OnAddEnvelope(1, &flat, 0, 0, 0, 0));
        EXPECT_EQ(0, pSurface->pInputs[0][s]->GetNotifySelf());
    }
    // With base 1 the strip is n - 1 + 1, so track n plays strip n. Track 8 would give 8, which is
    // outside 0 to 7, and strip 8 answers to 2047 alone.
    pSurface->nBaseStrip = 1;
    // Empties the queue first, so an event left by the previous call can't pass for this one's. A
    // refused render and a render that queues nothing both give -1.
    auto StripRendered = [&](int nTrack) {
        queue.RemoveAll();
        if (pHost->RenderSurfaceStrip(nTrack, &queue, 0, 1000) != S_OK || queue.IsEmpty())
            return -1;
        return static_cast<int>(queue.GetAt(0).bData2 * 10 / 127.0 + 0.5);
    };
    EXPECT_EQ(8, StripRendered(2047));
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(n, StripRendered(n)) << n;
    EXPECT_EQ(-1, StripRendered(8));
    EXPECT_EQ(-1, StripRendered(-1));
    // Ending touches when the test has begun none still succeeds.
    EXPECT_EQ(S_OK, pHost->EndTouches());
}
