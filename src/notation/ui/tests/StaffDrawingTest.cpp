#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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

// The system's notation font at 26 points as the layout's metrics, a treble staff on track 1
// and songs of the test's own; a canvas over the laid-out score in layout pixels.
class StaffScore : public StaffDrawing
{
protected:
    void SetUp() override
    {
        if (!InstallSystemNotationFont())
            GTEST_SKIP() << "the notation font is not installed";
        ASSERT_TRUE(m_fonts.CreateFonts(m_dc, 26, m_doc));
        m_layout.SetMetrics(&m_fonts);
        m_song.Track(1)->SetTabValue(0, kClefTreble);
    }

    // A canvas as large as the client, its origin at the layout's scroll origin.
    std::unique_ptr<CCanvas> Canvas()
    {
        auto canvas = std::make_unique<CCanvas>(1000, 600, kPaper);
        canvas->dc.SetWindowOrg(m_layout.GetScrollX(), m_layout.GetScrollY());
        return canvas;
    }
    // Whether any pixel of the layout rectangle is not paper.
    static bool HasInk(const CCanvas& canvas, const CRect& rc)
    {
        return !InkIn(canvas, rc).IsRectEmpty();
    }
    // The bounding box of the ink inside a layout rectangle, empty for none.
    static CRect InkIn(const CCanvas& canvas, const CRect& rc)
    {
        CRect box(rc.right, rc.bottom, rc.left - 1, rc.top - 1);
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x) {
                const COLORREF cr = canvas.dc.GetPixel(x, y);
                if (cr != kPaper && cr != CLR_INVALID) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box.right > box.left ? box : CRect();
    }
    // The x of the node at nTick of a measure's first voice on row 0, and the y of a key there.
    int NodeXAt(int nSlot, int nTick) const
    {
        const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
        return static_cast<int>((static_cast<long long>(nTick / 40) * slot.nScale + 48) / 96) + slot.x;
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

TEST_F(StaffScore, ATieToTheNextMeasureEndsAtTheContinuation)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    // G4 on the last beat, held across the bar line: stems up, so the tie arcs above.
    m_song.Note(1, 3 * 960, 1920, 67);
    Show({1}, 1, 1000);
    ASSERT_GE(m_layout.GetShownSlotCount(), 2);
    CStaffDrawing drawing(m_layout, m_fonts);
    auto canvas = Canvas();
    drawing.DrawNotes(canvas->dc, 0);
    const int x1 = NodeXAt(1, 3 * 960);
    const int x2 = m_layout.GetSlot(2).x;
    const int y = m_layout.StepToY(0, 39);
    // Between the two heads only the tie has ink: from the first head's edge to the second's.
    const CRect above = InkIn(*canvas, CRect(x1 + w + 1, y - g, x2, y));
    ASSERT_FALSE(above.IsRectEmpty());
    EXPECT_LE(above.left, x1 + w + 2);
    EXPECT_GE(above.right, x2 - 2);
    EXPECT_GE(above.top, y - 3 * g / 4 - 1);
    EXPECT_FALSE(HasInk(*canvas, CRect(x1 + w + 1, y + 1, x2, y + g)));
}

TEST_F(StaffScore, TupletNumbersStandAboveWhenAtLeastHalfTheStemsPointUp)
{
    const int w = m_fonts.GetNoteHeadWidth();
    // Triplet quarters, each its own stem: low notes point up, high ones down.
    struct CCase { const char* pszName; int nKeys[3]; bool bAbove; };
    const CCase cases[] = {
        {"two up, one down", {60, 62, 72}, true},
        {"one up, two down", {60, 72, 74}, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CStaffSong song;
        song.Track(1)->SetTabValue(0, kClefTreble);
        for (int i = 0; i < 3; ++i)
            song.Note(1, i * 640, 640, c.nKeys[i]);
        std::vector<int> tracks{1};
        ASSERT_TRUE(m_layout.SetupStaffRows(song.pSeq, tracks));
        m_layout.SetViewStartTime(0);
        m_layout.LayoutMeasures(-1, 1, 1000, nullptr);
        CStaffDrawing drawing(m_layout, m_fonts);
        auto canvas = Canvas();
        drawing.DrawNotes(canvas->dc, 0);
        const CStaffRow& row = m_layout.GetRow(0);
        const int xFirst = NodeXAt(1, 0);
        const int xLast = NodeXAt(1, 1280);
        const CRect all = InkIn(*canvas, CRect(xFirst - 2 * w, 0, xLast + 3 * w, 600));
        // The number's ink is the extreme of the drawing, with the bracket's line reaching out to
        // the heads' middles: the widest ink row within a gap of that extreme.
        const int g = m_fonts.GetLineGap();
        CRect bracket;
        for (int i = 0; i < g; ++i) {
            const int yScan = c.bAbove ? all.top + i : all.bottom - 1 - i;
            const CRect ink = InkIn(*canvas, CRect(xFirst - 2 * w, yScan, xLast + 3 * w, yScan + 1));
            if (ink.Width() > bracket.Width())
                bracket = ink;
        }
        EXPECT_NEAR(bracket.left, xFirst + w / 2, 1);
        EXPECT_NEAR(bracket.right - 1, xLast + w / 2, 1);
        // Notes and stems lie between the top line and the lowest head's edge, 5.5 gaps below it.
        EXPECT_EQ(c.bAbove, all.top < row.y);
        EXPECT_EQ(!c.bAbove, all.bottom > row.y + 6 * g);
        // The row's edges grew to the number.
        if (c.bAbove)
            EXPECT_LE(row.nUpperEdge, all.top);
        else
            EXPECT_GE(row.nLowerEdge, all.bottom);
    }
}

TEST_F(StaffScore, TheLowerNoteOfASecondWithStemsUpSitsBeyondTheStem)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    m_song.Note(1, 0, 960, 64);
    m_song.Note(1, 0, 960, 65);
    Show({1}, 1, 1000);
    CStaffDrawing drawing(m_layout, m_fonts);
    auto canvas = Canvas();
    drawing.DrawNotes(canvas->dc, 0);
    const int x = NodeXAt(1, 0);
    const int yLower = m_layout.StepToY(0, 37);   // E4, under F4
    const int yUpper = m_layout.StepToY(0, 38);
    // The stem stands at x + w - 1; the lower head lies right of it, the upper left.
    EXPECT_TRUE(HasInk(*canvas, CRect(x + w + w / 4, yLower + g / 4, x + w + w / 2, yLower + g / 4 + 1)));
    EXPECT_FALSE(HasInk(*canvas, CRect(x, yLower + g / 4, x + w / 2, yLower + g / 4 + 1)));
    EXPECT_TRUE(HasInk(*canvas, CRect(x + w / 4, yUpper - g / 4, x + w / 2, yUpper - g / 4 + 1)));
}

TEST_F(StaffScore, TheNowTimeRepaintsOnlyTheNotesWhoseColourChanges)
{
    CopyDefaultColors(0x1000000);
    m_song.Note(1, 0, 960, 72);
    m_song.Note(1, 960, 960, 72);
    m_song.Note(1, 1920, 960, 72);
    Show({1}, 1, 1000);
    m_layout.SetPlaying(true);
    CStaffDrawing drawing(m_layout, m_fonts);
    auto canvas = Canvas();
    drawing.DrawNotes(canvas->dc, 0);
    const int w = m_fonts.GetNoteHeadWidth();
    const int y = m_layout.StepToY(0, 42);
    const auto headColour = [&](int nTick) { return canvas->dc.GetPixel(NodeXAt(1, nTick) + w / 2, y); };
    const COLORREF crSounding = GetAppColor(15);
    ASSERT_NE(crSounding, RGB(0, 0, 0));
    EXPECT_EQ(crSounding, headColour(0));
    EXPECT_EQ(RGB(0, 0, 0), headColour(960));
    // A mark over the third head shows whether it was painted again.
    const COLORREF crMark = RGB(1, 2, 3);
    canvas->dc.SetPixel(NodeXAt(1, 1920) + w / 2, y, crMark);
    drawing.UpdateNowTime(canvas->dc, 0, 960, false, false);
    EXPECT_EQ(RGB(0, 0, 0), headColour(0));
    EXPECT_EQ(crSounding, headColour(960));
    EXPECT_EQ(crMark, headColour(1920));
    drawing.UpdateNowTime(canvas->dc, 960, 960, true, false);
    EXPECT_EQ(RGB(0, 0, 0), headColour(1920));
    // Marks only: the notes stay as they are.
    drawing.UpdateNowTime(canvas->dc, 960, 1920, false, true);
    EXPECT_EQ(crSounding, headColour(960));
}

TEST_F(StaffScore, ARedrawnNoteTakesItsColourOverTheStaffLines)
{
    m_song.Note(1, 0, 960, 71);
    const int nDragged = m_song.Note(1, 960, 960, 71);
    Show({1}, 1, 1000);
    CStaffDrawing drawing(m_layout, m_fonts);
    auto canvas = Canvas();
    drawing.Render(canvas->dc, CRect(0, 0, 1000, 600), 0);
    canvas->dc.SetWindowOrg(m_layout.GetScrollX(), m_layout.GetScrollY());
    const int w = m_fonts.GetNoteHeadWidth();
    const int y = m_layout.StepToY(0, 41);
    StaffHitInfo info{};
    info.nRow = 0;
    info.nMeasure = 1;
    info.nRhythmX = NodeXAt(1, 960);
    info.note.pStream = m_song.Clip(1);
    info.note.nEventIndex = nDragged;
    m_layout.SetDraggedNote(m_song.Clip(1), nDragged);
    drawing.RedrawNote(canvas->dc, info, 0);
    EXPECT_EQ(RGB(0x80, 0x80, 0x80), canvas->dc.GetPixel(info.nRhythmX + w / 2, y));
    EXPECT_EQ(RGB(0, 0, 0), canvas->dc.GetPixel(NodeXAt(1, 0) + w / 2, y));
    // The middle line still runs through the strip left of the head.
    EXPECT_EQ(RGB(0, 0, 0), canvas->dc.GetPixel(info.nRhythmX - w, y));
}

TEST_F(StaffScore, SingleNotesDrawTheirStemAndTieOnlyWhenAsked)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    Show({1}, 1, 1000);
    CStaffDrawing drawing(m_layout, m_fonts);
    CNotationNote note{};
    note.nStep = 39;
    note.nSpelling = 0x80;
    const int y = m_layout.StepToY(0, note.nStep);
    const int x = 200;
    struct CCase { bool bStem; bool bTie; };
    for (const CCase c : {CCase{false, false}, CCase{true, false}, CCase{false, true}}) {
        SCOPED_TRACE(testing::Message() << c.bStem << c.bTie);
        auto canvas = Canvas();
        drawing.DrawSingleNote(canvas->dc, 0, note, 8, x, RGB(200, 0, 0), c.bStem, true, c.bTie);
        EXPECT_EQ(c.bStem, HasInk(*canvas, CRect(x + w - 1, y - 3 * g, x + w, y - g)));
        // With the stem up the tie of a single voice arcs above.
        EXPECT_EQ(c.bTie, HasInk(*canvas, CRect(x + w + w / 2, y - g, x + 2 * w, y)));
    }
}

