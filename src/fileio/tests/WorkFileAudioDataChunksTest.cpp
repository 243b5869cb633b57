// The chunks of the audio events' engine data (anchor points, loop properties), the streams'
// loop-remix data, the video clips and the older audio-event envelopes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "WorkFileBytes.h"
#include "fileio/WorkFileAudioDataChunks.h"
#include "fileio/WorkFileOldConvert.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/base/CMemFile.h"

namespace {

// An audio stream in track nTrack (made as an audio track when missing) holding one event of
// nSamples mono samples at nTicks.
CStream* AddAudioStream(CSeq* pSeq, int nTrack, LONGLONG nSamples, int nTicks = 0)
{
    // A second call for the same track reuses it. Port -1 is what makes a new one an audio track.
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    if (!pTrack)
        pTrack = CTrack::Create(pSeq, nTrack, -1);
    CStream* pStream = CStream::Create(pTrack, 1, TRUE);
    CAudEvent* pAudio = CAudEvent::Create();
    pAudio->AddRegion(CAudRegion{CAudRegion::kFirstFileSource, 0, nSamples, 1});
    CEvent event;
    event.InitAudio(pAudio);
    // Comes after InitAudio, which still needs the local object. From here on the audio is reached
    // through the event in the stream, as AudioOf does.
    CAudEvent::Destroy(pAudio);
    event.SetVelocity(103);
    event.SetTimeFromTickValue(nTicks);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(pStream->InsertEventAt(0, event));
    return pStream;
}

// Goes to the first event of the track's first stream with no checks on the way, so the track must
// already hold one.
CAudEvent* AudioOf(CSeq* pSeq, int nTrack)
{
    return pSeq->GetTrack(nTrack)->GetStreamArray().GetAt(0)->GetChild(0)->GetAudEvent();
}

// Null when the stream has no loop-remix data. Tests use that to tell an absent record from one
// holding default values.
CStreamLoopRemix* RemixOf(CSeq* pSeq, int nTrack)
{
    return pSeq->GetTrack(nTrack)->GetStreamArray().GetAt(0)->GetLoopRemix();
}

// Appends the bit pattern of the double as a 64-bit integer, so it gets the same byte order as the
// other integers. Copying with memcpy keeps clear of the aliasing rules. It changes the caller's
// buffer and returns it.
CBytes& F64(CBytes& bytes, double dValue)
{
    int64_t nBits = 0;
    std::memcpy(&nBits, &dValue, sizeof nBits);
    return bytes.I64(nBits);
}

// The saved file with the body of chunk nId replaced, or with a chunk of that id put before
// the end mark when it has none.
Bytes WithChunk(const Bytes& file, int nId, const Bytes& body)
{
    const CBytes replacement = CBytes().Append(body);
    CBytes out;
    // The first 11 bytes are the file header, copied unchanged. The chunks start right after them.
    out.Append(Bytes(file.begin(), file.begin() + 11));
    size_t i = 11;
    bool bDone = false;
    // Stops at the end mark, or when fewer than the five bytes of a chunk's id and length are
    // left.
    while (i + 5 <= file.size() && file[i] != 0xFF) {
        // The length is little-endian and covers the body only: bytes 08 00 00 00 mean 8, so the
        // next chunk starts 5 + 8 = 13 bytes on. The top byte is widened first because shifting an
        // int by 24 would overflow from 0x80 up.
        const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                               (static_cast<size_t>(file[i + 4]) << 24);
        // Only the first chunk with this id is replaced. A later one with the same id is copied as
        // it is.
        if (file[i] == nId && !bDone) {
            out.Chunk(nId, replacement);
            bDone = true;
        } else {
            out.Append(Bytes(file.begin() + i, file.begin() + i + 5 + nLength));
        }
        i += 5 + nLength;
    }
    // An added chunk goes last, after the tracks, so a reader that looks up events by walking the
    // song finds them already made.
    if (!bDone)
        out.Chunk(nId, replacement);
    // The loop never copies the old end mark, so a new one is written here.
    return out.End().Get();
}

// The input must hold at least nDrop bytes. Dropping one byte leaves the last value of a chunk
// incomplete.
Bytes Cut(const Bytes& bytes, size_t nDrop)
{
    return Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(nDrop));
}

