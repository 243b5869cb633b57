/*
 * Checks which controller state ChaseControllers queues when play starts in the middle of a song.
 * Each test builds a song, lists its streams with their cursors at the start tick, runs the chase
 * and compares the tracks' input queues as text. The expected strings therefore fix the order of
 * the events as well as their values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ChaseControllers.h"
#include "engine/TrackQueues.h"
#include "engine/tests/PlayTestKit.h"

namespace
{
// Puts an event into one line of tick, kind, values and channel, such as "3840 cc7=99 ch0", so
// that a failed comparison can be read directly. The fields that hold the values differ by type: a
// patch has its number in bData1 and its bank in wValue1, while a wheel uses nValue2.
std::string Describe(const CPlxEvent& e)
{
    std::string s = std::to_string(e.lTime) + " ";
    switch (e.dwType) {
    case kPlxPatch: s += "patch " + std::to_string(e.bData1) + " bank " + std::to_string(e.wValue1); break;
    case kPlxWheel: s += "wheel " + std::to_string(e.nValue2); break;
    case kPlxController: s += "cc" + std::to_string(e.bData1) + "=" + std::to_string(e.bData2); break;
    case kPlxRpn: s += "rpn " + std::to_string(e.wValue1) + "=" + std::to_string(e.nValue2); break;
    case kPlxNrpn: s += "nrpn " + std::to_string(e.wValue1) + "=" + std::to_string(e.nValue2); break;
    case kPlxNote: s += "note " + std::to_string(e.bData1); break;
    // A type without a case still shows up by number, so an unexpected event can't pass unnoticed.
    default: s += "type " + std::to_string(e.dwType); break;
    }
    return s + " ch" + std::to_string(e.bChannel);
}

class ChaseTest : public ::testing::Test
{
protected:
    // The queues get no driver core, since the tests only read what was queued. They must know the
    // song before a chase runs.
    ChaseTest() : m_queues(nullptr) { m_queues.SetSequence(m_song.Seq()); }

    // Every stream of the song in track order, cursors placed at nTick as a start does.
    CPlayStreamList List(int nTick)
    {
        CPlayStreamList list;
        CDict<int, CTrack*>& tracks = m_song.Seq()->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i) {
            CWArray<CStream*>& streams = tracks.GetAt(i)->GetStreamArray();
            // The chase gets each stream paired with the cursor found for nTick.
            for (int s = 0; s < streams.GetCount(); ++s)
                list.push_back({streams.GetAt(s), streams.GetAt(s)->FindEventAtTick(nTick, FALSE)});
        }
        return list;
    }

    // Reads the track's input queue without emptying it. EnsureTrackQueues supplies the queue, so
    // a track that the chase left alone gives an empty list rather than an error.
    std::vector<std::string> Queued(int nTrack)
    {
        CMidiEventQueue* pInput = nullptr;
        m_queues.EnsureTrackQueues(nTrack, &pInput, nullptr);
        std::vector<std::string> out;
        for (int i = 0; i < pInput->GetCount(); ++i)
            out.push_back(Describe(pInput->GetAt(i)));
        return out;
    }

    CPlaySong m_song;
    CTrackQueues m_queues;
};

// With kBar at 3840 ticks the chase tick is 15360. The event carries that tick, not the 7680 at
// which patch 20 stands in the song, and patch 10 is left out as outdated.
TEST_F(ChaseTest, AtBarFiveOnlyTheLatestProgramChangeIsSentOnce)
{
    m_song.Channel(1, CEvent::Patch, 0, 0, 0, 10);
    m_song.Channel(1, CEvent::Patch, 2 * kBar, 0, 0, 20);
    m_song.Note(1, 4 * kBar + 10, 0, 60, 90, 100);
    ChaseControllers(4 * kBar, List(4 * kBar), m_queues);
    EXPECT_EQ((std::vector<std::string>{"15360 patch 20 bank 0 ch0"}), Queued(1));
}

// Controllers 121 and 123 are channel mode messages, which act once instead of setting a lasting
// value. Only the volume between them is queued.
TEST_F(ChaseTest, ChannelModeMessagesAreNotChased)
{
    m_song.Channel(1, CEvent::Control, 10, 0, 121, 0);
    m_song.Channel(1, CEvent::Control, 20, 0, 7, 99);
    m_song.Channel(1, CEvent::Control, 30, 0, 123, 0);
    ChaseControllers(kBar, List(kBar), m_queues);
    EXPECT_EQ((std::vector<std::string>{"3840 cc7=99 ch0"}), Queued(1));
}

// Both tracks set controller 7 on channel 0. The value at tick 200 beats the one at 100, and it
// goes to the queue of the track that holds it, leaving track 1 with nothing.
TEST_F(ChaseTest, TheLatestValueWinsAcrossTracksOfOnePortAndChannel)
{
    m_song.Channel(1, CEvent::Control, 100, 0, 7, 11);
    m_song.Channel(2, CEvent::Control, 200, 0, 7, 22);
    ChaseControllers(kBar, List(kBar), m_queues);
    EXPECT_TRUE(Queued(1).empty());
    EXPECT_EQ((std::vector<std::string>{"3840 cc7=22 ch0"}), Queued(2));
}

// Track 1 has only a note, so the patch, bank and channel come from its properties. On track 2 the
// patch event at tick 50 replaces the property's patch 6, and only patch 40 is queued.
TEST_F(ChaseTest, ATracksOwnPatchIsSentUnlessAStreamEventFollowsIt)
{
    CTrackProps& props = m_song.Track(1)->GetProps();
    props.SetChannel(3);
    props.SetBank(2);
    props.SetPatch(5);
    m_song.Note(1, 10, 0, 60, 90, 10);
    m_song.Channel(2, CEvent::Control, 10, 0, 1, 1);
    CTrackProps& props2 = m_song.Track(2)->GetProps();
    props2.SetPatch(6);
    m_song.Channel(2, CEvent::Patch, 50, 0, 0, 40);
    ChaseControllers(kBar, List(kBar), m_queues);
    EXPECT_EQ((std::vector<std::string>{"3840 patch 5 bank 2 ch3"}), Queued(1));
    EXPECT_EQ((std::vector<std::string>{"3840 patch 40 bank 0 ch0", "3840 cc1=1 ch0"}), Queued(2));
}

// The events stand in the song in nearly the reverse of the expected order, so song order can't
// produce the result by chance. Controllers come out by number and then by channel: 7, then 10 on
// channel 0, then 10 on channel 1. The wheel is stored as 8192 + 5 and queued as 5, its distance
// from the centre. Channel aftertouch is not queued.
TEST_F(ChaseTest, SlotsGoOutPatchesWheelsControllersThenRpnsAndNrpns)
{
    m_song.Channel(1, CEvent::Nrpn, 1, 0, 300, 3);
    m_song.Channel(1, CEvent::Rpn, 2, 0, 2, 4);
    m_song.Channel(1, CEvent::Control, 3, 1, 10, 64);
    m_song.Channel(1, CEvent::Control, 4, 0, 10, 32);
    m_song.Channel(1, CEvent::Control, 5, 0, 7, 100);
    CEvent wheel;
    wheel.InitValueEvent(CEvent::Wheel, 8192 + 5);
    m_song.Add(1, wheel, 6);
    m_song.Channel(1, CEvent::Patch, 7, 0, 0, 9);
    CEvent aftertouch;
    aftertouch.InitValueEvent(CEvent::ChanAft, 50);
    m_song.Add(1, aftertouch, 8);
    ChaseControllers(100, List(100), m_queues);
    EXPECT_EQ((std::vector<std::string>{"100 patch 9 bank 0 ch0", "100 wheel 5 ch0", "100 cc7=100 ch0",
                                        "100 cc10=32 ch0", "100 cc10=64 ch1", "100 rpn 2=4 ch0",
                                        "100 nrpn 300=3 ch0"}),
              Queued(1));
}

// Track 3 has a controller at tick 0 that would otherwise be due for chasing. It is skipped
// because track 2, ahead of it in the list, starts at 7680, after the chase tick 3840. The order
// of the list thus affects the result.
TEST_F(ChaseTest, AStreamThatStartsAfterTheChaseTickEndsTheWalk)
{
    m_song.Channel(1, CEvent::Control, 0, 0, 7, 1);
    m_song.Channel(2, CEvent::Control, 2 * kBar, 0, 7, 2);   // the stream starts at its event
    m_song.Channel(3, CEvent::Control, 0, 0, 10, 3);
    ChaseControllers(kBar, List(kBar), m_queues);
    EXPECT_EQ((std::vector<std::string>{"3840 cc7=1 ch0"}), Queued(1));
    EXPECT_TRUE(Queued(2).empty());
    EXPECT_TRUE(Queued(3).empty()) << "streams after it in the list are not looked at";
}

} // namespace
