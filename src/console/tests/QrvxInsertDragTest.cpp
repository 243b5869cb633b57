// The hardware insert list's drag block: its bytes, and blocks of other sizes refused.
#include <gtest/gtest.h>

#include <vector>

#include "console/QrvxInsertDrag.h"

namespace {

TEST(QrvxInsertDrag, TheBlockIsThirtySixBytesWithTheListAsAnId)
{
    QrvxInsertDrag::CContents contents;
    contents.nIndex = 2;
    contents.nListId = 0x01020304;
    contents.clsid = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    contents.bFixed = 1;
    const auto block = QrvxInsertDrag::Write(contents);
    // Numbers are stored low byte first: index at 0, list id at 4, class id at 8 and the fixed
    // flag at 32. The eight bytes from 24 are zero. In the class id the first three fields are
    // turned round too, while its last eight bytes keep their order.
    const std::vector<BYTE> expected = {2, 0, 0, 0, 4, 3, 2, 1, 0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77,
                                        1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(expected, std::vector<BYTE>(block.begin(), block.end()));
    QrvxInsertDrag::CContents read;
    ASSERT_TRUE(QrvxInsertDrag::Read(block.data(), block.size(), &read));
    EXPECT_EQ(2, read.nIndex);
    EXPECT_EQ(0x01020304u, read.nListId);
    EXPECT_EQ(contents.clsid, read.clsid);
    EXPECT_EQ(1u, read.bFixed);
}

TEST(QrvxInsertDrag, OtherSizesAndNegativeIndexesAreRefused)
{
    std::vector<BYTE> bytes(184, 0);    // an effects bin's block
    QrvxInsertDrag::CContents read;
    // A mark that must survive every refusal below.
    read.nIndex = 9;
    // Sizes just under and just over 36 are tried, besides none at all and the larger block.
    for (std::size_t nSize : {std::size_t{0}, std::size_t{35}, std::size_t{37}, std::size_t{184}}) {
        SCOPED_TRACE(nSize);
        EXPECT_FALSE(QrvxInsertDrag::Read(bytes.data(), nSize, &read));
    }
    std::vector<BYTE> negative(36, 0);
    // Byte 3 is the top byte of the index, so 0x80 there sets the sign bit. The size is right,
    // which leaves the negative index as the reason to refuse.
    negative[3] = 0x80;
    EXPECT_FALSE(QrvxInsertDrag::Read(negative.data(), negative.size(), &read));
    EXPECT_EQ(9, read.nIndex);
}

}   // namespace
