// The shared work-file records: time values, container and node records, wide strings, the
// legacy tick scale and the choice of the oldest stream chunk.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "WorkFileBytes.h"
#include "fileio/WorkFileEventRecords.h"
#include "fileio/WorkFileRecords.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/CMemFile.h"

namespace {

// Checks single records apart from a whole work file. Written runs a writer on a memory file and
// returns its bytes, which a test compares with bytes built by hand or reads back through a second
// memory file. Time values are tested alone first, since container and shape node records contain
// them. The later tests cover strings, the fields of event records and which streams fit the
// oldest chunk.
Bytes Written(const std::function<void(CFile*)>& write)
{
    CMemFile file;
    write(&file);
    return TakeBytes(file);
}

}   // namespace

TEST(WorkFileEventRecords, ASecondsTimeIsWrittenAsTheBitsOfItsDouble)
{
    CXTime time;
    time.SetSamples(88200, 44100);   // two seconds
    const Bytes bytes = Written([&](CFile* pFile) { WriteTimeValueRecord(time, pFile); });
    const double dTwo = 2.0;
    int64_t nBits = 0;
    std::memcpy(&nBits, &dTwo, 8);
    // A leading 1 marks a time in seconds, and the eight bytes after it are the double itself: 2.0
    // is 0x4000000000000000, so writing the integer 2 would fail here.
    EXPECT_EQ(CBytes().U32(1).I64(nBits).Get(), bytes);
}

