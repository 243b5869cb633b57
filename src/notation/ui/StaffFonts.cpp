/*
 * Builds the staff view's fonts as an all-or-nothing set, then measures and draws with them. The
 * order of creation matters: the note font comes first, its measured symbols give the head width
 * and the line gap, and the text fonts are sized from that gap. A failing step leaves no font
 * behind and the created flag unset, which makes text width zero and symbol drawing a no-op.
 * Measuring goes through one memory DC, and each use puts the previously selected font back.
 */
#include "notation/ui/StaffFonts.h"

#include <algorithm>

#include <QString>

#include "foundation/ResString.h"
#include "notation/NoteGlyphs.h"
#include "notation/resources.h"
#include "notation/ui/NotationFont.h"

namespace {

// GetGlyph returns a reference, so its empty answer has to be an object that outlives the call.
const GLYPHMETRICS kNoGlyph{};

// The font's five-line staff: its height is four staff-line gaps of the font's symbols.
constexpr char32_t kFiveLineStaff = U'\U0001D11A';

// A text font of the settings: its size counts 1/128 of the staff-line gap.
BOOL CreateTextFont(CFont& font, const CFontDesc& desc, int nGap, bool bBold)
{
    // The negative height asks for a character height instead of a cell height. Multiplying before
    // dividing keeps the precision: size 256 at a gap of 10 gives 20 pixels.
    return font.CreateFont(-(desc.nSize * nGap / 128), 0, 0, 0, bBold ? FW_BOLD : FW_NORMAL, desc.bItalic, 0, 0,
                           desc.nCharSet, OUT_TT_PRECIS, 0, 0, 0, desc.strFace.c_str());
}

}  // namespace

CStaffFonts::CStaffFonts() = default;

CStaffFonts::~CStaffFonts() = default;

BOOL CStaffFonts::CreateFonts(const CDC& dc, int nPointSize, const CStaffDoc& settings)
{
    // A point is 1/72 inch, so 12 points at 96 pixels per inch become 16 pixels.
    return CreateFontsAtHeight(nPointSize * dc.GetDeviceCaps(LOGPIXELSY) / 72, settings);
}

BOOL CStaffFonts::CreateFontsAtHeight(int nHeight, const CStaffDoc& settings)
{
    // Clearing first lets the same object be rebuilt, and zeroes the metrics of symbols that the
    // loop below skips.
    DeleteFonts();
    if (!IsNotationFontInstalled())
        return FALSE;
    // The memory DC survives DeleteFonts and is made just once.
    if (!m_measureDC.GetSafeHdc() && !m_measureDC.CreateCompatibleDC(nullptr))
        return FALSE;
    if (!m_noteFont.CreateFont(-nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                               kNotationFontFamily))
        return FALSE;
    CFont* pOldFont = m_measureDC.SelectObject(&m_noteFont);
    bool bComplete = true;
    for (const CNoteGlyph& glyph : NoteGlyphTable()) {
        GLYPHMETRICS& metrics = m_glyphs[static_cast<unsigned char>(glyph.chSymbol)];
        // The measuring call stands left of the &&, so one missing symbol does not stop the others
        // from being measured. A symbol without a code point is no failure.
        if (glyph.chCodePoint)
            bComplete = m_measureDC.GetGlyphMetrics(glyph.chCodePoint, metrics) && bComplete;
    }
    GLYPHMETRICS staff{};
    bComplete = m_measureDC.GetGlyphMetrics(kFiveLineStaff, staff) && bComplete;
    // The note font must leave the DC before DeleteFonts may delete it.
    m_measureDC.SelectObject(pOldFont);
    m_nHeadWidth = static_cast<int>(GetGlyph('q').gmBlackBoxX);
    // Adding 2 rounds to the nearest pixel: a staff 42 pixels high gives a gap of 11, one of 41
    // gives 10.
    m_nGap = static_cast<int>((staff.gmBlackBoxY + 2) / 4);
    // A zero gap would ask for fonts of height 0, which means a default size, and hyphen spacing
    // divides by the head width.
    if (!bComplete || m_nHeadWidth <= 0 || m_nGap <= 0) {
        DeleteFonts();
        return FALSE;
    }
    // The expression font is made below, in normal weight and as its bold twin.
    for (int nFont = 0; nFont < CStaffDoc::kFontCount; ++nFont) {
        if (nFont == CStaffDoc::kFontExpr)
            continue;
        const CFontDesc& desc = settings.m_fonts[nFont];
        if (!CreateTextFont(m_textFonts[nFont], desc, m_nGap, desc.bBold != 0)) {
            DeleteFonts();
            return FALSE;
        }
    }
    const CFontDesc& expression = settings.m_fonts[CStaffDoc::kFontExpr];
    if (!CreateTextFont(m_textFonts[CStaffDoc::kFontExpr], expression, m_nGap, false)
        || !CreateTextFont(m_textFonts[kFontExprBold], expression, m_nGap, true)
        || !m_textFonts[kFontLargeText].CreateFont(-(3 * m_nGap / 2), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                                   OUT_TT_PRECIS, 0, 0, 0,
                                                   LoadResString(nullptr, IDS_STAFF_DEFAULT_FONT_FACE))) {
        DeleteFonts();
        return FALSE;
    }
    if (!CreateTimeSigFont()) {
        DeleteFonts();
        return FALSE;
    }
    // Set last, so that no half-built set is ever used for text or symbols.
    m_bCreated = true;
    return TRUE;
}

