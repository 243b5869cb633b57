/*
 * Checks how console state is kept in a project's named blocks and read back. A system's place in
 * the project's list gives the number in its block names, and blocks of the earlier, un-numbered
 * format are moved to those names when their class id matches. The system list and the window
 * record are written, read again and then damaged, to see that short or wrong input is turned down
 * without reading too far. The solo counter at the end stands apart from the blocks and keeps its
 * state in memory.
 */
#include "console/QarvexConsoleData.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "console/ConsoleProjectData.h"
#include "model/SeqBag.h"
#include "platform/base/Guid.h"

namespace {

// The two ids differ in their first field alone, so a comparison that skipped it would take one
// system for the other.
constexpr CLSID kSystemA = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kSystemB = {0x99999999, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

std::vector<BYTE> ClsidBytes(REFCLSID clsid)
{
    std::vector<BYTE> bytes(GUID_BYTES);
    GuidToBytes(clsid, bytes.data());
    return bytes;
}

std::vector<BYTE> Bytes(std::initializer_list<BYTE> bytes)
{
    return bytes;
}

// A missing block and an empty one both come back as no bytes. Tests that must tell them apart
// call FindConsoleBag themselves.
std::vector<BYTE> BagData(const CSeqBagArray& bags, const std::string& strName)
{
    const CSeqBag* pBag = FindConsoleBag(bags, strName.c_str());
    return pBag ? std::vector<BYTE>(pBag->GetData(), pBag->GetData() + pBag->GetSize()) : std::vector<BYTE>{};
}

// An earlier project's blocks, built as the earlier format wrote them: un-numbered, with the
// class id of the last console closed.
void AddEarlierBlocks(CSeqBagArray& bags, REFCLSID clsid)
{
    // The contents differ in value and mostly in length, so a block moved to the wrong name shows
    // up. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(WriteConsoleBag(bags, kQarvexSystemClsidBag, ClsidBytes(clsid)));
    ASSERT_TRUE(WriteConsoleBag(bags, kQarvexStripsBag, Bytes({1, 2, 3})));
    ASSERT_TRUE(WriteConsoleBag(bags, kQarvexGroupsBag, Bytes({4})));
    ASSERT_TRUE(WriteConsoleBag(bags, kQarvexRemoteBag, Bytes({5, 6})));
    ASSERT_TRUE(WriteConsoleBag(bags, kQarvexConfigBag, Bytes({7})));
}

} // namespace

TEST(QarvexConsoleData, BlocksAreNumberedByTheSystemsPlaceInTheProject)
{
    EXPECT_EQ("Qarvex Console View Strips 2", QarvexBlockName(kQarvexStripsBag, 2));
    const std::vector<CLSID> systems = {kSystemA, kSystemB};
    // Numbers count from 1 in list order, which leaves 0 to mean that the system is not in the
    // list.
    EXPECT_EQ(1, QarvexBlockNumber(systems, kSystemA));
    EXPECT_EQ(2, QarvexBlockNumber(systems, kSystemB));
    EXPECT_EQ(0, QarvexBlockNumber(systems, GUID_NULL));
}

// The earlier format's blocks move to the numbered names only for the system they name.
TEST(QarvexConsoleData, EarlierBlocksMoveToTheirNumbersForTheirSystemOnly)
{
    CSeqBagArray other;
    AddEarlierBlocks(other, kSystemA);
    // The blocks name kSystemA, so asking for kSystemB must leave all five in place and create no
    // numbered ones.
    EXPECT_FALSE(MigrateQarvexBlocks(other, kSystemB, 1));
    EXPECT_EQ(5, other.GetCount());
    EXPECT_EQ(nullptr, FindConsoleBag(other, QarvexBlockName(kQarvexStripsBag, 1).c_str()));

    CSeqBagArray bags;
    AddEarlierBlocks(bags, kSystemA);
    // A numbered block already stands where the earlier config block will go. The move must
    // replace its 9, 9, 9 with the earlier 7.
    ASSERT_TRUE(WriteConsoleBag(bags, QarvexBlockName(kQarvexConfigBag, 2).c_str(), Bytes({9, 9, 9})));
    EXPECT_TRUE(MigrateQarvexBlocks(bags, kSystemA, 2));
    EXPECT_EQ(nullptr, FindConsoleBag(bags, kQarvexSystemClsidBag));
    for (const char* pszBase : {kQarvexStripsBag, kQarvexGroupsBag, kQarvexRemoteBag, kQarvexConfigBag})
        EXPECT_EQ(nullptr, FindConsoleBag(bags, pszBase)) << pszBase;
    EXPECT_EQ(Bytes({1, 2, 3}), BagData(bags, QarvexBlockName(kQarvexStripsBag, 2)));
    EXPECT_EQ(Bytes({4}), BagData(bags, QarvexBlockName(kQarvexGroupsBag, 2)));
    EXPECT_EQ(Bytes({5, 6}), BagData(bags, QarvexBlockName(kQarvexRemoteBag, 2)));
    EXPECT_EQ(Bytes({7}), BagData(bags, QarvexBlockName(kQarvexConfigBag, 2)));
    // Of the five earlier blocks the class id is dropped and four are renamed. The config block
    // that was there before is replaced, not doubled, or the count would be 5.
    EXPECT_EQ(4, bags.GetCount());
}

// A class id block cut short names no system: nothing moves and nothing past it is read.
TEST(QarvexConsoleData, AShortClassIdBlockMovesNothing)
{
    CSeqBagArray bags;
    AddEarlierBlocks(bags, kSystemA);
    std::vector<BYTE> cut = ClsidBytes(kSystemA);
    cut.pop_back();
    // The shortened id goes in under a name that is already taken, and the test relies on it
    // replacing the whole one.
    ASSERT_TRUE(WriteConsoleBag(bags, kQarvexSystemClsidBag, cut));
    EXPECT_FALSE(MigrateQarvexBlocks(bags, kSystemA, 1));
    EXPECT_NE(nullptr, FindConsoleBag(bags, kQarvexStripsBag));
}

// The project's list of systems comes back in its order; a block cut inside a class id gives the
// whole ids before the cut and reads nothing past the block.
TEST(QarvexConsoleData, TheSystemListRoundTripsAndACutBlockGivesItsWholeIds)
{
    CSeqBagArray bags;
    // A project without the list block reads as an empty list, not as an error.
    EXPECT_TRUE(ReadQarvexSystemList(bags).empty());
    ASSERT_TRUE(WriteQarvexSystemList(bags, {kSystemB, kSystemA}));
    EXPECT_EQ((std::vector<CLSID>{kSystemB, kSystemA}), ReadQarvexSystemList(bags));

    std::vector<BYTE> cut = BagData(bags, kQarvexSystemListBag);
    // One byte less cuts into the second id, kSystemA, so kSystemB is the one whole id left.
    cut.resize(cut.size() - 1);
    ASSERT_TRUE(WriteConsoleBag(bags, kQarvexSystemListBag, cut));
    EXPECT_EQ(std::vector<CLSID>{kSystemB}, ReadQarvexSystemList(bags));
}

TEST(QarvexConsoleData, TheWindowRecordRoundTripsInNinetyTwoBytes)
{
    CQarvexWindowRecord record;
    record.placement.showCmd = 1;
    record.placement.rcNormalPosition = {10, 20, 310, 220};
    record.nPlaybackMeters = 0;
    record.nDisplayB = 1;
    record.nPeaksOnly = 1;
    record.nMeterPeriodMs = 40;
    record.nStripMode = 3;
    record.nDisplayD = 1;
    record.clsid = kSystemB;
    const std::vector<BYTE> bytes = WriteQarvexWindowRecord(record);
    ASSERT_EQ(kQarvexWindowRecordBytes, bytes.size());
    // The class id closes the record: 76 bytes come before it and its own 16 make 92. The eight
    // bytes ahead of it, 68 to 75, are written as zeros.
    EXPECT_EQ(ClsidBytes(kSystemB), std::vector<BYTE>(bytes.begin() + 76, bytes.end()));
    EXPECT_EQ(std::vector<BYTE>(8, 0), std::vector<BYTE>(bytes.begin() + 68, bytes.begin() + 76));
    CQarvexWindowRecord read;
    ASSERT_TRUE(ReadQarvexWindowRecord(bytes.data(), bytes.size(), read));
    // Writing the read record again and comparing the bytes covers the stored fields together,
    // including those not checked by name below.
    EXPECT_EQ(bytes, WriteQarvexWindowRecord(read));
    EXPECT_EQ(3, read.nStripMode);
    EXPECT_EQ(kSystemB, read.clsid);
}

TEST(QarvexConsoleData, AWindowRecordOfAnotherSizeOrBadPlacementIsRefused)
{
    CQarvexWindowRecord record;
    record.clsid = kSystemA;
    std::vector<BYTE> bytes = WriteQarvexWindowRecord(record);
    CQarvexWindowRecord read;
    // A value the written record does not hold. It must still be there after the three refusals,
    // which shows that a failed read leaves it alone.
    read.nStripMode = 7;
    EXPECT_FALSE(ReadQarvexWindowRecord(bytes.data(), bytes.size() - 1, read));
    bytes.push_back(0);
    EXPECT_FALSE(ReadQarvexWindowRecord(bytes.data(), bytes.size(), read));
    bytes.pop_back();
    // The size is right again at this point, so the placement's length is the one thing left that
    // can cause the refusal.
    bytes[0] = 43;   // the placement's length field
    EXPECT_FALSE(ReadQarvexWindowRecord(bytes.data(), bytes.size(), read));
    EXPECT_EQ(7, read.nStripMode);
}

// Two solos then their ends: the console's solo comes into force once and ends once.
TEST(QarvexConsoleData, TheSoloComesIntoForceWithTheFirstAndEndsWithTheLast)
{
    CQarvexSoloCount solo;
    // The count runs 1, 2, 1, 0. A change is reported just on the steps from 0 to 1 and from 1 to
    // 0, while the solo stays active for as long as the count is above 0.
    const struct
    {
        bool bOn;
        bool bChanged;
        bool bActive;
    } steps[] = {{true, true, true}, {true, false, true}, {false, false, true}, {false, true, false}};
    for (const auto& step : steps) {
        EXPECT_EQ(step.bChanged, solo.Change(step.bOn));
        EXPECT_EQ(step.bActive, solo.IsActive());
    }
    EXPECT_EQ(0, solo.GetCount());
}
