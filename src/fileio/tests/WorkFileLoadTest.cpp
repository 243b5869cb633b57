// The work-file container: detection of the file kind, the chunk loop, the fixed save order.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "WorkFileBytes.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/ResString.h"
#include "model/LoadingSeq.h"
#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CodePage.h"
#include "plugins/SongSubsystems.h"

namespace {

// Asks for the version at run time, so the expected file follows the version the program is built
// with.
std::string ProgramVersion()
{
    CString strVersion;
    GetModuleVersionString(nullptr, "FileVersion", strVersion);
    return Utf8ToAnsi(strVersion.str());
}

// What a new, empty song saves as.
Bytes EmptySongFile()
{
    // The largest signed 32-bit value closes the lists of effects loops, inserts and masters in
    // place of a further index.
    constexpr int64_t kListEnd = 2147483647;
    // The record is packed, 89 bytes without padding, and the loop bounds are byte offsets: the
    // first loop fills bytes 4 to 12, so the clock is byte 13. Later fields fall on odd places,
    // such as the loop end at bytes 22 to 25. Widening one field shifts those behind it and makes
    // the bounds below wrong.
    CBytes header89;
    header89.U32(0);                                // now
    for (int i = 4; i < 13; ++i)
        header89.U8(0);                             // key 0 at byte 12
    header89.U8(0).U8(0).U16(0);                    // clock internal, 14, sync field 6
    header89.U8(1).U8(0).U8(1).U8(1);               // sync 1, sync 2, sync 4 == 0, sync 0
    header89.U8(0).U32(0).U8(0).U32(0);             // loop setting 1, end, setting 2, start
    header89.U8(0).U8(1).U8(1).U8(0);               // metronome play, record, accent, count-in
    header89.U16(0xFFFF).U8(1).U16(0x5B);           // channel mask, thru on, filter
    for (int i = 40; i < 57; ++i)
        header89.U8(0);                             // no input table
    header89.U8(0).U8(1).U8(32).U8(64).U8(128);     // loop setting 3, timer index and values
    for (int i = 62; i < 73; ++i)
        header89.U8(0);
    header89.U32(0).U8(0xFE);                       // last event tick, sync field 3
    for (int i = 78; i < 89; ++i)
        header89.U8(0);

    CBytes settings;
    // Clock, ticks per quarter, sync fields, loop, metronome, record filter, timer setting.
    const int64_t values[] = {0, 960,
                              1, 1, 0, 0, 0, 0,
                              0, 0, 0, 0, 0,
                              0, 1, 0, 0, 1, 0, 1, 0, 9, 42, 127, 42, 100, 6,
                              0xFFFFFFFF, 0x5B,
                              32, 64, 128, 1};
    // 33 values of four bytes make a body of 132 bytes. Many repeat the 89-byte record in wider
    // form: the channel mask is 0xFFFF there and 0xFFFFFFFF here, which is why the array holds
    // 64-bit integers.
    for (int64_t v : values)
        settings.U32(v);

    CBytes metronome;
    for (int v : {0, 1, 0, 1, 0, 1, 42, 127, 42, 100, 6, 0, 9})
        metronome.U16(v);

    // The configuration's eight main buses on output 0, stereo, and eight unnamed FX loops.
    CBytes mainBuses;
    // The 8 is the number of buses that follow. A bus is its output, a 2 for stereo and its name,
    // numbered from 1 and converted to the ANSI code page as in the file.
    mainBuses.U16(0).U32(0).U32(8);
    for (int i = 1; i <= 8; ++i)
        mainBuses.U32(0).U32(2).Str(Utf8ToAnsi("Шина " + std::to_string(i)));
    CBytes fxLoops;
    // An unnamed loop takes a single zero byte, the empty short string.
    fxLoops.U16(0).U32(0).U32(8);
    for (int i = 0; i < 8; ++i)
        fxLoops.U8(0);

    // Used for both chunk 81 and chunk 51. Eight loops of four 32-bit values take 128 bytes; the
    // first end value closes the loops and the second an empty list of inserts, 136 bytes
    // together.
    CBytes emptyLoops;
    for (int i = 0; i < 8; ++i)
        emptyLoops.U32(i).U32(0).U32(0).U32(0);   // index, setting, output bus, no effects
    emptyLoops.U32(kListEnd).U32(kListEnd);

    // The order of this chain is part of the expectation, since the result is compared byte for
    // byte. Chunk 88 carries the file version, 10 for a current file, and comes first because the
    // reader judges other chunks by it. The tempo stands in both chunk 15 and chunk 90, in
    // hundredths of a beat per minute: 10000 is 100.
    CBytes file;
    file.Header()
        .Chunk(88, CBytes().U32(10))
        .Chunk(74, CBytes().Str(ProgramVersion()))
        .Chunk(110, mainBuses)
        .Chunk(109, fxLoops)
        .Chunk(96, CBytes().U32(16).U32(2).U32(0).U32(0).U32(0))   // automation, form 2: empty
        .Chunk(10, CBytes().U16(480))
        .Chunk(3, header89)
        .Chunk(91, settings)
        .Chunk(26, CBytes().Raw(std::string("Title") + std::string(27, '\0')).Raw("untitled"))
        .Chunk(28, CBytes().U16(6).U16(1).U16(0))
        .Chunk(15, CBytes().U16(1).U32(0).U32(0).U16(10000).U32(0).U32(0))
        .Chunk(90, CBytes().U32(1).U32(10000).U32(0))
        .Chunk(106, CBytes().U32(0))
        .Chunk(23, CBytes().U16(1).U16(1).U8(4).U8(2).U8(0))
        .Chunk(11, CBytes().U16(30).U32(0))
        .Chunk(47, metronome)
        .Chunk(16, CBytes().U16(2).U8(0).U8(0).U8(0).U8(0).U16(0xFFFF).U32(0))
        .Chunk(108, CBytes().U32(3))                // the marker key of C
        .Chunk(31, CBytes().U16(0).U16(0))
        .Chunk(46, CBytes().U16(0))
        .Chunk(86, CBytes())
        .Chunk(87, CBytes())
        .Chunk(52, CBytes().U32(1))
        .Chunk(102, CBytes())                       // no tracks, no aux sends
        .Chunk(57, CBytes())
        .Chunk(58, CBytes())
        .Chunk(60, CBytes())
        .Chunk(59, CBytes().U32(0))
        .Chunk(62, CBytes())
        .Chunk(97, CBytes())
        .Chunk(98, CBytes())
        .Chunk(64, CBytes().U16(0).U16(0))
        .Chunk(66, CBytes().U16(0).U32(1).U32(0))   // form, clip list version, no clips
        .Chunk(67, CBytes())
        .Chunk(78, CBytes())
        .Chunk(72, CBytes().U16(0).U16(0))
        .Chunk(80, CBytes().U32(0).U32(0).U32(0))
        .Chunk(105, CBytes().I64(0).I64(0).I64(0).I64(0))
        .Chunk(81, emptyLoops)                      // eight empty FX loops, no inserts
        .Chunk(51, emptyLoops)
        .Chunk(82, CBytes().U32(kListEnd))                 // no masters
        .Chunk(56, CBytes().U32(kListEnd))
        .Chunk(103, CBytes())
        .Chunk(112, CBytes().U32(0))
        .Chunk(99, CBytes())
        .End();
    return file.Get();
}

}   // namespace

