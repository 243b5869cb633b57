// The effects bins' drag block: written and read back, refused when short or negative, names
// that fill their whole field, and the fuzzing corpus replayed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Guid.h"
#include "platform/testing/Corpus.h"
#include "plugins/FxDragBlock.h"
#include "plugins/tests/FxDragBlockFuzzInput.h"

namespace {

// Nearly every field gets a value of its own, so that a field written at the wrong offset or in
// the wrong byte order shows up in the layout test.
CFxInfo SampleInfo()
{
    CFxInfo info;
    info.dwVersion = 2;
    GuidFromString("{01020304-0506-0708-090A-0B0C0D0E0F10}", info.clsid);
    std::strcpy(info.szName, "Echo");
    info.dwFlag1 = 1;
    info.dwFlag2 = 0x01020304;
    info.bBypassed = 1;
    GuidFromString("{A1A2A3A4-B1B2-C1C2-D1D2-E1E2E3E4E5E6}", info.instanceId);
    return info;
}

TEST(FxDragBlock, TheBlockIsLaidOutFieldByFieldAndReadsBack)
{
    const CFxInfo info = SampleInfo();
    const auto bytes = FxDragBlock::Write(3, 0x12345678, info);
    ASSERT_EQ(184u, bytes.size());
    // Integers are little-endian: 0x12345678 becomes 78 56 34 12. The index is at byte 0, the
    // chain id at 4, the version at 8 and the class id at 12. The first three parts of the GUID
    // are swapped too (0506 becomes 6, 5), while its last eight bytes keep their order (9, 10).
    const BYTE head[] = {3, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 2, 0, 0, 0, 4, 3, 2, 1, 6, 5, 8, 7, 9, 10};
    EXPECT_EQ(0, std::memcmp(head, bytes.data(), sizeof head));
    // The name starts at 12 + 16 = 28, so the four letters of Echo put its terminator at 32, and
    // its 128 bytes end at 156, where dwFlag1 begins. The instance id at 168 takes the last 16
    // bytes, up to 184.
    EXPECT_EQ('E', bytes[28]);
    EXPECT_EQ(0, bytes[32]);
    EXPECT_EQ(1, bytes[156]);
    EXPECT_EQ(0x04, bytes[160]);
    EXPECT_EQ(1, bytes[164]);
    EXPECT_EQ(0xA4, bytes[168]);

    // Exactly the block's bytes on the heap: a read past them would be an overflow.
    const auto pExact = std::make_unique<BYTE[]>(bytes.size());
    std::memcpy(pExact.get(), bytes.data(), bytes.size());
    FxDragBlock::CContents contents;
    ASSERT_TRUE(FxDragBlock::Read(pExact.get(), bytes.size(), &contents));
    EXPECT_EQ(3, contents.nIndex);
    EXPECT_EQ(0x12345678u, contents.nChainId);
    // Compares the whole struct, so the bytes of szName behind the terminator must survive the
    // round trip as well.
    EXPECT_EQ(0, std::memcmp(&info, &contents.info, sizeof info));
}

TEST(FxDragBlock, ShortOrNegativeBlocksAreRefused)
{
    const auto bytes = FxDragBlock::Write(0, 1, SampleInfo());
    FxDragBlock::CContents contents;
    EXPECT_FALSE(FxDragBlock::Read(nullptr, 184, &contents));
    EXPECT_FALSE(FxDragBlock::Read(bytes.data(), 183, &contents));
    EXPECT_FALSE(FxDragBlock::Read(bytes.data(), 0, &contents));
    auto negative = bytes;
    // Byte 3 is the high byte of the little-endian index, so 0x80 sets its sign bit.
    negative[3] = 0x80;
    EXPECT_FALSE(FxDragBlock::Read(negative.data(), negative.size(), &contents));
    EXPECT_EQ(-1, contents.nIndex);
    // A longer block is read to its first 184 bytes.
    std::vector<BYTE> longer(bytes.begin(), bytes.end());
    longer.resize(300, 0xEE);
    EXPECT_TRUE(FxDragBlock::Read(longer.data(), longer.size(), &contents));
}

TEST(FxDragBlock, ANameFillingItsWholeFieldIsReadWithinIt)
{
    CFxInfo info;
    // Leaves no terminator in the field, so only the field's size can end the name; running on
    // would pick up the y put behind it.
    std::memset(info.szName, 'x', sizeof info.szName);
    auto bytes = FxDragBlock::Write(0, 1, info);
    // What follows the name is not text.
    bytes[156] = 'y';
    FxDragBlock::CContents contents;
    ASSERT_TRUE(FxDragBlock::Read(bytes.data(), bytes.size(), &contents));
    EXPECT_EQ(std::string(128, 'x'), std::string(GetFxInfoName(contents.info).c_str()));
}

TEST(FxDragBlock, NamesAreConvertedFromAndToTheAnsiCodePage)
{
    CFxInfo info;
    SetFxInfoName(&info, "Эхо");
    // In Windows-1251 each of the three letters is one byte, while the UTF-8 literal needs two for
    // each.
    EXPECT_EQ(std::string("\xDD\xF5\xEE"), std::string(info.szName));
    EXPECT_EQ(std::string("Эхо"), std::string(GetFxInfoName(info).c_str()));
    // A longer name keeps a terminator in the field.
    SetFxInfoName(&info, std::string(200, 'a').c_str());
    EXPECT_EQ(std::string(127, 'a'), std::string(info.szName));
}

TEST(FxDragBlock, TheFuzzingCorpusReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/plugins/tests/fx-drag-block-corpus");
    // With no files the loop below would pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunFxDragBlockFuzzInput(file.bytes.data(), file.bytes.size()));
    }
}
}  // namespace
