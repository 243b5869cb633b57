// The stream chunks: compact records for older releases (45, 49, 71 and the older readers) and
// the current clip stream chunk with the clip settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "SongDump.h"
#include "WorkFileBytes.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/WorkFileStreamChunks.h"
#include "model/Clip.h"
#include "model/ShapeEvent.h"
#include "model/tests/FakeParamConnection.h"
#include "model/TablatureSettings.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/CMemFile.h"
#include "platform/base/tests/EnvOverride.h"
#include "plugins/SongSubsystems.h"

namespace {

// Walks the chunks after the 11-byte file header. Each has a one-byte id and a four-byte length,
// low byte first, then the body; 0xFF ends the file. The bound i + 5 keeps the length read inside
// the file, and each step moves on by at least 5, so the walk ends.
std::vector<int> ChunkIds(const Bytes& file)
{
    std::vector<int> ids;
    size_t i = 11;
    while (i + 5 <= file.size() && file[i] != 0xFF) {
        const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                               (static_cast<size_t>(file[i + 4]) << 24);
        ids.push_back(file[i]);
        i += 5 + nLength;
    }
    return ids;
}

// Clip objects get new ids on every load: the ids in chunks 89 and 99 are blanked so that two
// saves compare byte for byte. Every stream here is without an envelope connection.
Bytes WithoutClipIds(Bytes file)
{
    size_t i = 11;
    while (i + 5 <= file.size() && file[i] != 0xFF) {
        const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                               (static_cast<size_t>(file[i + 4]) << 24);
        const size_t nBody = i + 5;
        if (file[i] == 89) {
            // The stream's name has a variable length, held in byte 64 of the body, and moves all
            // that follows. The 16-byte owner starts at 73 plus that length and the clip id right
            // after it, at 89 plus the length. A binding would add bytes that this does not allow
            // for.
            const size_t nClip = nBody + 89 + file[nBody + 64];
            std::fill(file.begin() + nClip, file.begin() + nClip + 16, 0);
        } else if (file[i] == 99) {
            // Chunk 99 is a row of 48-byte records, one for each clip, with the clip id in the
            // first 16 bytes.
            for (size_t r = nBody; r + 48 <= nBody + nLength; r += 48)
                std::fill(file.begin() + r, file.begin() + r + 16, 0);
        }
        i += 5 + nLength;
    }
    return file;
}

bool Contains(const std::vector<int>& ids, int nId)
{
    return std::find(ids.begin(), ids.end(), nId) != ids.end();
}

// The channel is set only on kinds that have one. A bank reference has none, so nChannel is then
// ignored.
CEvent ValueEvent(int nKind, int nValue, int nTicks, int nChannel = 0)
{
    CEvent event;
    event.InitValueEvent(nKind, nValue);
    if (event.IsChannelEvent())
        event.SetChannel(nChannel);
    event.SetTimeFromTickValue(nTicks);
    return event;
}

// What a and b hold depends on the kind: number and value for controllers, RPN and NRPN, key and
// pressure for key aftertouch, bank and patch for a patch.
CEvent ChannelEvent(int nKind, int a, int b, int nTicks, int nChannel)
{
    CEvent event;
    event.InitChannelEvent(nKind, a, b);
    event.SetChannel(nChannel);
    event.SetTimeFromTickValue(nTicks);
    return event;
}

CEvent TextEvent(int nKind, const char* pszText, int nTicks)
{
    CEvent event;
    event.InitTextEvent(nKind, pszText);
    event.SetTimeFromTickValue(nTicks);
    return event;
}

// Inserts at the end whatever the event's time, so callers have to append in time order. A failure
// ends only this helper and not the test that called it.
void Append(CStream* pStream, const CEvent& event)
{
    ASSERT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
}

// A song with a stream of every MIDI-side kind, a linked copy of it, an audio clip and an
// envelope stream.
SeqPtr MakeEveryKindSong()
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
    CStream* pStream = CStream::Create(pTrack, 32, TRUE);
    pStream->SetName("Все виды");
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetChannel(1);
    note.SetKey(61);
    note.SetVelocity(90);
    // The duration does not fit in 16 bits as it is, but at the legacy timebase it becomes 35000,
    // which does. So it must survive both the clip stream chunk and the compact one.
    note.SetDuration(70000);
    note.SetEnharmonic(3);
    note.SetNoteFlag(TRUE);
    note.SetNoteValue4(5);
    note.SetNoteValue6(33);
    Append(pStream, note);
    CEvent keyAft = ChannelEvent(CEvent::KeyAft, 62, 40, 10, 2);
    keyAft.SetEnharmonic(2);
    Append(pStream, keyAft);
    Append(pStream, ChannelEvent(CEvent::Control, 7, 100, 20, 3));
    Append(pStream, ValueEvent(CEvent::ChanAft, 77, 40, 5));
    Append(pStream, ValueEvent(CEvent::Wheel, 8192, 50, 6));
    Append(pStream, ChannelEvent(CEvent::Rpn, 257, 8192, 60, 3));
    Append(pStream, ChannelEvent(CEvent::Nrpn, 1000, 5, 70, 7));
    Append(pStream, TextEvent(CEvent::Text, "Текст", 80));
    Append(pStream, TextEvent(CEvent::Lyric, "la", 90));
    Append(pStream, TextEvent(CEvent::MciCmd, "play cd", 100));
    Append(pStream, TextEvent(CEvent::Expression, "dolce", 110));
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 120);
    hairpin.SetCrescendo(FALSE);
    hairpin.SetDuration(240);
    Append(pStream, hairpin);
    CEvent chord = TextEvent(CEvent::Chord, "Am7", 130);
    chord.SetChordStringCount(2);
    chord.SetChordFret(0, 5);
    chord.SetChordFinger(0, 1);
    // The second string has -1 for fret and finger, so a reader that took these as unsigned would
    // show up in the second save.
    chord.SetChordFret(1, -1);
    chord.SetChordFinger(1, -1);
    Append(pStream, chord);
    CEvent sysx;
    // One complete message, from its F0 start byte to its F7 end byte.
    const BYTE bytes[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    sysx.InitSysxData(CEvent::SysxData, bytes, sizeof(bytes));
    sysx.SetTimeFromTickValue(140);
    Append(pStream, sysx);
    // A bank above 255 decides the chunk choice for this whole stream: it needs chunk 49 and
    // cannot go into 45. The next one, 12, would fit either.
    Append(pStream, ValueEvent(CEvent::SysxBank, 300, 150));
    Append(pStream, ValueEvent(CEvent::SysxBank, 12, 160));
    Append(pStream, ValueEvent(CEvent::Kind9, 7, 170));
    // Past the 120 ticks in which a note keeps bank selects from folding into a patch.
    CEvent patch = ChannelEvent(CEvent::Patch, 300, 5, 300, 4);
    patch.SetBankSelMethod(0);
    Append(pStream, patch);

    // The linked copy uses the same event buffer as the first stream, only from another start,
    // 7680. The tests check that a load brings this sharing back.
    CStream* pCopy = pStream->Duplicate(pTrack, CStream::kDupLinked, nullptr);
    pCopy->SetStart(CXTime(pTrack->GetTimeBase(), 7680));

    CTrack* pAudioTrack = CTrack::Create(pSeq.get(), 1, -1);
    CStream* pAudio = CStream::Create(pAudioTrack, 1, TRUE);
    CAudEvent* pClip = CAudEvent::Create();
    // A source number below the store's: it names no samples, so the load keeps it as it is.
    pClip->AddRegion(CAudRegion{1, 0, 44100, 2});
    CEvent audio;
    audio.InitAudio(pClip);
    // The clip made here is let go as soon as the event has been set up from it; pClip must not be
    // used after this line.
    CAudEvent::Destroy(pClip);
    // 100 is not the old default velocity of 103, so an older-file load turns it into a volume
    // node beside the audio clip.
    audio.SetVelocity(100);
    audio.SetTimeFromTickValue(960);
    Append(pAudio, audio);

    CTrack* pEnvelopeTrack = CTrack::Create(pSeq.get(), 2);
    CStream* pEnvelope = CStream::Create(pEnvelopeTrack, 1, TRUE);
    CShapeEvent node(pEnvelopeTrack->GetTimeBase());
    node.m_start = CXTime(pEnvelopeTrack->GetTimeBase(), 480);
    node.m_duration = CXTime(pEnvelopeTrack->GetTimeBase(), 960);
    // The two values and the shape differ from one another, so fields swapped in the envelope
    // record would not cancel out.
    node.m_dStartValue = 0.2;
    node.m_dEndValue = 0.9;
    node.m_nShape = 1;
    CEvent shape;
    shape.InitShape(&node);
    Append(pEnvelope, shape);
    return pSeq;
}

