/*
 * Draws a chord symbol on a device context: a name whose 'b' and '#' become notation-font signs,
 * with or without a fretboard grid below it. DrawChordSymbol passes a chord without a grid
 * straight to DrawChordName; otherwise it draws strings, frets, finger dots, marks, arcs and a
 * fret label, and then has DrawChordName put the name on top. Nothing is remembered between calls.
 * The caller selects the text font, colour and alignment first, and finds font and alignment as
 * they were afterwards.
 */
#include "notation/ui/ChordSymbol.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <QString>

#include "model/Event.h"
#include "notation/NoteGlyphs.h"
#include "notation/StaffPlacement.h"
#include "notation/StaffRows.h"
#include "notation/ui/NotationFont.h"
#include "notation/ui/StaffInk.h"
#include "uikit/ColorTable.h"

namespace {

constexpr int kHighlightColour = 15;
constexpr int kGridFrets = 4;

// The UTF-8 text of a note-font symbol.
QByteArray SymbolText(char chSymbol)
{
    const char32_t chCodePoint = NoteGlyphCodePoint(chSymbol);
    return QString::fromUcs4(&chCodePoint, 1).toUtf8();
}

// The upper half of the ellipse in the box, as a line.
void DrawUpperArc(CDC& dc, int xLeft, int yTop, int xRight, int yBottom)
{
    constexpr int kSteps = 16;
    POINT points[kSteps + 1];
    const double a = (xRight - xLeft) / 2.0;
    const double b = (yBottom - yTop) / 2.0;
    // The angle runs from 0 to pi, so the points go from the left end over the top to the right
    // end. The sine is subtracted because y grows downwards.
    for (int i = 0; i <= kSteps; ++i) {
        const double t = std::numbers::pi * i / kSteps;
        points[i] = {static_cast<LONG>(std::lround(xLeft + a - a * std::cos(t))),
                     static_cast<LONG>(std::lround(yTop + b - b * std::sin(t)))};
    }
    dc.Polyline(points, kSteps + 1);
}

}  // namespace

void DrawChordName(CDC& dc, int x, int y, const char* pszName)
{
    const std::string_view name = ChordNameShown(pszName);
    if (name.empty())
        return;
    if (name.find_first_of("b#") == std::string_view::npos) {
        dc.TextOut(x, y, name.data(), static_cast<int>(name.size()));
        return;
    }
    // The height of "M" in the text font sets the size of the signs: capitals 29 pixels high ask
    // for a sign font of height 44.
    GLYPHMETRICS capital{};
    TEXTMETRIC text{};
    if (!dc.GetGlyphMetrics(U'M', capital) || !dc.GetTextMetrics(&text))
        return;
    CFont signFont;
    const int nSignHeight = static_cast<int>(capital.gmBlackBoxY) * 44 / 29;
    if (!IsNotationFontInstalled()
        || !signFont.CreateFont(-std::max(1, nSignHeight), 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, OUT_TT_PRECIS,
                                0, 0, 0, kNotationFontFamily))
        return;
    // The text font is kept by handle because drawing switches between it and signFont. It must be
    // selected again before signFont goes out of scope, since a font still in the DC must not be
    // deleted.
    const HGDIOBJ hTextFont = dc.GetCurrentObject(OBJ_FONT);
    const auto selectTextFont = [&] { ::SelectObject(dc.GetSafeHdc(), hTextFont); };
    GLYPHMETRICS sharp{};
    GLYPHMETRICS flat{};
    dc.SelectObject(&signFont);
    dc.GetGlyphMetrics(NoteGlyphCodePoint('#'), sharp);
    dc.GetGlyphMetrics(NoteGlyphCodePoint('b'), flat);
    selectTextFont();
    const int nGap = static_cast<int>(sharp.gmBlackBoxX) / 4;
    const auto signOf = [&](char ch) -> const GLYPHMETRICS& { return ch == '#' ? sharp : flat; };

    // The text and the signs side by side, centred on x.
    int nWidth = 0;
    // Measures with the same splitting as the drawing loop below, so the two must change together.
    // "F#m7b5" falls into "F", "#", "m7", "b" and "5"; after the last sign the search finds
    // nothing and the end is cut to the name's length.
    for (size_t i = 0; i < name.size();) {
        const size_t nEnd = std::min(name.find_first_of("b#", i), name.size());
        if (nEnd > i) {
            nWidth += dc.GetTextExtent(name.data() + i, static_cast<int>(nEnd - i)).cx;
        } else {
            nWidth += 2 * nGap + static_cast<int>(signOf(name[i]).gmBlackBoxX);
            ++i;
            continue;
        }
        i = nEnd;
    }
    const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    // y is the bottom of the text, so the baseline lies one descent higher.
    const int yBaseline = y - text.tmDescent;
    // A flat stands on the baseline; a sharp is centred on the capitals' middle.
    const int nCapital = static_cast<int>(capital.gmBlackBoxY);
    int xAt = x - nWidth / 2;
    for (size_t i = 0; i < name.size();) {
        const size_t nEnd = std::min(name.find_first_of("b#", i), name.size());
        if (nEnd > i) {
            dc.TextOut(xAt, yBaseline, name.data() + i, static_cast<int>(nEnd - i));
            xAt += dc.GetTextExtent(name.data() + i, static_cast<int>(nEnd - i)).cx;
            i = nEnd;
            continue;
        }
        const GLYPHMETRICS& sign = signOf(name[i]);
        const int nBoxHeight = static_cast<int>(sign.gmBlackBoxY);
        // With capitals 20 high, a sharp 26 high and the baseline at 100, the box ends at 100 - 10
        // + 13 = 103 and starts at 77, centred on 90.
        const int yBoxBottom = name[i] == '#' ? yBaseline - nCapital / 2 + nBoxHeight / 2 : yBaseline;
        const QByteArray utf8 = SymbolText(name[i]);
        dc.SelectObject(&signFont);
        // TextOut places the glyph's origin, not its ink. Taking the origin's offset out of x and
        // adding it to the box top puts the ink exactly into the computed box.
        dc.TextOut(xAt + nGap - sign.gmptGlyphOrigin.x, yBoxBottom - nBoxHeight + sign.gmptGlyphOrigin.y,
                   utf8.constData(), static_cast<int>(utf8.size()));
        selectTextFont();
        xAt += 2 * nGap + static_cast<int>(sign.gmBlackBoxX);
        ++i;
    }
    dc.SetTextAlign(nOldAlign);
}

