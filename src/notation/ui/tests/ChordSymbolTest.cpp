/*
 * Draws chord names and chord symbols on white canvases held in memory and judges the result by
 * its pixels. Where two inputs should look the same, both are drawn and compared row by row;
 * elsewhere the ink is measured, or probed at computed places. A canvas goes through Prepare
 * before anything is drawn on it, since the font, alignment and colours are set there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/Event.h"
#include "notation/StaffRows.h"
#include "notation/ui/ChordSymbol.h"
#include "notation/ui/tests/NotationFontSupport.h"
#include "platform/ui/tests/TestCanvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A canvas with a 20-pixel text font, bottom-centre alignment and transparent text, as the
// staff drawing sets them up for chord names; skips without the notation font.
class ChordSymbol : public testing::Test
{
protected:
    void SetUp() override
    {
        // This comes before the font is made because it also initialises the user interface for
        // testing. The skip leaves SetUp at once, and the test body does not run.
        if (!InstallSystemNotationFont())
            GTEST_SKIP() << "the notation font is not installed";
        ASSERT_TRUE(m_font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                                      "DejaVu Sans"));
    }
    void Prepare(CCanvas& canvas)
    {
        canvas.dc.SelectObject(&m_font);
        canvas.dc.SetTextAlign(TA_BOTTOM | TA_CENTER);
        canvas.dc.SetBkMode(TRANSPARENT);
        canvas.dc.SetTextColor(RGB(0, 0, 0));
    }
    // Runs of columns with ink, left to right, as [first, last] pairs.
    static std::vector<std::pair<int, int>> InkColumns(const CCanvas& canvas, int yTop, int yBottom)
    {
        // A run opens at a column with ink after one without, and its last column moves along
        // while the ink goes on. Ink in columns 3, 4, 5 and 8 gives [3, 5] and [8, 8]; a run that
        // reaches the right edge needs no closing.
        std::vector<std::pair<int, int>> runs;
        bool bInRun = false;
        for (int x = 0; x < canvas.m_cx; ++x) {
            bool bInk = false;
            for (int y = yTop; y < yBottom && !bInk; ++y)
                bInk = canvas.dc.GetPixel(x, y) != kWhite;
            if (bInk && !bInRun)
                runs.push_back({x, x});
            if (bInk)
                runs.back().second = x;
            bInRun = bInk;
        }
        return runs;
    }

    CFont m_font;
};

TEST_F(ChordSymbol, AFlatInANameIsTheMusicSignAndTheBracketIsNotDrawn)
{
    CCanvas bracketed(200, 40, kWhite);
    Prepare(bracketed);
    // The leading blanks and the blank before the bracket must go too: the text is centred, so
    // leftover width would shift the letters and the rows would differ.
    DrawChordName(bracketed.dc, 100, 30, "  Bb7 [x]");
    CCanvas plain(200, 40, kWhite);
    Prepare(plain);
    DrawChordName(plain.dc, 100, 30, "Bb7");
    for (int y = 0; y < 40; ++y)
        ASSERT_EQ(bracketed.Row(y), plain.Row(y)) << y;

    // B, the sign and 7 apart from each other, centred on x and standing on y.
    const auto runs = InkColumns(plain, 0, 40);
    ASSERT_EQ(runs.size(), 3u);
    // First plus last column is twice the centre, 2 * 100 = 200, so a tolerance of 2 lets the
    // centre be one pixel off.
    EXPECT_NEAR(runs.front().first + runs.back().second, 200, 2);
    EXPECT_LE(plain.Ink(kWhite).bottom, 30);
    // The sign is not the letter b of the text font.
    CCanvas letters(200, 40, kWhite);
    Prepare(letters);
    letters.dc.TextOut(100, 30, "Bb7", 3);
    const auto letterRuns = InkColumns(letters, 0, 40);
    ASSERT_EQ(letterRuns.size(), 3u);
    const int nSignWidth = runs[1].second - runs[1].first;
    const int nLetterWidth = letterRuns[1].second - letterRuns[1].first;
    const int nSignGaps = runs[1].first - runs[0].second + runs[2].first - runs[1].second;
    const int nLetterGaps = letterRuns[1].first - letterRuns[0].second + letterRuns[2].first - letterRuns[1].second;
    // Either measure may agree by chance in a given font, so a difference in one is enough.
    EXPECT_TRUE(nSignWidth != nLetterWidth || nSignGaps != nLetterGaps);
}

TEST_F(ChordSymbol, NamesWithoutSignsAreDrawnAsTheyStand)
{
    CCanvas name(200, 40, kWhite);
    Prepare(name);
    DrawChordName(name.dc, 100, 30, " C7 ");
    CCanvas text(200, 40, kWhite);
    Prepare(text);
    text.dc.TextOut(100, 30, "C7", 2);
    for (int y = 0; y < 40; ++y)
        ASSERT_EQ(name.Row(y), text.Row(y)) << y;
    CCanvas empty(200, 40, kWhite);
    Prepare(empty);
    DrawChordName(empty.dc, 100, 30, "  [only a comment]");
    EXPECT_TRUE(empty.Ink(kWhite).IsRectEmpty());
}

TEST_F(ChordSymbol, AGridHighUpTheNeckCountsFromItsBaseFretAndLabelsTheLastDot)
{
    constexpr int s = 8;
    constexpr int f = 10;
    constexpr int x = 60;
    constexpr int y = 100;
    // Six strings have five gaps and the grid has four cells: with these sizes the left string is
    // at 60 - 20 = 40 and the top at 100 - 40 = 60.
    const int xLeft = x - 5 * s / 2;
    const int yTop = y - 4 * f;
    struct CCase { const char* pszName; int nFrets[4]; int nBase; int nLabelCell; };
    const CCase cases[] = {
        {"frets 8 down to 5", {8, 7, 6, 5}, 4, 1},
        {"frets 5 up to 8", {5, 6, 7, 8}, 4, 4},
        {"in first position", {1, 2, 3, 4}, 0, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CEvent chord;
        chord.SetKind(CEvent::Chord, 0);
        chord.SetText("X");
        ASSERT_TRUE(chord.SetChordStringCount(6));
        for (int i = 0; i < 4; ++i) {
            chord.SetChordFret(i + 1, c.nFrets[i]);
            chord.SetChordFinger(i + 1, i + 1);
        }
        chord.SetChordFinger(5, 0);
        EXPECT_EQ(c.nBase, GetChordBaseFret(chord));
        CCanvas canvas(200, 120, kWhite);
        Prepare(canvas);
        DrawChordSymbol(canvas.dc, chord, x, y, s, f, true, nullptr);
        // Each dot in the middle of its cell counted from the base fret.
        for (int i = 0; i < 4; ++i) {
            // Fret 8 over base 4 is the fourth cell, with its middle at 60 + 4 * 10 - 5 = 95. The
            // probe sits two pixels right of the string, so the string's own line cannot pass for
            // the dot.
            const int yDot = yTop + (c.nFrets[i] - c.nBase) * f - f / 2;
            EXPECT_NE(kWhite, canvas.dc.GetPixel(xLeft + (i + 1) * s + 2, yDot)) << i;
        }
        // The label right of the grid, centred on the last dot's cell; none in first position.
        CRect label(200, 120, 0, 0);
        for (int py = 0; py < 120; ++py) {
            for (int px = xLeft + 5 * s + s / 2; px < 200; ++px) {
                if (canvas.dc.GetPixel(px, py) != kWhite) {
                    label.left = std::min<LONG>(label.left, px);
                    label.top = std::min<LONG>(label.top, py);
                    label.right = std::max<LONG>(label.right, px + 1);
                    label.bottom = std::max<LONG>(label.bottom, py + 1);
                }
            }
        }
        if (!c.nLabelCell) {
            EXPECT_GT(label.left, label.right);
            continue;
        }
        EXPECT_NEAR(label.left, xLeft + 6 * s, 2);
        EXPECT_NEAR((label.top + label.bottom) / 2, yTop + c.nLabelCell * f - f / 2, 3);
    }
}

TEST_F(ChordSymbol, WithoutAGridOrWithGridsHiddenOnlyTheNameIsDrawn)
{
    CEvent chord;
    chord.SetKind(CEvent::Chord, 0);
    chord.SetText("Am");
    CCanvas alone(200, 120, kWhite);
    Prepare(alone);
    DrawChordSymbol(alone.dc, chord, 60, 100, 8, 10, true, nullptr);
    ASSERT_TRUE(chord.SetChordStringCount(6));
    CCanvas hidden(200, 120, kWhite);
    Prepare(hidden);
    // The same event now has six strings, so only the false argument keeps its grid away.
    DrawChordSymbol(hidden.dc, chord, 60, 100, 8, 10, false, nullptr);
    for (int y = 0; y < 120; ++y)
        ASSERT_EQ(alone.Row(y), hidden.Row(y)) << y;
    EXPECT_LE(alone.Ink(kWhite).bottom, 100);
    EXPECT_GT(alone.Ink(kWhite).top, 100 - 30);
}

}  // namespace
