// The marker chunks: markers in uticks, SMPTE-locked markers through the tempo map, the key.
#include <gtest/gtest.h>

#include "WorkFileBytes.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/XTime.h"
#include "model/MarkerList.h"

namespace {

// The kind is set before SetMarkerTime, which is handed the whole marker and so can store the time
// in the form that kind uses. A failed ASSERT_TRUE ends only this helper, and the calling test
// runs on without the marker.
void AddMarker(CMarkerList* pList, int nKind, int nTicks, const char* pszName, int nPitch)
{
    CMarkerList::Marker marker;
    marker.nTimeKind = nKind;
    marker.strName = pszName;
    marker.nPitch = nPitch;
    pList->SetMarkerTime(marker, CXTime::TicksToUTicks(nTicks));
    ASSERT_TRUE(pList->AddMarker(marker));
}

SeqPtr SongWithMarkers()
{
    SeqPtr pSeq = NewSeq();
    CMarkerList* pList = pSeq->GetMarkerList();
    AddMarker(pList, CMarkerList::kTimeMusical, 0, "Вступление", -1);
    AddMarker(pList, CMarkerList::kTimeMusical, 3840, "Куплет", 3);
    AddMarker(pList, CMarkerList::kTimeFrames, 9600, "Hit", 11);
    pList->SetMarkerKeyPitch(7);
    return pSeq;
}

}   // namespace

TEST(WorkFileMarkerChunks, MarkersSaveLoadAndSaveToTheSameBytes)
{
    SeqPtr pSeq = SongWithMarkers();
    // The first save is kept as bytes so that the reloaded song can be saved and compared with it,
    // which would also show a value the list comparison passes over.
    const Bytes first = SaveBytes(pSeq.get());
    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), first));
    CMarkerList* pList = pLoaded->GetMarkerList();
    ASSERT_EQ(3, pList->GetCount());
    EXPECT_EQ(0, pList->IsDifferent(*pSeq->GetMarkerList()));
    EXPECT_EQ(7, pList->GetMarkerKeyPitch());
    EXPECT_EQ(first, SaveBytes(pLoaded.get()));
}

// A marker locked to SMPTE time is stored flagged, with its time in uticks, and read back as
// frames.
TEST(WorkFileMarkerChunks, ALockedMarkerIsStoredInUTicks)
{
    SeqPtr pSeq = NewSeq();
    AddMarker(pSeq->GetMarkerList(), CMarkerList::kTimeFrames, 1920, "Hit", -1);
    const LONGLONG nUTicks = pSeq->GetMarkerList()->GetMarkerUTicks(pSeq->GetMarkerList()->GetMarker(0));
    const Bytes file = SaveBytes(pSeq.get());
    // Chunk 94 is a u32 count, then for each marker a u16 flag (1 when locked), the i64 time, the
    // pitch and the name. Pitch -1 is written as 0xFFFFFFFF.
    EXPECT_EQ(CBytes().U32(1).U16(1).I64(nUTicks).U32(0xFFFFFFFF).Str("Hit").Get(),
              FindChunk(file, 94));

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    ASSERT_EQ(1, pLoaded->GetMarkerList()->GetCount());
    EXPECT_EQ(pSeq->GetMarkerList()->GetMarker(0), pLoaded->GetMarkerList()->GetMarker(0));
}

TEST(WorkFileMarkerChunks, DamagedMarkerChunksGiveTheReadStatus)
{
    struct CCase { const char* pszName; Bytes file; };
    // The cut cases write id and length by hand so that the length can promise more than follows:
    // the name case claims 100 bytes and a 20-byte name but holds two letters.
    const CCase cases[] = {
        {"a count the body cannot hold",
         CBytes().Header().Chunk(94, CBytes().U32(0x10000000).U16(0)).End().Get()},
        {"a record cut short", CBytes().Header().U8(94).U32(100).U32(1).U16(0).U32(5).Get()},
        {"a name cut short",
         CBytes().Header().U8(94).U32(100).U32(1).U16(0).I64(0).U32(0).U8(20).Raw("ab").Get()},
        {"a key cut short", CBytes().Header().U8(108).U32(4).U16(1).Get()},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        EXPECT_EQ(kWfReadError, LoadBytes(pSeq.get(), c.file));
    }
}
