/*
 * Checks three helpers that commands share: whether clips can be unlinked, splitting one event at
 * a time, and finding the measure of a time. The split test is driven by a table: it builds a
 * fresh song for each row, derives the split time from the event's own span, and then compares
 * event counts, stream counts and the total of audio samples.
 */
#include "commands/SharedHelpers.h"

#include <gtest/gtest.h>

#include "CommandSong.h"
#include "model/ShapeEvent.h"
#include "platform/audioengine/AudEvent.h"

using SharedHelpers = CommandTest;

// Unlink Clips runs on a wholly selected clip that shares its events, never while recording.
TEST_F(SharedHelpers, CanUnlinkClipsWhenAWholeSelectedClipIsLinked)
{
    CStream* pA = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(100, 10)});
    CStream* pLone = song.Stream(2, 0, {TimedNote(0, 10)});
    EXPECT_FALSE(CanUnlinkClips(nullptr));
    doc.GetSelection()->SelectWholeStream(pLone);
    EXPECT_FALSE(CanUnlinkClips(doc.GetSelection()));

    // The linked copy on another track is what makes pA count as linked; pLone, without such a
    // copy, was refused above.
    CStream* pB = pA->Duplicate(song.Track(1), CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pB);
    doc.GetSelection()->SelectWholeStream(pA);
    EXPECT_TRUE(CanUnlinkClips(doc.GetSelection()));
    m_transport.m_bRecording = true;
    EXPECT_FALSE(CanUnlinkClips(doc.GetSelection()));
}

namespace {

// What a split case starts from: one event at index 0 of a stream of track 0.
enum class SplitSubject { Audio, Note, Controller, JumpNode, RampNode };

// The split time is relative to the event's span, so one table serves events of different lengths:
// 0 is the start, 2 the middle and 4 the end.
struct SplitCase
{
    const char* pszName;
    SplitSubject subject;
    int nQuarters;   // the split time, in quarters of the event's span from its start
    bool bPlace;     // whether a place for a new stream is given
    bool bSplit;     // the expected result
    // Counts the events left in the original stream only. Audio split with a place leaves 1 here,
    // as its second part goes to the new stream; without a place both parts stay and the count is
    // 2.
    int nEventsAfter;
    int nStreamsAfter;
};

const SplitCase kSplitCases[] = {
    {"audio at its start", SplitSubject::Audio, 0, true, false, 1, 1},
    {"audio at its end", SplitSubject::Audio, 4, true, false, 1, 1},
    {"note inside", SplitSubject::Note, 2, true, false, 1, 1},
    {"controller", SplitSubject::Controller, 0, true, false, 1, 1},
    {"jump node", SplitSubject::JumpNode, 0, false, false, 1, 1},
    {"ramp node inside", SplitSubject::RampNode, 1, false, true, 2, 1},
    {"audio with a place", SplitSubject::Audio, 1, true, true, 1, 2},
    {"audio without a place", SplitSubject::Audio, 1, false, true, 2, 1},
};

// Sums over every stream of the track, so the total covers both parts wherever a split puts them.
// Events without audio add nothing, which makes the comparison 0 to 0 in the rows without audio.
LONGLONG AudioSamplesOf(CTrack* pTrack)
{
    LONGLONG nSamples = 0;
    for (int s = 0; s < pTrack->GetStreamArray().GetCount(); ++s) {
        CStream* pStream = pTrack->GetStreamArray().GetAt(s);
        for (int i = 0; i < pStream->GetEventCount(); ++i)
            if (const CAudEvent* pAudio = pStream->GetChild(i)->GetAudEvent())
                nSamples += pAudio->GetDuration();
    }
    return nSamples;
}

}   // namespace

TEST_F(SharedHelpers, SplitAudioEventAtTable)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.pszName);
        CSong fresh;
        CStream* pStream = nullptr;
        switch (c.subject) {
        case SplitSubject::Audio: pStream = fresh.AudioClip(0, 2); break;
        case SplitSubject::Note: pStream = fresh.Stream(0, 0, {TimedNote(0, 960)}); break;
        case SplitSubject::Controller: pStream = fresh.Stream(0, 0, {Controller(0)}); break;
        case SplitSubject::JumpNode:
        case SplitSubject::RampNode:
            pStream = fresh.Stream(0, 0, {});
            // A length of 0 makes the jump node, which has no inside to split; 960 makes the ramp.
            ASSERT_TRUE(pStream->InsertEventAt(
                0, Node(pStream, 0, 0.0, 1.0, c.subject == SplitSubject::RampNode ? 960 : 0)));
            break;
        }
        LONG nStart = 0;
        LONG nEnd = 0;
        pStream->GetEventTickSpan(0, &nStart, &nEnd);
        // Multiplying before dividing makes four quarters give exactly nEnd; dividing first could
        // truncate to a time just inside the event.
        const LONG nSplit = nStart + (nEnd - nStart) * c.nQuarters / 4;
        CXTime splitTime(fresh.Conv(), 0);
        // The span's values go into SetSamples unconverted, and the checks below compare them with
        // GetSamples, so they count as samples here.
        splitTime.SetSamples(nSplit, 0);
        const LONGLONG nSamplesBefore = AudioSamplesOf(fresh.Track(0));

        // A non-null start value shows that a refused split writes null to the place it was given;
        // leaving the place untouched would fail the check below.
        CStream* pNew = reinterpret_cast<CStream*>(1);
        EXPECT_EQ(c.bSplit, SplitAudioEventAt(pStream, 0, splitTime, c.bPlace ? &pNew : nullptr) != 0);
        EXPECT_EQ(c.nEventsAfter, pStream->GetEventCount());
        EXPECT_EQ(c.nStreamsAfter, fresh.Track(0)->GetStreamArray().GetCount());
        // A split may neither lose nor double audio, and a refused one must leave the total as it
        // was.
        EXPECT_EQ(nSamplesBefore, AudioSamplesOf(fresh.Track(0)));
        if (c.bPlace) {
            EXPECT_EQ(c.nStreamsAfter == 2, pNew != nullptr);
        }
        if (c.bSplit) {
            LONG nFirstEnd = 0;
            pStream->GetEventTickSpan(0, nullptr, &nFirstEnd);
            EXPECT_EQ(nSplit, nFirstEnd);
        }
        if (c.nStreamsAfter == 2) {
            CXTime clipEnd;
            pStream->GetClipEndTime(clipEnd);
            EXPECT_EQ(nSplit, clipEnd.GetSamples(nullptr, 0));
            LONG nSecondStart = 0;
            pNew->GetEventTickSpan(0, &nSecondStart, nullptr);
            EXPECT_EQ(nSplit, nSecondStart);
        }
    }
}

// A measure start gives its measure and true; one tick later the same measure and false.
TEST_F(SharedHelpers, GetMeasureAtTicksTellsMeasureStarts)
{
    // Measures count from 1 and are 3840 ticks long, so 7679 is the last tick of measure 2.
    struct
    {
        int nTicks;
        int nMeasure;
        bool bStart;
    } const cases[] = {{0, 1, true}, {1, 1, false}, {3840, 2, true}, {3841, 2, false}, {7679, 2, false}};
    for (const auto& c : cases) {
        int nMeasure = 0;
        EXPECT_EQ(c.bStart, GetMeasureAtTicks(song.pSeq, c.nTicks, &nMeasure)) << c.nTicks;
        EXPECT_EQ(c.nMeasure, nMeasure) << c.nTicks;
        EXPECT_EQ(c.bStart, GetMeasureAtTime(song.pSeq, song.Ticks(c.nTicks), nullptr)) << c.nTicks;
    }
}