// A song with two audio clips: track 1's a loop with loop-remix data, transients and slice
// markers and engine loop properties, track 3's plain; a video clip whose file is missing.
SeqPtr MakeLoopSong()
{
    SeqPtr pSeq = NewSeq();
    CStream* pLoop = AddAudioStream(pSeq.get(), 1, 88200);
    AddAudioStream(pSeq.get(), 3, 1000, 1920);
    CAudEvent* pAudio = AudioOf(pSeq.get(), 1);
    // Negative, so that a reader treating the anchor as unsigned would be caught.
    pAudio->SetAnchorPoint(-250);
    pAudio->SetStretchable(TRUE);
    pAudio->SetBeats(4);
    pAudio->SetOrigBPM(118.5);
    // The fraction shows whether the value is kept as a floating-point number.
    pAudio->SetUTicksPerSample(1426.5);
    AudioOf(pSeq.get(), 3)->SetAnchorPoint(77);

    // Creates the data on this stream only. Track 3's stream is left without any, and the round
    // trip expects it to stay so.
    CStreamLoopRemix* pRemix = pLoop->EnsureLoopRemix();
    pRemix->SetLoop(TRUE);
    pRemix->SetStretched(TRUE);
    pRemix->m_bTransposable = TRUE;
    pRemix->m_nSpare[0] = 7;
    pRemix->m_nSpare[1] = -3;
    pRemix->m_nBeats = 4;
    pRemix->m_nRefPitch = 62;
    pRemix->m_dOrigBPM = 118.5;
    pRemix->m_dPitchRatio = 1.25;
    pRemix->m_nSliceDivision = 3;
    pRemix->m_nSensitivity = 40;
    pRemix->m_transients = {{1000, 0.5f}, {40000, 0.75f}};
    CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
    // The markers are deliberately not added in time order (1000000, 3000000, 500), and they
    // differ in kind, flags and original time, so a swapped field or a changed order shows up in
    // the comparison by index.
    markers.AddMarker(CStreamLoopRemix::kGeneratedMarker, 1000000, TRUE, FALSE, -1);
    markers.AddMarker(CStreamLoopRemix::kUserMarker, 3000000, FALSE, TRUE, 2500000);
    markers.AddMarker(CStreamLoopRemix::kUserMarker, 500, FALSE, FALSE, -1);

    // Adding a clip succeeds even though its file does not exist. This is what makes the undamaged
    // song load with kWfVideoMissing and not kWfOk.
    EXPECT_EQ(S_OK, pSeq->GetAudDocument()->GetVideoTrack()->AddClip(
                        "/nonexistent/tonvale/clip.avi", nullptr, FALSE));
    return pSeq;
}

}   // namespace

