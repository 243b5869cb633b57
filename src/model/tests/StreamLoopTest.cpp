// Loops of audio streams: measuring and estimating them, the loop modes with the settings they
// hand the audio engine, and the repetition of a stretched loop's first pass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/Clip.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "model/tests/SongBuilders.h"
#include "model/tests/TestAudio.h"

namespace {

// A song of one track at 120 beats per minute.
struct CLoopSong : COneTrackSong
{
    CLoopSong()
    {
        CTempoEntry tempo;
        tempo.nTempo = 12000;
        pSeq->GetTempoMap()->AddTempo(nullptr, tempo, nullptr);
    }
    CXTime Seconds(double dSeconds) const
    {
        CXTime time(Conv(), 0);
        time.SetSamples(static_cast<LONGLONG>(dSeconds * kRate), kRate);
        return time;
    }
    // A stream at nStartTicks holding one audio event of nSamples, its window the whole audio.
    CStream* MakeAudio(LONGLONG nSamples, int nStartTicks = 0) const
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(Ticks(nStartTicks));
        CEvent event;
        event.InitAudio(CTestAudio(nSamples).Get());
        event.SetVelocity(90);
        EXPECT_TRUE(pStream->InsertEvent(0, event));
        CXTime length(Conv(), 0);
        length.SetSamples(nSamples, kRate);
        pStream->SetLength(length);
        return pStream;
    }
};

bool ClipLoops(CStream* pStream)
{
    IClip* pClip = pStream->GetClip();
    const bool bLoop = pClip->GetLoop() != FALSE;
    pClip->Release();
    return bLoop;
}

}  // namespace

