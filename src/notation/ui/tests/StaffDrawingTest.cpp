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

// The system's notation font made at 26 points and the two quarter notes laid out with it;
// the test skips without the font.
class StaffDrawingWithFont : public StaffDrawing
{
protected:
    void SetUp() override
    {
        if (!InstallSystemNotationFont())
            GTEST_SKIP() << "the notation font is not installed";
        ASSERT_TRUE(m_fonts.CreateFonts(m_dc, 26, m_doc));
        LayOut();
    }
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

TEST_F(StaffDrawingWithFont, NodeLengthsDrawTheirHeadsAndDots)
{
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
        canvas.dc.SetWindowOrg(0, 0);   // the ink is read in the bitmap's own pixels
        const CRect ink = canvas.Ink(kPaper);
        EXPECT_EQ(c.bInk, !ink.IsRectEmpty());
        if (!c.bInk)
            continue;
        EXPECT_NEAR(ink.left, 50, 1);
        // The head is centred on its step (a dot sits a little above the head's centre).
        if (!c.bDot) {
            EXPECT_NEAR((ink.top + ink.bottom) / 2, 150, 1);
        }
        // A dot lies right of the head, past a gap.
        const int nHeadRight = 50 + c.nHeadWidth;
        EXPECT_EQ(c.bDot, ink.right > nHeadRight + w / 4) << ink.right;
    }
}

TEST_F(StaffDrawingWithFont, StemsReachThreeGapsBeyondTheNoteWithTheirFlagsOrStopAtTheBeam)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    CStaffDrawing drawing(m_layout, m_fonts);
    CNotationNote note{};
    note.nStep = m_layout.GetRow(0).nTopStep - 4;      // the middle line
    CRhythmNode node{};
    node.pNotes = &note;
    const int nBeamStep = note.nStep + 10;             // five gaps above the note
    struct CCase { int nLength; bool bUp; bool bBeamed; int nReach; int nFlags; };
    const CCase cases[] = {
        {32, true, false, 0, 0}, {16, true, false, 3 * g, 0}, {8, false, false, 3 * g, 0},
        {4, true, false, 3 * g, 1}, {2, false, false, 3 * g, 2}, {1, true, false, 3 * g, 3},
        {2, true, true, m_layout.StepToY(0, note.nStep) - m_layout.StepToY(0, nBeamStep), 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nLength << (c.bUp ? " up" : " down") << (c.bBeamed ? " beamed" : ""));
        node.nLength = c.nLength;
        CCanvas canvas(200, 300, kPaper);
        canvas.dc.SetWindowOrg(0, m_layout.StepToY(0, note.nStep) - 150);
        drawing.DrawStem(canvas.dc, 0, node, 50, c.bUp, c.bBeamed ? &nBeamStep : nullptr);
        canvas.dc.SetWindowOrg(0, 0);
        const CRect ink = canvas.Ink(kPaper);
        if (!c.nReach) {
            EXPECT_TRUE(ink.IsRectEmpty());
            continue;
        }
        // The stem stands at the head's right edge going up, at its left going down, from the
        // note's y to its reach.
        const int xStem = c.bUp ? 50 + w - 1 : 50;
        EXPECT_EQ(ink.left, xStem);
        int yTop = -1;
        int yBottom = -1;
        for (int y = 0; y < 300; ++y) {
            if (canvas.dc.GetPixel(xStem, y) != kPaper) {
                yTop = yTop < 0 ? y : yTop;
                yBottom = y;
            }
        }
        EXPECT_EQ(yTop, c.bUp ? 150 - c.nReach : 150);
        EXPECT_EQ(yBottom, c.bUp ? 150 : 150 + c.nReach);
        // The flags cross a column right of the stem as separate bands.
        int nBands = 0;
        bool bInBand = false;
        for (int y = 0; y < 300; ++y) {
            const bool bInk = canvas.dc.GetPixel(xStem + w / 3, y) != kPaper;
            nBands += bInk && !bInBand ? 1 : 0;
            bInBand = bInk;
        }
        EXPECT_EQ(nBands, c.nFlags);
    }
}