TEST(WorkFileSave, AnEmptySongSavesTheHeaderTheChunksInOrderAndTheEndMark)
{
    // The chunks the file library writes by itself; the program's subsystems add their own.
    InstallSongSubsystems(false);
    SeqPtr pSeq = NewSeq();
    int nStatus = 0;
    const Bytes saved = SaveBytes(pSeq.get(), &nStatus);
    EXPECT_EQ(kWfOk, nStatus);
    // Adding, moving or resizing a chunk in the writer shows up here and needs the same change in
    // EmptySongFile.
    EXPECT_EQ(EmptySongFile(), saved);
}

TEST(WorkFileSave, AFileThatRefusesAWriteGivesTheWriteStatus)
{
    SeqPtr pSeq = NewSeq();
    // The header takes 11 bytes and chunk 88 another 9, so the 40 bytes run out within the first
    // few chunks of even an empty song.
    BYTE buffer[40] = {};
    CMemFile file(buffer, sizeof(buffer));   // a fixed buffer: the file cannot grow past it
    EXPECT_EQ(kWfWriteError, pSeq->WriteFile(&file));
}

TEST(WorkFileSave, KindsWithoutAWriterAreRefused)
{
    struct CCase { int nKind; int nStatus; };
    // Kinds 5 and 6 are the DirectMusic style and segment, which answer a general error on loading
    // too. The kind set on the song decides what a save tries to write.
    for (const CCase& c : {CCase{5, kWfGeneralError}, CCase{6, kWfGeneralError},
                           CCase{7, kWfNotLoadable}, CCase{9, kWfNotLoadable}}) {
        SCOPED_TRACE(c.nKind);
        SeqPtr pSeq = NewSeq();
        pSeq->SetFileKind(c.nKind);
        int nStatus = 0;
        SaveBytes(pSeq.get(), &nStatus);
        EXPECT_EQ(c.nStatus, nStatus);
    }
}

