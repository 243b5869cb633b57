// The effects bin's row for widths from too narrow for one box to several boxes, and the
// "TVFXINFO" drag block: written and read back, refused when short or negative, names that
// fill their whole field, and the fuzzing corpus replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Guid.h"
#include "platform/testing/Corpus.h"
#include "trackview/FxBin.h"
#include "trackview/tests/FxDragBlockFuzzInput.h"

namespace {

constexpr int kUnit = 40;

std::array<LONG, 4> Edges(const RECT& rc)
{
    return {rc.left, rc.top, rc.right, rc.bottom};
}

TEST(FxBinLayout, TheRowForSeveralWidths)
{
    struct CCase
    {
        int nWidth;
        int nCount;
        int nFirstIn;
        int nShown;
        int nBoxWidth;
        int nFirst;
        BOOL bLeft;
        BOOL bRight;
    };
    const CCase kCases[] = {
        // Narrower than one box: no boxes, both arrows off, whatever the chain holds.
        {10, 3, 0, 0, 0, 0, 0, 0},
        {100, 3, 2, 0, 0, 2, 0, 0},
        // One box: the rest of the chain to the right.
        {123, 3, 0, 1, 79, 0, 0, 1},
        {123, 3, 2, 1, 79, 2, 1, 0},
        // Two boxes: a first shown past the end is pulled back so that no box stays empty.
        {206, 3, 5, 2, 79, 1, 1, 0},
        {206, 3, 0, 2, 79, 0, 0, 1},
        // Three boxes for two effects; an empty chain shows none from -1.
        {300, 2, 1, 3, 82, 0, 0, 0},
        {300, 0, 0, 3, 82, -1, 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nWidth) + " wide, " + std::to_string(c.nCount) + " effects from " +
                     std::to_string(c.nFirstIn));
        const RECT rc{10, 4, 10 + c.nWidth, 20};
        const CFxBinLayout layout = CFxBinLayout::Compute(rc, kUnit, c.nCount, c.nFirstIn);
        EXPECT_EQ(c.nShown, layout.nShown);
        EXPECT_EQ(c.nBoxWidth, layout.nBoxWidth);
        EXPECT_EQ(c.nFirst, layout.nFirst);
        EXPECT_EQ(c.bLeft, layout.bLeftArrow);
        EXPECT_EQ(c.bRight, layout.bRightArrow);
        EXPECT_EQ(Edges(RECT{11, 4, 31, 20}), Edges(layout.rcLabel));
        EXPECT_EQ(Edges(RECT{10 + c.nWidth - 20, 4, 10 + c.nWidth, 20}), Edges(layout.rcArrows));
        if (c.nShown == 0) {
            EXPECT_FALSE(layout.IsShown(0));
            EXPECT_EQ(-1, layout.EffectAt({40, 10}));
            continue;
        }
        // The boxes follow each other from one pixel left of the label's right edge.
        const int nLast = std::min(c.nCount, layout.nFirst + layout.nShown) - 1;
        for (int i = std::max(0, layout.nFirst); i <= nLast; ++i) {
            const RECT box = layout.GetBox(i);
            EXPECT_EQ(30 + (i - layout.nFirst) * c.nBoxWidth, box.left);
            EXPECT_EQ(Edges(RECT{box.left, 5, box.left + c.nBoxWidth, 19}), Edges(box));
            EXPECT_EQ(Edges(RECT{box.left + 2, 7, box.left + 12, 17}), Edges(layout.GetLamp(i)));
            EXPECT_EQ(i, layout.EffectAt({box.left + 20, 10}));
        }
        EXPECT_FALSE(layout.IsShown(layout.nFirst + layout.nShown));
    }
}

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
    const BYTE head[] = {3, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 2, 0, 0, 0, 4, 3, 2, 1, 6, 5, 8, 7, 9, 10};
    EXPECT_EQ(0, std::memcmp(head, bytes.data(), sizeof head));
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
    EXPECT_EQ(std::string("\xDD\xF5\xEE"), std::string(info.szName));
    EXPECT_EQ(std::string("Эхо"), std::string(GetFxInfoName(info).c_str()));
    // A longer name keeps a terminator in the field.
    SetFxInfoName(&info, std::string(200, 'a').c_str());
    EXPECT_EQ(std::string(127, 'a'), std::string(info.szName));
}

TEST(FxDragBlock, TheFuzzingCorpusReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/trackview/tests/fx-drag-block-corpus");
    ASSERT_FALSE(files.empty());
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunFxDragBlockFuzzInput(file.bytes.data(), file.bytes.size()));
    }
}

}  // namespace
