/*
 * Writes small tip files into the config folder and reads them back through CTipFileReader,
 * covering how tips are delimited, the wrap from the end to the start, and seeking.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/base/Paths.h"
#include "uikit/TipFileReader.h"

namespace {

std::string WriteTipFile(const char* pszName, const std::string& strBytes)
{
    const std::string strPath = GetConfigFolder() + "/" + pszName;
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // path is opened. Binary mode keeps \r\n as given.
    std::ofstream(strPath, std::ios::binary) << strBytes;
    return strPath;
}

} // namespace

TEST(TipFileReader, ReadsTipsUnderTheMarkerRulesAndCyclesThroughThem)
{
    struct Case
    {
        const char* pszFile;
        std::vector<std::string> tips; // read one after another
    };
    // A line break inside a tip becomes a space, and a < within a line is dropped without ending
    // the tip. An unclosed last tip reads on into the first.
    const Case cases[] = {
        {"header ignored\n>\nFirst line\nsame tip<\nbetween\n>Second\\nline<\n",
         {"First line same tip", "Second\nline", "First line same tip"}},
        {">A\\p\n\nB <x<\r\n", {"A\n\nB x", "A\n\nB x"}},
        {">back\\slash<\n>last open\n", {"back\\slash", "last open back\\slash"}},
    };
    for (const Case& c : cases) {
        CTipFileReader reader;
        ASSERT_TRUE(reader.Open(WriteTipFile("tips.txt", c.pszFile)));
        std::string strTip;
        for (const std::string& strExpected : c.tips) {
            EXPECT_TRUE(reader.ReadNext(strTip));
            EXPECT_EQ(strExpected, strTip) << c.pszFile;
        }
    }
}

TEST(TipFileReader, SeeksOnlyWithinTheFileAndAFileWithoutTipsEnds)
{
    CTipFileReader reader;
    EXPECT_FALSE(reader.Open(GetConfigFolder() + "/no-such-tips.txt"));
    ASSERT_TRUE(reader.Open(WriteTipFile("tips2.txt", ">one<\n>two<\n")));
    std::string strTip;
    ASSERT_TRUE(reader.ReadNext(strTip));
    const long nAfterFirst = reader.Tell();
    EXPECT_FALSE(reader.Seek(1000));
    ASSERT_TRUE(reader.Seek(nAfterFirst));
    ASSERT_TRUE(reader.ReadNext(strTip));
    EXPECT_EQ("two", strTip);

    ASSERT_TRUE(reader.Open(WriteTipFile("tips3.txt", "no markers here\n")));
    // Without markers the read still succeeds, with an empty tip.
    EXPECT_TRUE(reader.ReadNext(strTip));
    EXPECT_EQ("", strTip);
}