Bytes CompactBytes(CSeq* pSeq, const CEvent& event, int nTicks)
{
    CMemFile file;
    int nStatus = kWfOk;
    // The time is passed apart from the event's own. The record goes to a memory file, so one
    // event can be checked byte for byte without a whole song around it.
    WriteCompactEvent(&file, pSeq, nullptr, event, nTicks, &nStatus);
    EXPECT_EQ(kWfOk, nStatus);
    return TakeBytes(file);
}

// An older file (no file version chunk) holding the chunks.
Bytes OlderFileWith(const CBytes& chunks)
{
    // Takes chunks that already have their id and length, so a test can put several in a chosen
    // order.
    return CBytes().Header().Append(chunks.Get()).End().Get();
}

// A compact record starts with one u32: the time in the low 24 bits and the code in the top 8.
// Header(480, 9) is 0x090001E0. The time must stay below 2^24 or it would run into the code.
DWORD Header(int nTime, int nCode)
{
    return static_cast<DWORD>(nTime) | (static_cast<DWORD>(nCode) << 24);
}

}   // namespace

TEST(WorkFileStreamChunks, ASongOfEveryKindSavesLoadsAndSavesTheSameBytes)
{
    // The stream chunks alone: with the automation subsystem the automation document's chunk
    // grows at each load.
    InstallSongSubsystems(false);
    SeqPtr pSeq = MakeEveryKindSong();
    int nStatus = 0;
    const Bytes first = SaveBytes(pSeq.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), first));
    const Bytes second = SaveBytes(pLoaded.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    // Comparing two saves checks the reader and writer together: a field that is written but not
    // read back changes the second file.
    EXPECT_EQ(WithoutClipIds(first), WithoutClipIds(second));

    for (int nTrack : {0, 1, 2}) {
        SCOPED_TRACE(nTrack);
        // Only the number of lines is compared, because the texts differ at one event: Kind 9
        // comes back as a bank reference.
        EXPECT_EQ(DumpTrack(pSeq.get(), nTrack).size(), DumpTrack(pLoaded.get(), nTrack).size());
    }
    // The linked copy shares the first stream's events again.
    CWArray<CStream*>& streams = pLoaded->GetTrack(0)->GetStreamArray();
    ASSERT_EQ(2, streams.GetCount());
    EXPECT_EQ(streams.GetAt(0)->GetEventBuffer(), streams.GetAt(1)->GetEventBuffer());
    EXPECT_EQ(7680, streams.GetAt(1)->GetStart().GetRoundedTicks());

    // These note fields are read directly to show that the values themselves came through, not
    // just that two saves agree.
    const CEvent& note = *streams.GetAt(0)->GetChild(0);
    EXPECT_EQ(3, note.GetEnharmonic());
    EXPECT_EQ(61, note.GetKey());
    EXPECT_EQ(70000, note.GetDuration());
    EXPECT_TRUE(note.GetNoteFlag());
    EXPECT_EQ(33, note.GetNoteValue6());
    const std::vector<std::string> dump = DumpTrack(pLoaded.get(), 0);
    EXPECT_NE(dump.end(), std::find(dump.begin(), dump.end(), "wheel c6 8192@50"));
    EXPECT_NE(dump.end(), std::find(dump.begin(), dump.end(), "rpn c3 257=8192@60"));
    EXPECT_NE(dump.end(), std::find(dump.begin(), dump.end(), "bank 300@150"));
    // Kind 9 shares the bank reference's code and comes back as one.
    EXPECT_NE(dump.end(), std::find(dump.begin(), dump.end(), "bank 7@170"));
}