TEST(AudioDataChunks, LoopSongRoundTripsItsLoopDataAnchorsAndVideoClips)
{
    SeqPtr pSeq = MakeLoopSong();
    int nStatus = 0;
    const Bytes saved = SaveBytes(pSeq.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);

    SeqPtr pLoaded = NewSeq();
    // The video file is missing: the song loads with the missing-video warning.
    ASSERT_EQ(kWfVideoMissing, LoadBytes(pLoaded.get(), saved));
    EXPECT_STREQ("External video files could not be found.  Missing video has been replaced by "
                 "null video.",
                 GetWorkFileStatusText(kWfVideoMissing));

    // The song that was saved stays alive beside the loaded one, so the transients and markers can
    // be compared with their source.
    const CStreamLoopRemix* pWant = RemixOf(pSeq.get(), 1);
    const CStreamLoopRemix* pGot = RemixOf(pLoaded.get(), 1);
    ASSERT_NE(nullptr, pGot);
    EXPECT_EQ(nullptr, RemixOf(pLoaded.get(), 3));
    EXPECT_TRUE(pGot->m_bStretched);
    EXPECT_TRUE(pGot->m_bLoop);
    EXPECT_TRUE(pGot->m_bTransposable);
    EXPECT_EQ(7, pGot->m_nSpare[0]);
    EXPECT_EQ(-3, pGot->m_nSpare[1]);
    EXPECT_EQ(4u, pGot->m_nBeats);
    EXPECT_EQ(62, pGot->m_nRefPitch);
    EXPECT_EQ(118.5, pGot->m_dOrigBPM);
    EXPECT_EQ(1.25, pGot->m_dPitchRatio);
    EXPECT_EQ(3, pGot->m_nSliceDivision);
    EXPECT_EQ(40, pGot->m_nSensitivity);
    // The sizes must match before the loop, which indexes both lists by the length of the first.
    ASSERT_EQ(pWant->m_transients.size(), pGot->m_transients.size());
    for (size_t i = 0; i < pWant->m_transients.size(); ++i) {
        EXPECT_EQ(pWant->m_transients[i].nSamplePos, pGot->m_transients[i].nSamplePos);
        EXPECT_EQ(pWant->m_transients[i].fStrength, pGot->m_transients[i].fStrength);
    }
    ASSERT_EQ(3, pGot->GetMarkers().GetMarkerCount());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CStreamLoopRemix::LoopMarker& want = pWant->GetMarkers().GetMarker(i);
        const CStreamLoopRemix::LoopMarker& got = pGot->GetMarkers().GetMarker(i);
        EXPECT_EQ(want.nKind, got.nKind);
        EXPECT_EQ(want.nTime, got.nTime);
        EXPECT_EQ(want.nSamplePos, got.nSamplePos);
        EXPECT_EQ(want.bDisabled, got.bDisabled);
        EXPECT_EQ(want.bMoved, got.bMoved);
        EXPECT_EQ(want.nOrigTime, got.nOrigTime);
    }

    const CAudEvent* pAudio = AudioOf(pLoaded.get(), 1);
    EXPECT_EQ(-250, pAudio->GetAnchorPoint());
    EXPECT_TRUE(pAudio->GetStretchable());
    EXPECT_EQ(4, pAudio->GetBeats());
    EXPECT_EQ(1426.5, pAudio->GetUTicksPerSample());
    EXPECT_EQ(77, AudioOf(pLoaded.get(), 3)->GetAnchorPoint());

    const CVideoTrack* pVideo = pLoaded->GetAudDocument()->GetVideoTrack();
    ASSERT_EQ(1, pVideo->GetClipCount(TRUE));
    EXPECT_STREQ("/nonexistent/tonvale/clip.avi", pVideo->GetClip(0)->GetClipFileName());
    EXPECT_TRUE(pVideo->GetClip(0)->IsNullVideo());

    // Saved again, the song gives the same chunks.
    const Bytes again = SaveBytes(pLoaded.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    // These are the video clips (66), anchors (67), loop properties (97) and loop-remix data (98).
    // The bytes are compared, which also covers fields not checked above.
    for (int nId : {66, 67, 97, 98}) {
        SCOPED_TRACE(nId);
        // Without this check, a chunk absent from both files would compare as equal.
        EXPECT_FALSE(FindChunk(saved, nId).empty());
        EXPECT_EQ(FindChunk(saved, nId), FindChunk(again, nId));
    }
}

// The anchors go by track number, not by the order the tracks were made in, and the reader
// hands them out in the same walk.
TEST(AudioDataChunks, AnchorPointsFollowTheTrackNumbers)
{
    // Track 3 is made before track 1, so the order of making and the order of numbers differ.
    SeqPtr pSeq = NewSeq();
    AddAudioStream(pSeq.get(), 3, 500);
    AddAudioStream(pSeq.get(), 1, 500);
    AudioOf(pSeq.get(), 3)->SetAnchorPoint(333);
    AudioOf(pSeq.get(), 1)->SetAnchorPoint(111);
    const Bytes saved = SaveBytes(pSeq.get());
    // The chunk is a bare list of 32-bit anchors without track numbers. Writer and reader must
    // therefore walk the events in the same order, or the anchors land on the wrong clips.
    EXPECT_EQ(CBytes().U32(111).U32(333).Get(), FindChunk(saved, 67));

    SeqPtr pLoaded = NewSeq();
    // Values other than the saved ones prove that the anchors come from this chunk, and -6 that
    // they are read as signed.
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), WithChunk(saved, 67, CBytes().U32(5).U32(-6).Get())));
    EXPECT_EQ(5, AudioOf(pLoaded.get(), 1)->GetAnchorPoint());
    EXPECT_EQ(-6, AudioOf(pLoaded.get(), 3)->GetAnchorPoint());
}