TEST(StreamLoop, EstimateTakesThePowerOfTwoNearestTheHalfSeconds)
{
    struct CCase { const char* szName; LONGLONG nSamples; DWORD nBeats; double dTempo; };
    const CCase kCases[] = {
        {"2 s", 88200, 4, 120.0},  {"1.4 s", 61740, 2, 85.71},
        {"3 s", 132300, 8, 160.0}, {"0.2 s", 8820, 1, 300.0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CLoopSong song;
        CStream* pStream = song.MakeAudio(c.nSamples);
        // A window reaching past the audio is measured only as far as the audio goes.
        pStream->SetLength(song.Seconds(10.0));
        DWORD nBeats = 0;
        double dTempo = 0.0;
        pStream->ComputeLoopSpan(nBeats, dTempo, 0);
        EXPECT_EQ(c.nBeats, nBeats);
        EXPECT_NEAR(c.dTempo, dTempo, 0.005);
    }
}

TEST(StreamLoop, TempoOfTheMusicalLengthCountsQuarters)
{
    CLoopSong song;
    // One second at 120 beats per minute holds two quarters.
    CStream* pPlain = song.MakeAudio(kRate);
    DWORD nBeats = 7;
    double dTempo = 0.0;
    pPlain->ComputeLoopSpan(nBeats, dTempo, 1);
    EXPECT_EQ(0u, nBeats);
    EXPECT_NEAR(120.0, dTempo, 1e-6);

    // A tempo loop is measured by its source and its stretch factor: its own tempo.
    CStream* pLoop = song.MakeAudio(kRate);
    ASSERT_TRUE(pLoop->EnsureLoopRemix()->EnableLoop(96.0));
    pLoop->ComputeLoopSpan(nBeats, dTempo, 1);
    EXPECT_NEAR(96.0, dTempo, 1e-3);
}

// A stretch factor read from a damaged file can be any double: the span saturates.
TEST(StreamLoop, AnExtremeStretchFactorGivesAHeldSpanNotAWrappedOne)
{
    for (const double dUTicksPerSample : {1e300, -1e300, std::nan("")}) {
        SCOPED_TRACE(dUTicksPerSample);
        CLoopSong song;
        CStream* pLoop = song.MakeAudio(kRate);
        ASSERT_TRUE(pLoop->EnsureLoopRemix()->EnableLoop(96.0));
        pLoop->GetChild(0)->GetAudEvent()->SetUTicksPerSample(dUTicksPerSample);
        DWORD nBeats = 7;
        double dTempo = 0.0;
        pLoop->ComputeLoopSpan(nBeats, dTempo, 1);
        EXPECT_FALSE(std::isnan(dTempo));
        EXPECT_EQ(dUTicksPerSample > 0, dTempo > 1e6);
    }
}

TEST(StreamLoop, NoSpanOrAnUnknownModeWritesNothing)
{
    struct CCase { const char* szName; LONGLONG nSamples; int nLengthTicks; int nMode; };
    const CCase kCases[] = {
        {"empty window", 88200, 0, 0},
        {"empty window, mode 1", 88200, 0, 1},
        {"no audio", 0, 3840, 0},
        {"mode 2", 88200, 3840, 2},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CLoopSong song;
        CStream* pStream = song.MakeAudio(c.nSamples);
        pStream->SetLength(song.Ticks(c.nLengthTicks));
        DWORD nBeats = 5;
        double dTempo = 33.0;
        pStream->ComputeLoopSpan(nBeats, dTempo, c.nMode);
        EXPECT_EQ(5u, nBeats);
        EXPECT_EQ(33.0, dTempo);
    }
}

// Beats mode on a 2-second loop: 4 beats make it 120 beats per minute, and the audio events
// carry the stretch the engine plays them with.
TEST(StreamLoop, StretchingGivesTheEventsTheLoopSettings)
{
    CLoopSong song;
    CStream* pStream = song.MakeAudio(88200);
    CStreamLoopRemix* pRemix = pStream->EnsureLoopRemix();
    pRemix->m_dPitchRatio = 2.0;

    ASSERT_TRUE(pRemix->EnableStretch(4));

    EXPECT_TRUE(pStream->IsLoopStretched());
    EXPECT_TRUE(pStream->IsLoopEnabled());
    EXPECT_TRUE(ClipLoops(pStream));
    EXPECT_NEAR(120.0, pRemix->m_dOrigBPM, 1e-9);
    EXPECT_EQ(1.0, pRemix->m_dPitchRatio);
    const CAudEvent* pAudio = pStream->GetChild(0)->GetAudEvent();
    EXPECT_NEAR(2853.27, pAudio->GetUTicksPerSample(), 0.005);
    EXPECT_TRUE(pAudio->GetStretchable());
    EXPECT_EQ(4, pAudio->GetBeats());
    EXPECT_TRUE(pAudio->IsLoadedToMem());
    EXPECT_EQ(4 * 62914560LL, pRemix->GetLoopLength());
    EXPECT_EQ(3840, TicksOf(pStream->GetLength()));
    EXPECT_TRUE(pStream->GetOffset().IsTickForm());
    // A fifteenth of a second.
    EXPECT_EQ(static_cast<LONGLONG>(pAudio->GetUTicksPerSample() * kRate / 15),
              pRemix->GetMarkers().GetMinSpacing());

    // A tempo loop cannot replace beats mode.
    ASSERT_TRUE(pRemix->EnableLoop(90.0));
    EXPECT_TRUE(pStream->IsLoopStretched());
    EXPECT_EQ(4u, pRemix->m_nBeats);
    EXPECT_NEAR(120.0, pRemix->m_dOrigBPM, 1e-9);

    ASSERT_TRUE(pRemix->DisableStretch());
    EXPECT_FALSE(pStream->IsLoopEnabled());
    EXPECT_FALSE(ClipLoops(pStream));
    EXPECT_FALSE(pAudio->GetStretchable());
    EXPECT_FALSE(pAudio->IsLoadedToMem());
    EXPECT_FALSE(pStream->GetOffset().IsTickForm());
    EXPECT_EQ(88200, pStream->GetLength().GetSamples(nullptr, kRate));
}

TEST(StreamLoop, BeatsOutsideTheLoopRangeAreRefused)
{
    const DWORD kRefused[] = {0, CStreamLoopRemix::kMaxBeats + 1};
    for (DWORD nBeats : kRefused) {
        SCOPED_TRACE(nBeats);
        CLoopSong song;
        CStream* pStream = song.MakeAudio(88200);
        CStreamLoopRemix* pRemix = pStream->EnsureLoopRemix();
        EXPECT_FALSE(pRemix->EnableStretch(nBeats));
        EXPECT_FALSE(pStream->IsLoopEnabled());
        EXPECT_FALSE(ClipLoops(pStream));

        ASSERT_TRUE(pRemix->EnableStretch(4));
        EXPECT_FALSE(pRemix->SetBeats(nBeats, 100.0));
        EXPECT_EQ(4u, pRemix->m_nBeats);
        EXPECT_NEAR(120.0, pRemix->m_dOrigBPM, 1e-9);
    }
    // The largest allowed loop still fits a time value.
    EXPECT_LT(static_cast<LONGLONG>(CStreamLoopRemix::kMaxBeats) * 62914560LL, 1LL << 47);
    EXPECT_GE(static_cast<LONGLONG>(CStreamLoopRemix::kMaxBeats + 1) * 62914560LL, 1LL << 47);
}

// A slower original tempo makes the same audio shorter in musical time: the window shrinks with
// it and its start stays.
TEST(StreamLoop, ChangingTheOriginalTempoScalesTheWindow)
{
    CLoopSong song;
    CStream* pStream = song.MakeAudio(88200, 3840);
    CStreamLoopRemix* pRemix = pStream->EnsureLoopRemix();
    ASSERT_TRUE(pRemix->EnableLoop(120.0));
    EXPECT_EQ(3840, TicksOf(pStream->GetLength()));
    pStream->SetOffset(song.Ticks(960));

    ASSERT_TRUE(pRemix->SetOrigBPM(90.0));

    EXPECT_EQ(720, TicksOf(pStream->GetOffset()));
    EXPECT_EQ(2880, TicksOf(pStream->GetLength()));
    EXPECT_EQ(4800, TicksOf(pStream->GetClipStart()));
    EXPECT_NEAR(90.0 * 1048576 / kRate, pStream->GetChild(0)->GetAudEvent()->GetUTicksPerSample(), 1e-9);
}

// Ending a tempo loop keeps the window where it was and shows the whole audio from there, in
// seconds; the audio events stop looping.
TEST(StreamLoop, EndingATempoLoopStartsTheAudioAtTheWindow)
{
    CLoopSong song;
    CStream* pStream = song.MakeAudio(88200, 3840);
    CStreamLoopRemix* pRemix = pStream->EnsureLoopRemix();
    ASSERT_TRUE(pRemix->EnableLoop(120.0));
    pStream->SetOffset(song.Ticks(960));
    pRemix->m_dPitchRatio = 1.5;
    ASSERT_TRUE(pRemix->ApplyToAudioEvents());
    EXPECT_EQ(1.5, pStream->GetChild(0)->GetAudEvent()->GetFinePitch());

    ASSERT_TRUE(pRemix->DisableLoop());

    EXPECT_FALSE(pStream->IsLoopEnabled());
    EXPECT_FALSE(ClipLoops(pStream));
    EXPECT_EQ(4800, TicksOf(pStream->GetStart()));
    EXPECT_TRUE(pStream->GetOffset().IsZero());
    EXPECT_FALSE(pStream->GetOffset().IsTickForm());
    const CXTime start = pStream->GetStart();
    EXPECT_EQ(88200, pStream->GetLength().GetSamples(&start, kRate));
    const CAudEvent* pAudio = pStream->GetChild(0)->GetAudEvent();
    EXPECT_FALSE(pAudio->GetStretchable());
    EXPECT_EQ(1.0, pAudio->GetFinePitch());
    // Nothing to end a second time.
    EXPECT_TRUE(pRemix->DisableLoop());
    EXPECT_EQ(4800, TicksOf(pStream->GetStart()));
}

// Turning a loop on or off changes the window, so the fade times of every stream of the clip
// are taken from the clip again.
TEST(StreamLoop, ModeChangesTakeTheClipsFadesOntoItsStreams)
{
    CLoopSong song;
    CStream* pAudio = song.MakeAudio(88200, 3840);
    CStream* pLinked = CStream::Create(song.pTrack, 0, TRUE);
    IClip* pClip = pAudio->GetClip();
    pLinked->SetClip(pClip);
    pLinked->CopyTimesFrom(pAudio);
    CStreamLoopRemix* pRemix = pAudio->EnsureLoopRemix();
    auto fadeInSamples = [&](CStream* pStream) {
        CXTime fadeInEnd(song.Conv(), 0);
        CXTime fadeOutStart(song.Conv(), 0);
        pStream->GetFadeTimes(fadeInEnd, fadeOutStart);
        const CXTime start = pStream->GetStart();
        return fadeInEnd.GetSamples(&start, 0);
    };

    ASSERT_EQ(S_OK, pClip->SetFades(441, 882));
    ASSERT_TRUE(pRemix->EnableLoop(120.0));
    EXPECT_EQ(441, fadeInSamples(pAudio));
    EXPECT_EQ(441, fadeInSamples(pLinked));

    ASSERT_EQ(S_OK, pClip->SetFades(882, 441));
    ASSERT_TRUE(pRemix->DisableLoop());
    EXPECT_EQ(882, fadeInSamples(pAudio));
    EXPECT_EQ(882, fadeInSamples(pLinked));
    pClip->Release();
}

TEST(StreamLoop, PitchRatioGivesSemitonesAndCents)
{
    struct CCase { double dRatio; int nSemitones; double dCents; };
    const CCase kCases[] = {
        {1.0, 0, 0.0},   {2.0, 12, 0.0},   {1.06, 1, 0.88},
        {8.0, 24, 50.0}, {0.2, -24, -50.0}, {0.0, 0, 0.0},
    };
    CLoopSong song;
    CStreamLoopRemix* pRemix = song.MakeAudio(100)->EnsureLoopRemix();
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.dRatio);
        pRemix->m_dPitchRatio = c.dRatio;
        EXPECT_EQ(c.nSemitones, pRemix->GetTransposeSemitones());
        EXPECT_NEAR(c.dCents, pRemix->GetTransposeCents(), 1e-9);
    }
}

