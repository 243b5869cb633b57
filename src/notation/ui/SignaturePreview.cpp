// The preview of a key and time signature on a treble staff, for the meter and key editor.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "notation/NoteGlyphs.h"
#include "notation/StaffDoc.h"
#include "notation/StaffPlacement.h"
#include "notation/StaffRows.h"
#include "notation/ui/NotationFont.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffFonts.h"
#include "notation/ui/StaffInk.h"

namespace {

// The font height the fit starts from measuring: large enough for exact proportions.
constexpr int kReferenceHeight = 200;

// Where the preview's parts go for one font size, relative to the staff's top line at 0.
struct CPreviewLayout
{
    int nWidth;
    int nTop;                 // the highest ink above the top line (<= 0)
    int nBottom;              // the lowest ink below it
    int xKeys;
    int xMeter;               // the time signature's centre
};

CPreviewLayout LayOutPreview(CDC& dc, CStaffFonts& fonts, int nKey, int nKeyCount, int nNumerator, int nDenominator)
{
    const int w = fonts.GetNoteHeadWidth();
    const int g = fonts.GetLineGap();
    CPreviewLayout layout{};
    layout.xKeys = w / 2 + fonts.GetGlyphWidth('&') + w / 2;
    const int nKeysEnd = layout.xKeys + nKeyCount * fonts.GetGlyphWidth('#');
    CFont* pOldFont = dc.SelectObject(&fonts.GetTextFont(CStaffFonts::kFontTimeSig));
    const std::string strNumerator = std::to_string(nNumerator);
    const std::string strDenominator = std::to_string(nDenominator);
    const int nMeterWidth =
        std::max({2 * w, static_cast<int>(dc.GetTextExtent(strNumerator.c_str(), static_cast<int>(strNumerator.size())).cx),
                  static_cast<int>(dc.GetTextExtent(strDenominator.c_str(), static_cast<int>(strDenominator.size())).cx)});
    dc.SelectObject(pOldFont);
    layout.xMeter = nKeysEnd + w / 2 + nMeterWidth / 2;
    layout.nWidth = layout.xMeter + (nMeterWidth + 1) / 2 + w / 2;
    // The treble clef reaches beyond the staff; the staff's baseline for it is the bottom line.
    const GLYPHMETRICS& clef = fonts.GetGlyph('&');
    const CNoteGlyph* pClef = FindNoteGlyph('&');
    const int yBaseline = 3 * g + pClef->nBaselineHalfGaps * g / 2;
    const int yClefTop = yBaseline - clef.gmptGlyphOrigin.y;
    layout.nTop = std::min(0, yClefTop);
    layout.nBottom = std::max(4 * g, yClefTop + static_cast<int>(clef.gmBlackBoxY));
    // The accidentals reach beyond the staff too, each centred on its step.
    const char chSign = nKey > 0 ? '#' : 'b';
    const GLYPHMETRICS& sign = fonts.GetGlyph(chSign);
    const int nTopStep = TopLineStep(kClefTreble);
    for (int i = 0; i < nKeyCount; ++i) {
        const int y = (g * (nTopStep - KeySignatureStep(kClefTreble, nKey < 0, i)) + 1) / 2;
        const int yTop = y + FindNoteGlyph(chSign)->nBaselineHalfGaps * g / 2 - sign.gmptGlyphOrigin.y;
        layout.nTop = std::min(layout.nTop, yTop);
        layout.nBottom = std::max(layout.nBottom, yTop + static_cast<int>(sign.gmBlackBoxY));
    }
    return layout;
}

}  // namespace

BOOL DrawSignaturePreview(CDC& dc, const CRect& rc, int nKey, int nNumerator, int nDenomPower)
{
    if (!IsNotationFontInstalled() || rc.Width() <= 0 || rc.Height() <= 0)
        return FALSE;
    const int nKeyCount = std::min(std::abs(nKey), 7);
    const int nDenominator = 1 << std::clamp(nDenomPower, 0, 6);
    const CStaffDoc settings(nullptr);
    CStaffFonts fonts;
    if (!fonts.CreateFontsAtHeight(kReferenceHeight, settings))
        return FALSE;
    // The font's own proportions give the first height tried; each try that does not fit
    // shrinks it by one.
    const CPreviewLayout reference = LayOutPreview(dc, fonts, nKey, nKeyCount, nNumerator, nDenominator);
    int nHeight = std::min(kReferenceHeight * rc.Width() / std::max(1, reference.nWidth),
                           kReferenceHeight * rc.Height() / std::max(1, reference.nBottom - reference.nTop));
    for (nHeight = std::max(1, nHeight);; --nHeight) {
        if (!fonts.CreateFontsAtHeight(nHeight, settings))
            return FALSE;
        const CPreviewLayout layout = LayOutPreview(dc, fonts, nKey, nKeyCount, nNumerator, nDenominator);
        const int nInkHeight = layout.nBottom - layout.nTop;
        if (nHeight > 1 && (layout.nWidth > rc.Width() || nInkHeight > rc.Height()))
            continue;
        const int g = fonts.GetLineGap();
        const int x = rc.left + (rc.Width() - layout.nWidth) / 2;
        const int yTop = rc.top + (rc.Height() - nInkHeight) / 2 - layout.nTop;
        for (int nLine = 0; nLine < 5; ++nLine)
            dc.FillSolidRect(x, yTop + nLine * g, layout.nWidth, 1, kStaffInk);
        const COLORREF crOldText = dc.SetTextColor(kStaffInk);
        fonts.DrawSymbol(dc, '&', x + fonts.GetNoteHeadWidth() / 2, yTop + 3 * g);
        CStaffDrawing::DrawKeySignatureAt(dc, fonts, x + layout.xKeys, yTop, TopLineStep(kClefTreble), kClefTreble, nKey,
                                          nKeyCount, false);
        CStaffDrawing::DrawTimeSignatureAt(dc, fonts, x + layout.xMeter, yTop + 2 * g, nNumerator, nDenominator);
        dc.SetTextColor(crOldText);
        return TRUE;
    }
}
