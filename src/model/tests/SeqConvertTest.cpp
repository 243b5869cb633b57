/*
 * Checks two whole-song conversions, changing the timebase and splitting mixed streams, along with
 * the helpers that snap a division to a supported timebase and key events for splitting. The
 * fixture makes a song behind fake hooks, and its helpers build streams by hand. Event times are
 * held in kTick units per tick, so fractions of a tick survive scaling. Split results are compared
 * as text, one line for each stream.
 */
#include "model/SeqConvert.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FakeSongHooks.h"
#include "model/Event.h"
#include "model/EventBuffer.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "model/tests/TestAudio.h"
#include "model/tests/TestTicks.h"

namespace {

class SeqConvert : public ::testing::Test
{
protected:
    SeqConvert() : m_pSeq(CSeq::Create()) {}
    ~SeqConvert() override
    {
        // One test leaves the song playing, and a playing song is not destroyed.
        m_hooks.m_transport.m_bPlaying = false;
        CSeq::Destroy(m_pSeq);
    }

    // A stream starting at nStart ticks; events are added with their times as stored.
    CStream* MakeStream(CTrack* pTrack, int nStart)
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(CXTime(pTrack->GetTimeBase(), nStart));
        return pStream;
    }
    static void Add(CStream* pStream, const CEvent& event)
    {
        // Events are appended, so callers add them in time order.
        EXPECT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
    }
    // The time may hold a fraction of a tick; the duration is in whole ticks.
    static CEvent Note(LONGLONG nUTicks, int nDuration)
    {
        CEvent event;
        event.SetKind(CEvent::Note, 0);
        event.SetDuration(nDuration);
        event.SetTimeUTicks(nUTicks);
        return event;
    }
    static CEvent Controller(LONGLONG nUTicks, int nNumber, int nChannel)
    {
        CEvent event;
        event.InitChannelEvent(CEvent::Control, nNumber, 64);
        event.SetChannel(nChannel);
        event.SetTimeUTicks(nUTicks);
        return event;
    }
    // One line per stream of the track: each event's kind and absolute tick.
    static std::set<std::string> Contents(CTrack* pTrack)
    {
        // A set is used because the order of the streams is not part of the result. Two streams
        // with equal contents would merge into one line.
        std::set<std::string> contents;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            std::string str;
            for (int e = 0; e < streams.GetAt(s)->GetEventCount(); ++e) {
                LONGLONG nAbs = 0;
                const CEvent* pEvent = streams.GetAt(s)->GetEventAbsUTicks(e, &nAbs);
                if (pEvent->GetKind() == CEvent::Control)
                    str += "cc" + std::to_string(pEvent->GetControlNum()) + "/ch"
                           + std::to_string(pEvent->GetChannel());
                else
                    str += pEvent->GetKind() == CEvent::Note ? "note" : "audio";
                // Dividing by kTick gives whole ticks. The trailing space after each event is part
                // of the expected strings.
                str += "@" + std::to_string(nAbs / kTick) + " ";
            }
            contents.insert(str);
        }
        return contents;
    }
    static const CEvent& At(CStream* pStream, int nIndex)
    {
        return *pStream->GetEventBuffer()->GetAt(nIndex);
    }

    // Must stay declared before m_pSeq: members are built in this order, and CSeq::Create needs
    // the hooks in place.
    CSongHooks m_hooks;
    CSeq* m_pSeq;
};

TEST(SnapTicksPerQuarter, ChoosesASupportedTimebase)
{
    // A supported division is kept as it is. Others do not simply go to the nearest value: 400
    // becomes 480 although 384 is closer, while 250 goes down to 240. 10 is raised to 48 and 1000
    // lowered to 960.
    const struct
    {
        int nDivision, nExpected;
    } cases[] = {{96, 96},   {100, 96},   {250, 240}, {300, 360},
                 {384, 384}, {400, 480},  {1000, 960}, {10, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDivision);
        EXPECT_EQ(c.nExpected, SnapTicksPerQuarter(c.nDivision));
    }
}

