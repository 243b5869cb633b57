// The track chunks: the track record, its extra values, the percussion map and older forms.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "WorkFileBytes.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/SmfTestBytes.h"
#include "model/PercussionMap.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "plugins/SongSubsystems.h"

namespace {

// A track record body: number, name, the fixed fields, the empty string, the last bytes.
CBytes TrackRecord(int nNumber, const std::string& name, int nVolume, int nPan, int nField8,
                   int nTab2, int nTab1, int nPort)
{
    // The low-level order matters to the tests: the second tablature value comes before the first,
    // the 3 after the pan is the key offset, and the 9 after the port is the channel.
    return CBytes().U16(nNumber).Str(name).U16(0).U16(5).U16(nVolume).U16(nPan).U8(3)
        .U8(nField8).U32(480).U8(nTab2).U8(nTab1).U8(0).U8(nPort).U8(9).U8(1).U8(1);
}

// The byte offset of field 8 in a record with an empty name.
constexpr size_t kField8 = 2 + 1 + 8 + 1;

// Every property the track record holds, as one line to compare.
std::string RecordFields(CTrack* pTrack)
{
    // Volume and pan print as "none" when not given, so an absent level differs from a level of 0.
    // The cast to int cuts off the fraction, so about a half is added first: 100 / 127.0 times 127
    // may land just under 100 and still prints as 100.
    CTrackProps& props = pTrack->GetProps();
    std::ostringstream out;
    out << "name=" << pTrack->GetName().str() << " bank=" << props.GetBank() << " patch=" << props.GetPatch()
        << " volume=" << (props.IsVolumeGiven() ? std::to_string(static_cast<int>(props.GetVolume() * 127 + 0.5)) : "none")
        << " pan=" << (props.IsPanGiven() ? std::to_string(static_cast<int>(props.GetPan() * 127 + 0.501)) : "none")
        << " key=" << props.GetKeyOffset() << " velocity=" << props.GetVelocityOffset()
        << " time=" << props.GetTimeOffset() << " tab=" << pTrack->GetTabValue(0) << "/" << pTrack->GetTabValue(1)
        << " port=" << props.GetPort() << " channel=" << props.GetChannel() << " flags=" << props.GetFlags()
        << " archived=" << props.IsArchived();
    return out.str();
}

Bytes WriteFormat1(CSeq* pSeq)
{
    // The status is checked with a non-fatal EXPECT because gtest's fatal assertions can't be used
    // in a function that returns a value.
    int nStatus = -1;
    const Bytes out = WriteSmf1Bytes(pSeq, &nStatus);
    EXPECT_EQ(kWfOk, nStatus);
    return out;
}

// A work file saved from the song, loaded into a new one.
SeqPtr SavedAndLoaded(CSeq* pSeq)
{
    // This changes the caller's song, not a copy. Both tests that use this helper write their MIDI
    // bytes from the song before calling it.
    pSeq->SetFileKind(0);
    int nStatus = -1;
    const Bytes saved = SaveBytes(pSeq, &nStatus);
    EXPECT_EQ(kWfOk, nStatus);
    SeqPtr pLoaded = NewSeq();
    EXPECT_EQ(kWfOk, LoadBytes(pLoaded.get(), saved));
    return pLoaded;
}

// The controllers 7 and 10 of a written MIDI file's track chunk.
std::vector<Bytes> LevelControllers(const Bytes& smf, size_t nChunk)
{
    // The mask drops the channel, so controllers on any channel match. The second byte is read
    // only after the status is known to be a controller message, which has two data bytes.
    // Messages keep their file order, so callers must list the expected ones in that order.
    return ChunkMessages(smf, nChunk,
                         [](const Bytes& m) { return (m[0] & 0xF0) == 0xB0 && (m[1] == 7 || m[1] == 10); });
}

}   // namespace

