/*
 * Checks CompactPathToWidth against pixel widths measured from the expected answers with the same
 * device context, so the cases do not depend on fixed font metrics. The fixture owns that context
 * and a selected font; nothing is drawn on it. The function edits the caller's buffer in place and
 * reports whether it succeeded. Limits are mostly an exact fit or one pixel less, which shows
 * where one shortened form gives way to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ui/CompactPath.h"
#include "foundation/ui/tests/DrawTestSupport.h"

namespace {

class CompactPath : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        m_font.CreatePointFont(80, "MS Sans Serif");
        m_pCanvas = std::make_unique<CCanvas>(4, 4, 0);
        m_pCanvas->dc().SelectObject(&m_font);
    }
    int Width(const std::string& text) { return m_pCanvas->dc().GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx; }
    std::string Compact(const std::string& path, int nWidth, BOOL bExpected = TRUE)
    {
        char szPath[MAX_PATH];
        std::strcpy(szPath, path.c_str());
        EXPECT_EQ(bExpected, CompactPathToWidth(&m_pCanvas->dc(), szPath, nWidth));
        return szPath;
    }

    // Declared before the canvas so that it outlives the device context it is selected into.
    CFont m_font;
    std::unique_ptr<CCanvas> m_pCanvas;
};

TEST_F(CompactPath, FoldersGiveWayFromTheLastOneBack)
{
    const std::string path = "C:\\Program Files\\Common Folders\\Songs of the Year\\song.wrk";
    const std::string candidates[] = {
        "C:\\Program Files\\Common Folders\\...\\song.wrk",
        "C:\\Program Files\\...\\song.wrk",
        "C:\\...\\song.wrk",
        "...\\song.wrk",
    };
    EXPECT_EQ(path, Compact(path, Width(path)));
    EXPECT_EQ(candidates[0], Compact(path, Width(path) - 1));
    for (std::size_t i = 0; i < std::size(candidates); ++i) {
        SCOPED_TRACE(candidates[i]);
        // Each form must be strictly narrower than the one before it; otherwise one pixel less
        // than a form's width would not lead to the next form.
        ASSERT_LT(Width(candidates[i]), i == 0 ? Width(path) : Width(candidates[i - 1]));
        EXPECT_EQ(candidates[i], Compact(path, Width(candidates[i])));
        if (i + 1 < std::size(candidates)) {
            EXPECT_EQ(candidates[i + 1], Compact(path, Width(candidates[i]) - 1));
        }
    }
}

TEST_F(CompactPath, LocalPathsShortenTheSameWay)
{
    const std::string path = "/home/someone/music/projects/song.wrk";
    const std::string expected = "/home/someone/.../song.wrk";
    EXPECT_EQ(expected, Compact(path, Width(expected)));
    EXPECT_EQ("/home/.../song.wrk", Compact("/home/someone\\music/song.wrk", Width("/home/.../song.wrk")));
}

TEST_F(CompactPath, ANameTooWideLosesItsEndThenBecomesAnEllipsis)
{
    const std::string path = "C:\\" + std::string(40, 'n') + ".wrk";     // 47 characters
    const std::string cut = path.substr(0, 47 - 16) + "...";
    // The whole name behind an ellipsis must be wider than the cut name, or it would fit at this
    // width and no cut would happen.
    ASSERT_LT(Width(cut), Width("...\\" + std::string(40, 'n') + ".wrk"));
    EXPECT_EQ(cut, Compact(path, Width(cut)));
    // The 34 bytes lose another 16, leaving 18 plus the ellipsis. One pixel less than that gives
    // the bare ellipsis, which is also the answer at width 0.
    const std::string cutTwice = cut.substr(0, cut.size() - 16) + "...";
    EXPECT_EQ(cutTwice, Compact(path, Width(cutTwice)));
    EXPECT_EQ("...", Compact(path, Width(cutTwice) - 1));
    EXPECT_EQ("...", Compact(path, 0));
}

TEST_F(CompactPath, APathWithoutSeparatorIsLeftWhenTooWide)
{
    EXPECT_EQ("song.wrk", Compact("song.wrk", Width("song.wrk")));
    EXPECT_EQ("song.wrk", Compact("song.wrk", Width("song.wrk") - 1, FALSE));
    char szPath[] = "C:\\a\\b";
    // Without a device context there is nothing to measure with: the call fails and the buffer
    // keeps its text.
    EXPECT_FALSE(CompactPathToWidth(nullptr, szPath, 100));
    EXPECT_STREQ("C:\\a\\b", szPath);
}

TEST_F(CompactPath, CutsNeverSplitACharacter)
{
    // Two-byte Cyrillic letters: the cut 16 bytes before the end falls inside a letter and
    // backs up to the letter's start.
    const std::string odd = "C:\\" + std::string(27, 'x') + "фф" + std::string(13, 'x');  // 47 bytes
    // The first letter takes bytes 30 and 31, so 47 - 16 = 31 would split it; 30 bytes are kept.
    EXPECT_EQ(odd.substr(0, 30) + "...", Compact(odd, Width(odd.substr(0, 30) + "...")));
}

} // namespace
