/*
 * Checks dictionaries keyed by GUID, one holding integers and one holding typed pointers. Entries
 * are kept sorted by key, so the index given to GetValueAt, GetAt or RemoveAt is a rank and not
 * the order of insertion.
 */
#include <gtest/gtest.h>

#include "foundation/GuidDict.h"

namespace {

GUID MakeGuid(DWORD data1, BYTE last)
{
    GUID guid;
    guid.Data1 = data1;
    // This is the last byte in memory, so it decides the order just between keys that agree in the
    // bytes before it.
    guid.Data4[7] = last;
    return guid;
}

}  // namespace

// Order is that of the GUID's bytes in memory, so Data1 compares byte by byte from its low byte.
TEST(GuidToPtrDict, EntriesRunInMemcmpOrder)
{
    const GUID kLowByteSet = MakeGuid(0x00000001, 0);
    const GUID kSecondByteSet = MakeGuid(0x00000100, 0);
    const GUID kLastByteSet = MakeGuid(0, 1);
    CGuidToPtrDict dict;
    ASSERT_TRUE(dict.Insert(kLowByteSet, 1));
    ASSERT_TRUE(dict.Insert(kSecondByteSet, 2));
    ASSERT_TRUE(dict.Insert(kLastByteSet, 3));
    ASSERT_TRUE(dict.Insert(GUID_NULL, 4));
    ASSERT_EQ(4, dict.GetCount());
    // 0x00000001 is stored as 01 00 00 00 and 0x00000100 as 00 01 00 00, so the larger number
    // sorts first and the values come back in reverse order of insertion.
    EXPECT_EQ(4, dict.GetValueAt(0));
    EXPECT_EQ(3, dict.GetValueAt(1));
    EXPECT_EQ(2, dict.GetValueAt(2));
    EXPECT_EQ(1, dict.GetValueAt(3));
    EXPECT_EQ(2, dict.LowerBound(kSecondByteSet));
}

TEST(GuidDict, InsertKeepsThePresentValueAndSetAtReplacesIt)
{
    int a = 0, b = 0;
    const GUID kId = MakeGuid(0xF35A36A3, 0x45);
    CGuidDict<int*> clips;
    ASSERT_TRUE(clips.Insert(kId, &a));
    // A key already present makes Insert fail.
    EXPECT_FALSE(clips.Insert(kId, &b));
    int* pClip = nullptr;
    ASSERT_TRUE(clips.Lookup(kId, &pClip));
    EXPECT_EQ(&a, pClip);
    EXPECT_TRUE(clips.SetAt(kId, &b));
    EXPECT_TRUE(clips.Lookup(kId, &pClip));
    EXPECT_EQ(&b, pClip);
    EXPECT_FALSE(clips.Lookup(GUID_NULL));
    EXPECT_TRUE(clips.SetAt(GUID_NULL, &a));
    // Added last, yet at index 0, because it sorts ahead of kId.
    EXPECT_EQ(&a, clips.GetAt(0));
    EXPECT_TRUE(clips.RemoveAt(0));
    EXPECT_TRUE(clips.RemoveAll());
    EXPECT_EQ(0, clips.GetCount());
}
