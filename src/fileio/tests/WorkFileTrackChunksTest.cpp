// The track chunks: the track record, its extra values, the percussion map and older forms.
#include <gtest/gtest.h>

#include "WorkFileBytes.h"
#include "fileio/WorkFileStatus.h"
#include "model/PercussionMap.h"
#include "model/Track.h"

namespace {

// A track record body: number, name, the fixed fields, the empty string, the last bytes.
CBytes TrackRecord(int nNumber, const std::string& name, int nVolume, int nPan, int nField8,
                   int nTab2, int nTab1, int nPort)
{
    return CBytes().U16(nNumber).Str(name).U16(0).U16(5).U16(nVolume).U16(nPan).U8(3)
        .U8(nField8).U32(480).U8(nTab2).U8(nTab1).U8(0).U8(nPort).U8(9).U8(1).U8(1);
}

// The byte offset of field 8 in a record with an empty name.
constexpr size_t kField8 = 2 + 1 + 8 + 1;

}   // namespace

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

    const Bytes withExtra = CurrentFileWith(
        CBytes().Chunk(92, TrackRecord(4, "", 100, 64, 40, 0, 0, 2))
            .Chunk(111, CBytes().U32(1).U16(4).I64(0x4044000000000000).Str("x")));
    SeqPtr pSecond = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pSecond.get(), withExtra));
    EXPECT_EQ(40, pSecond->GetTrack(4)->GetProps().GetVelocityOffset());
    EXPECT_STREQ("x", pSecond->GetTrack(4)->GetText(1));
}

TEST(WorkFileTrackChunks, TrackNumber2047IsTheBusTrack)
{
    SeqPtr pSeq = NewSeq();
    const Bytes file =
        CurrentFileWith(CBytes().Chunk(92, TrackRecord(2047, "", 127, 64, 0, 0, 0, 0)));
    ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), file));
    ASSERT_NE(nullptr, pSeq->GetTrack(2047));
    EXPECT_TRUE(pSeq->GetTrack(2047)->IsBusTrack());
}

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

TEST(WorkFileTrackChunks, APercussionMapLongerThanItsChunkIsDamagedData)
{
    SeqPtr pSeq = NewSeq();
    const Bytes file =
        CurrentFileWith(CBytes().Chunk(50, CBytes().U16(1).U8(0).U32(0).U16(3).U8(36).U32(1)));
    EXPECT_EQ(kWfReadError, LoadBytes(pSeq.get(), file));
}

TEST(WorkFileTrackChunks, TracksOfEverySettingSaveLoadAndSaveToTheSameBytes)
{
    SeqPtr pSeq = NewSeq();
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
    CPercussionMap* pMap = new CPercussionMap;
    pMap->AddEntry(36, 0x01020304);
    pMap->AddEntry(38, 7);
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
    EXPECT_EQ(first, SaveBytes(pLoaded.get()));
    ASSERT_NE(nullptr, pLoaded->GetTrack(0));
    EXPECT_STREQ("Бас", pLoaded->GetTrack(0)->GetName());
    EXPECT_DOUBLE_EQ(0.25, pLoaded->GetTrack(5)->GetProps().GetVolumeTrim());
    ASSERT_NE(nullptr, pLoaded->GetTrack(0)->GetPercussionMap());
    EXPECT_EQ(2, pLoaded->GetTrack(0)->GetPercussionMap()->GetEntryCount());
}