TEST(WorkFileStreamChunks, TheStreamChunksFollowWhatOlderReleasesCanRead)
{
    SeqPtr pSeq = MakeEveryKindSong();
    // Only the order of the ids matters here. A stream's compact chunk comes just before its clip
    // stream chunk, so a reader of either kind meets the streams in the same order.
    const std::vector<int> ids = ChunkIds(SaveBytes(pSeq.get()));
    // Track 0 holds a linked pair with a bank above 255: 49 once with its events, 49 again as
    // a link; no 71 without the tablature value; 89 for each.
    std::vector<int> streamIds;
    for (int nId : ids) {
        if (nId == 45 || nId == 49 || nId == 71 || nId == 89)
            streamIds.push_back(nId);
    }
    // The audio stream is a plain one of the oldest kinds: 45; the envelope stream writes no
    // compact chunk but its 89.
    EXPECT_EQ((std::vector<int>{49, 89, 49, 89, 45, 89, 89}), streamIds);
    // The clip settings stand last because they refer to clips by id, and a load fails on an id
    // that no stream has introduced before.
    EXPECT_EQ(99, ids.back());
}

TEST(WorkFileStreamChunks, ABankAbove255KeepsAStreamOutOfTheOldestChunk)
{
    for (LONG nTabValue : {0L, 1L}) {
        SCOPED_TRACE(nTabValue);
        SeqPtr pSeq = NewSeq();
        CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
        // A tablature setting other than zero is what makes the writer add chunk 71. The two
        // rounds differ in nothing else, so the chunk's presence follows this value alone.
        pTrack->GetTablatureSettings()->SetSetting(1, nTabValue);
        CStream* pStream = CStream::Create(pTrack, 1, TRUE);
        Append(pStream, ValueEvent(CEvent::SysxBank, 300, 0));
        const Bytes file = SaveBytes(pSeq.get());
        const std::vector<int> ids = ChunkIds(file);
        EXPECT_FALSE(Contains(ids, 45));
        EXPECT_TRUE(Contains(ids, 49));
        EXPECT_EQ(nTabValue != 0, Contains(ids, 71));
        // u16 track, u32 start, u32 link id 1, u32 flag 1, empty name, colour, four zeros,
        // count 1, then the record: code 9, length 2, bank 300.
        const Bytes body = FindChunk(file, 49);
        const Bytes record = CBytes().U32(Header(0, 9)).U32(2).U16(300).Get();
        ASSERT_GE(body.size(), record.size());
        // Only the tail of the body is compared, since the one record is the last thing in it. The
        // length check before keeps the iterator from running off the front.
        EXPECT_EQ(record, Bytes(body.end() - static_cast<long>(record.size()), body.end()));
        // The link id follows the u16 track and the u32 start, so its low byte is at offset 6.
        EXPECT_EQ(1, body[6]);
    }
}

TEST(WorkFileStreamChunks, CompactRecordsKeep24BitsOfTimeAnd16BitsOfDuration)
{
    SeqPtr pSeq = NewSeq();   // legacy timebase 480: internal ticks halve
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(60);
    note.SetVelocity(64);
    note.SetDuration(140000);
    note.SetEnharmonic(1);
    // The time is halved to 16777217, which is 2^24 + 1, and keeping 24 bits leaves 1. The
    // duration halves to 70000 and is held at 65535 instead of wrapping. The velocity byte has its
    // top bit set along with the 64, in a note whose enharmonic is 1.
    EXPECT_EQ(CBytes().U32(Header(1, 0x90)).U8(60).U8(64 | 0x80).U16(65535).Get(),
              CompactBytes(pSeq.get(), note, 2 * 16777217));
}