TEST_F(StaffScore, TheFinalBarIsAThickLineWithAThinOneBeforeIt)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    m_song.Note(1, 0, 960, 67);
    Show({1}, 1, 1000);
    CStaffDrawing drawing(m_layout, m_fonts);
    const int yMiddle = m_layout.GetRow(0).y + 3 * g / 2;
    for (const bool bFinal : {false, true}) {
        SCOPED_TRACE(bFinal);
        auto canvas = Canvas();
        drawing.DrawClosingBars(canvas->dc, 500, bFinal);
        const CRect ink = InkIn(*canvas, CRect(400, yMiddle, 600, yMiddle + 1));
        EXPECT_EQ(ink.right, 501);
        EXPECT_EQ(ink.left, bFinal ? 501 - std::max(1, w / 3) - 2 * w / 3 : 500);
        if (bFinal) {
            EXPECT_FALSE(HasInk(*canvas, CRect(ink.left + 1, yMiddle, 501 - std::max(1, w / 3), yMiddle + 1)));
        }
    }
}

TEST_F(StaffScore, ASignaturePreviewFitsSmallAndLargeRectangles)
{
    int nPreviousWidth = 0;
    for (const CRect rc : {CRect(10, 10, 90, 50), CRect(20, 20, 520, 220)}) {
        SCOPED_TRACE(rc.Width());
        CCanvas canvas(600, 300, kPaper);
        ASSERT_TRUE(DrawSignaturePreview(canvas.dc, rc, 4, 6, 3));
        const CRect ink = canvas.Ink(kPaper);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GE(ink.left, rc.left);
        EXPECT_GE(ink.top, rc.top);
        EXPECT_LE(ink.right, rc.right);
        EXPECT_LE(ink.bottom, rc.bottom);
        // As large as fits: one of the two directions is nearly filled.
        EXPECT_TRUE(ink.Width() > rc.Width() * 3 / 4 || ink.Height() > rc.Height() * 3 / 4);
        EXPECT_GT(ink.Width(), nPreviousWidth);
        nPreviousWidth = ink.Width();
    }
}