TEST(WorkFileLoad, TheFirstBytesDecideTheKindOfFile)
{
    struct CCase { const char* pszName; Bytes bytes; int nStatus; int nKind; };
    const Bytes midiHeader = CBytes().Raw("MThd").U32(0x06000000).U16(0).Get();
    // The byte builder writes the low byte first, while MIDI headers are stored high byte first.
    // U32(0x06000000) therefore yields 00 00 00 06, the header length 6, and U16(0x0100) means
    // format 1. The kind is set once the first bytes are recognized, so a work file without its
    // end mark fails with kind 0, whereas a header that is itself cut short leaves the kind alone.
    const CCase cases[] = {
        {"header and end mark", CBytes().Header().End().Get(), kWfOk, 0},
        {"older header version", CBytes().Header(0x0200).End().Get(), kWfOk, 0},
        {"version 0x0100", CBytes().Header(0x0100).End().Get(), kWfNotLoadable, -1},
        {"version 0x0400", CBytes().Header(0x0400).End().Get(), kWfNotLoadable, -1},
        {"no end mark", CBytes().Header().Chunk(200, CBytes().U32(1)).Get(), kWfReadError, 0},
        {"header cut short", CBytes().Raw("ZENTRICK").U8(0x1A).U8(3).Get(), kWfReadError, -1},
        {"unknown bytes", CBytes().Raw("hello world").Get(), kWfNotLoadable, -1},
        {"empty file", Bytes(), kWfNotLoadable, -1},
        // A MIDI header cut short after its format: the kind is known, the reader finds the
        // rest missing.
        {"MIDI format 0", CBytes().Raw("MThd").U32(0x06000000).U16(0).Get(), kWfReadError, 1},
        {"MIDI format 1", CBytes().Raw("MThd").U32(0x06000000).U16(0x0100).Get(),
         kWfReadError, 2},
        // Format 2 is read as format 1, its patterns one after another.
        {"MIDI format 2", CBytes().Raw("MThd").U32(0x06000000).U16(0x0200).Get(),
         kWfReadError, 2},
        {"MIDI header too short", CBytes().Raw("MThd").U32(0x05000000).U16(0).Get(),
         kWfNotLoadable, -1},
        {"RMID without data", CBytes().Raw("RIFF").U32(4).Raw("RMID").Get(), kWfOk, 3},
        {"DirectMusic style", CBytes().Raw("RIFF").U32(4).Raw("DMST").Get(), kWfGeneralError, 5},
        {"DirectMusic segment", CBytes().Raw("RIFF").U32(4).Raw("DMSG").Get(), kWfGeneralError, 6},
        {"other RIFF form", CBytes().Raw("RIFF").U32(4).Raw("WAVE").Get(), kWfNotLoadable, -1},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        // Starting from -1 shows whether the load set a kind: rows that expect -1 demand that a
        // refused file leaves it as it was.
        pSeq->SetFileKind(-1);
        EXPECT_EQ(c.nStatus, LoadBytes(pSeq.get(), c.bytes));
        EXPECT_EQ(c.nKind, pSeq->GetFileKind());
        // The song being loaded is published for the length of the load and has to be withdrawn
        // afterwards, also when the load failed.
        EXPECT_EQ(nullptr, GetLoadingSeq());
    }
}

TEST(WorkFileLoad, ChunksWithoutAReaderAreSkippedByTheirLength)
{
    SeqPtr pSeq = NewSeq();
    // The body of chunk 200 begins with five 0xFF bytes. A reader that did not step over it would
    // take the first for the end mark and report success, but the position of 1234 would never be
    // reached.
    const Bytes file = CBytes()
                           .Header()
                           .Chunk(200, CBytes().U32(0xFFFFFFFF).U32(0xFF))
                           .Chunk(106, CBytes().U32(1234))
                           .End()
                           .Get();
    EXPECT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
    EXPECT_EQ(1234, pSeq->GetNowTicks());
}

