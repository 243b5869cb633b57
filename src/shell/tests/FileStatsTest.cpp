/*
 * Checks the statistics block a song keeps among its bags. The first update makes it, later ones
 * keep its creation time and may raise its revision count, and a block too short to use is
 * replaced. The time is passed in as a number, so the creation times checked are exact.
 */
#include <gtest/gtest.h>

#include "fileio/tests/SeqPtr.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "shell/FileStats.h"
#include "shell/resources.h"

TEST(FileStats, TheFirstUpdateMakesTheBlockAndLaterOnesCountRevisions)
{
    SeqPtr pSeq(CSeq::Create());
    ASSERT_TRUE(pSeq);
    CEditingClock clock;
    EXPECT_FALSE(GetFileStats(pSeq.get(), nullptr, nullptr, nullptr));
    UpdateFileStats(pSeq.get(), clock, TRUE, 1'000'000);
    // The 7 makes sure that the 0 seconds expected below were really written.
    DWORD nCreated = 0, nSeconds = 7, nRevisions = 0;
    ASSERT_TRUE(GetFileStats(pSeq.get(), &nCreated, &nSeconds, &nRevisions));
    EXPECT_EQ(1'000'000u, nCreated);
    EXPECT_EQ(0u, nSeconds);
    EXPECT_EQ(1u, nRevisions);

    UpdateFileStats(pSeq.get(), clock, TRUE, 2'000'000);
    // The FALSE update leaves the count alone: it goes from 1 to 2 with the TRUE update before and
    // stays at 2.
    UpdateFileStats(pSeq.get(), clock, FALSE, 3'000'000);
    ASSERT_TRUE(GetFileStats(pSeq.get(), &nCreated, nullptr, &nRevisions));
    EXPECT_EQ(1'000'000u, nCreated);
    EXPECT_EQ(2u, nRevisions);

    CSeqBag* pBag = nullptr;
    ASSERT_TRUE(pSeq->GetBags().FindBag(kFileStatsBlock, &pBag));
    ASSERT_EQ(16u, pBag->GetSize());
    EXPECT_EQ(16, pBag->GetData()[0]);
}

TEST(FileStats, ABlockTooShortIsMadeAgain)
{
    SeqPtr pSeq(CSeq::Create());
    ASSERT_TRUE(pSeq);
    CSeqBag* pBag = CSeqBag::Create();
    pBag->SetName(kFileStatsBlock);
    // The first byte says 16 while only 4 bytes are there, so the size really held has to decide.
    const BYTE shortData[4] = {16, 0, 0, 0};
    pBag->SetData(shortData, 4);
    ASSERT_TRUE(pSeq->GetBags().AddBag(pBag));
    EXPECT_FALSE(GetFileStats(pSeq.get(), nullptr, nullptr, nullptr));
    CEditingClock clock;
    UpdateFileStats(pSeq.get(), clock, TRUE, 42);
    DWORD nCreated = 0;
    ASSERT_TRUE(GetFileStats(pSeq.get(), &nCreated, nullptr, nullptr));
    EXPECT_EQ(42u, nCreated);
    RemoveFileStats(pSeq.get());
    EXPECT_FALSE(GetFileStats(pSeq.get(), nullptr, nullptr, nullptr));
}

TEST(FileStats, TheShownTextCarriesEditingTimeRevisionsAndEvents)
{
    RegisterShellResources();
    SeqPtr pSeq(CSeq::Create());
    ASSERT_TRUE(pSeq);
    EXPECT_TRUE(FormatFileStats(pSeq.get()).IsEmpty());
    CEditingClock clock;
    UpdateFileStats(pSeq.get(), clock, TRUE, 0);
    CSeqBag* pBag = nullptr;
    ASSERT_TRUE(pSeq->GetBags().FindBag(kFileStatsBlock, &pBag));
    BYTE record[16];
    // Seconds and revisions are patched in a copy of the record, low byte first: 4D 0E at byte 8
    // is 0x0E4D = 3661, and byte 12 replaces the revision count of 1.
    std::copy(pBag->GetData(), pBag->GetData() + 16, record);
    record[8] = 0x4D;    // 3661 seconds: 01:01:01
    record[9] = 0x0E;
    record[12] = 3;
    pBag->SetData(record, 16);
    const std::string strText = FormatFileStats(pSeq.get()).str();
    EXPECT_NE(std::string::npos, strText.find("Editing time:  01:01:01")) << strText;
    EXPECT_NE(std::string::npos, strText.find("Revision:  3\n")) << strText;
    EXPECT_NE(std::string::npos, strText.find("Events:  0\n")) << strText;
}
