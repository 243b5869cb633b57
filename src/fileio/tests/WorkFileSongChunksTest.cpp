// The song-wide chunks: tempo, meter, SMPTE, song header, metronome, thru, record and punch.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorkFileBytes.h"
#include "fileio/WorkFileStatus.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "model/Track.h"

namespace {

// Reads four bytes, low byte first. The top byte is widened to DWORD before the shift because as
// an int a value of 0x80 or more would reach the sign bit. The body must hold at least nOffset + 4
// bytes.
DWORD U32At(const Bytes& body, size_t nOffset)
{
    return body[nOffset] | (body[nOffset + 1] << 8) | (body[nOffset + 2] << 16) |
           (static_cast<DWORD>(body[nOffset + 3]) << 24);
}

// With no version chunk in front, the loader takes the file as an older one.
Bytes OlderFileWith(int nId, const CBytes& body)
{
    return CBytes().Header().Chunk(nId, body).End().Get();
}

}   // namespace

TEST(WorkFileSongChunks, ATempoChunkStartsFromAFreshMap)
{
    SeqPtr pSeq = NewSeq();
    CTempoEntry entry;
    entry.nTempo = 9000;
    entry.nTick = 960;
    pSeq->GetTempoMap()->AddTempo(pSeq.get(), entry, nullptr);
    // The chunk holds a count of zero. The 9000 entry set above must be gone and one entry of
    // 10000 be left, so the map is reset, not added to or left empty.
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), CurrentFileWith(90, CBytes().U32(0))));
    ASSERT_EQ(1, pSeq->GetTempoMap()->GetCount());
    EXPECT_EQ(10000, pSeq->GetTempoMap()->GetEntry(0).nTempo);
}

TEST(WorkFileSongChunks, TheSmpteCodeGivesTheFormat)
{
    struct CCase { int nCode; int nFormat; };
    // Code 28 is none of the four known ones and falls back to the format of 30.
    for (const CCase& c : {CCase{24, 0}, CCase{25, 1}, CCase{29, 2}, CCase{30, 3}, CCase{28, 3}}) {
        SCOPED_TRACE(c.nCode);
        SeqPtr pSeq = NewSeq();
        ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), CurrentFileWith(11, CBytes().U16(c.nCode).U32(90))));
        EXPECT_EQ(c.nFormat, pSeq->GetTempoMap()->GetSmpteFormat());
        EXPECT_EQ(90, pSeq->GetTempoMap()->GetSmpteOffset());
    }
}

TEST(WorkFileSongChunks, OlderChunksStoreTimesAtTheLegacyTimebase)
{
    SeqPtr pSeq = NewSeq();
    LoopInfo loop;
    loop.nStart = CXTime::TicksToUTicks(1920);
    pSeq->SetLoopInfo(loop);
    const Bytes file = SaveBytes(pSeq.get());
    // 0xE0, 0x01 is 480 with the low byte first. Internal ticks are 960 per quarter, so the loop
    // start of 1920 is stored as 960, at offset 27 of the song header.
    EXPECT_EQ(Bytes({0xE0, 0x01}), FindChunk(file, 10));
    EXPECT_EQ(960u, U32At(FindChunk(file, 3), 27));
}

TEST(WorkFileSongChunks, ACountInInBeatsIsStoredAsTheMeasureOfItsLastBeat)
{
    struct CCase { int nBeats; int nMeasures; };
    // At four beats a measure, 6 beats give 1 and 9 give 2, so a part measure is not rounded up.
    // Two beats are less than one measure but still give 1, never 0.
    for (const CCase& c : {CCase{6, 1}, CCase{2, 1}, CCase{9, 2}}) {
        SCOPED_TRACE(c.nBeats);
        SeqPtr pSeq = NewSeq();
        pSeq->GetMetronome().nCountIn = c.nBeats;
        pSeq->GetMetronome().nCountInUnit = 1;
        const Bytes file = SaveBytes(pSeq.get());
        // The count goes into two chunks, the song header and the metronome chunk, and both must
        // agree.
        EXPECT_EQ(c.nMeasures, FindChunk(file, 3)[34]);
        EXPECT_EQ(c.nMeasures, FindChunk(file, 47)[4]);
    }
}

TEST(WorkFileSongChunks, ACountInBeyondTheSongHeaderByteIsStoredAsItsMost)
{
    // 4/4: 1025 measures, and a count a damaged file gave that no tick can address.
    for (int nBeats : {1024 * 4 + 1, 1684558924}) {
        SCOPED_TRACE(nBeats);
        SeqPtr pSeq = NewSeq();
        pSeq->GetMetronome().nCountIn = nBeats;
        pSeq->GetMetronome().nCountInUnit = 1;
        // The field is one byte. Cutting the number to its low byte would turn 1025 into 1, so it
        // is held at 255 instead.
        EXPECT_EQ(255, FindChunk(SaveBytes(pSeq.get()), 3)[34]);
    }
}