TEST(WorkFileStreamChunks, AnRpnIsWrittenAsFourControllersAndReadBackAsOne)
{
    SeqPtr pSeq = NewSeq();
    const Bytes records = CompactBytes(pSeq.get(), ChannelEvent(CEvent::Rpn, 257, 8192, 0, 3), 0);
    // Number and value are each split into 7-bit halves, high half first: 257 is 2 * 128 + 1, for
    // controllers 101 and 100, and 8192 is 64 * 128 + 0, for controllers 6 and 38. The code 0xB3
    // is a controller on channel 3.
    const Bytes expected = CBytes()
                               .U32(Header(0, 0xB3)).U8(101).U8(2)
                               .U32(Header(0, 0xB3)).U8(100).U8(1)
                               .U32(Header(0, 0xB3)).U8(6).U8(64)
                               .U32(Header(0, 0xB3)).U8(38).U8(0)
                               .Get();
    ASSERT_EQ(expected, records);

    SeqPtr pLoaded = NewSeq();
    // The count is 4 because it counts records, not events. The reader must fold the four into the
    // single RPN.
    const Bytes file =
        OlderFileWith(CBytes().Chunk(45, CBytes().U16(0).Str("").U32(4).Append(records)));
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    EXPECT_EQ((std::vector<std::string>{"rpn c3 257=8192@0"}), DumpTrack(pLoaded.get(), 0));
}

TEST(WorkFileStreamChunks, BankSelectsFoldIntoPatchesUntilTheRecordsGoBackInTime)
{
    // The first pair of bank selects, 1 and 2, folds into the patch at 10 as bank 1 * 128 + 2 =
    // 130. The next record goes back from 10 to 5, and from there folding stops: the second pair
    // stays as plain controllers and the patch at 20 has bank 65535, none.
    const CBytes records = CBytes()
                               .U32(Header(0, 0xB0)).U8(0).U8(1)
                               .U32(Header(0, 0xB0)).U8(32).U8(2)
                               .U32(Header(10, 0xC0)).U8(5)
                               .U32(Header(5, 0xB0)).U8(0).U8(3)
                               .U32(Header(5, 0xB0)).U8(32).U8(4)
                               .U32(Header(20, 0xC0)).U8(6);
    SeqPtr pSeq = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), OlderFileWith(CBytes().Chunk(
                                              45, CBytes().U16(0).Str("x").U32(6).Append(records.Get())))));
    // The dump is in time order, not record order, so the two controllers at 5 come before the
    // patch at 10. The file has no timebase chunk and the times come back unchanged.
    EXPECT_EQ((std::vector<std::string>{"ctl c0 0=3@5", "ctl c0 32=4@5", "patch c0 5 bank 130 m0@10",
                                        "patch c0 6 bank 65535 m0@20"}),
              DumpTrack(pSeq.get(), 0));
}

TEST(WorkFileStreamChunks, AnOlderLinkedClipSharesTheEventsOfItsFirstStream)
{
    // The first use of link id 7 has flag 1 and brings its events: a note on channel 1 and a bank
    // reference whose length of 2 covers the u16 300.
    const CBytes first = CBytes().U16(0).U32(0).U32(7).U32(1).Str("a").U32(0xFFFFFFFF)
                             .U32(0).U32(0).U32(0).U32(0).U32(2)
                             .U32(Header(0, 0x91)).U8(60).U8(100).U16(480)
                             .U32(Header(480, 9)).U32(2).U16(300);
    // With flag 0 the chunk ends after track, start, link id and flag. The events come from the
    // stream that introduced id 7, so that chunk has to stand earlier in the file. Id 8 was never
    // introduced.
    const CBytes linked = CBytes().U16(1).U32(960).U32(7).U32(0);
    const CBytes unknownLink = CBytes().U16(1).U32(0).U32(8).U32(0);
    // Index 1000 lies beyond the stream and is skipped; index 0 gets its attributes.
    const CBytes attributes = CBytes().U32(7).U32(2).U32(1000).U16(0x1F).U32(0).U16(5 | (9 << 5));
    SeqPtr pSeq = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), OlderFileWith(CBytes()
                                                             .Chunk(49, first)
                                                             .Chunk(71, attributes)
                                                             .Chunk(49, linked)
                                                             .Chunk(49, unknownLink))));
    CStream* pFirst = pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
    // Two chunks named track 1, but the one with the unknown link id added no stream and did not
    // fail the load either.
    ASSERT_EQ(1, pSeq->GetTrack(1)->GetStreamArray().GetCount());
    CStream* pCopy = pSeq->GetTrack(1)->GetStreamArray().GetAt(0);
    EXPECT_EQ(pFirst->GetEventBuffer(), pCopy->GetEventBuffer());
    EXPECT_EQ(960, pCopy->GetStart().GetRoundedTicks());
    EXPECT_EQ((std::vector<std::string>{"note c1 k60 v100 d480@0", "bank 300@480"}),
              DumpTrack(pSeq.get(), 0));
    const CEvent& note = *pFirst->GetChild(0);
    EXPECT_EQ(5, note.GetNoteValue4());
    EXPECT_EQ(9, note.GetNoteValue6());
    EXPECT_TRUE(note.GetNoteFlag());
}