TEST_F(StaffScore, HairpinsOpenAndCloseBetweenTheirStartAndEnd)
{
    const int g = m_fonts.GetLineGap();
    const int w = m_fonts.GetNoteHeadWidth();
    for (const bool bCrescendo : {true, false}) {
        SCOPED_TRACE(bCrescendo ? "crescendo" : "diminuendo");
        CStaffSong song;
        song.Track(1)->SetTabValue(0, kClefTreble);
        song.Note(1, 0, 3840, 67);
        CEvent hairpin;
        hairpin.SetKind(CEvent::Hairpin, 960);
        hairpin.SetCrescendo(bCrescendo);
        hairpin.SetDuration(1920);
        song.Add(1, hairpin);
        std::vector<int> tracks{1};
        ASSERT_TRUE(m_layout.SetupStaffRows(song.pSeq, tracks));
        m_layout.SetViewStartTime(0);
        m_layout.LayoutMeasures(-1, 1, 1000, nullptr);
        CStaffDrawing drawing(m_layout, m_fonts);
        auto canvas = Canvas();
        drawing.DrawNotes(canvas->dc, 0);
        drawing.DrawExpressions(canvas->dc, 0, 0, true);
        const int xStart = NodeXAt(1, 960);
        const int xEnd = NodeXAt(1, 2880);
        const CStaffRow& row = m_layout.GetRow(0);
        const CRect band(xStart - w, row.nLowerEdge + g, xEnd + w, row.nLowerEdge + 6 * g);
        const CRect all = InkIn(*canvas, band);
        ASSERT_FALSE(all.IsRectEmpty());
        EXPECT_NEAR(all.left, xStart, 1);
        EXPECT_NEAR(all.right, xEnd, 1);
        EXPECT_NEAR(all.Height(), 2 * (5 * g / 8) + 1, 2);
        // The wide end spans the whole height, the narrow one a pixel or two; lines end short
        // of their last point.
        const CRect atStart = InkIn(*canvas, CRect(xStart, band.top, xStart + 1, band.bottom));
        const CRect atEnd = InkIn(*canvas, CRect(xEnd - 1, band.top, xEnd, band.bottom));
        EXPECT_EQ(bCrescendo ? atEnd.Height() : atStart.Height(), all.Height());
        EXPECT_LE(bCrescendo ? atStart.Height() : atEnd.Height(), 2);
    }
}