TEST(AudioDataChunks, OnlyStreamsWithEventsGetALoopRemixRecord)
{
    // One stream is empty and the other holds a note but no loop-remix data. The chunk must hold a
    // single zero flag, for the second. A record for the empty stream would add another.
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
    CStream::Create(pTrack, 0, TRUE);
    CStream* pNotes = CStream::Create(pTrack, 1, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetTimeFromTickValue(0);
    ASSERT_TRUE(pNotes->InsertEventAt(0, note));
    EXPECT_EQ(CBytes().U32(0).Get(), FindChunk(SaveBytes(pSeq.get()), 98));
}

TEST(AudioDataChunks, MarkerBeyondEverySamplePositionLoadsHeldToTheRange)
{
    SeqPtr pSeq = NewSeq();
    CStream* pLoop = AddAudioStream(pSeq.get(), 1, 1000);
    // At one microtick per sample, the marker's time of 2^62 would also be its sample position,
    // far more than a LONG can hold.
    AudioOf(pSeq.get(), 1)->SetUTicksPerSample(1.0);
    pLoop->EnsureLoopRemix()->GetMarkers().AddMarker(CStreamLoopRemix::kUserMarker,
                                                     LONGLONG{1} << 62, FALSE, FALSE, -1);
    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), SaveBytes(pSeq.get())));
    const CStreamLoopRemix::CLoopMarkerManager& markers = RemixOf(pLoaded.get(), 1)->GetMarkers();
    ASSERT_EQ(1, markers.GetMarkerCount());
    const CStreamLoopRemix::LoopMarker& marker = markers.GetMarker(0);
    // The time is kept in full. Only the sample position is held to the largest LONG, where plain
    // narrowing would have wrapped it.
    EXPECT_EQ(LONGLONG{1} << 62, marker.nTime);
    EXPECT_EQ(std::numeric_limits<LONG>::max(), marker.nSamplePos);
}

TEST(AudioDataChunks, StretchedLoopWithoutBeatsGetsThemFromItsAudio)
{
    SeqPtr pSeq = NewSeq();
    // Two seconds at 44100 samples per second: four half seconds, four beats.
    AddAudioStream(pSeq.get(), 1, 88200);
    // One loop-remix record: the leading 1 says that data is present, and the seventh value, the
    // beat count, is 0. The two doubles are the original BPM and the pitch ratio.
    CBytes record;
    record.U32(1).U32(1).U32(1).U32(0).U32(0).U32(0).U32(0).U32(60);
    F64(record, 120.0);
    F64(record, 1.0);
    record.U32(0).U32(0).U32(0).U32(0);

    SeqPtr pLoaded = NewSeq();
    // The saved song has one stream with an event, so its chunk 98 has room for exactly one record
    // and this one takes its place.
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), WithChunk(SaveBytes(pSeq.get()), 98, record.Get())));
    const CStreamLoopRemix* pRemix = RemixOf(pLoaded.get(), 1);
    ASSERT_NE(nullptr, pRemix);
    EXPECT_TRUE(pRemix->m_bStretched);
    // The count follows from the audio's length and the record's tempo: 88200 / 44100 is 2
    // seconds, and at 120 BPM a beat lasts 0.5 seconds.
    EXPECT_EQ(4u, pRemix->m_nBeats);
    EXPECT_EQ(120.0, pRemix->m_dOrigBPM);
}

TEST(AudioDataChunks, DamagedChunksFailTheLoadWithAReadError)
{
    const Bytes saved = SaveBytes(MakeLoopSong().get());
    // Announces 4294967295 transients and then ends. The count has to be refused against what the
    // chunk really holds, not used to size a list.
    CBytes hugeTransients;
    hugeTransients.U32(1).U32(0).U32(1).U32(0).U32(0).U32(0).U32(4).U32(60);
    F64(hugeTransients, 120.0);
    F64(hugeTransients, 1.0);
    hugeTransients.U32(0).U32(0).U32(0xFFFFFFFF);
    // Complete in every field, so the beat count, one above kMaxBeats, is the only reason to
    // reject it.
    CBytes tooManyBeats;
    tooManyBeats.U32(1).U32(1).U32(1).U32(0).U32(0).U32(0)
        .U32(CStreamLoopRemix::kMaxBeats + 1).U32(60);
    F64(tooManyBeats, 120.0);
    F64(tooManyBeats, 1.0);
    tooManyBeats.U32(0).U32(0).U32(0).U32(0);
    struct CCase { const char* szName; int nId; Bytes body; };
    // The cut cases lose just their last byte, so everything before it reads normally. In the last
    // case the node count 0x10000000, at 12 bytes a node, comes to 3221225472 bytes, more than a
    // signed 32-bit size can express.
    const CCase kCases[] = {
        {"anchor of the last event cut", 67, Cut(FindChunk(saved, 67), 1)},
        {"loop properties cut", 97, Cut(FindChunk(saved, 97), 1)},
        {"loop-remix marker cut", 98, Cut(FindChunk(saved, 98), 1)},
        {"loop-remix present flag only", 98, CBytes().U32(1).Get()},
        {"transient count past the chunk", 98, hugeTransients.Get()},
        {"beats past the longest loop", 98, tooManyBeats.Get()},
        {"video clip list cut", 66, Cut(FindChunk(saved, 66), 1)},
        {"video form only", 66, CBytes().U16(0).Get()},
        {"older envelope count without envelopes", 65, CBytes().U32(1).Get()},
        {"older envelope nodes past the chunk", 65,
         CBytes().U32(1).U32(7).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0x10000000).Get()},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        SeqPtr pLoaded = NewSeq();
        // Each case damages one chunk of an otherwise good file. The read error must be returned
        // even though the song's video is missing too, which by itself gives only a warning
        // status.
        EXPECT_EQ(kWfReadError, LoadBytes(pLoaded.get(), WithChunk(saved, c.nId, c.body)));
        // A failed load must not leave envelopes waiting for a conversion that will not happen.
        EXPECT_EQ(0, pLoaded->GetOldEnvelopeIndex().GetCount());
    }
}

