#include <gtest/gtest.h>

#include <filesystem>

#include "notation/tests/StaffFixture.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffFonts.h"
#include "notation/ui/tests/NotationFontSupport.h"
#include "platform/ui/tests/TestCanvas.h"
#include "uikit/ColorTable.h"

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);

// The window layer starts before the fixture's DCs are made.
struct CUiStarted
{
    CUiStarted() { InitUiForTesting(); }
};

class StaffDrawing : private CUiStarted, public StaffLayoutFixture
{
protected:
    StaffDrawing() { m_dc.CreateCompatibleDC(nullptr); }

    // Two quarter notes on a treble staff laid out with the fonts' metrics when they exist.
    void LayOut()
    {
        if (m_fonts.HasFonts())
            m_layout.SetMetrics(&m_fonts);
        m_song.Track(1)->SetTabValue(0, kClefTreble);
        m_song.Note(1, 0, 960, 60);
        m_song.Note(1, 960, 960, 67);
        Show({1}, 1, 400);
    }

    CDC m_dc;
    CStaffFonts m_fonts;
};

TEST_F(StaffDrawing, WithoutTheFontTheViewShowsItsNoticeAndNoStaff)
{
    const std::filesystem::path empty = std::filesystem::path(std::getenv("TONVALE_CONFIG_DIR")) / "no-fonts";
    std::filesystem::create_directories(empty);
    CNotationFontFolder search(empty.string());
    InstallNotationFont();
    ASSERT_FALSE(m_fonts.CreateFonts(m_dc, 26, m_doc));
    LayOut();
    CCanvas canvas(400, 200, RGB(10, 20, 30));
    CStaffDrawing drawing(m_layout, m_fonts);
    drawing.Render(canvas.dc, CRect(0, 0, 400, 200), 0);
    // The client area is white apart from a text centred near the top.
    EXPECT_EQ(kPaper, canvas.dc.GetPixel(399, 199));
    const CRect ink = canvas.Ink(kPaper);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_LT(ink.bottom, 100);
    EXPECT_NEAR(ink.left, 400 - ink.right, 12);
    // No staff line: no row is black across most of the width.
    for (int y = 0; y < 200; ++y) {
        int nInk = 0;
        for (const COLORREF cr : canvas.Row(y))
            nInk += cr != kPaper ? 1 : 0;
        EXPECT_LT(nInk, 300) << y;
    }
}

TEST_F(StaffDrawing, EventColoursComeFromTheColourTable)
{
    CopyDefaultColors(0x1000000);
    struct CCase { ENoteColor color; COLORREF expected; };
    const CCase cases[] = {
        {ENoteColor::Black, RGB(0, 0, 0)},
        {ENoteColor::Dragged, RGB(0x80, 0x80, 0x80)},
        {ENoteColor::Selected, GetAppColor(4)},
        {ENoteColor::Sounding, GetAppColor(15)},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(c.expected, GetEventColour(c.color)) << static_cast<int>(c.color);
}

TEST_F(StaffDrawing, NodeLengthsDrawTheirHeadsAndDots)
{
    if (!InstallSystemNotationFont())
        GTEST_SKIP() << "the notation font is not installed";
    ASSERT_TRUE(m_fonts.CreateFonts(m_dc, 26, m_doc));
    LayOut();
    const int w = m_fonts.GetNoteHeadWidth();
    CStaffDrawing drawing(m_layout, m_fonts);
    CNotationNote note{};
    note.nStep = m_layout.GetRow(0).nTopStep - 3;     // a space inside the staff
    note.nSpelling = 0x80;
    struct CCase { int nLength; bool bInk; bool bDot; int nHeadWidth; };
    const CCase cases[] = {
        {5, false, false, 0}, {7, false, false, 0}, {4, true, false, w}, {3, true, true, w},
        {6, true, true, w}, {12, true, true, w}, {32, true, false, m_fonts.GetGlyphWidth('w')},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nLength);
        CCanvas canvas(200, 300, kPaper);
        const int y = m_layout.StepToY(0, note.nStep);
        canvas.dc.SetWindowOrg(0, y - 150);
        drawing.DrawNote(canvas.dc, 0, note, c.nLength, 50, RGB(0, 0, 0), true);
        const CRect ink = canvas.Ink(kPaper);
        EXPECT_EQ(c.bInk, !ink.IsRectEmpty());
        if (!c.bInk)
            continue;
        EXPECT_NEAR(ink.left, 50, 1);
        // A dot lies right of the head, past a gap.
        const int nHeadRight = 50 + c.nHeadWidth;
        EXPECT_EQ(c.bDot, ink.right > nHeadRight + w / 4) << ink.right;
    }
}

}  // namespace