TEST_F(StaffScore, LyricsJoinHyphenatedSyllablesAndExtendHeldOnes)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    for (int i = 0; i < 4; ++i)
        m_song.Note(1, i * 960, 960, 67);
    m_song.Text(1, CEvent::Lyric, 0, "mer-");
    m_song.Text(1, CEvent::Lyric, 1920, "ry");
    Show({1}, 1, 1000);
    CStaffDrawing drawing(m_layout, m_fonts);
    auto canvas = Canvas();
    drawing.DrawLyrics(canvas->dc, 0, 0, true);
    const CStaffRow& row = m_layout.GetRow(0);
    const CRect band(0, row.nLowerEdge, 1000, row.nLowerEdge + 4 * g);
    const CRect all = InkIn(*canvas, band);
    ASSERT_FALSE(all.IsRectEmpty());
    // Three runs of ink across the band, letters of a word counting as one: "mer", a hyphen,
    // "ry" with its extender to the end of the last quarter.
    std::vector<std::pair<int, int>> runs;
    for (int x = all.left; x < all.right; ++x) {
        if (!HasInk(*canvas, CRect(x, band.top, x + 1, band.bottom)))
            continue;
        if (runs.empty() || x - runs.back().second > g / 2)
            runs.push_back({x, x});
        runs.back().second = x;
    }
    ASSERT_EQ(runs.size(), 3u);
    const int xHyphen = (runs[1].first + runs[1].second) / 2;
    EXPECT_GT(xHyphen, NodeXAt(1, 0) + w);
    EXPECT_LT(xHyphen, NodeXAt(1, 1920));
    EXPECT_NEAR(runs[2].second + 1, NodeXAt(1, 2880) + w, 1);
}

