/*
 * Exercises a track as an ordered list of events and as a set of properties. Events are placed at
 * sample positions, optionally with a clip reference, and read back by slot to check order, length
 * and interleave; properties are set on one track and swapped with another. In each test the
 * events are declared before the tracks, so the tracks are destroyed first and the events outlive
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

// A clip that counts the references the track takes on it.
struct CCountingClip : IUnknown
{
    HRESULT QueryInterface(REFIID, void** ppv) override { *ppv = nullptr; return E_NOINTERFACE; }
    // The count starts at 1 for the test's own reference, and Release deletes nothing at zero
    // because the clip lives on the stack.
    ULONG AddRef() override { return ++nRefs; }
    ULONG Release() override { return --nRefs; }
    ULONG nRefs = 1;
};

// Reads the placement positions in slot order. An anchor shifts where an event sounds, not the
// position returned here.
std::vector<LONGLONG> Samples(const CAudTrack& track)
{
    std::vector<LONGLONG> samples;
    for (int i = 0; i < track.GetEventCount(); ++i)
        samples.push_back(track.GetEventSample(i));
    return samples;
}

} // namespace

TEST(AudTrack, EventsStayInSoundingOrderThroughAddRemoveAndSort)
{
    EventPtr pA = MakeEvent(100), pB = MakeEvent(100), pC = MakeEvent(100);
    CCountingClip clip;
    CAudTrack track;
    int nSlot = -1;
    ASSERT_TRUE(track.Add(500, pA.get(), &clip, &nSlot, 0));
    EXPECT_EQ(0, nSlot);
    ASSERT_TRUE(track.Add(100, pB.get(), &clip, &nSlot, 0));
    EXPECT_EQ(0, nSlot);
    ASSERT_TRUE(track.Add(300, pC.get(), nullptr, &nSlot, 0));
    EXPECT_EQ(1, nSlot);
    EXPECT_EQ((std::vector<LONGLONG>{100, 300, 500}), Samples(track));
    // One reference of the test's own plus one for each of the two adds that passed the clip; pC
    // was added without one.
    EXPECT_EQ(3u, clip.nRefs);
    EXPECT_FALSE(track.Add(0, nullptr, nullptr, nullptr, 0));

    // An anchor moves where the event sounds from; Sort restores the order.
    pA->SetAnchorPoint(450);
    track.Sort();
    // With its anchor at 450, pA sounds from 500 - 450 = 50, ahead of pB at 100. It now ends at
    // 150, so the length comes from pC: 300 + 100 = 400.
    EXPECT_EQ(pA.get(), track.GetEvent(0));
    EXPECT_EQ(400, track.GetLength());

    // Removal needs the placement sample, the event and the clip to match. The sample is still
    // 500, although pA now sounds from 50.
    EXPECT_FALSE(track.Remove(501, pA.get(), &clip));
    EXPECT_FALSE(track.Remove(500, pA.get(), nullptr));
    ASSERT_TRUE(track.Remove(500, pA.get(), &clip));
    EXPECT_EQ(2u, clip.nRefs);
    EXPECT_EQ((std::vector<LONGLONG>{100, 300}), Samples(track));

    track.RemoveAll();
    EXPECT_EQ(0, track.GetEventCount());
    EXPECT_EQ(1u, clip.nRefs);
    EXPECT_EQ(0, track.GetLength());
}

// Equal starts keep the order they were placed in, through Sort too.
TEST(AudTrack, EqualStartsKeepPlacementOrder)
{
    EventPtr pA = MakeEvent(10), pB = MakeEvent(10);
    CAudTrack track;
    track.Add(50, pA.get(), nullptr, nullptr, 0);
    track.Add(50, pB.get(), nullptr, nullptr, 0);
    track.Sort();
    EXPECT_EQ(pA.get(), track.GetEvent(0));
    EXPECT_EQ(pB.get(), track.GetEvent(1));
}

TEST(AudTrack, AutomaticInterleaveFollowsTheEvents)
{
    EventPtr pMono = MakeEvent(10, 1), pStereo = MakeEvent(10, 2);
    CAudTrack track;
    track.Add(0, pMono.get(), nullptr, nullptr, 0);
    EXPECT_EQ(1, track.GetPlaybackInterleave());
    track.Add(20, pStereo.get(), nullptr, nullptr, 0);
    EXPECT_EQ(2, track.GetPlaybackInterleave());
    ASSERT_TRUE(track.SetUserInterleaveMode(1, TRUE));
    EXPECT_EQ(1, track.GetPlaybackInterleaveMode());
    // A refused mode leaves the earlier choice of 1 in place.
    EXPECT_FALSE(track.SetUserInterleaveMode(3, TRUE));
    EXPECT_EQ(1, track.GetUserInterleaveMode());
    // Mode 0 hands the choice back to the events: with the stereo one removed, only mono remains
    // and the interleave drops to 1.
    ASSERT_TRUE(track.SetUserInterleaveMode(0, TRUE));
    track.Remove(20, pStereo.get(), nullptr);
    EXPECT_EQ(1, track.GetPlaybackInterleave());
}

// Properties go across in full, through a temporary the way two tracks swap them; events do
// not, and sends outside the range are ignored.
TEST(AudTrack, PropertiesRoundTripThroughCopyPropsTo)
{
    CAudTrack a;
    a.SetName("Вокал");
    a.SetTrimDB(-4.5);
    a.SetSolo(TRUE);
    a.SetMute(TRUE);
    a.SetArchive(TRUE);
    a.SetArm(TRUE);
    a.SetInputChannel(1);
    a.SetOutputChannel(3);
    a.SetUseAuxBus(2, TRUE);
    a.SetPostFaderSend(15, TRUE);
    // Valid send indexes end at kSendCount - 1, so this one must change nothing.
    a.SetUseAuxBus(CAudTrack::kSendCount, TRUE);
    a.SetUserInterleaveMode(2, TRUE);
    a.SetVolume(0.25);
    a.SetPan(0.75);
    a.SetSendLevel(2, 0.5);
    a.SetSendPan(2, 0.0);
    a.SetPan(1.5);                              // out of range: ignored
    a.SetSendLevel(2, -1.0);
    EventPtr pEvent = MakeEvent(10);
    a.Add(0, pEvent.get(), nullptr, nullptr, 0);

    CAudTrack b;
    b.SetName("Бас");
    CAudTrack temp;
    // The order matters: a is saved in temp before b's properties overwrite it, and b is
    // overwritten last.
    ASSERT_TRUE(a.CopyPropsTo(&temp, TRUE));
    ASSERT_TRUE(b.CopyPropsTo(&a, TRUE));
    ASSERT_TRUE(temp.CopyPropsTo(&b, TRUE));

    EXPECT_EQ(CString("Бас"), a.GetName());
    EXPECT_FALSE(a.GetSolo());
    EXPECT_EQ(-1, a.GetOutputChannel());
    EXPECT_EQ(1, a.GetEventCount());
    EXPECT_EQ(CString("Вокал"), b.GetName());
    EXPECT_EQ(-4.5, b.GetTrimDB());
    EXPECT_TRUE(b.GetSolo());
    EXPECT_TRUE(b.GetMute());
    EXPECT_TRUE(b.GetArchive());
    EXPECT_TRUE(b.GetArm());
    EXPECT_EQ(1, b.GetInputChannel());
    EXPECT_EQ(3, b.GetOutputChannel());
    EXPECT_TRUE(b.GetUseAuxBus(2));
    EXPECT_FALSE(b.GetUseAuxBus(3));
    EXPECT_TRUE(b.GetPostFaderSend(15));
    EXPECT_FALSE(b.GetUseAuxBus(CAudTrack::kSendCount));
    EXPECT_EQ(0.25, b.GetVolume());
    EXPECT_EQ(0.75, b.GetPan());
    EXPECT_EQ(0.5, b.GetSendLevel(2));
    EXPECT_EQ(0.0, b.GetSendPan(2));
    // Send 3 was never set, so it shows the default pan of 0.5; send 2 was given 0.0 to differ
    // from it.
    EXPECT_EQ(0.5, b.GetSendPan(3));
    EXPECT_EQ(1.0, a.GetVolume());
    EXPECT_FALSE(b.GetUseAuxBus(-1));
    // b has no events, so the 2 can only come from the copied user mode.
    EXPECT_EQ(2, b.GetPlaybackInterleave());
    EXPECT_EQ(0, b.GetEventCount());
    EXPECT_FALSE(a.CopyPropsTo(nullptr, TRUE));
}
