/*
 * Tests named blocks of bytes and the array that holds them by name. MakeBag builds a bag, and
 * Names joins the names in array order, so that one string shows both content and order. The tests
 * delete the bags that an array refused or never received and leave the added ones to the array.
 */
#include "model/SeqBag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/CMemFile.h"

namespace {

// The size is taken from the string, not from a terminator, so the data may contain zero bytes.
CSeqBag* MakeBag(const char* pszName, const std::string& data = "")
{
    CSeqBag* pBag = CSeqBag::Create();
    pBag->SetName(pszName);
    pBag->SetData(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
    return pBag;
}

std::string Names(const CSeqBagArray& bags)
{
    std::string names;
    for (int i = 0; i < bags.GetCount(); ++i)
        names += bags.GetAt(i)->GetName();
    return names;
}

}   // namespace

TEST(SeqBag, BagsGoToTheFrontAndNamesAreUnique)
{
    CSeqBagArray bags;
    EXPECT_TRUE(bags.AddBag(MakeBag("A")));
    EXPECT_TRUE(bags.AddBag(MakeBag("B")));
    CSeqBag* pDuplicate = MakeBag("A");
    EXPECT_FALSE(bags.AddBag(pDuplicate));
    CSeqBag::Delete(pDuplicate);
    EXPECT_EQ("BA", Names(bags));
}

TEST(SeqBag, RemovingGoesByName)
{
    CSeqBagArray bags;
    bags.AddBag(MakeBag("A"));
    bags.AddBag(MakeBag("B"));
    CSeqBag* pOther = MakeBag("A");
    // pOther was never added: the stored "A" goes because the names match, and the second call
    // finds none left. pOther itself stays with the test, which deletes it.
    EXPECT_TRUE(bags.RemoveBag(pOther, TRUE));
    EXPECT_FALSE(bags.RemoveBag(pOther, TRUE));
    CSeqBag::Delete(pOther);
    EXPECT_EQ("B", Names(bags));
    CSeqBag* pFound = nullptr;
    EXPECT_FALSE(bags.FindBag("a", &pFound));
    EXPECT_TRUE(bags.FindBag("B", &pFound));
    EXPECT_STREQ("B", pFound->GetName());
}

TEST(SeqBag, ACopyHoldsItsOwnDataInTheSameOrder)
{
    CSeqBagArray bags;
    bags.AddBag(MakeBag("A", "one"));
    // The explicit length 3 keeps the zero byte and the "o" after it.
    bags.AddBag(MakeBag("B", std::string("t\0o", 3)));
    CSeqBagArray copy;
    ASSERT_TRUE(copy.CopyFrom(bags));
    EXPECT_EQ("BA", Names(copy));
    ASSERT_EQ(3u, copy.GetAt(0)->GetSize());
    // Different addresses show that the bytes were copied, not shared.
    EXPECT_NE(bags.GetAt(0)->GetData(), copy.GetAt(0)->GetData());
    EXPECT_EQ(0, memcmp("t\0o", copy.GetAt(0)->GetData(), 3));
    EXPECT_FALSE(copy.CopyFrom(bags));   // the names are taken now
}

TEST(SeqBag, NamesAreCutTo31Characters)
{
    CSeqBag* pBag = MakeBag("0123456789012345678901234567890123456789");
    EXPECT_EQ(31u, strlen(pBag->GetName()));
    CSeqBag::Delete(pBag);
}

TEST(SeqBag, ReadingDataNeedsEveryByte)
{
    BYTE bytes[4] = {1, 2, 3, 4};
    struct CCase { DWORD nSize; bool bRead; DWORD nKept; };
    // The file holds 4 bytes: asking for 4 succeeds, asking for 5 fails, and asking for 0 returns
    // false as well. Both failures leave the bag empty, without the 3 bytes of "old".
    for (const CCase& c : {CCase{4, true, 4}, CCase{5, false, 0}, CCase{0, false, 0}}) {
        SCOPED_TRACE(c.nSize);
        CMemFile file(bytes, sizeof(bytes));
        CSeqBag* pBag = MakeBag("X", "old");
        EXPECT_EQ(c.bRead, pBag->ReadData(&file, c.nSize));
        EXPECT_EQ(c.nKept, pBag->GetSize());
        CSeqBag::Delete(pBag);
    }
}

// A bag given a part of its own data keeps that part.
TEST(SeqBag, SettingDataFromItsOwnBlockKeepsTheBytes)
{
    CSeqBag* pBag = MakeBag("own");
    ASSERT_TRUE(pBag);
    const BYTE bytes[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(pBag->SetData(bytes, sizeof(bytes)));
    // The source lies inside the block being replaced, so its bytes must be copied before that
    // block is released or overwritten. Offset 1 and size 3 select 2, 3, 4.
    ASSERT_TRUE(pBag->SetData(pBag->GetData() + 1, 3));
    EXPECT_EQ((std::vector<BYTE>{2, 3, 4}), std::vector<BYTE>(pBag->GetData(), pBag->GetData() + pBag->GetSize()));
    CSeqBag::Delete(pBag);
}