TEST(WorkFileLoad, TheNextChunkIsReadFromTheDeclaredEndOfALongerChunk)
{
    SeqPtr pSeq = NewSeq();
    // Chunk 106 needs four bytes and declares nine. Reading on after the first four would find id
    // 0 with the length 0xFFFF0000, far beyond the file, instead of chunk 72. The declared length,
    // not the amount consumed, has to lead to the next chunk.
    const Bytes file = CBytes()
                           .Header()
                           .Chunk(106, CBytes().U32(500).U32(0xFF000000).U8(0xFF))
                           .Chunk(72, CBytes().U16(1).U16(7))
                           .End()
                           .Get();
    EXPECT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
    EXPECT_EQ(500, pSeq->GetNowTicks());
    EXPECT_EQ(1, pSeq->GetRecordMode());
    EXPECT_EQ(7, pSeq->GetRecordSetting2());
}

TEST(WorkFileLoad, DamagedDataFailsWithoutTouchingMore)
{
    struct CCase { const char* pszName; Bytes bytes; };
    // Counts are checked against the chunk before use: 0x7FFFFFFF tempos of two 32-bit values
    // would need about 17 billion bytes. Values are checked too. The tick 0x80000000 is negative
    // as a signed number, a meter with 0 beats has no length, and the denominator is a power of
    // two, so 12 would mean 4096. A timebase of 0 could not serve to scale older ticks. The last
    // row declares the full 132 bytes of chunk 91 and holds four.
    const CCase cases[] = {
        {"tempo count beyond the chunk",
         CBytes().Header().Chunk(90, CBytes().U32(0x7FFFFFFF)).End().Get()},
        {"tempo of 0", CBytes().Header().Chunk(90, CBytes().U32(1).U32(0).U32(0)).End().Get()},
        {"tempo of 0.01 beats per minute",
         CBytes().Header().Chunk(90, CBytes().U32(1).U32(1).U32(0)).End().Get()},
        {"negative tick",
         CBytes().Header().Chunk(90, CBytes().U32(1).U32(100).U32(0x80000000)).End().Get()},
        {"meter count beyond the chunk",
         CBytes().Header().Chunk(23, CBytes().U16(0xFFFF)).End().Get()},
        {"meter without beats",
         CBytes().Header().Chunk(23, CBytes().U16(1).U16(2).U8(0).U8(2).U8(0)).End().Get()},
        {"meter with an impossible beat",
         CBytes().Header().Chunk(23, CBytes().U16(1).U16(2).U8(4).U8(12).U8(0)).End().Get()},
        {"meters past the last tick",
         CBytes().Header().Chunk(23, CBytes().U16(2).U16(60000).U8(4).U8(2).U8(0)
                                          .U16(1).U8(255).U8(0).U8(0)).End().Get()},
        {"timebase of 0",
         CBytes().Header().Chunk(88, CBytes().U32(9)).Chunk(10, CBytes().U16(0)).End().Get()},
        {"marker count beyond the chunk",
         CBytes().Header().Chunk(88, CBytes().U32(9)).Chunk(21, CBytes().U32(0x10000000)).End()
             .Get()},
        {"chunk body cut by the end of the file", CBytes().Header().U8(91).U32(132).U32(0).Get()},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        EXPECT_EQ(kWfReadError, LoadBytes(pSeq.get(), c.bytes));
    }
}

TEST(WorkFileLoad, OlderChunksCountOnlyInOlderFiles)
{
    // Chunk 4 gives the tempo in whole beats per minute, so its 120 becomes 12000. With version 10
    // the chunk is passed over and the new song's own 10000 remains; the load succeeds either way.
    struct CCase { DWORD nVersion; int nTempo; };
    for (const CCase& c : {CCase{9, 12000}, CCase{10, 10000}}) {
        SCOPED_TRACE(c.nVersion);
        SeqPtr pSeq = NewSeq();
        const Bytes file = CBytes()
                               .Header()
                               .Chunk(88, CBytes().U32(c.nVersion))
                               .Chunk(4, CBytes().U16(1).U32(0).U32(0).U16(120).U32(0).U32(0))
                               .End()
                               .Get();
        EXPECT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
        EXPECT_EQ(c.nTempo, pSeq->GetTempoMap()->GetEntry(0).nTempo);
    }
}