TEST(WorkFileSongChunks, TheOlderSongHeaderSetsTheSongsSettings)
{
    // The fields not set below stay zero. The offsets are positions in the 89-byte header, so a
    // shift by one byte would hit other settings.
    Bytes header(89, 0);
    header[13] = 2;          // no clock of its own: internal
    header[22] = 240;        // loop end at 240 ticks of 120 per quarter
    header[34] = 3;
    header[40] = 1;
    header[41 + 2] = 5;      // channel 3 records into track 5
    header[58] = 9;          // clamped to 2
    header[77] = 0xFF;
    SeqPtr pSeq = NewSeq();
    // Starts from another clock so that the internal clock found later must have been set by the
    // load.
    pSeq->SetClock(CSeq::kClockSmpte);
    // Chunk 10 gives 120 ticks per quarter. The header's loop end of 240 is then two quarters,
    // which is 1920 internal ticks.
    const Bytes file = CBytes()
                           .Header()
                           .Chunk(10, CBytes().U16(120))
                           .Chunk(3, CBytes().Append(header))
                           .Chunk(27, CBytes().U16(5).U32(0))
                           .End()
                           .Get();
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
    EXPECT_EQ(CSeq::kClockInternal, pSeq->GetClock());
    EXPECT_EQ(2, pSeq->GetTempoMap()->GetTimerIndex());
    EXPECT_EQ(3, pSeq->GetMetronome().nCountIn);
    EXPECT_EQ(1, pSeq->GetSyncSettingsRecord().aField[3]);
    EXPECT_EQ(1, pSeq->GetSyncSettingsRecord().aField[4]);
    EXPECT_EQ(1, pSeq->GetInputAssignment().bEnabled);
    // Channel 3 is entry 2 of the table at offset 41 and so bit 2 of the mask. The test adds no
    // track 5 itself.
    EXPECT_NE(0u, pSeq->GetTrack(5)->GetProps().GetInputMask() & (1u << 2));
    EXPECT_EQ(CXTime::TicksToUTicks(1920), pSeq->GetLoopRecord()->nEnd);
}

TEST(WorkFileSongChunks, ThruModesOtherThanOneAndTwoTurnThruOff)
{
    struct CCase { int nMode; int nStored; };
    for (const CCase& c : {CCase{1, 1}, CCase{2, 2}, CCase{5, 0}}) {
        SCOPED_TRACE(c.nMode);
        SeqPtr pSeq = NewSeq();
        // The bytes after the mode are signed: 0xFE comes back as -2, and the 16-bit 0xFFFF as -1.
        const CBytes body = CBytes().U16(c.nMode).U8(3).U8(4).U8(0xFE).U8(10).U16(0xFFFF).U32(0);
        ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), CurrentFileWith(16, body)));
        const MidiThruInfo& thru = pSeq->GetMidiThruRecord();
        EXPECT_EQ(c.nStored, thru.aValue[0]);
        EXPECT_EQ(3, thru.aValue[1]);
        EXPECT_EQ(-2, thru.aValue[3]);
        EXPECT_EQ(-1, thru.aValue[5]);
    }
}

TEST(WorkFileSongChunks, TheAutoPunchFlagIsSavedButNotRestored)
{
    SeqPtr pSeq = NewSeq();
    pSeq->SetAutoPunch(TRUE);
    pSeq->SetPunchInTime(CXTime::TicksToUTicks(1920));
    const Bytes file = SaveBytes(pSeq.get());
    // The first byte of chunk 72 is the flag. It is 1 in the file, so the FALSE after loading
    // comes from the reader; the punch-in time beside it is restored.
    EXPECT_EQ(1, FindChunk(file, 72)[0]);
    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    EXPECT_FALSE(pLoaded->GetAutoPunch());
    EXPECT_EQ(CXTime::TicksToUTicks(1920), pLoaded->GetPunchInTime());
}

TEST(WorkFileSongChunks, OlderPunchTimesAreScaledFromTheFileTimebase)
{
    SeqPtr pSeq = NewSeq();
    const Bytes file = CBytes()
                           .Header()
                           .Chunk(10, CBytes().U16(120))
                           .Chunk(80, CBytes().U32(1).U32(120).U32(240))
                           .End()
                           .Get();
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
    // 120 ticks at 120 per quarter are one quarter, 960 internal ticks; 240 are two.
    EXPECT_EQ(CXTime::TicksToUTicks(960), pSeq->GetPunchInTime());
    EXPECT_EQ(CXTime::TicksToUTicks(1920), pSeq->GetPunchOutTime());
}

TEST(WorkFileSongChunks, OlderMarkersKeepTheirNamesAndTimes)
{
    SeqPtr pSeq = NewSeq();
    // The later marker comes first in the file, and the list must give them back in time order.
    // The name bytes D0 E5 F4 are Windows-1251 and become UTF-8.
    const Bytes file = OlderFileWith(21, CBytes().U32(2)
                                             .U16(0).U32(1920).U32(0).Str("\xD0\xE5\xF4")
                                             .U16(0).U32(960).U32(0).Str("B"));
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    ASSERT_EQ(2, pMarkers->GetCount());
    EXPECT_STREQ("B", pMarkers->GetMarker(0).strName);
    EXPECT_STREQ("Реф", pMarkers->GetMarker(1).strName);
    EXPECT_EQ(CXTime::TicksToUTicks(1920), pMarkers->GetMarkerUTicks(pMarkers->GetMarker(1)));
}