// The envelopes of an older audio event wait outside the song until the older-file conversion
// moves them beside the event's new clip.
TEST(AudioDataChunks, OlderEventEnvelopesWaitForTheConversion)
{
    SeqPtr pSeq = NewSeq();
    CStream* pAudioStream = AddAudioStream(pSeq.get(), 0, 88200, 960);
    CBytes record;
    // One envelope, whose last leading value is its node count, 2. Each node is three 32-bit
    // values: a sample position, a level as the bits of a float, and the shape to the next node.
    // The second node lies at 44100, halfway through the clip's 88200 samples.
    record.U32(1).U32(7).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(2);
    record.U32(0).U32(0x3F800000).U32(1);        // 1.0 linear
    record.U32(44100).U32(0x3F000000).U32(0);    // 0.5
    CBytes chunk;
    // The reader is called directly here, past the code that handles chunk ids, so the data starts
    // with the chunk's length and has no id byte.
    chunk.U32(static_cast<int64_t>(record.Get().size())).Append(record.Get());
    Bytes bytes = chunk.Get();
    // The file works on this buffer without copying it, so the bytes must outlive it.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    int nStatus = kWfOk;
    ReadOldAudioEnvelopesChunk(&file, pSeq.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);

    // Held by reference, so the same variable shows the index filled by the reader and later
    // emptied by the conversion.
    CDict<CAudEvent*, CStream*>& index = pSeq->GetOldEnvelopeIndex();
    ASSERT_EQ(1, index.GetCount());
    CStream* pEnvelope = index.GetAt(0);
    // Until the conversion, the envelope's stream belongs to some other owner than the song, so
    // nothing that walks the song's tracks meets it.
    EXPECT_NE(pSeq.get(), pEnvelope->GetSeq());
    CAudEvent* pKey = nullptr;
    ASSERT_TRUE(index.GetEntryAt(0, pKey, pEnvelope));
    // The key is the very audio event inside the song's stream, compared by pointer. That is how
    // the conversion finds the clip an envelope belongs to.
    EXPECT_EQ(pAudioStream->GetChild(0)->GetAudEvent(), pKey);
    ASSERT_GT(pEnvelope->GetEventCount(), 0);
    EXPECT_EQ(CEvent::Shape, pEnvelope->GetChild(0)->GetKind());

    ConvertOlderWorkFile(pSeq.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    EXPECT_EQ(0, index.GetCount());
    int nAudio = 0;
    int nShapes = 0;
    CWArray<CStream*>& streams = pSeq->GetTrack(0)->GetStreamArray();
    // Counts the streams by the kind of their first event, as the order of the two is not part of
    // what is promised. One of each means that the clip was neither lost nor doubled and the
    // envelope now sits in the same track.
    for (int i = 0; i < streams.GetCount(); ++i) {
        const int nKind = streams.GetAt(i)->GetChild(0)->GetKind();
        nAudio += nKind == CEvent::Audio;
        nShapes += nKind == CEvent::Shape;
    }
    EXPECT_EQ(1, nAudio);
    EXPECT_EQ(1, nShapes);
}

TEST(AudioDataChunks, OlderEnvelopesOfACurrentFileAreDroppedWhenTheLoadEnds)
{
    SeqPtr pSeq = NewSeq();
    AddAudioStream(pSeq.get(), 0, 88200);
    // A well-formed record with a single node, so the load has no reason to fail.
    const Bytes record = CBytes().U32(1).U32(7).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0)
                             .U32(1).U32(0).U32(0x3F800000).U32(0).Get();
    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), WithChunk(SaveBytes(pSeq.get()), 65, record)));
    EXPECT_EQ(0, pLoaded->GetOldEnvelopeIndex().GetCount());
    // Still just the clip's own stream: the envelope was discarded and not added to the track as a
    // shape stream.
    EXPECT_EQ(1, pLoaded->GetTrack(0)->GetStreamArray().GetCount());
}
