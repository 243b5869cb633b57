/*
 * Draws on small in-memory canvases and checks the pixels that come back, for brushes, polygon
 * fills, monochrome and masked blits, and text. Each test sets up a device context, selects its
 * objects, draws, and then reads the result with GetPixel, Row or Ink, or takes the size that a
 * measuring call returns. Expected text positions are built from the same context's GetTextExtent
 * and GetTextMetrics, so they follow whatever font was really selected. Where a test draws several
 * cases on one canvas, it wipes the canvas between them, as leftover ink would count as new.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include <QString>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/tests/TestCanvas.h"
#include "platform/ui/tests/TestColors.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// A monochrome bitmap from rows of '0' (black) and '1' (white), each at most 16 wide.
void MakeMono(CBitmap& bitmap, std::vector<const char*> rows)
{
    // The width comes from the first row alone, so there must be at least one row and the others
    // must be as long as it.
    const int cx = static_cast<int>(std::strlen(rows[0]));
    // CreateBitmap takes scan lines padded to 16 bits, so each row has two bytes even when it is
    // two pixels wide.
    std::vector<BYTE> bits(rows.size() * 2, 0);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < cx; ++x) {
            // The leftmost pixel is the top bit of the first byte: "1001" sets 0x80 and 0x10,
            // giving 0x90. Pixel 8 would start the second byte.
            if (rows[y][x] == '1')
                bits[y * 2 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    // A failed ASSERT in a helper returns from the helper only; the calling test is marked failed
    // but runs on.
    ASSERT_TRUE(bitmap.CreateBitmap(cx, static_cast<int>(rows.size()), 1, 1, bits.data()));
}

using BrushAndText = UiTest;

TEST_F(BrushAndText, HatchedBrushesDrawTheirLinesFromTheBrushOrigin)
{
    // onLine states for one pixel whether the hatch should draw there, so the test compares
    // against a formula and not a stored picture.
    struct CHatchCase { const char* szName; int nHatch; std::function<bool(int, int)> onLine; };
    // All hatches repeat every 8 pixels. The forward diagonal runs down to the right through (0,0)
    // and (1,1); the backward one goes down to the left from (7,0) to (0,7). In the forward rule x
    // - y can be as low as -15, and adding 16 keeps it positive without changing which pixels
    // match.
    const CHatchCase cases[] = {
        {"horizontal", HS_HORIZONTAL, [](int, int y) { return y % 8 == 0; }},
        {"vertical", HS_VERTICAL, [](int x, int) { return x % 8 == 0; }},
        {"forward diagonal", HS_FDIAGONAL, [](int x, int y) { return (x - y + 16) % 8 == 0; }},
        {"backward diagonal", HS_BDIAGONAL, [](int x, int y) { return (x + y) % 8 == 7; }},
        {"cross", HS_CROSS, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
        {"diagonal cross", HS_DIAGCROSS, [](int x, int y) { return (x - y + 16) % 8 == 0 || (x + y) % 8 == 7; }},
    };
    for (const CHatchCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // The blue start shows up pixels the brush never touched, since both line and gap colours
        // differ from it.
        CCanvas canvas(16, 16, kBlue);
        CBrush hatch;
        ASSERT_TRUE(hatch.CreateHatchBrush(c.nHatch, kRed));
        canvas.dc.SetBkColor(kWhite);
        const CRect all(0, 0, 16, 16);
        canvas.dc.FillRect(&all, &hatch);
        // Mismatches are counted over the 256 pixels and checked once, so a wrong pattern gives
        // one failure per hatch.
        int nWrong = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                nWrong += canvas.dc.GetPixel(x, y) != (c.onLine(x, y) ? kRed : kWhite);
        }
        EXPECT_EQ(0, nWrong);
    }
    // A transparent background leaves the gaps alone; the origin moves the lines.
    CCanvas canvas(16, 1, kBlue);
    CBrush vertical;
    vertical.CreateHatchBrush(HS_VERTICAL, kRed);
    canvas.dc.SetBkMode(TRANSPARENT);
    // With the origin at x = 3 the lines move from 0 and 8 to 3 and 11.
    canvas.dc.SetBrushOrg(3, 0);
    const CRect row(0, 0, 16, 1);
    canvas.dc.FillRect(&row, &vertical);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(x % 8 == 3 ? kRed : kBlue, canvas.dc.GetPixel(x, 0)) << x;
    CBrush bad;
    // The hatch styles run from 0 to 5, so 6 is the first number that must be refused.
    EXPECT_FALSE(bad.CreateHatchBrush(6, kRed));
}

TEST_F(BrushAndText, PatternBrushesTileTheBitmapWithMonochromeInTheDcColours)
{
    CBitmap pattern;
    // Only the top left pixel of the 2 by 2 tile is white; the other three are black.
    MakeMono(pattern, {"10", "00"});
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&pattern));
    // The bitmap goes before the brush is used, so the brush has to hold its own copy of the
    // pattern.
    pattern.DeleteObject();
    CCanvas canvas(5, 2, kBlue);
    canvas.dc.SetTextColor(kRed);
    canvas.dc.SetBkColor(kGreen);
    canvas.dc.SelectObject(&brush);
    canvas.dc.SelectStockObject(NULL_PEN);
    // Without a pen the filled area ends one pixel short at the right and bottom, so 6 by 3 covers
    // exactly the 5 by 2 canvas.
    canvas.dc.Rectangle(0, 0, 6, 3);
    // White pattern pixels take the background colour and black ones the text colour. The tile
    // repeats every two pixels, which puts green at x = 0, 2 and 4 of the first row.
    EXPECT_EQ((std::vector<COLORREF>{kGreen, kRed, kGreen, kRed, kGreen}), canvas.Row(0));
    EXPECT_EQ((std::vector<COLORREF>{kRed, kRed, kRed, kRed, kRed}), canvas.Row(1));
}

TEST_F(BrushAndText, PolyFillModeDecidesTheMiddleOfAStar)
{
    // A five-pointed star drawn in one stroke goes round its middle twice.
    std::vector<POINT> star;
    // Each step turns 4/5 of pi, or 144 degrees, so the line skips a corner each time. The first
    // point is at -90 degrees, which is the top, (50,10), because y grows downwards.
    for (int i = 0; i < 5; ++i) {
        const double dAngle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        star.push_back({static_cast<LONG>(std::lround(50 + 40 * std::cos(dAngle))), static_cast<LONG>(std::lround(50 + 40 * std::sin(dAngle)))});
    }
    struct CModeCase { const char* szName; int nMode; COLORREF crMiddle; };
    // The outline winds round the middle twice: an even count is outside for ALTERNATE, while
    // WINDING fills any count other than zero.
    const CModeCase cases[] = {{"alternate", ALTERNATE, kWhite}, {"winding", WINDING, kRed}};
    for (const CModeCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CCanvas canvas(100, 100, kWhite);
        CBrush red(kRed);
        canvas.dc.SelectObject(&red);
        canvas.dc.SelectStockObject(NULL_PEN);
        // The call returns the mode it replaces. The canvas is new in each case, so that is the
        // starting mode ALTERNATE both times.
        EXPECT_EQ(ALTERNATE, canvas.dc.SetPolyFillMode(c.nMode));
        ASSERT_TRUE(canvas.dc.Polygon(star.data(), 5));
        // The inner five-sided area reaches about 12 pixels from the centre (50,50), so this pixel
        // is well inside it.
        EXPECT_EQ(c.crMiddle, canvas.dc.GetPixel(50, 52));
        EXPECT_EQ(kRed, canvas.dc.GetPixel(50, 15));          // a point of the star
        const INT counts[] = {5};
        // The wipe makes sure the red seen next comes from PolyPolygon and not from the first
        // drawing. The counts array describes one polygon of five points, which must fill the same
        // way.
        canvas.dc.FillSolidRect(0, 0, 100, 100, kWhite);
        ASSERT_TRUE(canvas.dc.PolyPolygon(star.data(), counts, 1));
        EXPECT_EQ(c.crMiddle, canvas.dc.GetPixel(50, 52));
    }
}

TEST_F(BrushAndText, MonochromeBitmapsFollowTheGdiColourRules)
{
    // Monochrome to colour: black takes the text colour, white the background colour.
    CDC monoDc;
    monoDc.CreateCompatibleDC(nullptr);
    CBitmap mono;
    MakeMono(mono, {"1001"});
    monoDc.SelectObject(&mono);
    CCanvas colour(4, 1, kWhite);
    colour.dc.SetTextColor(kRed);
    colour.dc.SetBkColor(kBlue);
    ASSERT_TRUE(colour.dc.BitBlt(0, 0, 4, 1, &monoDc, 0, 0, SRCCOPY));
    EXPECT_EQ((std::vector<COLORREF>{kBlue, kRed, kRed, kBlue}), colour.Row(0));

    // Colour to monochrome: the source's background colour becomes white, the rest black.
    colour.dc.SetPixel(1, 0, kGreen);
    // The source row is now blue, green, red, blue. Making red its background colour leaves x = 2
    // as the only pixel that turns white.
    colour.dc.SetBkColor(kRed);
    ASSERT_TRUE(monoDc.BitBlt(0, 0, 4, 1, &colour.dc, 0, 0, SRCCOPY));
    std::vector<COLORREF> row;
    for (int x = 0; x < 4; ++x)
        row.push_back(monoDc.GetPixel(x, 0));
    EXPECT_EQ((std::vector<COLORREF>{kBlack, kBlack, kWhite, kBlack}), row);

    // Drawing in colour on a monochrome bitmap keeps it black and white.
    monoDc.FillSolidRect(0, 0, 2, 1, RGB(200, 220, 180));
    monoDc.FillSolidRect(2, 0, 2, 1, RGB(90, 10, 60));
    row.clear();
    for (int x = 0; x < 4; ++x)
        row.push_back(monoDc.GetPixel(x, 0));
    EXPECT_EQ((std::vector<COLORREF>{kWhite, kWhite, kBlack, kBlack}), row);
}

TEST_F(BrushAndText, MaskBltKeepsTheDestinationWhereTheMaskSays)
{
    CCanvas source(4, 1, kRed);
    CCanvas dest(5, 1, kWhite);
    CBitmap mask;
    // The mask is one pixel wider than the blit, so the same mask can be read from offset 0 or 1.
    MakeMono(mask, {"01010"});
    // Foreground SRCCOPY where the mask is white; background leaves the destination (D).
    constexpr DWORD kKeepDest = 0x00AA0029;
    // From offset 1 the mask reads 1, 0, 1, 0: pixels 0 and 2 take the red source, 1 and 3 stay
    // white, and pixel 4 is outside the blit. The first operation given to MAKEROP4 is the one for
    // white mask pixels.
    ASSERT_TRUE(dest.dc.MaskBlt(0, 0, 4, 1, &source.dc, 0, 0, mask, 1, 0, MAKEROP4(SRCCOPY, kKeepDest)));
    EXPECT_EQ((std::vector<COLORREF>{kRed, kWhite, kRed, kWhite, kWhite}), dest.Row(0));
    // The other way round: the mask's black pixels take the source inverted.
    ASSERT_TRUE(dest.dc.MaskBlt(0, 0, 4, 1, &source.dc, 0, 0, mask, 0, 0, MAKEROP4(kKeepDest, NOTSRCCOPY)));
    // From offset 0 the mask reads 0, 1, 0, 1, so pixels 0 and 2 are now the black ones and red
    // inverted is RGB(0, 255, 255).
    EXPECT_EQ((std::vector<COLORREF>{RGB(0, 255, 255), kWhite, RGB(0, 255, 255), kWhite, kWhite}), dest.Row(0));

    CBitmap colourMask;
    // A bitmap in the canvas's colour format cannot serve as a mask, even at the right size.
    colourMask.CreateCompatibleBitmap(&dest.dc, 4, 1);
    EXPECT_FALSE(dest.dc.MaskBlt(0, 0, 4, 1, &source.dc, 0, 0, colourMask, 0, 0, MAKEROP4(SRCCOPY, kKeepDest)));
    // Offset 2 plus width 4 needs six mask pixels and there are five, so the call is refused.
    EXPECT_FALSE(dest.dc.MaskBlt(0, 0, 4, 1, &source.dc, 0, 0, mask, 2, 0, MAKEROP4(SRCCOPY, kKeepDest)));
}

TEST_F(BrushAndText, AnEscapementTurnsTheText)
{
    struct CTurnCase { const char* szName; int nEscapement; bool bTaller; };
    // Escapement counts tenths of a degree anticlockwise: 900 runs upwards and 2700 downwards.
    const CTurnCase cases[] = {{"level", 0, false}, {"upright", 900, true}, {"downward", 2700, true}};
    for (const CTurnCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CCanvas canvas(120, 120, kWhite);
        CFont font;
        ASSERT_TRUE(font.CreateFont(-14, 0, c.nEscapement, c.nEscapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"));
        canvas.dc.SelectObject(&font);
        canvas.dc.SetBkMode(TRANSPARENT);
        canvas.dc.TextOut(60, 60, "WWWWWW", 6);
        const CRect ink = canvas.Ink(kWhite);
        // Empty ink has equal sides and would pass the level case, so it is ruled out first.
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_EQ(c.bTaller, ink.Height() > ink.Width()) << ink.Width() << "x" << ink.Height();
    }
}

TEST_F(BrushAndText, EndEllipsisFitsTheRectangleAndEndsWithDots)
{
    CCanvas canvas(200, 30, kWhite);
    canvas.dc.SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRIC tm;
    canvas.dc.GetTextMetrics(&tm);
    const char* pszText = "A long name that does not fit";
    CRect calc(0, 0, 80, 20);
    // DT_CALCRECT draws nothing and puts the width of the shortened text in calc.right. The lower
    // limit of 40 catches a text cut down much further than needed.
    canvas.dc.DrawText(pszText, -1, &calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(calc.right, 80);
    EXPECT_GT(calc.right, 40);
    CRect rect(0, 0, 80, 20);
    // DT_NOCLIP lets text that is too long show beyond 80, where clipping would hide it.
    canvas.dc.DrawText(pszText, -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    const CRect ink = canvas.Ink(kWhite);
    EXPECT_LE(ink.right, 80);
    // The last three marks are dots: narrow, separate and on the baseline, after a letter.
    const int nDot = canvas.dc.GetTextExtent(".", 1).cx;
    // The large starting value means the first real row found replaces it.
    struct CMark { int nWidth = 0; int nTop = 1000; };
    std::vector<CMark> marks;               // from the right
    bool bInMark = false;
    // Columns are read from right to left, and a run of inked columns with blank ones on both
    // sides is one mark. The inner loop climbs from the bottom row, so nTop ends as the highest
    // inked row, or -1 for a blank column.
    for (int x = ink.right - 1; x >= 0; --x) {
        int nTop = -1;
        for (int y = 29; y >= 0; --y) {
            if (canvas.dc.GetPixel(x, y) != kWhite)
                nTop = y;
        }
        if (nTop >= 0 && !bInMark)
            marks.emplace_back();
        if (nTop >= 0) {
            ++marks.back().nWidth;
            marks.back().nTop = std::min(marks.back().nTop, nTop);
        }
        bInMark = nTop >= 0;
    }
    // The checks below read marks[3], so fewer than four marks must stop the test here.
    ASSERT_GE(marks.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(marks[i].nWidth, nDot) << i;
        // The text starts at row 0, which puts the baseline at tmAscent. A dot may rise above it
        // by no more than its own advance width.
        EXPECT_GE(marks[i].nTop, tm.tmAscent - nDot) << i;
    }
    // The fourth mark from the right reaches higher than a dot can, so it is a letter and not a
    // further dot.
    EXPECT_LT(marks[3].nTop, tm.tmAscent - nDot);
    // Text that fits is left as it is.
    CRect wide(0, 0, 400, 20);
    // The rectangle has room to spare, so the result is the full text width and not 400.
    canvas.dc.DrawText(pszText, -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(canvas.dc.GetTextExtent(pszText, -1).cx, wide.right);
}

TEST_F(BrushAndText, PathEllipsisKeepsTheLastPartWhole)
{
    // The canvas can be tiny, because this test only measures.
    CCanvas canvas(10, 10, kWhite);
    canvas.dc.SelectStockObject(DEFAULT_GUI_FONT);
    const char* pszPath = "C:\\Songs\\Archive\\Older\\tune.sng";
    const int nTail = canvas.dc.GetTextExtent("...\\tune.sng", -1).cx;
    // The room is the shortened tail plus 20 pixels. A result below nTail would mean that the file
    // name itself had been cut.
    CRect rect(0, 0, nTail + 20, 20);
    canvas.dc.DrawText(pszPath, -1, &rect, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(rect.right, nTail + 20);
    EXPECT_GE(rect.right, nTail);
}

TEST_F(BrushAndText, ExpandTabsStopsEveryEightAverageCharacters)
{
    CCanvas canvas(300, 20, kWhite);
    canvas.dc.SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRIC tm;
    canvas.dc.GetTextMetrics(&tm);
    const int nStop = 8 * tm.tmAveCharWidth;
    struct CTabCase { const char* szName; const char* pszText; int nStops; };
    // "ab" is narrower than one stop, so its tab still leads to the first stop, as a tab at the
    // start does.
    const CTabCase cases[] = {{"one tab", "\tI", 1}, {"text before the tab", "ab\tI", 1}, {"two tabs", "\t\tI", 2}};
    for (const CTabCase& c : cases) {
        SCOPED_TRACE(c.szName);
        canvas.dc.FillSolidRect(0, 0, 300, 20, kWhite);
        CRect rect(0, 0, 300, 20);
        canvas.dc.DrawText(c.pszText, -1, &rect, DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
        // The last mark, the I, starts at the tab stop.
        int xLast = -1;
        // The search goes from the right and ends at the first column with ink, which is the right
        // edge of the I.
        for (int x = 299; x >= 0 && xLast < 0; --x) {
            for (int y = 0; y < 20; ++y) {
                if (canvas.dc.GetPixel(x, y) != kWhite)
                    xLast = x;
            }
        }
        // The edge must lie at or past the stop, and less than one average character beyond it.
        EXPECT_GE(xLast, c.nStops * nStop);
        EXPECT_LT(xLast, c.nStops * nStop + tm.tmAveCharWidth);
        CRect calc(0, 0, 300, 20);
        canvas.dc.DrawText(c.pszText, -1, &calc, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
        EXPECT_EQ(c.nStops * nStop + canvas.dc.GetTextExtent("I", 1).cx, calc.right);
    }
}

TEST_F(BrushAndText, WordBreakWithCalcRectWrapsToTheWidth)
{
    CCanvas canvas(10, 10, kWhite);
    canvas.dc.SelectStockObject(DEFAULT_GUI_FONT);
    const int nLine = canvas.dc.GetTextExtent("x", 1).cy;
    const int nWord = canvas.dc.GetTextExtent("word word", -1).cx;
    // The height starts at 0, since measuring has to extend the rectangle to the wrapped text.
    CRect rect(0, 0, nWord, 0);
    const int nHeight = canvas.dc.DrawText("word word word word word", -1, &rect, DT_WORDBREAK | DT_CALCRECT);
    // Two words fit on a line, so five words wrap as 2, 2 and 1.
    EXPECT_EQ(3 * nLine, nHeight);
    EXPECT_EQ(3 * nLine, rect.bottom);
    EXPECT_LE(rect.right, nWord);
}

TEST_F(BrushAndText, AWordLongerThanTheLineIsBrokenOrShortened)
{
    CCanvas canvas(10, 10, kWhite);
    canvas.dc.SelectStockObject(DEFAULT_GUI_FONT);
    const int nLine = canvas.dc.GetTextExtent("x", 1).cy;
    const char* pszWord = "Unbreakablewordwithoutspaces";
    // Half the word plus two pixels leaves some slack, so that a break between letters gives two
    // pieces and not three.
    const int nWidth = canvas.dc.GetTextExtent(pszWord, -1).cx / 2 + 2;
    // Left whole it takes one line past the edge; DT_EDITCONTROL breaks it into two lines
    // within the width; DT_WORD_ELLIPSIS shortens it to fit with dots.
    struct CCase { const char* szName; UINT nFlags; int nLines; bool bFits; };
    const CCase kCases[] = {
        {"whole", DT_WORDBREAK, 1, false},
        {"broken", DT_WORDBREAK | DT_EDITCONTROL, 2, true},
        {"shortened", DT_WORDBREAK | DT_WORD_ELLIPSIS, 1, true},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CCanvas paper(200, 60, kWhite);
        paper.dc.SelectStockObject(DEFAULT_GUI_FONT);
        CRect rect(0, 0, nWidth, 60);
        EXPECT_EQ(c.nLines * nLine, paper.dc.DrawText(pszWord, -1, &rect, c.nFlags | DT_NOCLIP | DT_NOPREFIX));
        const CRect ink = paper.Ink(kWhite);
        // DT_NOCLIP above keeps the overhang visible; with clipping the whole word would seem to
        // fit.
        EXPECT_EQ(c.bFits, ink.right <= nWidth) << ink.right;
    }
}

} // namespace

TEST_F(BrushAndText, GlyphMetricsGiveTheInkOfTheGlyphAroundItsOrigin)
{
    for (const char32_t ch : {U'l', U'o', U'\u00C4'}) {
        CCanvas canvas(120, 120, kWhite);
        CFont font;
        ASSERT_TRUE(font.CreateFont(-60, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
        canvas.dc.SelectObject(&font);
        GLYPHMETRICS gm;
        ASSERT_TRUE(canvas.dc.GetGlyphMetrics(ch, gm));
        // With baseline alignment, y = 90 is the line from which the glyph origin is measured.
        canvas.dc.SetTextAlign(TA_BASELINE);
        const QByteArray utf8 = QString::fromUcs4(&ch, 1).toUtf8();
        // The length is in bytes: U+00C4 is one character but two bytes in UTF-8.
        canvas.dc.TextOut(30, 90, utf8.constData(), static_cast<int>(utf8.size()));
        const CRect ink = canvas.Ink(kWhite);
        EXPECT_NEAR(ink.left, 30 + gm.gmptGlyphOrigin.x, 1) << static_cast<int>(ch);
        // The origin's y counts upwards from the baseline while rows count downwards, hence the
        // subtraction: an origin of 44 puts the top at row 46.
        EXPECT_NEAR(ink.top, 90 - gm.gmptGlyphOrigin.y, 1) << static_cast<int>(ch);
        EXPECT_NEAR(ink.Width(), static_cast<int>(gm.gmBlackBoxX), 1) << static_cast<int>(ch);
        EXPECT_NEAR(ink.Height(), static_cast<int>(gm.gmBlackBoxY), 1) << static_cast<int>(ch);
        EXPECT_EQ(canvas.dc.GetTextExtent(utf8.constData(), static_cast<int>(utf8.size())).cx, gm.gmCellIncX);
    }
}

// Text widths are kept from one measuring to the next: each answer stays with its font, also
// when a font object is made again at another size.
TEST_F(BrushAndText, TextExtentsFollowTheSelectedFontWhenMeasuredAgain)
{
    CCanvas canvas(10, 10, kWhite);
    const char* pszText = "Measure 12";
    CFont small;
    CFont large;
    ASSERT_TRUE(small.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
    ASSERT_TRUE(large.CreateFont(-80, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
    CFont* pOld = canvas.dc.SelectObject(&small);
    const int nSmall = canvas.dc.GetTextExtent(pszText, -1).cx;
    canvas.dc.SelectObject(&large);
    const int nLarge = canvas.dc.GetTextExtent(pszText, -1).cx;
    // Rounding in the small width is multiplied by four, so the match is near and not exact.
    EXPECT_NEAR(nLarge, 4 * nSmall, 8);
    canvas.dc.SelectObject(&small);
    EXPECT_EQ(nSmall, canvas.dc.GetTextExtent(pszText, -1).cx);

    // The font is taken out of the context before it is deleted, as a selected object must not be
    // destroyed.
    canvas.dc.SelectObject(pOld);
    small.DeleteObject();
    ASSERT_TRUE(small.CreateFont(-80, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
    canvas.dc.SelectObject(&small);
    // The same CFont object now has the large size, so a width kept for the object alone would
    // wrongly give nSmall.
    EXPECT_EQ(nLarge, canvas.dc.GetTextExtent(pszText, -1).cx);
    // The canvas is declared before the fonts and outlives them, so it must not leave the test
    // with one still selected.
    canvas.dc.SelectObject(pOld);
}

TEST_F(BrushAndText, GlyphMetricsScaleWithTheFontAndRefuseAGlyphTheFontLacks)
{
    CCanvas canvas(10, 10, kWhite);
    CFont small;
    CFont large;
    ASSERT_TRUE(small.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
    ASSERT_TRUE(large.CreateFont(-80, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
    GLYPHMETRICS gmSmall;
    GLYPHMETRICS gmLarge;
    canvas.dc.SelectObject(&small);
    ASSERT_TRUE(canvas.dc.GetGlyphMetrics(U'H', gmSmall));
    // The refused call is handed the gmSmall just filled, and the checks below still use it, so a
    // refusal has to leave its box as it was.
    EXPECT_FALSE(canvas.dc.GetGlyphMetrics(U'\U0010FFFD', gmSmall));
    canvas.dc.SelectObject(&large);
    ASSERT_TRUE(canvas.dc.GetGlyphMetrics(U'H', gmLarge));
    // A small box rounded by one pixel is off by four at the large size, which is the tolerance.
    EXPECT_NEAR(static_cast<int>(gmLarge.gmBlackBoxY), 4 * static_cast<int>(gmSmall.gmBlackBoxY), 4);
    EXPECT_NEAR(static_cast<int>(gmLarge.gmBlackBoxX), 4 * static_cast<int>(gmSmall.gmBlackBoxX), 4);
}