TEST_F(StaffDrawingWithFont, ADottedEighthAndASixteenthDrawOneBeamAndAStubOnTheSixteenth)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    CStaffDrawing drawing(m_layout, m_fonts);
    CNotationNote note{};
    note.nStep = m_layout.GetRow(0).nTopStep - 4;
    CRhythmNode sixteenth{};
    sixteenth.nLength = 2;
    sixteenth.pNotes = &note;
    CRhythmNode dottedEighth{};
    dottedEighth.nLength = 6;
    dottedEighth.pNotes = &note;
    dottedEighth.pNext = &sixteenth;
    for (const bool bUp : {true, false}) {
        SCOPED_TRACE(bUp ? "up" : "down");
        CBeamGroup group{};
        group.pLast = &sixteenth;
        group.nCount = 2;
        group.bStemUp = bUp;
        group.nBeamStep = bUp ? note.nStep + 6 : note.nStep - 6;
        const int yBeam = m_layout.StepToY(0, group.nBeamStep);
        CCanvas canvas(400, 300, kPaper);
        const CMeasureSlot& slot = m_layout.GetSlot(1);
        canvas.dc.SetWindowOrg(slot.x - 50, yBeam - 150);
        drawing.DrawBeams(canvas.dc, 0, slot, &dottedEighth, 0, group);
        canvas.dc.SetWindowOrg(0, 0);
        // Ink rows: the full beam at the beam line, the stub 3g/4 towards the notes.
        const auto inkOf = [&](int y) {
            int nLeft = -1;
            int nRight = -1;
            const std::vector<COLORREF> row = canvas.Row(y);
            for (int x = 0; x < static_cast<int>(row.size()); ++x) {
                if (row[x] != kPaper) {
                    nLeft = nLeft < 0 ? x : nLeft;
                    nRight = x;
                }
            }
            return std::pair{nLeft, nRight};
        };
        const int nToNotes = bUp ? 1 : -1;
        const auto [nBeamLeft, nBeamRight] = inkOf(150);
        const auto [nStubLeft, nStubRight] = inkOf(150 + nToNotes * 3 * g / 4);
        EXPECT_EQ(nBeamLeft, bUp ? 50 + w - 1 : 50);
        EXPECT_GT(nBeamRight - nBeamLeft, w);
        EXPECT_EQ(nStubRight, nBeamRight);
        EXPECT_EQ(nStubRight - nStubLeft + 1, w);
        // Nothing beyond a third beam's place.
        EXPECT_EQ(inkOf(150 + nToNotes * 3 * g / 2).first, -1);
        EXPECT_EQ(inkOf(150 - nToNotes * 2).first, -1);
    }
}

TEST_F(StaffDrawingWithFont, TimeSignaturesFillTheStaffAboveAndBelowTheMiddleLine)
{
    const int g = m_fonts.GetLineGap();
    CStaffDrawing drawing(m_layout, m_fonts);
    const int yTop = m_layout.GetRow(0).y;
    struct CCase { int nNumerator; int nDenominator; };
    const CCase cases[] = {{3, 4}, {12, 8}, {6, 16}};
    int nOneDigitWidth = 0;
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nNumerator << "/" << c.nDenominator);
        CCanvas canvas(200, 200, kPaper);
        canvas.dc.SetWindowOrg(0, yTop - 50);
        drawing.DrawTimeSignature(canvas.dc, 0, 100, c.nNumerator, c.nDenominator);
        canvas.dc.SetWindowOrg(0, 0);
        const CRect ink = canvas.Ink(kPaper);
        // From the top line to the bottom line, centred on x.
        EXPECT_NEAR(ink.top, 50, 1);
        EXPECT_NEAR(ink.bottom - 1, 50 + 4 * g, 1);
        EXPECT_NEAR(ink.left + ink.right, 200, 2);
        if (c.nNumerator < 10)
            nOneDigitWidth = std::max<int>(nOneDigitWidth, ink.Width());
        else
            EXPECT_GT(ink.Width(), nOneDigitWidth + g);
    }
}

TEST_F(StaffDrawingWithFont, TheMeasureNumberEndsOneAndAHalfGapsAboveTheFirstRow)
{
    const int g = m_fonts.GetLineGap();
    CStaffDrawing drawing(m_layout, m_fonts);
    const int yTop = m_layout.GetRow(0).y;
    int nShortWidth = 0;
    for (const int nMeasure : {7, 123}) {
        SCOPED_TRACE(nMeasure);
        CCanvas canvas(200, 200, kPaper);
        canvas.dc.SetWindowOrg(-20, yTop - 150);
        drawing.DrawMeasureNumber(canvas.dc, 0, nMeasure);
        canvas.dc.SetWindowOrg(0, 0);
        const CRect ink = canvas.Ink(kPaper);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GE(ink.left, 20);
        EXPECT_LT(ink.left, 20 + g);
        // Digits stand on the baseline, above the font's descent.
        EXPECT_LE(ink.bottom, 150 - 3 * g / 2);
        EXPECT_GT(ink.bottom, 150 - 3 * g / 2 - g);
        if (nMeasure < 10)
            nShortWidth = ink.Width();
        else
            EXPECT_GT(ink.Width(), 2 * nShortWidth);
    }
}

}  // namespace
