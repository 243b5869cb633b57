#include "notation/ui/StaffDrawing.h"

#include <algorithm>
#include <string>

#include <QString>

#include "foundation/ResString.h"
#include "notation/NoteGlyphs.h"
#include "notation/resources.h"
#include "notation/ui/StaffFonts.h"
#include "platform/ui/CGdiObject.h"
#include "uikit/ColorTable.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDraggedGrey = RGB(0x80, 0x80, 0x80);

// The note-font symbol of a spelling's accidental; 0 when no sign is drawn.
char AccidentalSymbol(BYTE nSpelling)
{
    switch (nSpelling) {
    case ' ': return 'n';
    case '"': return 'a';
    case '#': return '#';
    case 'b': return 'b';
    case 'x': return '!';
    default: return 0;
    }
}

}  // namespace

COLORREF GetEventColour(ENoteColor color)
{
    switch (color) {
    case ENoteColor::Dragged: return kDraggedGrey;
    case ENoteColor::Sounding: return GetAppColor(15);
    case ENoteColor::Selected: return GetAppColor(4);
    case ENoteColor::Black: break;
    }
    return kBlack;
}

void CStaffDrawing::Render(CDC& dc, const CRect& rcClient)
{
    dc.FillSolidRect(&rcClient, kWhite);
    if (!m_fonts.HasFonts()) {
        DrawNoFontNotice(dc, rcClient);
        return;
    }
    const int nSlots = m_layout.GetShownSlotCount();
    const CMeasureSlot& last = m_layout.GetSlot(std::min(nSlots + 1, kMeasureSlots - 1));
    const CPoint oldOrigin = dc.SetWindowOrg(m_layout.GetScrollX(), m_layout.GetScrollY());
    const int xLeft = m_layout.GetSlot(1).x - m_layout.GetSlot(1).nLeadIn;
    const int xRight = nSlots > 0 ? last.x - last.nLeadIn : xLeft;
    for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow)
        DrawStaffLines(dc, nRow, xLeft, xRight);
    dc.SetWindowOrg(oldOrigin.x, oldOrigin.y);
}

void CStaffDrawing::DrawStaffLines(CDC& dc, int nRow, int xLeft, int xRight)
{
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int g = m_fonts.GetLineGap();
    const int nLines = row.IsOneLine() ? 1 : 5;
    for (int nLine = 0; nLine < nLines; ++nLine)
        dc.FillSolidRect(xLeft, row.y + nLine * g, xRight - xLeft, 1, kBlack);
}

void CStaffDrawing::DrawNote(CDC& dc, int nRow, const CNotationNote& note, int nLength, int x, COLORREF cr,
                             bool bStemUp)
{
    const CNoteShape shape = NoteShapeForLength(nLength);
    if (!shape.chHead)
        return;
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int y = m_layout.StepToY(nRow, note.nStep);

    // Ledger lines every two steps from the first line outside the staff out to the note.
    const int nTopLine = row.nTopStep;
    const int nBottomLine = row.IsOneLine() ? row.nTopStep : row.nTopStep - 8;
    for (int nStep = nTopLine + 2; nStep <= note.nStep; nStep += 2)
        dc.FillSolidRect(x - 2 * w / 5, m_layout.StepToY(nRow, nStep), w + 4 * w / 5, 1, cr);
    for (int nStep = nBottomLine - 2; nStep >= note.nStep; nStep -= 2)
        dc.FillSolidRect(x - 2 * w / 5, m_layout.StepToY(nRow, nStep), w + 4 * w / 5, 1, cr);

    RECT head;
    const int nShift = m_layout.NoteHeadRect(x, note, nLength, nRow, bStemUp, head);
    const COLORREF crOldText = dc.SetTextColor(cr);
    DrawGlyph(dc, shape.chHead, x + nShift, y);
    if (shape.bDot) {
        const int r = std::max(1, 2 * g / 9);
        const int xDot = x + m_fonts.GetGlyphWidth(shape.chHead) + 4 * w / 9 + std::max(0, nShift);
        CBrush brush(cr);
        CPen pen(PS_SOLID, 1, cr);
        CBrush* pOldBrush = dc.SelectObject(&brush);
        CPen* pOldPen = dc.SelectObject(&pen);
        dc.Ellipse(xDot - r, y - r, xDot + r + 1, y + r + 1);
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
    }
    if (const char chSign = (note.nSpelling & 0x80) ? 0 : AccidentalSymbol(note.nSpelling)) {
        const int xEnd = x + std::min(0, nShift) - w / 4;
        DrawGlyph(dc, chSign, xEnd - m_fonts.GetGlyphWidth(chSign), y);
    }
    dc.SetTextColor(crOldText);
}

void CStaffDrawing::DrawGlyph(CDC& dc, char chSymbol, int x, int y)
{
    const char32_t chCodePoint = NoteGlyphCodePoint(chSymbol);
    if (!chCodePoint)
        return;
    const QByteArray utf8 = QString::fromUcs4(&chCodePoint, 1).toUtf8();
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetNoteFont());
    const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x - m_fonts.GetGlyph(chSymbol).gmptGlyphOrigin.x, y, utf8.constData(), static_cast<int>(utf8.size()));
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawNoFontNotice(CDC& dc, const CRect& rcClient)
{
    CFont* pOldFont = static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    const COLORREF crOldText = dc.SetTextColor(kBlack);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    CRect rcText = rcClient;
    rcText.DeflateRect(8, 8);
    dc.DrawText(LoadResString(nullptr, IDS_STAFF_NO_NOTATION_FONT), -1, &rcText, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOldText);
    dc.SelectObject(pOldFont);
}