TEST(WorkFileStreamChunks, CurrentFilesSkipTheCompactChunks)
{
    // A body an older file would load as a note. In a current file the clip stream chunks hold the
    // events, so reading this one too would double them.
    const CBytes body = CBytes().U16(0).Str("").U32(1).U32(Header(0, 0x90)).U8(60).U8(64).U16(1);
    SeqPtr pSeq = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), CurrentFileWith(CBytes().Chunk(45, body))));
    // Not even the track is created when the chunk is skipped.
    EXPECT_EQ(nullptr, pSeq->GetTrack(0));
}

TEST(WorkFileStreamChunks, ChunksThatLieAboutTheirContentsFailWithAReadError)
{
    struct CCase { const char* szName; Bytes file; };
    // Each case keeps the outer chunk length true and puts the contradiction inside: a count of
    // 0x7FFFFFFF with four bytes left, a bank record of 3 bytes where 2 are due, a skip of
    // 0x10000000 bytes, a table of 60000 entries with one present, and a code that is no channel
    // event. The reader has to check each inner number against what is left.
    const CCase cases[] = {
        {"record count beyond the chunk",
         OlderFileWith(CBytes().Chunk(45, CBytes().U16(0).Str("").U32(0x7FFFFFFF).U32(0)))},
        {"bank record of another length",
         OlderFileWith(CBytes().Chunk(49, CBytes().U16(0).U32(0).U32(1).U32(1).Str("").U32(0)
                                              .U32(0).U32(0).U32(0).U32(0).U32(1)
                                              .U32(Header(0, 9)).U32(3).U16(1).U8(0)))},
        {"skipped record longer than the chunk",
         OlderFileWith(CBytes().Chunk(45, CBytes().U16(0).Str("").U32(1)
                                              .U32(Header(0, 0x42)).U32(0x10000000)))},
        {"kind-code table longer than its chunk",
         OlderFileWith(CBytes().Chunk(22, CBytes().U16(60000).U8(4).Raw("Text").U8(1)))},
        {"first-form record of no channel kind",
         OlderFileWith(CBytes().Chunk(2, CBytes().U16(0).U16(1).U32(Header(0, 1)).U32(0)))},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        SeqPtr pSeq = NewSeq();
        EXPECT_EQ(kWfReadError, LoadBytes(pSeq.get(), c.file));
    }
}

TEST(WorkFileStreamChunks, AnUnknownEventCodeEndsTheClipStreamChunk)
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
    CStream* pStream = CStream::Create(pTrack, 2, TRUE);
    Append(pStream, ValueEvent(CEvent::ChanAft, 1, 0, 0));
    Append(pStream, ValueEvent(CEvent::ChanAft, 2, 10, 0));
    Bytes file = SaveBytes(pSeq.get());
    // The second record's code (0xD0) becomes 0x30, which no record has.
    const Bytes body = FindChunk(file, 89);
    // The body's position is found by searching for its bytes, so the file can be changed in place
    // and all the lengths stay right.
    const auto it = std::search(file.begin(), file.end(), body.begin(), body.end());
    ASSERT_NE(file.end(), it);
    // The last record ends with its code byte and four bytes of data, so the code is five bytes
    // before the end of the body. The ASSERT below makes sure of that before the byte is changed.
    const size_t nSecondCode = static_cast<size_t>(it - file.begin()) + body.size() - 4 - 1;
    ASSERT_EQ(0xD0, file[nSecondCode]);
    file[nSecondCode] = 0x30;
    SeqPtr pLoaded = NewSeq();
    EXPECT_EQ(kWfReadError, LoadBytes(pLoaded.get(), file));
    // The load fails, but the event read before the unknown code stays in the song. A caller
    // cannot expect an empty song after an error.
    EXPECT_EQ((std::vector<std::string>{"chanaft c0 1@0"}), DumpTrack(pLoaded.get(), 0));
}

TEST(WorkFileStreamChunks, EveryCutOfASavedSongFailsCleanly)
{
    SeqPtr pSeq = MakeEveryKindSong();
    const Bytes file = SaveBytes(pSeq.get());
    // Starts after the 11-byte header and steps by 5, a step that does not keep pace with the
    // chunks, so the cuts fall in ids, lengths and bodies alike. The full size is never reached,
    // so no round loads a whole file.
    for (size_t nCut = 11; nCut < file.size(); nCut += 5) {
        SCOPED_TRACE(nCut);
        SeqPtr pLoaded = NewSeq();
        const int nStatus = LoadBytes(pLoaded.get(), Bytes(file.begin(), file.begin() + static_cast<long>(nCut)));
        EXPECT_FALSE(IsWorkFileSuccess(nStatus));
    }
}