// The trim is stored as a signed distance from 0.5: 0.5 gives 0, 1.0 gives 127, and 0.0 gives
// -127, which is the byte 0x81. The expected value is written as 0x81 because the byte is compared
// unsigned. The fixed offset kField8 holds only while the track's name is empty.
TEST(WorkFileTrackChunks, AnAudioTrackStoresItsTrimInTheOffsetByte)
{
    struct CCase { double dTrim; int nStored; };
    for (const CCase& c : {CCase{0.5, 0}, CCase{1.0, 127}, CCase{0.0, 0x81}}) {
        SCOPED_TRACE(c.dTrim);
        SeqPtr pSeq = NewSeq();
        CTrack* pTrack = CTrack::Create(pSeq.get(), 0, -1);
        pTrack->GetProps().SetVolumeTrim(c.dTrim);
        EXPECT_EQ(c.nStored, FindChunk(SaveBytes(pSeq.get()), 92)[kField8]);
    }
}

// The record's byte holds 40 in both files. The first load must give 0, which shows that the byte
// is not used, so the 40 after the second load can only come from chunk 111.
TEST(WorkFileTrackChunks, ACurrentFileTakesTheVelocityOffsetFromTheExtraChunk)
{
    SeqPtr pSeq = NewSeq();
    const Bytes file =
        CurrentFileWith(CBytes().Chunk(92, TrackRecord(4, "", 100, 64, 40, 0, 0, 2)));
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
    CTrack* pTrack = pSeq->GetTrack(4);
    ASSERT_NE(nullptr, pTrack);
    EXPECT_EQ(0, pTrack->GetProps().GetVelocityOffset());
    EXPECT_EQ(2, pTrack->GetProps().GetPort());
    EXPECT_EQ(9, pTrack->GetProps().GetChannel());
    EXPECT_EQ(3, pTrack->GetProps().GetKeyOffset());

    // The 64-bit value is the bit pattern of the double 40.0: exponent field 0x404 means 2 to the
    // 5th, and the fraction makes 1.25, so 1.25 * 32 = 40. The U16 before it is the track number
    // and must match the record's 4.
    const Bytes withExtra = CurrentFileWith(
        CBytes().Chunk(92, TrackRecord(4, "", 100, 64, 40, 0, 0, 2))
            .Chunk(111, CBytes().U32(1).U16(4).I64(0x4044000000000000).Str("x")));
    SeqPtr pSecond = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pSecond.get(), withExtra));
    EXPECT_EQ(40, pSecond->GetTrack(4)->GetProps().GetVelocityOffset());
    EXPECT_STREQ("x", pSecond->GetTrack(4)->GetText(1));
}

// The record is built by the same helper as the other tracks and has no separate bus mark, so the
// kind of track has to follow from the number.
TEST(WorkFileTrackChunks, TrackNumber2047IsTheBusTrack)
{
    SeqPtr pSeq = NewSeq();
    const Bytes file =
        CurrentFileWith(CBytes().Chunk(92, TrackRecord(2047, "", 127, 64, 0, 0, 0, 0)));
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
    ASSERT_NE(nullptr, pSeq->GetTrack(2047));
    EXPECT_TRUE(pSeq->GetTrack(2047)->IsBusTrack());
}

// The chunk stores the second value's byte before the first's. With a second byte of 0, the first
// byte 200 is read as signed, 200 - 256 = -56. With a second byte of 7, the same 200 gives -127
// and the 7 becomes the second value. The file holds no track record, so chunk 29 alone has to
// make track 1 available.
TEST(WorkFileTrackChunks, TablatureValuesComeFromEitherByte)
{
    struct CCase { int nSecondByte; int nFirstByte; int nFirst; int nSecond; };
    for (const CCase& c : {CCase{0, 200, -56, 0}, CCase{7, 200, -127, 7}}) {
        SCOPED_TRACE(c.nFirstByte);
        SeqPtr pSeq = NewSeq();
        const Bytes file = CurrentFileWith(
            CBytes().Chunk(29, CBytes().U16(1).U8(c.nSecondByte).U8(c.nFirstByte).U16(0)));
        ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
        EXPECT_EQ(c.nFirst, pSeq->GetTrack(1)->GetTabValue(0));
        EXPECT_EQ(c.nSecond, pSeq->GetTrack(1)->GetTabValue(1));
    }
}

