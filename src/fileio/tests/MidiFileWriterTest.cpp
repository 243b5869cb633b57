/*
 * Songs are built event by event in memory through CSong, written as SMF or RMID bytes, and then
 * checked in one of three ways: as raw chunk bytes, as parsed messages turned into strings, or by
 * loading the bytes into a second song. Ticks given to CSong are at 960 per quarter note, while
 * times in parsed messages count in the file's own division, so the two agree unless a test
 * changes the division. Expected values are spelled as "tick: hex bytes", which makes a mismatch
 * readable in the test log. The envelope tests also need a connection factory that is installed on
 * CStream for the whole class and removed again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "fileio/MidiFileWriter.h"
#include "fileio/tests/SmfTestBytes.h"
#include "fileio/tests/SongDump.h"
#include "foundation/ParamFormat.h"
#include "model/Clip.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/ShapeEvent.h"
#include "model/SysxBank.h"
#include "model/TempoMap.h"
#include "model/tests/FakeParamConnection.h"

using Strings = std::vector<std::string>;

namespace {

// A song made in the test; destroyed with the fixture.
struct CSong
{
    // Owned by this object: the destructor destroys it, so pointers to its tracks, streams or
    // marker list must not be used after the CSong goes out of scope.
    CSeq* pSeq = CSeq::Create();
    ~CSong() { DestroySong(pSeq); }
    CSong() = default;
    // Copying is ruled out because two objects holding the same pSeq would both destroy it.
    CSong(const CSong&) = delete;
    CSong& operator=(const CSong&) = delete;

    // Gives the first stream of the track, creating the track and then the stream when they are
    // not there yet, so a test can add to any track number without setting it up.
    CStream* Stream(int nTrack)
    {
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack)
            pTrack = CTrack::Create(pSeq, nTrack);
        if (pTrack->GetStreamArray().GetCount() == 0)
            CStream::Create(pTrack, 0, TRUE);
        return pTrack->GetStreamArray().GetAt(0);
    }
    // The event goes in at the index after the last one, whatever its tick, so a test adds the
    // events of one track in time order. The event is taken by value because its time is set here.
    void Add(int nTrack, CEvent event, int nTick)
    {
        CStream* pStream = Stream(nTrack);
        event.SetTimeFromTickValue(nTick);
        pStream->InsertEventAt(pStream->GetEventCount(), event);
    }
    // A duration may be zero or negative; the format-0 merge test uses both.
    void Note(int nTrack, int nTick, int nChannel, int nKey, int nVelocity, int nDuration)
    {
        CEvent event;
        event.SetKind(CEvent::Note, 0);
        event.SetKey(nKey);
        event.SetVelocity(nVelocity);
        event.SetDuration(nDuration);
        event.SetChannel(nChannel);
        Add(nTrack, event, nTick);
    }
    // What a and b mean depends on nKind: controller and value for Control, parameter number and
    // 14-bit value for Rpn and Nrpn.
    void Channel(int nTrack, int nTick, int nKind, int nChannel, int a, int b)
    {
        CEvent event;
        event.InitChannelEvent(nKind, a, b);
        event.SetChannel(nChannel);
        Add(nTrack, event, nTick);
    }
    void Text(int nTrack, int nTick, int nKind, const char* pszText)
    {
        CEvent event;
        event.InitTextEvent(nKind, pszText);
        Add(nTrack, event, nTick);
    }
    // A status other than kWfOk is reported without ending the test, and the bytes are returned
    // all the same, so the caller's own comparison still runs.
    Bytes Write(int nFormat)
    {
        int nStatus = -1;
        Bytes out = WriteToBytes(
            [&](CFile& file, int* pStatus) {
                if (nFormat == 0)
                    WriteSmf0(file, pSeq, pStatus);
                else
                    WriteSmf1(file, pSeq, pStatus);
            },
            &nStatus);
        EXPECT_EQ(kWfOk, nStatus);
        return out;
    }
};

std::string Hex(const Bytes& bytes)
{
    std::string out;
    // Room for two hex digits, the space and the terminating zero.
    char buf[4];
    for (uint8_t b : bytes) {
        snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    // Drops the space after the last byte; the check is needed because pop_back on an empty string
    // is undefined.
    if (!out.empty())
        out.pop_back();
    return out;
}

// The song written as format 0: the channel messages of its one chunk as "tick: bytes", its
// lyrics as "tick: text".
Strings Format0Messages(CSong& song)
{
    const CParsedSmf smf = ParseSmf(song.Write(0));
    // ASSERT_EQ can't be used in a function that returns a value, so the failure is added by hand
    // and an empty list is returned.
    if (smf.tracks.size() != 1) {
        ADD_FAILURE() << "chunks: " << smf.tracks.size();
        return {};
    }
    Strings messages;
    for (const CParsedMsg& msg : smf.tracks[0]) {
        // Status bytes below 0xF0 are channel messages. Of the rest only lyrics, meta type 5, are
        // kept, so tempo, meter and end of track don't show up in the expected lists.
        if (msg.bytes[0] < 0xF0)
            messages.push_back(std::to_string(msg.nTick) + ": " + Hex(msg.bytes));
        else if (msg.bytes[0] == 0xFF && msg.bytes[1] == 0x05)
            messages.push_back(std::to_string(msg.nTick) + ": " + std::string(msg.bytes.begin() + 2, msg.bytes.end()));
    }
    return messages;
}

// The channel messages of a parsed track as "tick: bytes".
Strings ChannelMessages(const std::vector<CParsedMsg>& track)
{
    Strings out;
    for (const CParsedMsg& msg : track)
        if (msg.bytes[0] < 0xF0)
            out.push_back(std::to_string(msg.nTick) + ": " + Hex(msg.bytes));
    return out;
}

// The meta events of one type as "tick: data".
Strings Metas(const std::vector<CParsedMsg>& track, int nType)
{
    Strings out;
    // In a parsed meta event byte 0 is FF, byte 1 the type, and the data starts at byte 2: the
    // length stored in the file is not among the bytes.
    for (const CParsedMsg& msg : track)
        if (msg.bytes[0] == 0xFF && msg.bytes[1] == nType)
            out.push_back(std::to_string(msg.nTick) + ": " + Hex(Bytes(msg.bytes.begin() + 2, msg.bytes.end())));
    return out;
}

// Gives the raw bytes of a track chunk, counted from 0, without its 8-byte head. Needed where the
// encoding itself is tested, since parsed messages no longer show delta times or running status.
// The file must hold more than nChunk track chunks.
Bytes TrackChunkBody(const Bytes& file, int nChunk)
{
    // The header chunk takes 14 bytes: 8 for its id and length, 6 for its data. Each step then
    // skips a chunk's 4-byte id, its 4-byte big-endian length and as many bytes as that length
    // says.
    size_t p = 14;
    for (int i = 0; i < nChunk; ++i)
        p += 8 + (file[p + 4] << 24 | file[p + 5] << 16 | file[p + 6] << 8 | file[p + 7]);
    const size_t n = file[p + 4] << 24 | file[p + 5] << 16 | file[p + 6] << 8 | file[p + 7];
    return Bytes(file.begin() + p + 8, file.begin() + p + 8 + n);
}

// An envelope connection that drives a clip's velocity offset and answers nothing else.
class CVelocityConnection final : public CNullParamConnection
{
public:
    HRESULT GetParamId(GUID* p, int* pn) override
    {
        *p = PARAMKIND_VelocityOffset;
        *pn = 0;
        return S_OK;
    }
};

// Has the signature CStream::SetEnvelopeConnectionFactory expects; the stream argument is not
// used, so every envelope gets a velocity connection.
HRESULT MakeVelocityConnection(CStream*, IParamConnection** pp)
{
    *pp = new CVelocityConnection;
    return S_OK;
}

// An envelope stream on pNotes's clip holding one jump node per (tick, value), each lasting
// until the next.
CStream* AddVelocityEnvelope(CStream* pNotes, std::initializer_list<std::pair<int, double>> nodes)
{
    ITimeConvert* pConv = pNotes->GetTimeBase();
    CStream* pEnvelope = CStream::Create(pNotes->GetTrack(), 0, TRUE);
    // 96000 ticks are 100 quarter notes, well past the last node the tests place at 1920.
    pEnvelope->SetLength(CXTime(pConv, 96000));
    for (const auto& [nTick, dValue] : nodes) {
        CShapeEvent node(pConv);
        node.m_start = CXTime(pConv, nTick);
        // The fixed length of 960 matches the spacing of the nodes passed in, 0, 960 and 1920, so
        // that they follow each other without gap or overlap. Nodes placed differently would need
        // another duration.
        node.m_duration = CXTime(pConv, 960);
        // Equal start and end values hold the envelope level for the whole node.
        node.m_dStartValue = node.m_dEndValue = dValue;
        node.m_nShape = kShapeJump;
        CEvent event;
        event.InitShape(&node);
        EXPECT_TRUE(pEnvelope->InsertEvent(pEnvelope->GetEventCount(), event));
    }
    // Sharing the clip is what ties the envelope to the notes. The reference GetClip gave is
    // released once the envelope has been attached.
    IClip* pClip = pNotes->GetClip();
    pEnvelope->SetClip(pClip);
    pClip->Release();
    // Checks that the envelope has a connection, which needs the factory to be installed before
    // this function is called. The pointer is wanted only for the check, so its reference is given
    // back at once.
    IParamConnection* pConnection = pEnvelope->GetParamConnection();
    EXPECT_NE(nullptr, pConnection);
    if (pConnection)
        pConnection->Release();
    return pEnvelope;
}

} // namespace

// The note lasts 480 ticks at 960 per quarter, which is 60 (3C) at 120. Its end is a note-on with
// velocity 0, so the status byte 90 need not be repeated: after "00 90 3C 40" comes just "3C 3C
// 00", then the end of track.
TEST(MidiFileWriter, NoteOffReusesRunningStatusAtDivision120)
{
    CSong song;
    ASSERT_EQ(S_OK, song.pSeq->SetTicksPerQuarter(120));
    song.Note(1, 0, 0, 60, 64, 480);
    const Bytes file = song.Write(1);
    EXPECT_EQ(120, ParseSmf(file).nDivision);
    EXPECT_EQ("00 90 3C 40 3C 3C 00 00 FF 2F 00", Hex(TrackChunkBody(file, 1)));
}

TEST(MidiFileWriter, TrackPatchIsWrittenBeforeTheFirstNote)
{
    CSong song;
    song.Note(1, 480, 2, 60, 64, 10);
    CTrackProps& props = song.pSeq->GetTrack(1)->GetProps();
    props.SetChannel(2);
    props.SetInstrument(0);
    // Bank 130 is 1 x 128 + 2, so controller 0 carries 1 and controller 32 carries 2.
    props.SetBank(130);
    props.SetPatch(5);
    props.SetVolume(100 / 127.0);
    const CParsedSmf smf = ParseSmf(song.Write(1));
    // The setup is spread over ticks 0 to 2, with the program change after both halves of the
    // bank, and is complete before the note at 480. Volume 100 / 127 comes out as 64 hex, which is
    // 100.
    EXPECT_EQ((Strings{"0: B2 00 01", "0: B2 07 64", "1: B2 20 02", "2: C2 05", "480: 92 3C 40", "490: 92 3C 00"}),
              ChannelMessages(smf.tracks[1]));
}

// The clip's velocity envelope adds (value - 0.5) x 252, truncated, to the track's velocity
// offset: 0.5 changes nothing, 0.75 adds 63, 0.25 takes 62 away; the sum is clamped to 1..127.
// An envelope stream without nodes changes nothing.
TEST(MidiFileWriter, ClipVelocityEnvelopeChangesNoteVelocities)
{
    // The factory is shared by all streams and must be in place before an envelope asks for its
    // connection.
    CStream::SetEnvelopeConnectionFactory(MakeVelocityConnection);
    struct CCase { const char* szName; int nTrackOffset; bool bNodes; Strings notes; };
    // Traced for velocity 64 with an offset of -5: 64 - 5 = 59 (3B), 64 + 63 - 5 = 122 (7A), and
    // 64 - 62 - 5 = -3, which is clamped to 1.
    const CCase kCases[] = {
        {"envelope alone", 0, true, {"0: 90 3C 40", "960: 90 3E 7F", "1920: 90 40 02"}},
        {"with the track's offset", -5, true, {"0: 90 3C 3B", "960: 90 3E 7A", "1920: 90 40 01"}},
        {"no nodes", 0, false, {"0: 90 3C 40", "960: 90 3E 40", "1920: 90 40 40"}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSong song;
        song.Note(1, 0, 0, 60, 64, 10);
        song.Note(1, 960, 0, 62, 64, 10);
        song.Note(1, 1920, 0, 64, 64, 10);
        song.pSeq->GetTrack(1)->GetProps().SetVelocityOffset(c.nTrackOffset);
        if (c.bNodes)
            AddVelocityEnvelope(song.Stream(1), {{0, 0.5}, {960, 0.75}, {1920, 0.25}});
        else
            AddVelocityEnvelope(song.Stream(1), {});
        Strings noteOns;
        // The velocity is the last byte of the string, so a tail of " 00" marks a note-off. The
        // clamp to at least 1 keeps a quiet note-on from being mistaken for one.
        for (const std::string& msg : ChannelMessages(ParseSmf(song.Write(1)).tracks[1]))
            if (msg.compare(msg.size() - 3, 3, " 00") != 0)   // not a note-off
                noteOns.push_back(msg);
        EXPECT_EQ(c.notes, noteOns);
    }
    // Put back so that later tests get no velocity connections. The checks in the loop are
    // EXPECTs, which don't return from the test, so a failed case still gets here.
    CStream::SetEnvelopeConnectionFactory(nullptr);
}

// Parameter and value are split into 7-bit halves: 130 gives 1 and 2, 300 gives 2 and 44 (2C). The
// four controllers take one tick each, so the event at 10 begins at 7 and its last byte lands on
// 10.
TEST(MidiFileWriter, RpnBecomesFourControllersEndingAtItsTick)
{
    CSong song;
    song.Channel(1, 10, CEvent::Rpn, 0, 130, 300);
    song.Channel(1, 20, CEvent::Nrpn, 0, 5, 7);
    const CParsedSmf smf = ParseSmf(song.Write(1));
    EXPECT_EQ((Strings{"7: B0 65 01", "8: B0 64 02", "9: B0 06 02", "10: B0 26 2C", "17: B0 63 00", "18: B0 62 05",
                       "19: B0 06 00", "20: B0 26 07"}),
              ChannelMessages(smf.tracks[1]));
}

TEST(MidiFileWriter, ResetBankMovesTheMusicOneMeasureLater)
{
    CSong song;
    CSysxBank* pBank = CSysxBank::Create(song.pSeq, song.pSeq->GetSysxBanks(), 0);
    const BYTE reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    pBank->AppendData(reset, sizeof reset);
    // Auto-send is what makes the bank part of the written file, and with it the extra measure at
    // the start.
    pBank->SetAutoSend(TRUE);
    CTempoEntry tempo;
    // Tempo is held in hundredths of a BPM: 6000 is 60 BPM, written as 0F 42 40, or 1,000,000
    // microseconds per quarter note.
    tempo.nTempo = 6000;
    tempo.nTick = 3840;
    song.pSeq->GetTempoMap()->AddTempo(song.pSeq, tempo, nullptr);
    CMeterEntry meter;
    // Measures count from 1: in 4/4 measure 3 starts at 7680, and one measure of 3840 ticks later
    // is the 11520 expected below.
    meter.nMeasure = 3;
    meter.nNumerator = 3;
    song.pSeq->GetMeterMap()->AddMeter(meter);
    song.Note(1, 0, 0, 60, 64, 10);
    song.pSeq->GetTrack(1)->GetProps().SetChannel(0);
    song.pSeq->GetTrack(1)->GetProps().SetPatch(5);
    const CParsedSmf smf = ParseSmf(song.Write(1));
    const std::vector<CParsedMsg>& conductor = smf.tracks[0];
    const auto sysx = std::find_if(conductor.begin(), conductor.end(), [](auto& m) { return m.bytes[0] == 0xF0; });
    // Must be fatal, since the iterator is dereferenced on the next line.
    ASSERT_NE(conductor.end(), sysx);
    EXPECT_EQ("F0 7E 7F 09 01 F7", Hex(sysx->bytes));
    EXPECT_EQ((Strings{"0: 04 02 18 08", "11520: 03 02 18 08"}), Metas(conductor, 0x58));
    EXPECT_EQ((Strings{"0: 09 27 C0", "7680: 0F 42 40"}), Metas(conductor, 0x51));
    // The note moves from 0 to 3840, but the program change stays inside the added measure, at
    // 962, so that the patch is set before the music starts.
    EXPECT_EQ((Strings{"962: C0 05", "3840: 90 3C 40", "3850: 90 3C 00"}), ChannelMessages(smf.tracks[1]));
}

TEST(MidiFileWriter, MarkersBecomeMarkersOrCuePoints)
{
    CSong song;
    CMarkerList* pMarkers = song.pSeq->GetMarkerList();
    CMarkerList::Marker musical;
    musical.strName = "Verse";
    pMarkers->SetMarkerTime(musical, CXTime::TicksToUTicks(960));
    pMarkers->AddMarker(musical);
    CMarkerList::Marker fixed;
    fixed.strName = "Hit";
    // The time kind decides the meta type: a marker with a frame time becomes a cue point (7), one
    // left at the default kind a marker (6).
    fixed.nTimeKind = CMarkerList::kTimeFrames;
    pMarkers->SetMarkerTime(fixed, CXTime::TicksToUTicks(1920));
    pMarkers->AddMarker(fixed);
    const CParsedSmf smf = ParseSmf(song.Write(1));
    EXPECT_EQ(Strings{"960: 56 65 72 73 65"}, Metas(smf.tracks[0], 0x06));
    ASSERT_EQ(1u, Metas(smf.tracks[0], 0x07).size());
}

// The line break leaves the syllable and becomes a lyric of its own, a carriage return at the same
// tick. The hyphen of "Hel-" only says that the word goes on, so it is not written; a finished
// word gets a space instead.
TEST(MidiFileWriter, HyphenStyleLyricEndingALine)
{
    CSong song;
    song.Text(1, 0, CEvent::Lyric, "end\n");
    song.Text(1, 10, CEvent::Lyric, "Hel-");
    EXPECT_EQ((Strings{"0: 65 6E 64 20", "0: 0D", "10: 48 65 6C"}), Metas(ParseSmf(song.Write(1)).tracks[1], 0x05));
}

// 12000 stands for 120 BPM, and 60,000,000 / 120 = 500,000 microseconds, which is 07 A1 20.
TEST(MidiFileWriter, TempoIsWrittenInMicroseconds)
{
    CSong song;
    CTempoEntry tempo;
    tempo.nTempo = 12000;
    song.pSeq->GetTempoMap()->ReplaceAll(song.pSeq, tempo);
    EXPECT_EQ(Strings{"0: 07 A1 20"}, Metas(ParseSmf(song.Write(1)).tracks[0], 0x51));
}

TEST(MidiFileWriter, EverySoundingNoteGetsItsNoteOff)
{
    CSong song;
    // The last note starts at tick 199 and the first ends at 10000, so all 200 sound together.
    // Notes 128 to 199 repeat the channel and key of notes 0 to 71, so an end has to be kept for
    // each note, not for each key.
    for (int i = 0; i < 200; ++i)
        song.Note(1, i, i % 16, i % 128, 64, 10000);
    const CParsedSmf smf = ParseSmf(song.Write(1));
    int nOffs = 0;
    // Adds 1 for a note-on with velocity 0, the form in which the writer ends notes.
    for (const CParsedMsg& msg : smf.tracks[1])
        nOffs += (msg.bytes[0] & 0xF0) == 0x90 && msg.bytes[2] == 0;
    EXPECT_EQ(200, nOffs);
}

TEST(MidiFileWriter, CyrillicNotesSurviveWriteAndRead)
{
    CSong song;
    song.pSeq->SetInfoText(CSeq::Notes, "Привет\r\nмир");
    song.pSeq->SetInfoText(CSeq::Title, "Песня");
    const Bytes file = song.Write(1);
    CLoaded loaded(file);
    // Fatal, so that no texts are read from a song that failed to load.
    ASSERT_EQ(kWfOk, loaded.nStatus);
    // Each line is written as a text ending in a line feed; each text read is a line of its own.
    EXPECT_STREQ("Привет\r\n\r\nмир\r\n", loaded.pSeq->GetInfoText(CSeq::Notes));
    EXPECT_STREQ("Песня", loaded.pSeq->GetInfoText(CSeq::Title));
}

TEST(MidiFileWriter, Format0KeepsChannelsApart)
{
    CSong song;
    song.Note(1, 0, 0, 60, 64, 100);
    song.Note(2, 50, 9, 36, 100, 10);
    song.pSeq->GetTrack(2)->GetProps().SetChannel(9);
    const Bytes file = song.Write(0);
    const CParsedSmf smf = ParseSmf(file);
    EXPECT_EQ(0, smf.nFormat);
    ASSERT_EQ(1u, smf.tracks.size());
    CLoaded loaded(file);
    ASSERT_EQ(kWfOk, loaded.nStatus);
    // Reading a format-0 file sorts the events by channel, so the song's tracks 1 and 2 come back
    // as tracks 0 and 9.
    EXPECT_EQ((std::vector<int>{0, 9}), TrackNumbers(loaded.pSeq));
    EXPECT_EQ(Strings{"note c9 k36 v100 d10@50"}, DumpTrack(loaded.pSeq, 9));
}

// A format-0 chunk merges the tracks in time: the events of one tick track by track, each
// track's in its own order; before them the note-offs due at that tick, in the order their
// notes began (one of negative length ends where it begins, a zero-length one right after its
// note-on); after them the lyrics, track by track (a word ends in a space).
TEST(MidiFileWriter, Format0MergesTheTracksInTime)
{
    CSong song;
    song.Note(1, 0, 0, 60, 64, 100);
    song.Text(1, 0, CEvent::Lyric, "la");
    song.Channel(1, 100, CEvent::Control, 0, 1, 5);
    song.Note(1, 100, 0, 62, 64, 0);
    song.Note(2, 0, 1, 64, 64, 100);
    song.Text(2, 0, CEvent::Lyric, "lo");
    // A length of -20 would end the note at tick 30; its note-off is expected at 50, right after
    // the note-on.
    song.Note(2, 50, 1, 65, 64, -20);
    song.Channel(2, 100, CEvent::Control, 1, 1, 6);
    // At tick 100 the two notes begun at 0 end first, then track 1 gives its controller and its
    // zero-length note, on and off together, and track 2's controller comes last.
    EXPECT_EQ((Strings{"0: 90 3C 40", "0: 91 40 40", "0: la ", "0: lo ", "50: 91 41 40", "50: 91 41 00",
                       "100: 90 3C 00", "100: 91 40 00", "100: B0 01 05", "100: 90 3E 40", "100: 90 3E 00",
                       "100: B1 01 06"}),
              Format0Messages(song));
}

// A format-0 chunk keeps the running status from one track's message to another's on the same
// channel, note-offs included.
TEST(MidiFileWriter, Format0RunsTheStatusAcrossTracks)
{
    CSong song;
    // At division 120 one file tick is 8 song ticks, so the events at 0, 8, 16 and 24 have the
    // deltas 0, 1, 1, 1.
    ASSERT_EQ(S_OK, song.pSeq->SetTicksPerQuarter(120));
    song.Note(1, 0, 0, 60, 64, 16);
    song.Note(2, 8, 0, 62, 64, 16);
    const Bytes file = song.Write(0);
    const std::string chunk = Hex(TrackChunkBody(file, 0));
    // The 17 expected bytes make 17 x 3 - 1 = 50 characters. Only that tail is compared, which
    // leaves out whatever the chunk holds before the first note.
    EXPECT_EQ("00 90 3C 40 01 3E 40 01 3C 00 01 3E 00 00 FF 2F 00", chunk.substr(chunk.size() - 50)) << chunk;
}

// Many tracks whose notes begin and end on the same ticks: a format-0 chunk still gives, at
// each tick, the note-offs by their notes' start and then track by track, then the note-ons
// track by track, however the tracks' turns interleave.
TEST(MidiFileWriter, Format0OrdersTiesAmongManyTracks)
{
    CSong song;
    // The order expected: tick, note-off before note-on, a note-off's note start, track.
    std::vector<std::tuple<int, int, int, int, std::string>> expected;
    const auto message = [](int nTick, int nChannel, int nKey, int nVelocity) {
        return std::to_string(nTick) + ": " +
               Hex({static_cast<BYTE>(0x90 | nChannel), static_cast<BYTE>(nKey), static_cast<BYTE>(nVelocity)});
    };
    for (int nChannel = 0; nChannel < 11; ++nChannel) {
        for (int k = 0; k < 40; ++k) {
            // Leaves out about a quarter of the notes, at different places in neighbouring tracks,
            // so the tracks don't advance in step.
            if ((k * 7 + nChannel * 3) % 4 == 0)
                continue;
            const int nTick = 10 * k;
            // Lengths are 10 to 40 ticks in steps of 10, so ends fall on the ticks where other
            // notes start. Channel 1 with k = 2 starts at 20 and ends at 20 + 10 x 3 = 50.
            const int nEnd = nTick + 10 * (1 + (k * nChannel) % 4);
            // Each note of a channel has a key of its own, so overlapping notes can't be confused
            // when their ends are compared.
            const int nKey = 20 + k;
            song.Note(nChannel + 1, nTick, nChannel, nKey, 64, nEnd - nTick);
            // The second field puts note-offs (0) before note-ons (1). A note-on's third field is
            // a constant, leaving its order to the channel, which follows the track number.
            expected.emplace_back(nTick, 1, 0, nChannel, message(nTick, nChannel, nKey, 64));
            expected.emplace_back(nEnd, 0, nTick, nChannel, message(nEnd, nChannel, nKey, 0));
        }
    }
    std::sort(expected.begin(), expected.end());
    Strings wanted;
    for (const auto& item : expected)
        wanted.push_back(std::get<4>(item));
    EXPECT_EQ(wanted, Format0Messages(song));
}

TEST(MidiFileWriter, RmidWrapsTheFile)
{
    CSong song;
    song.Note(1, 0, 0, 60, 64, 100);
    int nStatus = -1;
    const Bytes file = WriteToBytes([&](CFile& f, int* pStatus) { WriteRmid(f, song.pSeq, 1, pStatus); }, &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    ASSERT_EQ(0u, file.size() % 2);
    // The RIFF size at offset 4 is little-endian and leaves out the 8 bytes of id and size. Three
    // of its bytes are enough for a file this small.
    EXPECT_EQ(file.size() - 8, size_t(file[4] | file[5] << 8 | file[6] << 16));
    CLoaded loaded(file, TRUE);
    ASSERT_EQ(kWfOk, loaded.nStatus);
    EXPECT_EQ(4, loaded.pSeq->GetFileKind());
    // Format 2 is refused, and the status that reports it is kWfOutOfMemory.
    int nBad = -1;
    WriteToBytes([&](CFile& f, int* pStatus) { WriteRmid(f, song.pSeq, 2, pStatus); }, &nBad);
    EXPECT_EQ(kWfOutOfMemory, nBad);
}

// A song without reset bank, read, written and read again, keeps every event; writing it again
// gives the same bytes.
TEST(MidiFileWriter, WriteReadWriteKeepsEveryEvent)
{
    CTrackBody conductor;
    conductor.Meta(0, 0x03, "Song").Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    conductor.Ev(0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}).Meta(960, 0x06, "Verse");
    // At 480 per quarter the meter change falls on tick 960 + 960 + 1920 = 3840, the start of the
    // third 4/4 measure.
    conductor.Ev(960, {0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80}).Ev(1920, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08});
    CTrackBody track;
    track.Meta(0, 0x03, "Lead").Ev(0, {0x90, 60, 100}).Ev(0, {0xB0, 1, 20}).Ev(100, {0xE0, 0, 0x50});
    track.Ev(0, {0xA0, 60, 30}).Ev(0, {0xD0, 40}).Meta(0, 0x05, "la").Ev(100, {0x80, 60, 0});
    // Controllers 101, 100, 6 and 38 on one tick are the four parts of a single RPN event.
    track.Ev(0, {0xB0, 101, 0}).Ev(0, {0xB0, 100, 0}).Ev(0, {0xB0, 6, 2}).Ev(0, {0xB0, 38, 0});
    track.Ev(10, {0xC0, 12}).Ev(10, {0xF0, 0x03, 0x43, 0x10, 0xF7}).Meta(10, 0x01, "cue");
    // Two notes start together and end in the other order, so each note-off has to find its note
    // by key.
    track.Ev(0, {0x90, 62, 90}).Ev(0, {0x90, 64, 80}).Ev(960, {0x80, 64, 0}).Ev(10, {0x80, 62, 0}).End();
    CTrackBody drums;
    drums.Ev(0, {0x99, 36, 100}).Ev(30, {0x89, 36, 0}).Ev(0, {0xB9, 7, 90}).End();
    CLoaded first(MakeSmf(1, 480, {conductor, track, drums}));
    ASSERT_EQ(kWfOk, first.nStatus);
    int nStatus = -1;
    const Bytes written = WriteToBytes([&](CFile& f, int* p) { WriteSmf1(f, first.pSeq, p); }, &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    CLoaded second(written);
    ASSERT_EQ(kWfOk, second.nStatus);
    // Fatal, because the loop looks up the same track numbers in both songs.
    ASSERT_EQ(TrackNumbers(first.pSeq), TrackNumbers(second.pSeq));
    for (int nTrack : TrackNumbers(first.pSeq)) {
        SCOPED_TRACE(nTrack);
        EXPECT_EQ(DumpTrack(first.pSeq, nTrack), DumpTrack(second.pSeq, nTrack));
    }
    // Three notes with their ends folded in, the lyric, the text, the sysex, the RPN made of four
    // controllers, and five single channel messages make 12. This guards against both songs having
    // lost the same event.
    EXPECT_EQ(12u, DumpTrack(first.pSeq, 0).size());
    EXPECT_EQ(2, second.pSeq->GetTempoMap()->GetCount());
    EXPECT_EQ(2, second.pSeq->GetMeterMap()->GetCount());
    EXPECT_EQ(1, second.pSeq->GetMarkerList()->GetCount());
    EXPECT_STREQ("Song", second.pSeq->GetInfoText(CSeq::Title));
    const Bytes again = WriteToBytes([&](CFile& f, int* p) { WriteSmf1(f, second.pSeq, p); }, &nStatus);
    // The second write is compared with the first, not with the hand-made input, whose encoding
    // may differ from the writer's.
    EXPECT_EQ(Hex(written), Hex(again));
}
