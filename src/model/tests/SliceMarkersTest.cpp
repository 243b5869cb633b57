// Slice markers of a loop: the grid and transient sources, the spacing the merge keeps, the
// user's edits across rebuilds, and the cutting of the audio into slices and back.
#include <gtest/gtest.h>

#include <vector>

#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "model/tests/SongBuilders.h"
#include "model/tests/TestAudio.h"

namespace {

using LoopMarker = CStreamLoopRemix::LoopMarker;

constexpr LONGLONG kQuarter = 62914560;
// A stretch factor that makes sample positions whole uticks, and the spacing it gives: a
// fifteenth of a second, 2940 samples.
constexpr double kUTicksPerSample = 4096.0;
constexpr LONGLONG kSpacing = 2940 * 4096;

// A song of one track with stretched loops.
struct CSliceSong : COneTrackSong
{
    // A stretched loop of nBeats quarter notes, 2 seconds of one region at 120 beats per
    // minute, its stream at nStartTicks.
    CStream* MakeLoop(DWORD nBeats, int nStartTicks = 0) const
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(CXTime(pTrack->GetTimeBase(), nStartTicks));
        CEvent event;
        event.InitAudio(CTestAudio(nBeats * 22050).Get());
        EXPECT_TRUE(pStream->InsertEvent(0, event));
        EXPECT_TRUE(pStream->EnsureLoopRemix()->EnableStretch(nBeats));
        return pStream;
    }
};

std::vector<LONGLONG> MarkerTimes(const CStreamLoopRemix::CLoopMarkerManager& markers)
{
    std::vector<LONGLONG> times;
    for (int i = 0; i < markers.GetMarkerCount(); ++i)
        times.push_back(markers.GetMarker(i).nTime);
    return times;
}

std::vector<LONGLONG> Durations(CStream* pStream)
{
    std::vector<LONGLONG> durations;
    for (int i = 0; i < pStream->GetEventCount(); ++i)
        durations.push_back(pStream->GetChild(i)->GetAudEvent()->GetDuration());
    return durations;
}

// Sets a whole-utick stretch factor on the loop's audio, for the merge's arithmetic.
void UseWholeUTicks(CStream* pStream)
{
    pStream->GetChild(0)->GetAudEvent()->SetUTicksPerSample(kUTicksPerSample);
}

}  // namespace