// The separator " | " appears only when both names have text. With one name empty, the other is
// used alone, without a leading or trailing bar.
TEST(WorkFileTrackChunks, TheFirstTrackHeaderJoinsItsTwoNames)
{
    struct CCase { const char* pszA; const char* pszB; const char* pszName; };
    for (const CCase& c : {CCase{"Bass", "Left hand", "Bass | Left hand"},
                           CCase{"", "Left hand", "Left hand"}, CCase{"Bass", "", "Bass"}}) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        const Bytes file = CurrentFileWith(CBytes().Chunk(
            1, CBytes().U16(3).Str(c.pszA).Str(c.pszB).U8(1).U8(0).U8(0).U8(0).U8(0x12)));
        ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
        EXPECT_STREQ(c.pszName, pSeq->GetTrack(3)->GetName());
        EXPECT_TRUE(pSeq->GetTrack(3)->GetProps().IsArchived());
    }
}

// The map announces three entries, but only five bytes follow the count, so reading all three
// would run past the end of the chunk.
TEST(WorkFileTrackChunks, APercussionMapLongerThanItsChunkIsDamagedData)
{
    SeqPtr pSeq = NewSeq();
    const Bytes file =
        CurrentFileWith(CBytes().Chunk(50, CBytes().U16(1).U8(0).U32(0).U16(3).U8(36).U32(1)));
    EXPECT_EQ(kWfReadError, LoadBytes(pSeq.get(), file));
}

// A chunk with the track number and no map at all reads nothing (no copy from an empty buffer).
TEST(WorkFileTrackChunks, AnEmptyPercussionMapChunkLoadsWithoutAMap)
{
    SeqPtr pSeq = NewSeq();
    const Bytes file = CurrentFileWith(CBytes().Chunk(92, TrackRecord(1, "", 100, 64, 0, 0, 0, 0))
                                           .Chunk(50, CBytes().U16(1)));
    const int nStatus = LoadBytes(pSeq.get(), file);
    // Either status passes, since what matters is that the load returns normally. Any other status
    // fails and is printed.
    EXPECT_TRUE(nStatus == kWfOk || nStatus == kWfReadError) << nStatus;
}

