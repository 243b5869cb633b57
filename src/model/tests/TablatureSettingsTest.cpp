/*
 * Checks a tablature settings record through its public calls: default values, resizing the tuning
 * list, cloning, and saving to and loading from an in-memory file. Two helpers flatten a record's
 * settings and tunings into vectors so that a whole record compares in one expectation. Each test
 * builds its own records, and those that load a file rewind it first, because writing leaves the
 * position at the end.
 */
#include "model/TablatureSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/CMemFile.h"

namespace
{
// Lets unique_ptr release records through the class's own Delete, so a failed ASSERT that returns
// early still frees them.
struct CDeleter
{
    void operator()(CTablatureSettings* p) const { CTablatureSettings::Delete(p); }
};
using CTabPtr = std::unique_ptr<CTablatureSettings, CDeleter>;

std::vector<LONG> Tunings(const CTablatureSettings& tab)
{
    std::vector<LONG> keys;
    for (int i = 0; i < tab.GetStringCount(); ++i)
        keys.push_back(tab.GetTuning(i));
    return keys;
}

std::vector<LONG> Settings(const CTablatureSettings& tab)
{
    std::vector<LONG> values;
    for (int i = 0; i < CTablatureSettings::kSettingCount; ++i)
        values.push_back(tab.GetSetting(i));
    return values;
}
}  // namespace

TEST(TablatureSettings, NewRecordHoldsSixStandardStrings)
{
    CTabPtr tab(CTablatureSettings::Create());
    ASSERT_TRUE(tab);
    EXPECT_EQ((std::vector<LONG>{0, 0, 2, 4, 0, 21, 10, 0}), Settings(*tab));
    EXPECT_EQ((std::vector<LONG>{64, 59, 55, 50, 45, 40}), Tunings(*tab));
    EXPECT_FALSE(tab->GetFlag());
}

TEST(TablatureSettings, StringCountAddsAndDropsHighStrings)
{
    struct CCase { const char* szName; int nFrom; int nTo; std::vector<LONG> tunings; };
    // Index 0 is the highest string, and resizing works at that end: 6 to 4 drops 64 and 59 and
    // keeps 55, 50, 45, 40. Counts outside 0 to 8 are clamped, so 12 gives eight strings and -3
    // gives none. Growing from none to two yields 45, 40, so the added values depend on the new
    // count, not on strings still present.
    const CCase kCases[] = {
        {"seven adds 69", 6, 7, {69, 64, 59, 55, 50, 45, 40}},
        {"eight adds 90 and 69", 6, 8, {90, 69, 64, 59, 55, 50, 45, 40}},
        {"above eight is eight", 6, 12, {90, 69, 64, 59, 55, 50, 45, 40}},
        {"seven to eight adds 90", 7, 8, {90, 69, 64, 59, 55, 50, 45, 40}},
        {"four drops the first two", 6, 4, {55, 50, 45, 40}},
        {"negative leaves none", 6, -3, {}},
        {"from none to two", 0, 2, {45, 40}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CTabPtr tab(CTablatureSettings::Create());
        tab->SetStringCount(c.nFrom);
        tab->SetStringCount(c.nTo);
        EXPECT_EQ(c.tunings, Tunings(*tab));
        EXPECT_EQ(static_cast<int>(c.tunings.size()), tab->GetStringCount());
    }
}

TEST(TablatureSettings, CloneCopiesEverything)
{
    CTabPtr tab(CTablatureSettings::Create());
    tab->SetSetting(3, 17);
    tab->SetStringCount(4);
    tab->SetTuning(0, 67);
    tab->SetFlag(TRUE);
    CTabPtr copy(tab->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Settings(*tab), Settings(*copy));
    EXPECT_EQ((std::vector<LONG>{67, 50, 45, 40}), Tunings(*copy));
    EXPECT_TRUE(copy->GetFlag());
    // Changing the copy must leave the source at 50, which proves the tunings are not shared.
    copy->SetTuning(1, 1);
    EXPECT_EQ(50, tab->GetTuning(1));
}

TEST(TablatureSettings, WriteThenReadRoundTrips)
{
    CTabPtr tab(CTablatureSettings::Create());
    tab->SetSetting(7, -5);
    tab->SetStringCount(7);
    // Index 6 exists only once the count has been raised to seven.
    tab->SetTuning(6, 28);
    CMemFile file;
    tab->Write(file);
    // Eight settings, one more value and seven tunings at four bytes each make 64 bytes.
    EXPECT_EQ(4u * (8 + 1 + 7), file.GetLength());

    file.SeekToBegin();
    CTabPtr back(CTablatureSettings::Create());
    // An arbitrary starting value shows that a successful read leaves the status untouched.
    int nStatus = 21;
    EXPECT_TRUE(back->Read(file, &nStatus));
    EXPECT_EQ(21, nStatus);
    EXPECT_EQ(Settings(*tab), Settings(*back));
    EXPECT_EQ(Tunings(*tab), Tunings(*back));
}

TEST(TablatureSettings, FlagClearsTheSecondSettingOnWrite)
{
    CTabPtr tab(CTablatureSettings::Create());
    tab->SetSetting(1, 9);
    tab->SetFlag(TRUE);
    CMemFile file;
    tab->Write(file);
    // Write changes the record itself as well as the file: the 9 is gone from memory too.
    EXPECT_EQ(0, tab->GetSetting(1));
    file.SeekToBegin();
    CTabPtr back(CTablatureSettings::Create());
    int nStatus = 21;
    ASSERT_TRUE(back->Read(file, &nStatus));
    EXPECT_EQ(0, back->GetSetting(1));
}

TEST(TablatureSettings, ShortReadReportsStatusFour)
{
    CTabPtr tab(CTablatureSettings::Create());
    CMemFile full;
    tab->Write(full);
    const UINT nFull = static_cast<UINT>(full.GetLength());
    std::vector<BYTE> bytes(nFull);
    full.SeekToBegin();
    ASSERT_EQ(nFull, full.Read(bytes.data(), nFull));
    // Covers an empty file, a cut inside the third four-byte value, and a file missing only its
    // last byte.
    for (UINT nCut : {0u, 10u, nFull - 1}) {
        SCOPED_TRACE(nCut);
        CMemFile cut;
        cut.Write(bytes.data(), nCut);
        cut.SeekToBegin();
        CTabPtr back(CTablatureSettings::Create());
        int nStatus = 21;
        EXPECT_FALSE(back->Read(cut, &nStatus));
        EXPECT_EQ(4, nStatus);
    }
}