TEST(WorkFileLoad, AnOlderFileIsConvertedFromItsTimebase)
{
    SeqPtr pSeq = NewSeq();
    const Bytes file = CBytes()
                           .Header()
                           .Chunk(88, CBytes().U32(9))
                           .Chunk(10, CBytes().U16(120))
                           .Chunk(15, CBytes().U16(2).U32(0).U32(0).U16(12000).U32(0).U32(0)
                                          .U32(240).U32(0).U16(6000).U32(0).U32(0))
                           .End()
                           .Get();
    EXPECT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
    EXPECT_EQ(960, pSeq->GetTimebase());
    ASSERT_EQ(2, pSeq->GetTempoMap()->GetCount());
    // 240 ticks at 120 per quarter are two quarters, which at 960 per quarter are 1920 ticks.
    EXPECT_EQ(1920, pSeq->GetTempoMap()->GetEntry(1).nTick);
}

TEST(WorkFileLoad, AllSettingsSurviveASaveAndLoadToTheSameBytes)
{
    // The values below differ from those of a new song, so a setting lost on the way cannot be
    // hidden by its default. Loop and punch times are kept in finer units than ticks and are
    // converted here.
    SeqPtr pSeq = NewSeq();
    pSeq->SetClock(CSeq::kClockMidi);
    pSeq->SetTicksPerQuarter(120);
    pSeq->SetNowTicks(3840);
    LoopInfo loop;
    loop.bStopAtEnd = 1;
    loop.bContinuous = 1;
    loop.nStart = CXTime::TicksToUTicks(1920);
    loop.nEnd = CXTime::TicksToUTicks(7680);
    pSeq->SetLoopInfo(loop);
    pSeq->GetMetronome().nCountIn = 6;
    pSeq->GetMetronome().nCountInUnit = 1;
    pSeq->GetSyncSettingsRecord().aField[6] = 77;
    // A negative value checks that the sign survives the file, as does the key of -3 below.
    pSeq->GetMidiThruRecord().aValue[3] = -12;
    pSeq->SetRecordMode(1);
    pSeq->SetPunchInTime(CXTime::TicksToUTicks(960));
    pSeq->SetPunchOutTime(CXTime::TicksToUTicks(2880));
    CTempoEntry tempo;
    // Stands for 140.5 beats per minute; the new song's tempo at tick 0 stays entry 0, so this one
    // becomes entry 1.
    tempo.nTempo = 14050;
    tempo.nTick = 7680;
    ASSERT_TRUE(pSeq->GetTempoMap()->AddTempo(pSeq.get(), tempo, nullptr));
    pSeq->GetTempoMap()->SetSmpteFormat(CTempoMap::kSmpte30Drop);
    pSeq->GetTempoMap()->SetSmpteOffset(108000);
    CMeterEntry meter;
    meter.nMeasure = 5;
    meter.nNumerator = 7;
    // The denominator is stored as a power of two: 3 means eighths, which makes this a 7/8 meter.
    meter.nDenomPower = 3;
    meter.nKey = -3;
    ASSERT_TRUE(pSeq->GetMeterMap()->AddMeter(meter));

    int nStatus = 0;
    const Bytes first = SaveBytes(pSeq.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), first));
    // Equal bytes cover the settings that are saved, without naming them one by one. The direct
    // checks that follow are still needed, because two saves would also agree about a value that
    // neither of them wrote.
    EXPECT_EQ(first, SaveBytes(pLoaded.get()));
    EXPECT_EQ(2, pLoaded->GetMeterMap()->GetCount());
    EXPECT_EQ(14050, pLoaded->GetTempoMap()->GetEntry(1).nTempo);
    EXPECT_EQ(-12, pLoaded->GetMidiThruRecord().aValue[3]);
}

// Tracks from 256 up held the older program's scratch data: the conversion drops them.
TEST(WorkFileLoad, OlderFilesGetTheGapsBelowTheirTracksFilled)
{
    // Track 3 alone brings tracks 0 to 2 with it, 4 in all, and 255 is the highest number kept,
    // giving 256. A higher number leaves no track behind, yet the load still succeeds.
    struct CCase { int nNumber; int nStatus; int nTracks; };
    for (const CCase& c : {CCase{3, kWfOk, 4}, CCase{255, kWfOk, 256}, CCase{256, kWfOk, 0},
                           CCase{65535, kWfOk, 0}}) {
        SCOPED_TRACE(c.nNumber);
        SeqPtr pSeq = NewSeq();
        const Bytes file =
            CBytes().Header().Chunk(27, CBytes().U16(c.nNumber).U32(0)).End().Get();
        EXPECT_EQ(c.nStatus, LoadBytes(pSeq.get(), file));
        if (c.nStatus == kWfOk) {
            EXPECT_EQ(c.nTracks, pSeq->GetTrackDict().GetCount());
        }
    }
}

