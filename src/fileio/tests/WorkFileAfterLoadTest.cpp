// What a load does once the chunks are read, and the engine tracks' values kept in the file.
#include <gtest/gtest.h>

#include "WorkFileBytes.h"
#include "engine/SeqAudBridge.h"
#include "fileio/WorkFileAfterLoad.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/ISeqAudBridge.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/tests/TestAudio.h"
#include "platform/audioengine/AudTrack.h"

namespace {

// A stream of track pTrack holding one audio event of the velocity.
CStream* AddAudioStream(CTrack* pTrack, int nVelocity)
{
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    CEvent event;
    event.InitAudio(CTestAudio(100).Get());
    event.SetVelocity(nVelocity);
    EXPECT_TRUE(pStream->InsertEventAt(0, event));
    return pStream;
}

// The stream must hold at least one event, since the first child is used without a check.
int FirstVelocity(CStream* pStream)
{
    return pStream->GetChild(0)->GetVelocity();
}

// Installs the engine's bridge factory for the life of a test, so tracks get engine tracks.
struct CBridgeInstalled
{
    // The destructor takes the factory out again, so tests that follow do not inherit it. Declare
    // this before the song: locals end in reverse order, so the song then ends while the factory
    // is still installed.
    CBridgeInstalled() { InstallSeqAudBridge(); }
    ~CBridgeInstalled() { SetSeqAudBridgeFactory(nullptr); }
};

}   // namespace

TEST(WorkFileAfterLoad, OlderAudioVelocitiesTakeTheTrackVolumeAndTheCurrentCurve)
{
    struct CCase { int nVelocity; int nOffset; double dVolume; int nResult; };
    // The track volume moves into the velocity: 100 becomes 104 at full volume but 91 at 0.5. The
    // velocity offset counts too: an offset of 10 brings the same 100 down to 97.
    const CCase cases[] = {
        {100, 0, 1.0, 104}, {2, 0, 1.0, 0}, {100, 0, 0.5, 91},
        {100, 10, 1.0, 97}, {127, -20, 1.0, 126}, {0, 0, 0.0, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nVelocity << " " << c.nOffset << " " << c.dVolume);
        SeqPtr pSeq = NewSeq();
        CTrack* pTrack = CTrack::Create(pSeq.get(), 1);
        pTrack->GetProps().SetVolume(c.dVolume);
        pTrack->GetProps().SetVelocityOffset(c.nOffset);
        CStream* pStream = AddAudioStream(pTrack, c.nVelocity);
        ConvertOldAudioVolumes(pSeq.get());
        EXPECT_EQ(c.nResult, FirstVelocity(pStream));
        // The volume is now part of the velocities, so the track must be back at 1.0 or it would
        // be applied twice. This holds even for the case that starts at 0.0.
        EXPECT_EQ(1.0, pTrack->GetProps().GetVolume());
    }
}

// Streams that share their events must not convert them once per stream.
TEST(WorkFileAfterLoad, SharedAudioEventsAreConvertedOnce)
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 1);
    CStream* pStream = AddAudioStream(pTrack, 100);
    CStream* pLinked = pStream->Duplicate(pTrack, CStream::kDupLinked, nullptr);
    ASSERT_TRUE(pLinked);
    // Both streams reach the same event. A second pass would start from 104 instead of 100 and
    // change the value again.
    ConvertOldAudioVolumes(pSeq.get());
    EXPECT_EQ(104, FirstVelocity(pStream));
    EXPECT_EQ(104, FirstVelocity(pLinked));
}

TEST(WorkFileAfterLoad, TracksWithoutAudioKeepTheirVolume)
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 1);
    pTrack->GetProps().SetVolume(0.5);
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetVelocity(100);
    ASSERT_TRUE(pStream->InsertEventAt(0, note));
    ConvertOldAudioVolumes(pSeq.get());
    // No audio velocity took the volume over here, so resetting it to 1.0 would lose the 0.5.
    EXPECT_EQ(0.5, pTrack->GetProps().GetVolume());
    EXPECT_EQ(100, FirstVelocity(pStream));
}