TEST_F(SeqConvert, DoublingTheTimebaseScalesEventsTempoAndMusicalMarkers)
{
    m_pSeq->SetTimebase(480);
    CTrack* pTrack = CTrack::Create(m_pSeq, 1);
    CStream* pStream = MakeStream(pTrack, 100);
    // A time of one and a half ticks shows that fractions are scaled too: doubled it is 3 ticks, 3
    // * 65536 = 196608.
    Add(pStream, Note(kTick + kTick / 2, 10));
    // The odd length 481 must become exactly 962.
    Add(pStream, Note(10 * kTick, 481));
    CTempoEntry tempo;
    tempo.nTempo = 12000;
    tempo.nTick = 480;
    ASSERT_TRUE(m_pSeq->GetTempoMap()->AddTempo(nullptr, tempo, nullptr));
    CMarkerList* pMarkers = m_pSeq->GetMarkerList();
    CMarkerList::Marker frames;
    // A marker fixed in frames is tied to clock time, not to the timebase, so its 1234 must not
    // change.
    frames.nTimeKind = CMarkerList::kTimeFrames;
    frames.dwTimeLow = 1234;
    ASSERT_TRUE(pMarkers->AddMarker(frames));
    CMarkerList::Marker musical;
    musical.dwTimeLow = static_cast<DWORD>(480 * kTick);
    ASSERT_TRUE(pMarkers->AddMarker(musical));

    m_pSeq->ConvertResolution(960, FALSE);

    EXPECT_EQ(960, m_pSeq->GetTimebase());
    EXPECT_EQ(200 * kTick, pStream->GetStart().GetTicks());
    EXPECT_EQ(196608, At(pStream, 0).GetTimeUTicks());
    EXPECT_EQ(20 * kTick, At(pStream, 1).GetTimeUTicks());
    EXPECT_EQ(962, At(pStream, 1).GetDuration());
    // Entry 0 is the tempo the map started with; the added one moves from tick 480 to 960.
    ASSERT_EQ(2, m_pSeq->GetTempoMap()->GetCount());
    EXPECT_EQ(960, m_pSeq->GetTempoMap()->GetEntry(1).nTick);
    // Collected in a set so that the order of the marker list does not matter. Frame times are
    // read raw, musical ones through the list.
    std::set<std::pair<int, LONGLONG>> markers;
    for (int i = 0; i < pMarkers->GetCount(); ++i) {
        const CMarkerList::Marker& marker = pMarkers->GetMarker(i);
        markers.insert({marker.nTimeKind, marker.nTimeKind == CMarkerList::kTimeFrames
                                              ? LONGLONG{marker.dwTimeLow}
                                              : pMarkers->GetMarkerUTicks(marker)});
    }
    EXPECT_EQ((std::set<std::pair<int, LONGLONG>>{{CMarkerList::kTimeFrames, 1234},
                                                   {CMarkerList::kTimeMusical, 960 * kTick}}),
              markers);
}

TEST_F(SeqConvert, LinkedClipsAreScaledOnceAndBothStartsMove)
{
    m_pSeq->SetTimebase(480);
    CTrack* pTrack = CTrack::Create(m_pSeq, 1);
    CStream* pFirst = MakeStream(pTrack, 0);
    Add(pFirst, Note(100 * kTick, 10));
    // Linked clips share one event buffer. Scaling it once for each clip would take the note from
    // 100 to 400 ticks instead of 200.
    CStream* pSecond = pFirst->Duplicate(pTrack, CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pSecond);
    pSecond->SetStart(CXTime(pTrack->GetTimeBase(), 1000));
    ASSERT_EQ(pFirst->GetEventBuffer(), pSecond->GetEventBuffer());

    m_pSeq->ConvertResolution(960, TRUE);

    EXPECT_EQ(200 * kTick, At(pFirst, 0).GetTimeUTicks());
    EXPECT_EQ(0, pFirst->GetStart().GetTicks());
    // The start belongs to the clip, not to the shared buffer, so each clip's start is scaled by
    // itself.
    EXPECT_EQ(2000 * kTick, pSecond->GetStart().GetTicks());
}