TEST(WorkFileEventRecords, ATimeRecordReadsBackItsFormAndRefusesNewerForms)
{
    CXTime ticks(nullptr, 1234);
    Bytes bytes = Written([&](CFile* pFile) { WriteTimeValueRecord(ticks, pFile); });
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CXTime read;
    ASSERT_EQ(S_OK, ReadTimeValueRecord(read, &file));
    EXPECT_TRUE(read.IsTickForm());
    EXPECT_EQ(1234, read.GetRoundedTicks());

    // The record is complete, so the form number 2 alone must cause the refusal, and the target
    // has to keep its 7 ticks.
    Bytes newer = CBytes().U32(2).I64(0).Get();
    CMemFile newerFile(newer.data(), static_cast<UINT>(newer.size()));
    CXTime untouched(nullptr, 7);
    EXPECT_EQ(E_FAIL, ReadTimeValueRecord(untouched, &newerFile));
    EXPECT_EQ(7, untouched.GetRoundedTicks());

    // Seconds no song reaches are damaged data.
    for (double dSeconds : {1e300, -1e12, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(dSeconds);
        int64_t nBits = 0;
        std::memcpy(&nBits, &dSeconds, 8);
        // Form 1 is known and the record has its full 12 bytes, so only a check of the value's
        // range can refuse it.
        Bytes far = CBytes().U32(1).I64(nBits).Get();
        CMemFile farFile(far.data(), static_cast<UINT>(far.size()));
        EXPECT_EQ(E_FAIL, ReadTimeValueRecord(untouched, &farFile));
    }

    // Six bytes where a time record takes twelve: the form is readable but its value is cut off.
    Bytes shortRecord = CBytes().U32(1).U16(0).Get();
    CMemFile shortFile(shortRecord.data(), static_cast<UINT>(shortRecord.size()));
    EXPECT_EQ(E_FAIL, ReadTimeValueRecord(untouched, &shortFile));
}

TEST(WorkFileEventRecords, LegacyTicksFollowTheSongsResolutionUpTo480)
{
    // The result is nTicks * min(nResolution, 480) / 960, cut toward zero. For 1001 ticks at 480
    // that is 500.5, giving 500; for -961 at 96 it is -96.1, giving -96, where rounding down would
    // give -97.
    struct CCase { int nResolution; int nTicks; int nLegacy; };
    for (const CCase& c : {CCase{120, 960, 120}, CCase{960, 960, 480}, CCase{240, 960, 240},
                           CCase{480, 1001, 500}, CCase{96, -961, -96}}) {
        SCOPED_TRACE(c.nResolution);
        SeqPtr pSeq = NewSeq();
        pSeq->GetTimeServer()->SetResolution(c.nResolution);
        EXPECT_EQ(c.nLegacy, ToLegacyTicks(pSeq.get(), c.nTicks));
    }
}

TEST(WorkFileEventRecords, AContainerRecordGivesBackTimesIdentityAndName)
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
    CStream* pSource = CStream::Create(pTrack, 1, TRUE);
    ITimeConvert* pBase = pSource->GetTimeBase();
    pSource->SetStart(CXTime(pBase, 1920));
    pSource->SetOffset(CXTime(pBase, 240));
    pSource->SetLength(CXTime(pBase, 3840));
    // A name outside ASCII shows that the text survives the change to wide characters and back.
    pSource->SetName("Куплет");
    Bytes bytes = Written([&](CFile* pFile) { WriteContainerRecord(*pSource, pFile); });

    CStream* pTarget = CStream::Create(pTrack, 1, TRUE);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    ASSERT_EQ(S_OK, ReadContainerRecord(*pTarget, &file));
    EXPECT_EQ(1920, pTarget->GetStart().GetRoundedTicks());
    EXPECT_EQ(240, pTarget->GetOffset().GetRoundedTicks());
    EXPECT_EQ(3840, pTarget->GetLength().GetRoundedTicks());
    EXPECT_STREQ("Куплет", pTarget->GetName());
    GUID a, b;
    pSource->GetGuid(&a);
    pTarget->GetGuid(&b);
    // Reading copies the identity too, so the target now has the same GUID as the source instead
    // of the one it had before.
    EXPECT_TRUE(a == b);

    // A record cut inside the name fails and leaves the name alone.
    bytes.pop_back();
    CStream* pThird = CStream::Create(pTrack, 1, TRUE);
    CMemFile cut(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(E_FAIL, ReadContainerRecord(*pThird, &cut));
    EXPECT_STREQ("", pThird->GetName());
}

TEST(WorkFileEventRecords, AShapeNodeRecordKeepsEveryField)
{
    CShapeEvent node(nullptr);
    // The start is in seconds (22050 / 44100 = 0.5) and the duration in ticks, so one record
    // carries both forms of time.
    node.m_start.SetSamples(22050, 44100);
    node.m_duration = CXTime(nullptr, 480);
    node.m_dStartValue = 0.25;
    node.m_dEndValue = 0.75;
    node.m_nShape = 3;
    node.m_dwReserved = 0xABCD;
    Bytes bytes = Written([&](CFile* pFile) { WriteShapeNodeRecord(node, pFile); });
    // Each time takes 12 bytes, four for its form and eight for its value; the whole record comes
    // to 52.
    ASSERT_EQ(4u + 12 + 12 + 8 + 8 + 4 + 4, bytes.size());
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CShapeEvent read(nullptr);
    ASSERT_EQ(S_OK, ReadShapeNodeRecord(read, &file));
    // Raw values are compared so that a rounding error on the way cannot pass unnoticed.
    EXPECT_EQ(node.m_start.GetRawValue(), read.m_start.GetRawValue());
    EXPECT_EQ(node.m_duration.GetRawValue(), read.m_duration.GetRawValue());
    EXPECT_EQ(0.25, read.m_dStartValue);
    EXPECT_EQ(0.75, read.m_dEndValue);
    EXPECT_EQ(3, read.m_nShape);
    EXPECT_EQ(0xABCDu, read.m_dwReserved);
}

TEST(WorkFileEventRecords, WideStringsAreCountedUtf16Units)
{
    // The count is in UTF-16 units: two letters give 2, although they take four bytes in UTF-8.
    EXPECT_EQ(CBytes().U32(2).U16(0x401).U16(0x436).Get(),
              Written([](CFile* pFile) { WriteWideString(pFile, "Ёж"); }));
    EXPECT_EQ(CBytes().U32(0).Get(), Written([](CFile* pFile) { WriteWideString(pFile, ""); }));
    EXPECT_EQ(CBytes().U32(0).Get(), Written([](CFile* pFile) { WriteWideString(pFile, nullptr); }));
}

TEST(WorkFileEventRecords, EventRecordsCarryTheirCodeAndFields)
{
    struct CCase { const char* szName; CEvent event; Bytes fields; };
    CEvent patch;
    patch.InitChannelEvent(CEvent::Patch, -1, 5);
    patch.SetChannel(2);
    CEvent bank;
    bank.InitValueEvent(CEvent::SysxBank, 300);
    CEvent rpn;
    rpn.InitChannelEvent(CEvent::Rpn, 257, 8192);
    rpn.SetChannel(3);
    CEvent wheel;
    wheel.InitValueEvent(CEvent::Wheel, 8192);
    wheel.SetChannel(1);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(61);
    note.SetVelocity(100);
    note.SetDuration(480);
    note.SetEnharmonic(3);
    // Patch, wheel and note carry the channel in the low half of the code byte, so a patch on
    // channel 2 gives 0xC2. The rpn code 0x60 has no room for it and stores channel 3 as a field
    // of its own. A missing bank, -1, is stored as 0xFFFFFFFF.
    const CCase cases[] = {
        {"patch without bank", patch, CBytes().U8(0xC2).U32(0xFFFFFFFF).U32(5).U32(0).Get()},
        {"bank reference", bank, CBytes().U8(9).U32(300).Get()},
        {"rpn", rpn, CBytes().U8(0x60).U32(3).U32(257).U32(8192).Get()},
        {"wheel", wheel, CBytes().U8(0xE1).U32(8192).Get()},
        {"note", note, CBytes().U8(0x90).U32(3).U32(61).U32(100).U32(480).U32(1).U32(0).U32(0).Get()},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        int nStatus = kWfOk;
        const Bytes bytes = Written([&](CFile* pFile) {
            WriteEventRecord(pFile, nullptr, c.event, CXTime(nullptr, 0), &nStatus);
        });
        // Eight bytes come before the code and are not compared; without this check a shorter
        // record would put begin() + 8 past the end.
        ASSERT_GE(bytes.size(), 8u);
        EXPECT_EQ(c.fields, Bytes(bytes.begin() + 8, bytes.end()));
        EXPECT_EQ(kWfOk, nStatus);
    }
}

TEST(WorkFileEventRecords, OnlyTheOldestKindsAndLowBanksFitTheOldestChunk)
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
    // Bank 255, the largest value that one byte holds, still fits, and 256 is the first that does
    // not.
    struct CCase { const char* szName; int nKind; int nValue; bool bOldest; };
    for (const CCase& c : {CCase{"note", CEvent::Note, 0, true}, CCase{"bank 255", CEvent::SysxBank, 255, true},
                           CCase{"bank 256", CEvent::SysxBank, 256, false},
                           CCase{"sysx data", CEvent::SysxData, 0, false},
                           CCase{"kind 9", CEvent::Kind9, 1, false}}) {
        SCOPED_TRACE(c.szName);
        // A new stream for each case, so the answer depends on the one event inserted into it.
        CStream* pStream = CStream::Create(pTrack, 2, TRUE);
        CEvent event;
        if (c.nKind == CEvent::SysxBank || c.nKind == CEvent::Kind9)
            event.InitValueEvent(c.nKind, c.nValue);
        else
            event.SetKind(c.nKind, 0);
        ASSERT_TRUE(pStream->InsertEventAt(0, event));
        EXPECT_EQ(c.bOldest, HasOnlyOldestKinds(pStream));
    }
}
