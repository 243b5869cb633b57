/*
 * Checks how the staff's fonts come out with and without the notation font. The first test points
 * the font search at folders that cannot supply the family and expects a CStaffFonts that reports
 * no fonts and zero measures. The second builds the fonts at size 26 and again at 52 and compares
 * what they measure. In both, the notation resources are registered before CreateFonts is called.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "notation/NoteGlyphs.h"
#include "notation/resources.h"
#include "notation/ui/StaffFonts.h"
#include "notation/ui/tests/NotationFontSupport.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own under the configuration folder every test gets.
fs::path TestFolder(const char* pszName)
{
    // The environment variable must be set, since a path cannot be built from the null pointer
    // getenv returns otherwise.
    const fs::path folder = fs::path(std::getenv("TONVALE_CONFIG_DIR")) / pszName;
    fs::create_directories(folder);
    return folder;
}

TEST(NotationFont, AFolderWithoutTheFontLeavesTheStaffWithoutFonts)
{
    InitUiForTesting();
    RegisterNotationResources();
    // An empty folder, and one whose file carries the name but is another family.
    const fs::path empty = TestFolder("empty");
    const fs::path impostor = TestFolder("impostor");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", impostor / "NotoMusic-Regular.ttf",
                  fs::copy_options::overwrite_existing);
    for (const fs::path& folder : {empty, impostor}) {
        SCOPED_TRACE(folder.string());
        // Declared inside the loop, so each folder gets a search object of its own that ends with
        // the pass.
        CNotationFontFolder search(folder.string());
        EXPECT_FALSE(InstallNotationFont());
        EXPECT_FALSE(IsNotationFontInstalled());
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CStaffDoc settings(nullptr);
        CStaffFonts fonts;
        EXPECT_FALSE(fonts.CreateFonts(dc, 26, settings));
        EXPECT_FALSE(fonts.HasFonts());
        EXPECT_EQ(0, fonts.GetLineGap());
        EXPECT_EQ(0, fonts.GetTextWidth(CStaffDoc::kFontLyric, "la", 2));
    }
}

TEST(NotationFont, EverySymbolHasInkAndTheHeadGivesTheStaffMetrics)
{
    if (!InstallSystemNotationFont())
        GTEST_SKIP() << "the notation font is not installed";
    RegisterNotationResources();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CStaffDoc settings(nullptr);
    CStaffFonts fonts;
    ASSERT_TRUE(fonts.CreateFonts(dc, 26, settings));
    for (const CNoteGlyph& glyph : NoteGlyphTable()) {
        // A table entry without a code point must measure as blank, so it leaves before the checks
        // for ink.
        if (!glyph.chCodePoint) {
            EXPECT_EQ(fonts.GetGlyph(glyph.chSymbol).gmBlackBoxX, 0u) << glyph.chSymbol;
            continue;
        }
        EXPECT_GT(fonts.GetGlyph(glyph.chSymbol).gmBlackBoxX, 0u) << glyph.chSymbol;
        EXPECT_GT(fonts.GetGlyph(glyph.chSymbol).gmBlackBoxY, 0u) << glyph.chSymbol;
    }
    const int w = fonts.GetNoteHeadWidth();
    const int g = fonts.GetLineGap();
    EXPECT_GT(w, g);
    EXPECT_GT(g, 0);
    EXPECT_GT(fonts.GetTextWidth(CStaffDoc::kFontLyric, "la", 2), 0);

    CStaffFonts large;
    ASSERT_TRUE(large.CreateFonts(dc, 52, settings));
    // Whole-pixel rounding at size 26 is doubled along with the measure, hence the tolerance of
    // two pixels.
    EXPECT_NEAR(large.GetNoteHeadWidth(), 2 * w, 2);
    EXPECT_NEAR(large.GetLineGap(), 2 * g, 2);
    EXPECT_NEAR(large.GetGlyphWidth('#'), 2 * fonts.GetGlyphWidth('#'), 2);
}

}  // namespace