// Lengthening a stretched loop copies its first pass once per loop; shortening drops the copies.
TEST(StreamLoop, RepetitionAddsAndRemovesCopiesOfTheFirstPass)
{
    CLoopSong song;
    CStream* pStream = song.MakeAudio(88200, 1920);
    ASSERT_TRUE(pStream->EnsureLoopRemix()->EnableStretch(4));
    ASSERT_EQ(1, pStream->GetEventCount());

    pStream->SetLength(song.Ticks(3 * 3840));
    EXPECT_EQ((std::vector<int>{1920, 1920 + 3840, 1920 + 7680}), AbsTicks(pStream));
    EXPECT_EQ(3, pStream->GetEventBuffer()->GetLoopUnits());
    EXPECT_EQ(90, pStream->GetChild(2)->GetVelocity());
    EXPECT_EQ(88200, pStream->GetChild(2)->GetAudEvent()->GetDuration());

    pStream->SetLength(song.Ticks(3840 + 1));
    EXPECT_EQ((std::vector<int>{1920, 1920 + 3840}), AbsTicks(pStream));

    pStream->SetLength(song.Ticks(0));
    EXPECT_EQ((std::vector<int>{1920}), AbsTicks(pStream));
    EXPECT_EQ(0, pStream->GetEventBuffer()->GetLoopUnits());
}