// Older files flag bus tracks by position before their tracks are renumbered: the first flagged
// track becomes the bus pseudo-track and later flags are dropped. A current file flags only the
// pseudo-track, so a flag elsewhere is refused, also when a repeated version chunk names the
// file current only after the flags were read.
TEST(WorkFileLoad, TheFirstFlaggedTrackOfAnOlderFileBecomesTheBusTrack)
{
    struct CCase { const char* szName; std::vector<DWORD> versions; bool bBus; int nTracks; };
    // In the older file the numbers 0 to 5 are filled up to six tracks, and the bus track makes 7.
    // The current file keeps just its three tracks without filling gaps. In the last row the
    // version becomes 10 only after the flags have been read, and the result must be that of a
    // current file.
    const CCase kCases[] = {
        {"older file", {9}, true, 7},
        {"current file", {10}, false, 3},
        {"current only after the flags", {9, 10}, false, 3},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CBytes file;
        file.Header().Chunk(88, CBytes().U32(c.versions.front()));
        for (int nTrack : {0, 2, 5})
            file.Chunk(27, CBytes().U16(nTrack).U32(0));
        // One flag per track in the order of the tracks: track 0 has none, track 2 is the first
        // flagged and track 5 is the later one that gets dropped.
        file.Chunk(60, CBytes().U32(0).U32(1).U32(1));
        if (c.versions.size() > 1)
            file.Chunk(88, CBytes().U32(c.versions.back()));
        SeqPtr pSeq = NewSeq();
        ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), file.End().Get()));
        EXPECT_EQ(c.nTracks, pSeq->GetTrackDict().GetCount());
        CTrack* pBus = pSeq->GetTrack(CTrack::kBusTrackNumber);
        // Without a bus track the pointer may be null, so it is tested before the flag is asked.
        EXPECT_EQ(c.bBus, pBus != nullptr && pBus->IsBusTrack());
        for (int i = 0; i < pSeq->GetTrackDict().GetCount(); ++i) {
            CTrack* pTrack = pSeq->GetTrackDict().GetAt(i);
            // With no bus track pBus is null and the flag is checked on every track.
            if (pTrack != pBus) {
                EXPECT_FALSE(pTrack->IsBusTrack()) << pTrack->GetNumber();
            }
        }
    }
}

namespace {

// A file whose reads and writes throw what the standard library may throw below a load or save.
template <typename TError>
class CThrowingFile : public CMemFile
{
public:
    // The exception type is built from a text, so TError needs a constructor that takes one.
    // Throwing on the first call makes a load or save fail at its very start.
    UINT Read(void*, UINT) override { throw TError("thrown by the file"); }
    void Write(const void*, UINT) override { throw TError("thrown by the file"); }
};

// std::bad_alloc has no constructor taking a text; this one accepts and ignores it so that the
// type fits CThrowingFile. A handler for std::bad_alloc still catches it.
class CBadAlloc : public std::bad_alloc
{
public:
    explicit CBadAlloc(const char*) {}
};

}   // namespace

// Every exception a load or save meets becomes its status; none ends the program.
TEST(WorkFileLoad, ExceptionsBelowALoadOrSaveBecomeTheirStatus)
{
    SeqPtr pSeq = NewSeq();
    CThrowingFile<std::runtime_error> failing;
    // The same exception gives a general error on reading and a write error on writing. Running
    // out of memory is told apart from both and gives its own status in either direction, so its
    // handler has to come before a more general one.
    EXPECT_EQ(kWfGeneralError, pSeq->ReadFile(&failing, nullptr));
    EXPECT_EQ(kWfWriteError, pSeq->WriteFile(&failing));
    CThrowingFile<CBadAlloc> exhausted;
    EXPECT_EQ(kWfOutOfMemory, pSeq->ReadFile(&exhausted, nullptr));
    EXPECT_EQ(kWfOutOfMemory, pSeq->WriteFile(&exhausted));
}
