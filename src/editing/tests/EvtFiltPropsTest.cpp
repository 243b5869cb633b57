/*
 * Checks how filter settings pass between three forms: an old preset block, the filter page's
 * properties and a filter record. The first tests convert a block into a stream of variants and
 * read that stream back as integers, or check that a refused block leaves no trace. The last one
 * loads a record into the page and stores it into an empty record, which must match. The page is
 * one shared object, so values set by one test are still there in the next.
 */
#include "editing/EvtFiltProps.h"

#include <gtest/gtest.h>

#include <vector>

#include "FilterFixture.h"
#include "LegacyFilterPreset.h"
#include "SongFixture.h"
#include "editing/SearchReplace.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/Stream.h"
#include "platform/base/Variant.h"
#include "platform/base/VariantArchive.h"
#include "uikit/Property.h"

namespace {

using CScope = CActiveSongScope;
// The variants of the stream, as integers.
std::vector<int> ReadValues(IStream* pStream)
{
    std::vector<int> values;
    // Writing leaves the position at the end of the stream, so reading has to go back to the
    // start.
    pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    COleStreamFile file(pStream);
    CArchive ar(&file, CArchive::load);
    // The stream holds no count. The archive throws when the data runs out, and that exception is
    // the normal way out of the loop.
    try {
        for (;;) {
            VARIANT var;
            VariantInit(&var);
            ar >> var;
            // Flags and numbers may come as different variant types, so each is converted to a
            // long before it is kept.
            VARIANT asLong;
            VariantInit(&asLong);
            EXPECT_EQ(S_OK, VariantChangeType(&asLong, &var, 0, VT_I4));
            values.push_back(asLong.lVal);
            VariantClear(&var);
        }
    } catch (CException* pException) {
        pException->Delete();
    }
    return values;
}

ULONGLONG StreamSize(IStream* pStream)
{
    // Asks for the size without the name, which the caller would otherwise have to free.
    STATSTG stat;
    pStream->Stat(&stat, STATFLAG_NONAME);
    return stat.cbSize.QuadPart;
}

}  // namespace

// The 68 values come out in preset order as the page's variants: banks one lower, a long
// duration as it was, flags as flags.
TEST(EvtFiltProps, ALegacyPresetBecomesThePagesVariants)
{
    const std::vector<BYTE> block = LegacyBlock();
    ASSERT_EQ(1360u, block.size());
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    CCmdInterpolate command;
    ASSERT_TRUE(command.ConvertLegacyPreset(block.data(), static_cast<int>(block.size()), pStream));
    const std::vector<int> values = ReadValues(pStream);
    ASSERT_EQ(68u, values.size());
    // Counts the values apart from the bindings, because the shape binding has no value in the
    // stream and every later one sits one place earlier.
    int nRecord = 0;
    for (int i = 0; i < CEvtFiltProps::kCount; ++i) {
        const SEvtFiltBinding& b = CEvtFiltProps::GetBinding(i);
        if (b.nID == IDC_FILT_SHAPE)
            continue;
        SCOPED_TRACE(b.nID);
        // A true flag may turn into -1 as an integer, so flags are only checked for not being 0.
        const bool bFlag = b.field == SEvtFiltBinding::kKind || b.field == SEvtFiltBinding::kExclude;
        const int nExpected = b.nIndex == kCritBank && !bFlag ? 9 : LegacyValue(b);
        if (bFlag)
            EXPECT_NE(0, values[nRecord]);
        else
            EXPECT_EQ(nExpected, values[nRecord]);
        ++nRecord;
    }
    pStream->Release();
}

// One byte short of the full 1360 is enough for a refusal. The 42 put into the shared page
// beforehand shows that the page isn't touched either.
TEST(EvtFiltProps, AShortLegacyPresetIsRefusedAndWritesNothing)
{
    const std::vector<BYTE> block = LegacyBlock();
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    CEvtFiltProps& props = CEvtFiltProps::Shared();
    CEvtFiltProps::SetInt(*props.Find(1546), 42);
    EXPECT_FALSE(CCmdInterpolate().ConvertLegacyPreset(block.data(), 1359, pStream));
    EXPECT_EQ(0u, StreamSize(pStream));
    EXPECT_EQ(42, CEvtFiltProps::GetInt(*props.Find(1546)));
    pStream->Release();
}

// Loading shows user units and storing gives the raw ones back; tick bounds cover whole
// display ticks, so an unchanged page never narrows the record.
TEST(EvtFiltProps, LoadShowsUserUnitsAndStoreGivesTheRecordBack)
{
    struct CCase { int nID; int c; bool bMax; int nRaw; int nUser; };
    // Banks show one lower, channels one higher and the wheel less 8192. At 480 ticks per quarter
    // one display tick covers two raw ones: 240 shows as 120, and 959 as 479. Storing 479 as a
    // maximum must give 959, the last raw tick it covers, where plain doubling would give 958.
    const CCase kCases[] = {
        {1546, kCritBank, false, 0, -1},          {1547, kCritBank, true, 16384, 16383},
        {1557, kCritWheel, false, 0, -8192},      {1558, kCritWheel, true, 16383, 8191},
        {IDC_FILT_CHANNEL_MIN, kCritChannel, false, 0, 1}, {IDC_FILT_CHANNEL_MAX, kCritChannel, true, 15, 16},
        {IDC_FILT_TICK_MIN, kCritTick, false, 240, 120},  {IDC_FILT_TICK_MAX, kCritTick, true, 959, 479},
        {1514, kCritNoteDuration, false, 100000, 100000}, {1515, kCritNoteDuration, true, 2147483647, 2147483647},
    };
    CSong song;
    CScope scope(song.pSeq);
    // Must come before loading, since the tick conversion depends on it.
    ASSERT_EQ(S_OK, song.pSeq->SetTicksPerQuarter(480));
    SEvtFilter& record = CScope::Record(kFilterSelect);
    for (const CCase& c : kCases) {
        SEvtFilter::SCriterion& criterion = record.criteria[c.c];
        (c.bMax ? criterion.nMax : criterion.nMin) = c.nRaw;
    }
    const SEvtFilter before = record;
    CEvtFiltProps& props = CEvtFiltProps::Shared();
    props.LoadFromFilter(record, song.pSeq);
    for (const CCase& c : kCases)
        EXPECT_EQ(c.nUser, CEvtFiltProps::GetInt(*props.Find(c.nID))) << c.nID;
    // Starts zeroed, so any matching value that isn't 0 was written by the store.
    SEvtFilter stored{};
    props.StoreToFilter(stored, song.pSeq);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nID);
        const SEvtFilter::SCriterion& criterion = stored.criteria[c.c];
        EXPECT_EQ(c.nRaw, c.bMax ? criterion.nMax : criterion.nMin);
    }
    EXPECT_EQ(0, std::memcmp(before.nKinds, stored.nKinds, sizeof(before.nKinds)));
}