// Our own compact chunks read back the way an older file is: the song without its clip stream
// chunks, marked as an older file, gives back every MIDI-side event (kind 9 as the bank
// reference that shares its record).
TEST(WorkFileStreamChunks, TheCompactChunksOfASaveReadBackAsAnOlderFile)
{
    SeqPtr pSeq = MakeEveryKindSong();
    // Makes the save write chunk 71 as well. The compact records alone have no room for the note
    // values checked at the end.
    pSeq->GetTrack(0)->GetTablatureSettings()->SetSetting(1, 1);
    const Bytes saved = SaveBytes(pSeq.get());
    // The file is rebuilt from the unchanged 11-byte header and the chunks that are kept. The loop
    // stops before the end mark, which is why 0xFF is added again after it.
    Bytes older(saved.begin(), saved.begin() + 11);
    for (size_t i = 11; i + 5 <= saved.size() && saved[i] != 0xFF;) {
        const size_t nLength = saved[i + 1] | (saved[i + 2] << 8) | (saved[i + 3] << 16) |
                               (static_cast<size_t>(saved[i + 4]) << 24);
        // Without 89 and 99 the loader has only the compact chunks to take events from, so nothing
        // can come through the newer form unnoticed.
        if (saved[i] != 89 && saved[i] != 99)
            older.insert(older.end(), saved.begin() + static_cast<long>(i),
                         saved.begin() + static_cast<long>(i + 5 + nLength));
        i += 5 + nLength;
    }
    older.push_back(0xFF);
    ASSERT_EQ(88, older[11]);
    // The first chunk is the file version: its id is at 11, its length at 12 to 15, and its value
    // starts at 16. Setting the low byte to 9 makes the rest read as an older file.
    older[16] = 9;

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), older));
    std::vector<std::string> expected = DumpTrack(pSeq.get(), 0);
    // "kind 9" is six characters, so the tail from 6 on keeps the time: "kind 9@170" becomes "bank
    // 7@170".
    for (std::string& line : expected) {
        if (line.rfind("kind 9@", 0) == 0)
            line = "bank 7" + line.substr(6);
    }
    EXPECT_EQ(expected, DumpTrack(pLoaded.get(), 0));
    // The older file's conversion gives the audio clip its velocity as a volume node.
    std::vector<std::string> expectedAudio = DumpTrack(pSeq.get(), 1);
    expectedAudio.push_back("kind 10@960");
    EXPECT_EQ(expectedAudio, DumpTrack(pLoaded.get(), 1));
    CWArray<CStream*>& streams = pLoaded->GetTrack(0)->GetStreamArray();
    ASSERT_EQ(2, streams.GetCount());
    // Chunk 49 wrote the second stream as a link only, and the older reader must turn this back
    // into one shared event buffer.
    EXPECT_EQ(streams.GetAt(0)->GetEventBuffer(), streams.GetAt(1)->GetEventBuffer());
    const CEvent& note = *streams.GetAt(0)->GetChild(0);
    EXPECT_EQ(3, note.GetEnharmonic());
    EXPECT_EQ(33, note.GetNoteValue6());
    EXPECT_EQ(5, note.GetNoteValue4());
}

// Streams of one clip share one clip object again after a load, with the clip's settings; a
// stream without envelope writes the unbound owner and no binding after it.
TEST(WorkFileStreamChunks, StreamsOfOneClipShareItsSettingsAfterALoad)
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
    CStream* pFirst = CStream::Create(pTrack, 1, TRUE);
    Append(pFirst, ValueEvent(CEvent::ChanAft, 5, 0, 0));
    // GetClip gives a counted reference, released below once the settings are made. The pointer is
    // needed until then for the copy and the settings.
    IClip* pClip = pFirst->GetClip();
    ASSERT_NE(nullptr, pClip);
    // Passing the clip makes the copy belong to the same clip object, while kDupCopy gives it
    // events of its own. The settings made afterwards on pClip thus hold for both streams.
    CStream* pSecond = pFirst->Duplicate(pTrack, CStream::kDupCopy, pClip);
    ASSERT_NE(nullptr, pSecond);
    pSecond->SetStart(CXTime(pTrack->GetTimeBase(), 3840));
    pClip->SetRange(0, 44100);
    pClip->SetFades(100, 200);
    pClip->SetAnchorOffset(7);
    pClip->Release();
    const Bytes file = SaveBytes(pSeq.get());

    const Bytes body = FindChunk(file, 89);
    // The owner follows the name, whose length is in byte 64. Owner and clip id take 16 bytes
    // each, and so the size check asks for 32 more.
    const size_t nOwner = 73 + body[64];
    const Bytes unbound = CBytes().U32(0xF35A36A3).U16(0x276D).U16(0x11D4)
                              .U8(0x85).U8(0x50).U8(0x00).U8(0x90).U8(0x27).U8(0xDC).U8(0x74).U8(0x5A)
                              .Get();
    ASSERT_GE(body.size(), nOwner + 32);
    EXPECT_EQ(unbound, Bytes(body.begin() + static_cast<long>(nOwner),
                             body.begin() + static_cast<long>(nOwner + 16)));
    // One 48-byte record: the two streams share a clip, so its settings are written once.
    EXPECT_EQ(48u, FindChunk(file, 99).size());

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    CWArray<CStream*>& streams = pLoaded->GetTrack(0)->GetStreamArray();
    ASSERT_EQ(2, streams.GetCount());
    IClip* pA = streams.GetAt(0)->GetClip();
    IClip* pB = streams.GetAt(1)->GetClip();
    // The same pointer, not just equal settings: the loader must hand the second stream the clip
    // object it made for the first.
    EXPECT_EQ(pA, pB);
    LONG nFadeIn = 0, nFadeOut = 0, nAnchor = 0;
    pA->GetFades(&nFadeIn, &nFadeOut);
    pA->GetAnchorOffset(&nAnchor);
    EXPECT_EQ(100, nFadeIn);
    EXPECT_EQ(200, nFadeOut);
    EXPECT_EQ(7, nAnchor);
    // Each GetClip call gave a reference of its own, so both are released although the pointers
    // are equal.
    pA->Release();
    pB->Release();
    // The copies keep their own events.
    EXPECT_NE(streams.GetAt(0)->GetEventBuffer(), streams.GetAt(1)->GetEventBuffer());
}