TEST(SliceMarkers, GridFollowsTheSliceDivision)
{
    struct CCase { const char* szName; DWORD nBeats; int nDivision; int nCount; LONGLONG nStep; };
    const CCase kCases[] = {
        {"eighths of 4 beats", 4, 4, 7, kQuarter / 2},
        {"quarters of 3 beats", 3, 3, 2, kQuarter},
        {"half notes of 3 beats", 3, 2, 0, 0},
        {"no division", 4, 0, 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSliceSong song;
        CStream* pStream = song.MakeLoop(c.nBeats);
        CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
        pRemix->m_nSliceDivision = c.nDivision;
        CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
        markers.CollectEdits();
        markers.BuildGridMarkers();
        markers.BuildTransientMarkers();
        markers.MergeMarkers();
        std::vector<LONGLONG> want;
        for (int i = 1; i <= c.nCount; ++i)
            want.push_back(i * c.nStep);
        EXPECT_EQ(want, MarkerTimes(markers));
    }
}

TEST(SliceMarkers, TransientsMustBeStrongerThanTheSensitivityAsks)
{
    struct CCase { const char* szName; int nSensitivity; float fStrength; bool bKept; };
    const CCase kCases[] = {
        {"stronger", 90, 10.5f, true},
        {"exactly the threshold", 90, 10.0f, false},
        {"full sensitivity, any strength", 100, 0.01f, true},
        {"full sensitivity, no strength", 100, 0.0f, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSliceSong song;
        CStream* pStream = song.MakeLoop(4);
        UseWholeUTicks(pStream);
        CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
        pRemix->m_nSensitivity = c.nSensitivity;
        pRemix->m_transients = {{20000, c.fStrength}};
        CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
        markers.BuildTransientMarkers();
        markers.MergeMarkers();
        ASSERT_EQ(c.bKept ? 1 : 0, markers.GetMarkerCount());
        if (c.bKept) {
            EXPECT_EQ(20000 * 4096, markers.GetMarker(0).nTime);
            EXPECT_EQ(20000, markers.GetMarker(0).nSamplePos);
        }
    }
}

// Generated markers keep more than the spacing from the marker before and from the next user
// marker; user markers are always kept.
TEST(SliceMarkers, MergeKeepsTheSpacing)
{
    struct CCase
    {
        const char* szName;
        std::vector<LONG> transients;   // sample positions, all strong
        std::vector<LONG> users;        // sample positions
        std::vector<LONG> want;         // sample positions of the slice markers
    };
    const CCase kCases[] = {
        {"exactly the spacing after the previous", {10000, 12940}, {}, {10000}},
        {"one utick more is far enough", {10000, 12941}, {}, {10000, 12941}},
        {"too close to the loop start", {2939}, {}, {}},
        {"exactly the spacing before a user marker", {17060}, {20000}, {20000}},
        {"user markers stay however close", {}, {10000, 10001}, {10000, 10001}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSliceSong song;
        CStream* pStream = song.MakeLoop(4);
        UseWholeUTicks(pStream);
        CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
        pRemix->m_nSensitivity = 100;
        for (LONG nPos : c.transients)
            pRemix->m_transients.push_back({nPos, 50.0f});
        CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
        for (LONG nPos : c.users)
            markers.AddMarker(CStreamLoopRemix::kUserMarker, nPos * 4096LL, FALSE, FALSE, -1);
        markers.CollectEdits();
        markers.BuildTransientMarkers();
        markers.MergeMarkers();
        std::vector<LONGLONG> want;
        for (LONG nPos : c.want)
            want.push_back(nPos * 4096LL);
        EXPECT_EQ(want, MarkerTimes(markers));
    }
    EXPECT_EQ(kSpacing, static_cast<LONGLONG>(kUTicksPerSample * kRate / 15));
}

TEST(SliceMarkers, UserMarkerOnTheGridWins)
{
    CSliceSong song;
    CStream* pStream = song.MakeLoop(4);
    UseWholeUTicks(pStream);
    CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    pRemix->m_nSliceDivision = 3;
    CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
    markers.AddMarker(CStreamLoopRemix::kUserMarker, kQuarter, FALSE, FALSE, -1);

    markers.CollectEdits();
    markers.BuildGridMarkers();
    markers.MergeMarkers();

    ASSERT_EQ((std::vector<LONGLONG>{kQuarter, 2 * kQuarter, 3 * kQuarter}), MarkerTimes(markers));
    EXPECT_EQ(CStreamLoopRemix::kUserMarker, markers.GetMarker(0).nKind);
    EXPECT_EQ(CStreamLoopRemix::kGeneratedMarker, markers.GetMarker(1).nKind);
}

// Edits: moving makes a user marker that remembers its origin, removing disables generated
// markers and deletes user markers, and bad indexes change nothing. Rebuilds keep the edits;
// purging them brings the grid back.
TEST(SliceMarkers, EditsSurviveRebuildsUntilPurged)
{
    CSliceSong song;
    CStream* pStream = song.MakeLoop(4);
    CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    pRemix->m_nSliceDivision = 3;
    CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
    markers.RebuildSlices();
    ASSERT_EQ((std::vector<LONGLONG>{kQuarter, 2 * kQuarter, 3 * kQuarter}), MarkerTimes(markers));

    for (int nBad : {-1, 3}) {
        EXPECT_FALSE(markers.MoveMarker(nBad, 5));
        EXPECT_FALSE(markers.DisableMarker(nBad));
        EXPECT_FALSE(markers.RemoveMarker(nBad));
    }
    EXPECT_EQ(3, markers.GetMarkerCount());

    ASSERT_TRUE(markers.MoveMarker(0, kQuarter / 2));
    const LoopMarker& moved = markers.GetMarker(0);
    EXPECT_EQ(CStreamLoopRemix::kUserMarker, moved.nKind);
    EXPECT_TRUE(moved.bMoved);
    EXPECT_EQ(kQuarter, moved.nOrigTime);
    ASSERT_TRUE(markers.MoveMarker(0, kQuarter / 4));
    EXPECT_EQ(kQuarter, markers.GetMarker(0).nOrigTime);
    ASSERT_TRUE(markers.RemoveMarker(1));   // the generated one at 2 quarters
    EXPECT_TRUE(markers.GetMarker(1).bDisabled);

    markers.RebuildSlices();
    // A user marker follows its sample position.
    const LONGLONG nUserTime = markers.SamplesToUTicks(markers.UTicksToSamples(kQuarter / 4));
    ASSERT_EQ((std::vector<LONGLONG>{nUserTime, 2 * kQuarter, 3 * kQuarter}), MarkerTimes(markers));
    EXPECT_TRUE(markers.GetMarker(1).bDisabled);
    EXPECT_EQ(3, pStream->GetEventCount());   // the disabled marker cuts nothing
    EXPECT_EQ(0, markers.FindMarkerInRange(0, kQuarter / 4));
    EXPECT_EQ(-1, markers.FindMarkerInRange(kQuarter / 4 + 1, 2 * kQuarter - 1));
    EXPECT_EQ(1, markers.FindMarkerInRange(kQuarter / 4 + 1, 2 * kQuarter));

    markers.PurgeEdits();
    markers.RebuildSlices();
    EXPECT_EQ((std::vector<LONGLONG>{kQuarter, 2 * kQuarter, 3 * kQuarter}), MarkerTimes(markers));
    for (int i = 0; i < markers.GetMarkerCount(); ++i)
        EXPECT_FALSE(markers.GetMarker(i).bDisabled);

    // Moved to time 0 a marker is gone; a removed user marker is deleted.
    ASSERT_TRUE(markers.MoveMarker(0, 0));
    EXPECT_EQ((std::vector<LONGLONG>{2 * kQuarter, 3 * kQuarter}), MarkerTimes(markers));
    const int nUser = markers.AddMarker(CStreamLoopRemix::kUserMarker, kQuarter / 2, FALSE, FALSE, -1);
    ASSERT_TRUE(markers.RemoveMarker(nUser));
    EXPECT_EQ((std::vector<LONGLONG>{2 * kQuarter, 3 * kQuarter}), MarkerTimes(markers));
}

// Rebuilding cuts the one audio event at every marker into events that together hold the whole
// audio; merging joins them into one event of one region again.
TEST(SliceMarkers, RebuildSplitsTheAudioAndMergeRestoresIt)
{
    CSliceSong song;
    CStream* pStream = song.MakeLoop(4, 1920);
    CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    pRemix->m_nSliceDivision = 3;

    pRemix->GetMarkers().RebuildSlices();

    ASSERT_EQ(4, pStream->GetEventCount());
    const std::vector<LONGLONG> durations = Durations(pStream);
    LONGLONG nTotal = 0;
    for (LONGLONG n : durations)
        nTotal += n;
    EXPECT_EQ(88200, nTotal);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        LONGLONG nAbs = 0;
        pStream->GetEventAbsUTicks(i, &nAbs);
        EXPECT_EQ(1920 + 960 * i, nAbs / kTick);
        const CAudEvent* pAudio = pStream->GetChild(i)->GetAudEvent();
        EXPECT_NEAR(22050, pAudio->GetDuration(), 1);
        EXPECT_TRUE(pAudio->GetStretchable());
        if (i > 0) {
            EXPECT_EQ(i * kQuarter, pAudio->GetRelStartUTicks());
        }
    }

    // Lengthening the loop repeats every slice.
    pStream->SetLength(CXTime(song.pTrack->GetTimeBase(), 2 * 3840));
    EXPECT_EQ(8, pStream->GetEventCount());
    pStream->SetLength(CXTime(song.pTrack->GetTimeBase(), 3840));

    ASSERT_TRUE(pRemix->MergeSlices());

    ASSERT_EQ(1, pStream->GetEventCount());
    const CAudEvent* pWhole = pStream->GetChild(0)->GetAudEvent();
    EXPECT_EQ(1, pWhole->GetRegionCount());
    EXPECT_EQ(88200, pWhole->GetDuration());
    LONGLONG nAbs = 0;
    pStream->GetEventAbsUTicks(0, &nAbs);
    EXPECT_EQ(1920, nAbs / kTick);
}

TEST(SliceMarkers, MarkersThatCutNothing)
{
    struct CCase { const char* szName; bool bDisableAll; LONGLONG nUserTime; };
    const CCase kCases[] = {
        {"every marker disabled", true, -1},
        {"a user marker at the loop start", false, 1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSliceSong song;
        CStream* pStream = song.MakeLoop(4);
        CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
        CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
        if (c.bDisableAll) {
            pRemix->m_nSliceDivision = 3;
            markers.RebuildSlices();
            ASSERT_EQ(4, pStream->GetEventCount());
            for (int i = 0; i < markers.GetMarkerCount(); ++i)
                markers.DisableMarker(i);
        } else {
            markers.AddMarker(CStreamLoopRemix::kUserMarker, c.nUserTime, FALSE, FALSE, -1);
        }
        markers.RebuildSlices();
        EXPECT_EQ(1, pStream->GetEventCount());
        EXPECT_EQ(88200, pStream->GetChild(0)->GetAudEvent()->GetDuration());
    }
}

// Splitting refuses positions at or outside the event's edges and leaves it whole.
TEST(SliceMarkers, SplitOutsideTheEventChangesNothing)
{
    CSliceSong song;
    CStream* pStream = song.MakeLoop(4);
    CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    for (LONGLONG nSplit : {0LL, 88200LL, 100000LL, -5LL}) {
        SCOPED_TRACE(nSplit);
        EXPECT_FALSE(pRemix->SplitAudioEventAt(0, nSplit, kQuarter));
        EXPECT_EQ(1, pStream->GetEventCount());
        EXPECT_EQ(88200, pStream->GetChild(0)->GetAudEvent()->GetDuration());
    }
    LONGLONG nStart = 7;
    LONGLONG nOffset = 7;
    EXPECT_EQ(-1, pRemix->FindSourcePosition(0, 88200, nStart, nOffset));
    EXPECT_EQ(7, nStart);
    EXPECT_EQ(7, nOffset);
    EXPECT_EQ(0, pRemix->FindSourcePosition(-3, 100, nStart, nOffset));
    EXPECT_EQ(0, nStart);
    EXPECT_EQ(100, nOffset);
}

// Making the loop asks the engine for its transients; those strong enough cut it.
TEST(SliceMarkers, TransientsOfTheAudioCutTheLoop)
{
    CAudEvent::SetSourceTransients(1, {30000, 60000}, {80.0f, 20.0f});   // the test audio's source
    CSliceSong song;
    CStream* pStream = song.MakeLoop(4);
    CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    ASSERT_EQ(2u, pRemix->m_transients.size());
    EXPECT_EQ(30000, pRemix->m_transients[0].nSamplePos);
    EXPECT_EQ(20.0f, pRemix->m_transients[1].fStrength);

    pRemix->m_nSensitivity = 50;
    pRemix->GetMarkers().RebuildSlices();

    const std::vector<LONGLONG> durations = Durations(pStream);
    ASSERT_EQ(2u, durations.size());
    EXPECT_NEAR(30000, durations[0], 1);
    EXPECT_EQ(88200, durations[0] + durations[1]);
    CAudEvent::SetSourceTransients(1, {}, {});
}