// Only files without the audio velocity form marker hold velocities on the older scale.
TEST(WorkFileAfterLoad, TheVelocityFormMarkerDecidesTheConversion)
{
    struct CCase { const char* pszName; Bytes file; int nVelocity; };
    // The two files differ only in chunk 52. Without it the velocity 100 is converted to 104, as
    // in the table above; with it the 100 stays.
    const CCase cases[] = {
        {"without the marker", CBytes().Header().Chunk(88, CBytes().U32(10)).End().Get(), 104},
        {"with the marker",
         CBytes().Header().Chunk(88, CBytes().U32(10)).Chunk(52, CBytes().U32(1)).End().Get(), 100},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        CTrack* pTrack = CTrack::Create(pSeq.get(), 1);
        pTrack->GetProps().SetVolume(1.0);
        // The event is put into the song before the load, because these small files hold no tracks
        // of their own. The conversion at the end of the load then works on this stream.
        CStream* pStream = AddAudioStream(pTrack, 100);
        ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), c.file));
        EXPECT_EQ(c.nVelocity, FirstVelocity(pStream));
    }
}

TEST(WorkFileAfterLoad, StreamsTakeTheirFadesFromTheirClips)
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 1);
    CStream* pStream = AddAudioStream(pTrack, 100);
    auto samples = [&](LONGLONG n) { return CXTime(pTrack->GetTimeBase(), 0).SetSamples(n, 0); };
    pStream->SetLength(samples(44100));
    ASSERT_EQ(S_OK, pStream->SetFadeDurations(samples(4410), samples(8820)));
    CXTime fadeInEnd(pTrack->GetTimeBase(), 0);
    CXTime fadeOutStart(pTrack->GetTimeBase(), 0);
    // The expected times are read back from the stream instead of written as numbers, so rounding
    // between samples and track time cannot fail the test.
    pStream->GetFadeTimes(fadeInEnd, fadeOutStart);
    const LONG nIn = fadeInEnd.GetSamples(nullptr, 0);
    const LONG nOut = fadeOutStart.GetSamples(nullptr, 0);
    // Overwrites the stream's own fade times while the clip keeps its durations, so the old values
    // can only come back from the clip.
    pStream->SetFadeTimes(samples(0), samples(0));

    SyncAllClipFades(pSeq.get());
    pStream->GetFadeTimes(fadeInEnd, fadeOutStart);
    EXPECT_EQ(nIn, fadeInEnd.GetSamples(nullptr, 0));
    EXPECT_EQ(nOut, fadeOutStart.GetSamples(nullptr, 0));
}

TEST(WorkFileAfterLoad, EngineTrackValuesSurviveSaveAndLoad)
{
    CBridgeInstalled bridge;
    SeqPtr pSeq = NewSeq();
    CTrack::Create(pSeq.get(), 0);
    CTrack* pAudio = CTrack::Create(pSeq.get(), 1, -1);
    ASSERT_TRUE(pAudio->GetAudTrack());
    pAudio->GetAudTrack()->SetValueA(5);
    pAudio->GetAudTrack()->SetValueB(0x01020304);
    const Bytes file = SaveBytes(pSeq.get());
    // Both chunks hold one 32-bit value per track in track order. Track 0 was given none and is
    // written as 0 in chunk 78 and as 1 in chunk 87.
    EXPECT_EQ(CBytes().U32(0).U32(5).Get(), FindChunk(file, 78));
    EXPECT_EQ(CBytes().U32(1).U32(0x01020304).Get(), FindChunk(file, 87));

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    CTrack* pLoadedAudio = pLoaded->GetTrack(1);
    ASSERT_TRUE(pLoadedAudio && pLoadedAudio->GetAudTrack());
    EXPECT_EQ(5u, pLoadedAudio->GetAudTrack()->GetValueA());
    EXPECT_EQ(0x01020304u, pLoadedAudio->GetAudTrack()->GetValueB());
}

TEST(WorkFileAfterLoad, EngineTrackValuesForMissingTracksAreDamagedData)
{
    CBridgeInstalled bridge;
    SeqPtr pSeq = NewSeq();
    CTrack::Create(pSeq.get(), 0);
    CTrack::Create(pSeq.get(), 1);
    Bytes saved = SaveBytes(pSeq.get());
    // With the mark left in place, the chunk added below would lie behind the end of the file's
    // chunks. End() puts a new mark after it.
    saved.pop_back();   // the end mark
    // Value A held for one of the two tracks only.
    const Bytes file = CBytes().Append(saved).Chunk(78, CBytes().U32(5)).End().Get();
    SeqPtr pLoaded = NewSeq();
    // Two tracks need eight bytes and the chunk has four, so the load must fail and not leave the
    // second track with a made-up value.
    EXPECT_EQ(kWfReadError, LoadBytes(pLoaded.get(), file));
}