TEST(WorkFileStreamChunks, AClipSettingsIdNoStreamIntroducedFailsTheLoad)
{
    // The body has the full 48 bytes of one record, 16 for the id and 32 for the settings, so the
    // length is not at fault. The load must fail on the id alone, since the file has no stream
    // chunk that introduces it.
    const Bytes file = CurrentFileWith(CBytes().Chunk(99, CBytes().U32(1).U16(2).U16(3).U32(4).U32(5)
                                                              .U32(0).U32(0).U32(0).U32(0).U32(0)
                                                              .U32(0).U32(0).U32(0)));
    SeqPtr pSeq = NewSeq();
    EXPECT_EQ(kWfReadError, LoadBytes(pSeq.get(), file));
}

namespace {

// Envelope streams get connections that keep their binding, for the life of a test.
struct CConnectionFactoryScope
{
    // The factory is global to the process, so this object has to be made before the first
    // envelope stream and outlive the load. The destructor clears it again, also when an ASSERT
    // leaves the test early.
    CConnectionFactoryScope()
    {
        CStream::SetEnvelopeConnectionFactory([](CStream*, IParamConnection** pp) -> HRESULT {
            *pp = new CBindingConnection;
            return S_OK;
        });
    }
    ~CConnectionFactoryScope() { CStream::SetEnvelopeConnectionFactory(nullptr); }
};

// The first two constants differ in a single digit, 5 against 6. The last two are the parameter as
// it is saved and the one expected after the load.
constexpr GUID kEngineKind = {0xB7BDD965, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kMixerObject = {0xB7BDD966, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kAudioVolume = {0xB7BDD94F, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kTrackVolume = {0xF12EFB40, 0x5389, 0x11D4, {0x8E, 0xCE, 0x00, 0x10, 0x4B, 0xC9, 0x25, 0x03}};

}   // namespace

TEST(WorkFileStreamChunks, AnEngineVolumeEnvelopeIsBoundToTheTrackVolumeOnLoad)
{
    CConnectionFactoryScope factory;
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
    CStream* pStream = CStream::Create(pTrack, 1, TRUE);
    CShapeEvent node(pTrack->GetTimeBase());
    CEvent shape;
    shape.InitShape(&node);
    Append(pStream, shape);
    // Index 3, number 2 and the mixer category go in with the volume parameter. The load is
    // expected to exchange the parameter and leave the number and category as they are.
    ASSERT_EQ(S_OK, pStream->AssignEnvelopeTarget(kEngineKind, 3, GUID_NULL, kAudioVolume, 2,
                                                  kMixerObject, GUID_NULL));
    IParamConnection* pSource = pStream->GetParamConnection();
    // The name is set with editing enabled and editing is switched off again at once, so the song
    // is saved in its normal state.
    pSource->EnableEdit(TRUE);
    pSource->SetName(u"Громкость");
    pSource->EnableEdit(FALSE);
    pSource->Release();

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), SaveBytes(pSeq.get())));
    CStream* pRead = pLoaded->GetTrack(0)->GetStreamArray().GetAt(0);
    ASSERT_TRUE(pRead->HasParamConnection());
    IParamConnection* pConnection = pRead->GetParamConnection();
    // The cast is right only because the scope object at the top makes every envelope connection a
    // CBindingConnection.
    auto* pBinding = static_cast<CBindingConnection*>(pConnection);
    EXPECT_TRUE(pBinding->param == kTrackVolume);
    EXPECT_EQ(2, pBinding->nNumber);
    EXPECT_TRUE(pBinding->category == kMixerObject);
    EXPECT_EQ(u"Громкость", pBinding->name);
    // Released last, since pBinding is the same object as pConnection and is read up to here.
    pConnection->Release();
    EXPECT_EQ(1, pRead->GetEventCount());
}