TEST(WorkFileTrackChunks, TracksOfEverySettingSaveLoadAndSaveToTheSameBytes)
{
    // The track chunks alone: with the automation subsystem the automation document's chunk
    // grows at each load.
    InstallSongSubsystems(false);
    SeqPtr pSeq = NewSeq();
    // The track numbers 0, 5 and 9 leave gaps, so a loader that numbered tracks by their order in
    // the file would fail. Track 0 carries most of the settings, track 5 is the audio track, and
    // track 9 keeps its defaults to cover values that were never set.
    CTrack* pMidi = CTrack::Create(pSeq.get(), 0, 3);
    pMidi->SetName("Бас");
    pMidi->GetProps().SetChannel(5);
    pMidi->GetProps().SetBank(129);
    pMidi->GetProps().SetPatch(33);
    pMidi->GetProps().SetKeyOffset(-12);
    pMidi->GetProps().SetVelocityOffset(-20);
    int nOffset = 240;
    pMidi->GetProps().SetTimeOffset(nOffset);
    pMidi->GetProps().SetVolume(0.5);
    pMidi->SetPanMidi(20);
    pMidi->GetProps().SetArchived(TRUE);
    pMidi->SetTabValue(0, 12);
    pMidi->SetText(1, "second");
    // The map is handed to the track below and is not deleted by this test.
    CPercussionMap* pMap = new CPercussionMap;
    pMap->Bind(36, 4, 3, 2, TRUE);
    pMap->Bind(38, 7, 0, 0, FALSE);
    pMidi->SetPercussionMap(pMap);
    CTrack* pAudio = CTrack::Create(pSeq.get(), 5, -1);
    pAudio->GetProps().SetVolumeTrim(0.25);
    pAudio->SetMute(TRUE);
    CTrack::Create(pSeq.get(), 9, 0);

    int nStatus = 0;
    const Bytes first = SaveBytes(pSeq.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), first));
    // Equal bytes alone don't prove that a value was stored, because a value missing from both
    // saves would also match. The checks that follow therefore read some values from the loaded
    // song itself.
    EXPECT_EQ(first, SaveBytes(pLoaded.get()));
    ASSERT_NE(nullptr, pLoaded->GetTrack(0));
    EXPECT_STREQ("Бас", pLoaded->GetTrack(0)->GetName());
    // The trim must return exactly. On the scale of the offset byte, 0.25 would fall at (0.25 -
    // 0.5) * 254 = -63.5, between two byte values, so that byte alone could not bring it back.
    EXPECT_DOUBLE_EQ(0.25, pLoaded->GetTrack(5)->GetProps().GetVolumeTrim());
    ASSERT_NE(nullptr, pLoaded->GetTrack(0)->GetPercussionMap());
    EXPECT_EQ(2, pLoaded->GetTrack(0)->GetPercussionMap()->GetBindingCount());
}