TEST_F(StaffScore, PercussionHeadsTakeTheirShapesFilledForBlackHeads)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    Show({1}, 1, 1000);
    m_layout.SetRowClef(0, kClefPercussion);
    CStaffDrawing drawing(m_layout, m_fonts);
    CNotationNote note{};
    note.nStep = m_layout.GetRow(0).nTopStep - 3;
    note.nSpelling = 0x80;
    const int x = 200;
    const int y = m_layout.StepToY(0, note.nStep);
    const int q = w / 4;
    // Ink at the centre, at the middle of the top edge, at the top-left corner and at the
    // bottom-left corner of the w x w box.
    struct CCase { const char* pszName; BYTE nHead; int nLength; bool bCentre; bool bTopMiddle; bool bTopLeft; bool bBottomLeft; };
    const CCase cases[] = {
        {"cross", 1, 8, true, false, true, true},
        {"hollow cross is a diamond", 1, 16, false, true, false, false},
        {"triangle", 2, 8, true, true, false, true},
        {"square", 3, 8, true, true, true, true},
        {"hollow square", 3, 16, false, true, true, true},
        {"diamond", 4, 8, true, true, false, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        note.nHeadFlags = c.nHead;
        auto canvas = Canvas();
        drawing.DrawNote(canvas->dc, 0, note, c.nLength, x, RGB(0, 0, 0), true);
        const int yTop = y - w / 2;
        const int yBottom = yTop + w - 1;
        EXPECT_EQ(c.bCentre, HasInk(*canvas, CRect(x + w / 2 - 1, y - 1, x + w / 2 + 1, y + 1)));
        EXPECT_EQ(c.bTopMiddle, HasInk(*canvas, CRect(x + w / 2 - 1, yTop, x + w / 2 + 1, yTop + 2)));
        EXPECT_EQ(c.bTopLeft, HasInk(*canvas, CRect(x, yTop, x + q / 2 + 1, yTop + q / 2 + 1)));
        EXPECT_EQ(c.bBottomLeft, HasInk(*canvas, CRect(x, yBottom - q / 2, x + q / 2 + 1, yBottom + 1)));
    }
    // A plus below a head with its stem up, a circle around the head with the circle bit.
    note.nHeadFlags = (2 << 3) | 0x40;
    auto canvas = Canvas();
    drawing.DrawNote(canvas->dc, 0, note, 8, x, RGB(0, 0, 0), true);
    const int yMark = y + g * 10 / 7;
    EXPECT_TRUE(HasInk(*canvas, CRect(x + w / 2 - g / 2, yMark, x + w / 2 - g / 2 + 1, yMark + 1)));
    EXPECT_TRUE(HasInk(*canvas, CRect(x + w / 2, yMark + g / 2, x + w / 2 + 1, yMark + g / 2 + 1)));
    EXPECT_FALSE(HasInk(*canvas, CRect(x, y - g * 10 / 7 - 1, x + w, y - g * 10 / 7 + 1)));
    const int r = 5 * (w - 1) / 8;
    EXPECT_TRUE(HasInk(*canvas, CRect(x + w / 2 - r - 1, y - 1, x + w / 2 - r + 2, y + 2)));
}

TEST_F(StaffScore, AnEmptyMeasureHangsItsRestInTheMiddleOfTheMeasure)
{
    const int g = m_fonts.GetLineGap();
    m_song.Note(1, 3840, 960, 67);     // measure 2; measure 1 stays empty
    Show({1}, 1, 1000);
    CStaffDrawing drawing(m_layout, m_fonts);
    auto canvas = Canvas();
    drawing.DrawNotes(canvas->dc, 0);
    const CMeasureSlot& slot = m_layout.GetSlot(1);
    const int xStart = slot.x - slot.nLeadIn;
    const int xEnd = slot.x + slot.GetUnits() * slot.nScale / 32;
    const int yLine = m_layout.GetRow(0).y + g;
    const CRect ink = InkIn(*canvas, CRect(xStart, 0, xEnd, 600));
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_NEAR(ink.left + ink.right, xStart + xEnd, 2);
    EXPECT_EQ(ink.top, yLine);
    EXPECT_EQ(ink.bottom, yLine + g / 2);
}

}  // namespace