BOOL CStaffFonts::CreateTimeSigFont()
{
    // Made at three gaps, then scaled so that a digit's black box is two gaps tall.
    const char* pszFace = LoadResString(nullptr, IDS_STAFF_DEFAULT_FONT_FACE);
    CFont& font = m_textFonts[kFontTimeSig];
    if (!font.CreateFont(-3 * m_nGap, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 0, pszFace))
        return FALSE;
    CFont* pOldFont = m_measureDC.SelectObject(&font);
    GLYPHMETRICS digit{};
    const BOOL bMeasured = m_measureDC.GetGlyphMetrics(U'0', digit);
    m_measureDC.SelectObject(pOldFont);
    // The height is a divisor below.
    if (!bMeasured || digit.gmBlackBoxY == 0)
        return FALSE;
    // With a gap of 10 the trial font is 30 high; if its zero measures 22, the final height is 600
    // / 22 = 27.
    const int nHeight = static_cast<int>(3 * m_nGap * 2 * m_nGap / static_cast<int>(digit.gmBlackBoxY));
    font.DeleteObject();
    return font.CreateFont(-std::max(1, nHeight), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                           pszFace);
}

void CStaffFonts::DeleteFonts()
{
    m_noteFont.DeleteObject();
    for (CFont& font : m_textFonts)
        font.DeleteObject();
    m_glyphs.fill(GLYPHMETRICS{});
    m_nHeadWidth = 0;
    m_nGap = 0;
    m_bCreated = false;
}

const GLYPHMETRICS& CStaffFonts::GetGlyph(char chSymbol) const
{
    // As unsigned, a character above 127 fails the range check instead of becoming a negative
    // index.
    const auto nIndex = static_cast<unsigned char>(chSymbol);
    return nIndex < m_glyphs.size() ? m_glyphs[nIndex] : kNoGlyph;
}

int CStaffFonts::GetTextWidth(CStaffDoc::EFont font, const char* pszText, int nLength) const
{
    if (!m_bCreated)
        return 0;
    CFont* pOldFont = m_measureDC.SelectObject(const_cast<CFont*>(&m_textFonts[font]));
    const int nWidth = m_measureDC.GetTextExtent(pszText, nLength).cx;
    m_measureDC.SelectObject(pOldFont);
    return nWidth;
}

void CStaffFonts::DrawSymbol(CDC& dc, char chSymbol, int x, int y)
{
    const CNoteGlyph* pGlyph = FindNoteGlyph(chSymbol);
    if (!m_bCreated || !pGlyph || !pGlyph->chCodePoint)
        return;
    // TextOut takes bytes, so the code point, which may lie beyond 16 bits, is passed as UTF-8.
    const QByteArray utf8 = QString::fromUcs4(&pGlyph->chCodePoint, 1).toUtf8();
    // The table gives the baseline in half gaps: 3 at a gap of 10 moves it 15 pixels down.
    const int yBaseline = y + pGlyph->nBaselineHalfGaps * m_nGap / 2;
    CFont* pOldFont = dc.SelectObject(&m_noteFont);
    const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    // Taking off the glyph's own left bearing puts its black box, not its origin, at x.
    dc.TextOut(x - GetGlyph(chSymbol).gmptGlyphOrigin.x, yBaseline, utf8.constData(), static_cast<int>(utf8.size()));
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}