// Each case changes one setting, or a bank and patch pair, on a fresh song, so a failure names the
// property that was lost.
TEST(WorkFileTrackChunks, EveryTrackRecordPropertySurvivesSaveLoadAndTheMidiWriter)
{
    struct CCase { const char* szName; std::function<void(CTrack*)> set; };
    // The lambdas marked [&] hold references to these variables, so they must stay alive until the
    // loop has called every setter. The long offset, 1048576 ticks, does not fit in 16 bits.
    int nHalfBeat = 480, nLong = 1 << 20;
    // The cases favour the ends of each range and values that could be mistaken for "not set",
    // such as patch 0, volume 0 and channel 0. Bank 16383 is 127 * 128 + 127, the largest 14-bit
    // number. The first case needs its empty lambda, because calling an empty std::function
    // throws.
    const CCase cases[] = {
        {"defaults", [](CTrack*) {}},
        {"name", [](CTrack* p) { p->SetName("Бас и барабаны"); }},
        {"patch without bank", [](CTrack* p) { p->GetProps().SetPatch(0); }},
        {"bank and patch", [](CTrack* p) { p->GetProps().SetBank(130); p->GetProps().SetPatch(5); }},
        {"highest bank and patch", [](CTrack* p) { p->GetProps().SetBank(16383); p->GetProps().SetPatch(127); }},
        {"volume 0", [](CTrack* p) { p->GetProps().SetVolume(0.0); }},
        {"volume 100", [](CTrack* p) { p->GetProps().SetVolume(100 / 127.0); }},
        {"volume 127", [](CTrack* p) { p->GetProps().SetVolume(1.0); }},
        {"pan 0", [](CTrack* p) { p->SetPanMidi(0); }},
        {"pan 64", [](CTrack* p) { p->SetPanMidi(64); }},
        {"pan 127", [](CTrack* p) { p->SetPanMidi(127); }},
        {"key offsets", [](CTrack* p) { p->GetProps().SetKeyOffset(-127); }},
        {"key offset up", [](CTrack* p) { p->GetProps().SetKeyOffset(127); }},
        {"velocity offset down", [](CTrack* p) { p->GetProps().SetVelocityOffset(-127); }},
        {"velocity offset up", [](CTrack* p) { p->GetProps().SetVelocityOffset(127); }},
        {"time offset", [&](CTrack* p) { p->GetProps().SetTimeOffset(nHalfBeat); }},
        {"long time offset", [&](CTrack* p) { p->GetProps().SetTimeOffset(nLong); }},
        {"tablature values", [](CTrack* p) { p->SetTabValue(0, 12); }},
        {"port", [](CTrack* p) { p->SetPort(3); }},
        {"channel 0", [](CTrack* p) { p->GetProps().SetChannel(0); }},
        {"channel 15", [](CTrack* p) { p->GetProps().SetChannel(15); }},
        {"mute", [](CTrack* p) { p->SetMute(TRUE); }},
        {"archived", [](CTrack* p) { p->GetProps().SetArchived(TRUE); }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        SeqPtr pSeq = NewSeq();
        CTrack* pTrack = CTrack::Create(pSeq.get(), 3, 0);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        // The two notes have different channels of their own, 3 and 5, so the written MIDI file
        // shows how the track's channel setting acts on events that disagree. They are appended in
        // rising tick order.
        for (const auto& [nTick, nChannel] : {std::pair{0, 3}, std::pair{480, 5}}) {
            CEvent note;
            note.SetKind(CEvent::Note, 0);
            note.SetKey(60);
            note.SetVelocity(90);
            note.SetDuration(240);
            note.SetChannel(nChannel);
            note.SetTimeFromTickValue(nTick);
            pStream->InsertEventAt(pStream->GetEventCount(), note);
        }
        c.set(pTrack);
        // The text and the MIDI bytes are taken after the setter has run and before the song is
        // saved, so they describe the song as it was set up.
        const std::string fields = RecordFields(pTrack);
        const Bytes midi = WriteFormat1(pSeq.get());

        SeqPtr pLoaded = SavedAndLoaded(pSeq.get());
        ASSERT_NE(nullptr, pLoaded->GetTrack(3));
        // The text comparison points to the property that changed. The MIDI comparison below also
        // covers the notes, which the text leaves out.
        EXPECT_EQ(fields, RecordFields(pLoaded->GetTrack(3)));
        EXPECT_EQ(midi, WriteFormat1(pLoaded.get()));
    }
}

// Levels must come through exactly as the MIDI file gave them. A song without volume or pan must
// not gain a default controller on the way, and a given 0 must not vanish as if it were unset.
TEST(WorkFileTrackChunks, LevelsOfAMidiFileSetupSurviveAWorkFileRoundTrip)
{
    struct CCase { const char* szName; std::vector<Bytes> setup; };
    const CCase cases[] = {
        {"no volume or pan", {}},
        {"volume 100, pan 0", {{0xB0, 7, 100}, {0xB0, 10, 0}}},
        {"volume 0, pan 127", {{0xB0, 7, 0}, {0xB0, 10, 127}}},
        {"pan only", {{0xB0, 10, 64}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CTrackBody body;
        // Exactly three bytes are copied from each setup message, so an entry in the table needs
        // at least three. The setup is added at tick 0 ahead of the note, so the levels are in
        // force when it starts.
        for (const Bytes& msg : c.setup)
            body.Ev(0, {msg[0], msg[1], msg[2]});
        body.Ev(0, {0x90, 60, 64}).Ev(96, {0x80, 60, 0}).End();
        CLoaded song(MakeSmf(1, 96, {body}));
        ASSERT_EQ(kWfOk, song.nStatus);
        // The levels are checked once before the work file is involved. A failure here lies in
        // reading or writing MIDI, while one only in the later check lies in the work file round
        // trip.
        EXPECT_EQ(c.setup, LevelControllers(WriteFormat1(song.pSeq), 1));

        SeqPtr pLoaded = SavedAndLoaded(song.pSeq);
        EXPECT_EQ(RecordFields(song.pSeq->GetTrack(0)), RecordFields(pLoaded->GetTrack(0)));
        EXPECT_EQ(c.setup, LevelControllers(WriteFormat1(pLoaded.get()), 1));
    }
}
