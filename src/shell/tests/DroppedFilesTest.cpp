/*
 * Builds dropped-file blocks in memory and checks the names parsed from them, then which
 * extensions open as projects. Header makes the block's start and the tests append the names to
 * it.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/DroppedFiles.h"

namespace {

// Byte 0 is the offset of the names, here right behind the 20 header bytes, and byte 16 is 1 when
// they are wide.
std::string Header(bool bWide)
{
    std::string header(20, '\0');
    header[0] = 20;
    header[16] = bWide ? 1 : 0;
    return header;
}

std::vector<CString> Parse(const std::string& block)
{
    return ParseDroppedFileNames(reinterpret_cast<const BYTE*>(block.data()), block.size());
}

} // namespace

TEST(DroppedFiles, NamesComeOutOfSingleByteAndWideBlocks)
{
    const auto names = Parse(Header(false) + std::string("/a/Song.mid\0/a/Песня.wav\0\0", 30));
    ASSERT_EQ(2u, names.size());
    EXPECT_STREQ("/a/Song.mid", names[0]);
    EXPECT_STREQ("/a/Песня.wav", names[1]);

    std::string wide = Header(true);
    // Each UTF-16 unit goes in low byte first, so U+042F becomes 2F 04; the four zero bytes after
    // the loop end the name and the list.
    for (char16_t ch : std::u16string(u"/Я.wrk"))
        wide += std::string{static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
    wide += std::string(4, '\0');
    const auto wideNames = Parse(wide);
    ASSERT_EQ(1u, wideNames.size());
    EXPECT_STREQ("/Я.wrk", wideNames[0]);
}

TEST(DroppedFiles, DamagedBlocksGiveWhatTheyHoldAndNoMore)
{
    EXPECT_TRUE(Parse("short").empty());
    std::string pastEnd = Header(false);
    // The offset now points past the 20 bytes the block has.
    pastEnd[0] = 100;
    EXPECT_TRUE(Parse(pastEnd).empty());
    const auto unterminated = Parse(Header(false) + "/a/b.wrk");
    ASSERT_EQ(1u, unterminated.size());
    EXPECT_STREQ("/a/b.wrk", unterminated[0]);
}

TEST(DroppedFiles, OnlyProjectKindsAreOpened)
{
    struct CCase { const char* szPath; bool bOpens; };
    const CCase kCases[] = {{"a.WRK", true}, {"a.mid", true}, {"a.Mff", true}, {"a.bun", true},
                            {"a.wav", false}, {"a.rmi", false}, {"wrk", false}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szPath);
        EXPECT_EQ(c.bOpens, IsDroppableProjectFile(c.szPath) != FALSE);
    }
}