// The compact chunk holds what the clip window shows; the clip stream chunk holds every event.
TEST(WorkFileStreamChunks, EventsOutsideTheClipWindowSurviveInTheClipStreamChunk)
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
    CStream* pStream = CStream::Create(pTrack, 2, TRUE);
    Append(pStream, ValueEvent(CEvent::ChanAft, 1, 0, 0));
    Append(pStream, ValueEvent(CEvent::ChanAft, 2, 5000, 0));
    // Shortening the stream moves its window's end to 960 but leaves the event at 5000 in the
    // buffer, now outside the window.
    pStream->SetLength(CXTime(pTrack->GetTimeBase(), 960));
    const Bytes file = SaveBytes(pSeq.get());
    const Bytes compact = FindChunk(file, 45);
    ASSERT_GE(compact.size(), 8u);
    // The count starts at offset 3: two bytes of track and one length byte for the empty name. One
    // of the two events is counted.
    EXPECT_EQ(1, compact[3]);   // u16 track, empty name, then the record count

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    // Both events are back, the hidden one too, so the load took them from the clip stream chunk.
    // The length of 960 is kept as well, and the window stays as it was.
    EXPECT_EQ((std::vector<std::string>{"chanaft c0 1@0", "chanaft c0 2@5000"}),
              DumpTrack(pLoaded.get(), 0));
    EXPECT_EQ(960, pLoaded->GetTrack(0)->GetStreamArray().GetAt(0)->GetLength().GetRoundedTicks());
}

namespace {

// A RIFF wave of nFrames 16-bit mono samples at 44100 Hz.
Bytes MonoWave(int nFrames)
{
    CBytes data;
    for (int i = 0; i < nFrames; ++i)
        data.U16(i * 100);
    // The RIFF size counts everything after its own field: 4 bytes for WAVE, 24 for the format
    // chunk, 8 for the data header and the data, so 36 + nData. With 441 frames nData is 882 and
    // the size 918.
    const int nData = static_cast<int>(data.Get().size());
    return CBytes().Raw("RIFF").U32(36 + nData).Raw("WAVE")
        .Raw("fmt ").U32(16).U16(1).U16(1).U32(44100).U32(88200).U16(2).U16(16)
        .Raw("data").U32(nData).Append(data.Get()).Get();
}

}   // namespace

// The second track-events form keeps texts and waves under the codes the kind-code table
// names; other codes are skipped by their length.
TEST(WorkFileStreamChunks, TheSecondTrackEventsFormReadsTextsAndWavesByTheirCodes)
{
    const Bytes wave = MonoWave(441);
    // The file itself says which code stands for which kind: here 0x21 is text and 0x30 a wave.
    // 0x22 is given to a name the reader does not know, so it must be skipped. The table comes
    // before the events that use it.
    const CBytes codes = CBytes().U16(3).Str("Text").U8(0x21).Str("Wave").U8(0x30)
                             .Str("AVeryLongKindNameXYZ").U8(0x22);
    // Four records: the note has its fixed four bytes, the others a length and then their data.
    // Skipping must take exactly the 3 bytes of "abc", or the wave record after it would be read
    // from the wrong place.
    const CBytes events = CBytes().U16(0).U32(4)
                              .U32(Header(0, 0x92)).U8(60).U8(100).U16(480)
                              .U32(Header(10, 0x21)).U32(2).Raw("hi")
                              .U32(Header(20, 0x22)).U32(3).Raw("abc")
                              .U32(Header(30, 0x30)).U32(static_cast<int64_t>(wave.size())).Append(wave);
    SeqPtr pSeq = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), OlderFileWith(CBytes().Chunk(22, codes).Chunk(18, events))));
    const std::vector<std::string> dump = DumpTrack(pSeq.get(), 0);
    // Older files are converted on load: the wave's clip carries its velocity as a volume node.
    EXPECT_EQ((std::vector<std::string>{"note c2 k60 v100 d480@0", "text 'hi'@10", "kind 4@30",
                                         "kind 10@30"}),
              dump);
    // Loading a wave also switches the song to the audio clock, which the test never sets itself.
    EXPECT_EQ(CSeq::kClockAudio, pSeq->GetClock());

    // A wave the engine cannot read fails the load.
    const CBytes broken = CBytes().U16(0).U32(1).U32(Header(0, 0x30)).U32(4).Raw("RIFX");
    SeqPtr pBroken = NewSeq();
    EXPECT_EQ(kWfReadError,
              LoadBytes(pBroken.get(), OlderFileWith(CBytes().Chunk(22, codes).Chunk(18, broken))));
}

// With TMPDIR naming a missing folder the wave goes through the configuration folder instead.
TEST(WorkFileStreamChunks, AnEmbeddedWaveLoadsWithoutATemporaryFolder)
{
    const Bytes wave = MonoWave(441);
    const CBytes codes = CBytes().U16(1).Str("Wave").U8(0x30);
    const CBytes events = CBytes().U16(0).U32(1)
                              .U32(Header(0, 0x30)).U32(static_cast<int64_t>(wave.size())).Append(wave);
    SeqPtr pSeq = NewSeq();
    {
        // The inner block keeps the changed variable to the load alone, so the checks and later
        // tests run without it.
        CEnvOverride noTemp("TMPDIR", "/nonexistent/tonvale-no-temp");
        EXPECT_EQ(kWfOk, LoadBytes(pSeq.get(), OlderFileWith(CBytes().Chunk(22, codes).Chunk(18, events))));
    }
    // The audio clock is the sign that the wave was really taken in and not passed over, since the
    // load status alone would not tell the two apart.
    EXPECT_EQ(CSeq::kClockAudio, pSeq->GetClock());
}