void DrawChordSymbol(CDC& dc, const CEvent& chord, int x, int y, int nStringSpacing, int nFretSpacing, bool bShowGrid,
                     const bool* pbHighlights)
{
    const int nStrings = chord.GetChordStringCount();
    if (!bShowGrid || nStrings <= 0) {
        DrawChordName(dc, x, y, chord.GetText());
        return;
    }
    const int s = nStringSpacing;
    const int f = nFretSpacing;
    const COLORREF cr = dc.GetTextColor();
    // Six strings 8 apart span 40 pixels, so the first one stands 20 left of x.
    const int xLeft = x - (nStrings - 1) * s / 2;
    const int yTop = y - kGridFrets * f;
    for (int i = 0; i < nStrings; ++i) {
        const COLORREF crString = pbHighlights && pbHighlights[i] ? GetAppColor(kHighlightColour) : cr;
        dc.FillSolidRect(xLeft + i * s, yTop, 1, y + 1 - yTop + 1, crString);
    }
    for (int nFret = 0; nFret <= kGridFrets; ++nFret)
        dc.FillSolidRect(xLeft, yTop + nFret * f, (nStrings - 1) * s + 1, 1, cr);

    // Frets are drawn relative to the base: with a base of 4, fret 6 is cell 2 and its dot sits in
    // the middle of the second row.
    const int nBase = GetChordBaseFret(chord);
    const int r = s * 3 / 8;
    const int nMark = s * 5 / 16;
    int nLastFret = 0;
    int yLastDot = 0;
    {
        CInkScope ink(dc, cr, true);
        for (int i = 0; i < nStrings; ++i) {
            const int xString = xLeft + i * s;
            const int nFinger = chord.GetChordFinger(i);
            if (nFinger >= 1 && nFinger <= 5) {
                const int nCell = chord.GetChordFret(i) - nBase;
                const int yDot = yTop + nCell * f - f / 2;
                dc.Ellipse(xString - r, yDot - r, xString + r + 1, yDot + r + 1);
                // The last fingered string wins, so the label further down names that string's
                // fret and stands at its dot's height.
                nLastFret = chord.GetChordFret(i);
                yLastDot = yDot;
            }
        }
    }
    {
        CInkScope ink(dc, cr, false);
        for (int i = 0; i < nStrings; ++i) {
            const int xString = xLeft + i * s;
            const int nFinger = chord.GetChordFinger(i);
            // The mark's lowest pixel row ends just above the top fret line.
            const int yMark = yTop - nMark - 1;
            if (nFinger == 0) {
                dc.Ellipse(xString - nMark, yMark - nMark, xString + nMark + 1, yMark + nMark + 1);
            } else if (nFinger < 0) {
                // Each stroke's end point lies one pixel further out because a polyline leaves its
                // last pixel undrawn.
                const POINT stroke1[] = {{xString - nMark, yMark - nMark}, {xString + nMark + 1, yMark + nMark + 1}};
                const POINT stroke2[] = {{xString + nMark, yMark - nMark}, {xString - nMark - 1, yMark + nMark + 1}};
                dc.Polyline(stroke1, 2);
                dc.Polyline(stroke2, 2);
            }
        }
        // A finger holding several strings: an arc over its first and last string's dots.
        for (int nFinger = 1; nFinger <= 5; ++nFinger) {
            int nFirst = -1;
            int nLast = -1;
            for (int i = 0; i < nStrings; ++i) {
                if (chord.GetChordFinger(i) == nFinger) {
                    nFirst = nFirst < 0 ? i : nFirst;
                    nLast = i;
                }
            }
            if (nFirst >= 0 && nLast > nFirst) {
                // The arc starts and ends at the height of the first string's dot and peaks one
                // fret spacing above it.
                const int yDot = yTop + (chord.GetChordFret(nFirst) - nBase) * f - f / 2;
                DrawUpperArc(dc, xLeft + nFirst * s, yDot - f, xLeft + nLast * s, yDot + f);
            }
        }
    }
    const UINT nOldAlign = dc.GetTextAlign();
    // A grid that starts at the top of the neck needs no label, and one without dots has no fret
    // to name.
    if (nBase > 0 && nLastFret > 0) {
        const std::string strLabel = std::to_string(nLastFret) + " fr.";
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        const CSize size = dc.GetTextExtent(strLabel.c_str(), static_cast<int>(strLabel.size()));
        dc.TextOut(xLeft + (nStrings - 1) * s + s, yLastDot - size.cy / 2, strLabel.c_str(),
                   static_cast<int>(strLabel.size()));
    }
    // A name without signs follows the DC's alignment, so bottom and centre are set here to match
    // what DrawChordName does for names with signs. The gap of three quarters of a fret leaves
    // room for the open and unplayed marks.
    dc.SetTextAlign(TA_BOTTOM | TA_CENTER);
    DrawChordName(dc, x, yTop - 3 * f / 4, chord.GetText());
    dc.SetTextAlign(nOldAlign);
}