TEST_F(SeqConvert, ThePlayingSequenceIsLeftAlone)
{
    m_pSeq->SetTimebase(480);
    CTrack* pTrack = CTrack::Create(m_pSeq, 1);
    CStream* pStream = MakeStream(pTrack, 100);
    Add(pStream, Note(kTick, 10));
    // The refusal needs both: this song is the play sequence and the transport is running.
    m_hooks.m_transport.m_pPlaySeq = m_pSeq;
    m_hooks.m_transport.m_bPlaying = true;

    m_pSeq->ConvertResolution(960, TRUE);

    // The timebase, the start, the event times and the durations must all stay, since a partial
    // conversion would shift the song against its own timebase.
    EXPECT_EQ(480, m_pSeq->GetTimebase());
    EXPECT_EQ(100 * kTick, pStream->GetStart().GetTicks());
    EXPECT_EQ(kTick, At(pStream, 0).GetTimeUTicks());
    EXPECT_EQ(10, At(pStream, 0).GetDuration());
}

TEST_F(SeqConvert, AudioTrackControllersGetStreamsOfTheirOwnOnTheFirstChannel)
{
    // Port -1 makes this an audio track. Its notes stay together, while controllers 7 and 10 go to
    // streams of their own and move from channel 3 to 0.
    CTrack* pTrack = CTrack::Create(m_pSeq, 1, -1);
    CStream* pStream = MakeStream(pTrack, 0);
    Add(pStream, Note(0, 10));
    Add(pStream, Controller(kTick, 7, 3));
    Add(pStream, Controller(2 * kTick, 10, 3));
    Add(pStream, Note(3 * kTick, 10));

    EXPECT_EQ(0, m_pSeq->SplitMixedStreams());

    EXPECT_EQ((std::set<std::string>{"note@0 note@3 ", "cc7/ch0@1 ", "cc10/ch0@2 "}),
              Contents(pTrack));
}

TEST_F(SeqConvert, AudioIsSeparatedFromTheMidiOfItsStream)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1, -1);
    // Three kinds of event in one stream end in three streams, each event keeping its absolute
    // tick.
    CStream* pStream = MakeStream(pTrack, 0);
    CTestAudio audio(1000);
    CEvent clip;
    clip.InitAudio(audio.Get());
    Add(pStream, clip);
    Add(pStream, Note(kTick, 10));
    Add(pStream, Controller(2 * kTick, 7, 5));

    EXPECT_EQ(0, m_pSeq->SplitMixedStreams());

    EXPECT_EQ((std::set<std::string>{"audio@0 ", "note@1 ", "cc7/ch0@2 "}), Contents(pTrack));
}

TEST(StreamSplitKey, KeysByKindAndController)
{
    CEvent sysx;
    sysx.SetKind(CEvent::SysxBank, 0);
    CEvent controller;
    controller.InitChannelEvent(CEvent::Control, 7, 100);
    controller.SetChannel(3);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    CEvent shape;
    shape.SetKind(CEvent::Shape, 0);
    // Key 0 leaves an event with the notes. A controller's key holds the kind in the low word and
    // number plus channel * 256 in the high word: 7 + 3 * 256 = 775. Mode 1 gives controllers key
    // 0 but still sets shapes apart, and a sysx bank shares the key of sysx data.
    const struct
    {
        const char* pszName;
        const CEvent& event;
        int nMode;
        DWORD dwExpected;
    } cases[] = {
        {"sysx bank", sysx, 0, CEvent::SysxData},
        {"controller", controller, 0, ((7u | 3u * 256) << 16) | CEvent::Control},
        {"note", note, 0, 0},
        {"shape", shape, 0, CEvent::Shape},
        {"controller, mode 1", controller, 1, 0},
        {"shape, mode 1", shape, 1, CEvent::Shape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.dwExpected, StreamSplitKey(c.event, c.nMode));
    }
}

}  // namespace