// A linked clip keeps the repetitions its own window needs.
TEST(StreamLoop, RepetitionCoversTheLongestLinkedWindow)
{
    CLoopSong song;
    CStream* pStream = song.MakeAudio(88200);
    ASSERT_TRUE(pStream->EnsureLoopRemix()->EnableStretch(4));
    pStream->SetLength(song.Ticks(2 * 3840));
    CStream* pLinked = pStream->Duplicate(song.pTrack, CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pLinked);
    ASSERT_EQ(pStream->GetEventBuffer(), pLinked->GetEventBuffer());

    pStream->SetLength(song.Ticks(3840));

    EXPECT_EQ((std::vector<int>{0, 3840}), AbsTicks(pStream));
}

TEST(StreamLoop, ReadingRaisesTooFewLoopUnitsOnly)
{
    struct CCase { const char* szName; int nStored; int nWant; };
    const CCase kCases[] = {{"fewer", 1, 3}, {"more", 5, 5}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CLoopSong song;
        CStream* pStream = song.MakeAudio(88200);
        ASSERT_TRUE(pStream->EnsureLoopRemix()->EnableStretch(4));
        pStream->SetLength(song.Ticks(3 * 3840 - 10));
        const int nEvents = pStream->GetEventCount();
        pStream->GetEventBuffer()->SetLoopUnits(c.nStored);

        pStream->RaiseLoopRepetitionCount();

        EXPECT_EQ(c.nWant, pStream->GetEventBuffer()->GetLoopUnits());
        EXPECT_EQ(nEvents, pStream->GetEventCount());
    }
}

// A copy of a loop is a loop too, down to its clip and its markers.
TEST(StreamLoop, DuplicateCopiesTheLoopSettings)
{
    CLoopSong song;
    CStream* pStream = song.MakeAudio(88200);
    CStreamLoopRemix* pRemix = pStream->EnsureLoopRemix();
    ASSERT_TRUE(pRemix->EnableStretch(4));
    pRemix->m_nSliceDivision = 3;
    pRemix->GetMarkers().AddMarker(CStreamLoopRemix::kUserMarker, 1000000, FALSE, FALSE, -1);

    CStream* pCopy = pStream->Duplicate(song.pTrack, CStream::kDupCopy, nullptr);

    ASSERT_NE(nullptr, pCopy);
    CStreamLoopRemix* pCopied = pCopy->GetLoopRemix();
    ASSERT_NE(nullptr, pCopied);
    EXPECT_EQ(pCopy, pCopied->GetOwner());
    EXPECT_TRUE(ClipLoops(pCopy));
    EXPECT_EQ(3, pCopied->m_nSliceDivision);
    ASSERT_EQ(1, pCopied->GetMarkers().GetMarkerCount());
    EXPECT_EQ(1000000, pCopied->GetMarkers().GetMarker(0).nTime);
}
