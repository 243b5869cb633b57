/*
 * Paints a laid-out score: the frame of staff lines, bars, clefs and signatures first, then notes
 * and text marks over it, and the now line last. Render sets the DC up once and runs the passes;
 * they share the layout for positions and the fonts for measures, chiefly the head width w and the
 * line gap g, from which nearly all distances here are derived. Methods that select a font or
 * change a text mode put the old one back before returning. The two static signature methods work
 * without a layout, so that the signature preview can use them too.
 */
#include "notation/ui/StaffDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <string>


#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "notation/StaffPlacement.h"
#include "notation/resources.h"
#include "notation/ui/StaffFonts.h"
#include "notation/ui/StaffInk.h"
#include "platform/ui/CGdiObject.h"
#include "uikit/ColorTable.h"

namespace {

constexpr COLORREF kDraggedGrey = RGB(0x80, 0x80, 0x80);

// The clef symbol of a shown clef and how many gaps below the top line its baseline lies.
struct CClefSymbol
{
    // The gap count puts the baseline on the line the clef names: 3 gaps down is the second line
    // from the bottom for treble, 1 gap down the second from the top for bass, and 2 the middle
    // line for alto.
    char chSymbol;
    int nGapsBelowTop;
};
CClefSymbol ClefSymbol(int nShownClef)
{
    switch (nShownClef) {
    case kClefTrebleOctaveDown: return {'O', 3};
    case kClefAlto: return {'B', 2};
    case kClefTenor: return {'B', 1};
    case kClefBass: return {'?', 1};
    case kClefBassOctaveDown: return {'@', 1};
    // Treble, and with it any value not listed above, ends here, so a symbol is always returned.
    default: return {'&', 3};
    }
}

}  // namespace

// Black leaves the switch and gets the staff ink, as would a value outside the enumeration.
COLORREF GetEventColour(ENoteColor color)
{
    switch (color) {
    case ENoteColor::Dragged: return kDraggedGrey;
    case ENoteColor::Sounding: return GetAppColor(15);
    case ENoteColor::Selected: return GetAppColor(4);
    case ENoteColor::Black: break;
    }
    return kStaffInk;
}

void CStaffDrawing::Render(CDC& dc, const CRect& rcClient, int nNow)
{
    // A printed system goes onto a page that may hold other systems and the header already.
    if (!m_layout.IsPrinting())
        dc.FillSolidRect(&rcClient, kStaffPaper);
    // The notice is drawn in client coordinates, so this return has to come before the window
    // origin moves.
    if (!m_fonts.HasFonts()) {
        DrawNoFontNotice(dc, rcClient);
        return;
    }
    // From here on the passes draw in layout pixels: the layout point at the scroll position lands
    // on the client's top left corner.
    const CPoint oldOrigin = dc.SetWindowOrg(m_layout.GetScrollX(), m_layout.GetScrollY());
    const COLORREF crOldText = dc.SetTextColor(kStaffInk);
    // An opaque background would paint a box behind each symbol and cut the staff lines already
    // drawn under it.
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    DrawSignatures(dc);
    DrawNotes(dc, nNow);
    DrawLyrics(dc, nNow, nNow, true);
    DrawChords(dc, nNow, nNow, true);
    DrawExpressions(dc, nNow, nNow, true);
    DrawPedalMarks(dc, nNow, nNow, true);
    // The line is drawn by inverting, so it comes after all other ink. Its top is given in layout
    // pixels, hence the scroll offset: with a scroll of 120 and a client top of 0 it starts at
    // 120.
    if (m_xNowLine != kNoNowLine)
        InvertNowLine(dc, m_layout.GetScrollY() + rcClient.top, rcClient.Height());
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOldText);
    dc.SetWindowOrg(oldOrigin.x, oldOrigin.y);
}

// Staff lines and the closing bar go first over the whole width, then each slot adds what stands
// at its left edge. Within a slot x starts at the end of the previous slot and, at an opening,
// moves past the clef before the key signature is drawn.
void CStaffDrawing::DrawSignatures(CDC& dc)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    // Measures are counted from slot 1; of slot 0 only the end is used, as the left edge of the
    // staves. The limit keeps nSlot inside the slot array.
    const int nSlots = std::min(m_layout.GetShownSlotCount(), kMeasureSlots - 1);
    if (nSlots < 1 || m_layout.GetRowCount() == 0)
        return;
    const int xLeft = SlotEndX(0);
    const int xRight = SlotEndX(nSlots);
    for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow)
        DrawStaffLines(dc, nRow, xLeft, xRight);
    DrawClosingBars(dc, xRight, m_bEndsScore);
    for (int nSlot = 1; nSlot <= nSlots; ++nSlot) {
        const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
        const bool bOpening = nSlot == 1 && m_layout.IsOpening();
        int x = SlotEndX(nSlot - 1);
        bool bKeySignature = false;
        // One row with a key signature is enough to double the bar line of all tracks, so the bars
        // look alike down the system. Percussion rows don't count, since they show none.
        for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow)
            bKeySignature = bKeySignature || (!m_layout.IsPercussionRow(nRow) && (slot.rows[nRow].nKeySigDraw & 7));
        // The first slot gets no bar line here; at an opening the joining line below stands in its
        // place.
        if (nSlot > 1)
            DrawBarLines(dc, x, bKeySignature);
        if (bOpening) {
            // A line joins all rows at the left; a grand staff has a thick one besides.
            const CStaffRow& last = m_layout.GetRow(m_layout.GetRowCount() - 1);
            // The + 1 takes in the pixel row of the last line: rows at 100 and 200 with g = 8 give
            // 200 + 32 - 100 + 1 = 133 pixels, from 100 to 232.
            dc.FillSolidRect(x, m_layout.GetRow(0).y, StaffLineWidth(dc), last.y + (last.IsOneLine() ? 0 : 4 * g) - m_layout.GetRow(0).y + 1,
                             kStaffInk);
            for (int nEntry = 0; nEntry < m_layout.GetEntryCount(); ++nEntry) {
                const CStaffTrackEntry& entry = m_layout.GetEntry(nEntry);
                // Only an entry split over two rows is a grand staff, so nFirstRow + 1 below is
                // valid only after this check.
                if (!entry.nSplit)
                    continue;
                const CStaffRow& upper = m_layout.GetRow(entry.nFirstRow);
                const CStaffRow& lower = m_layout.GetRow(entry.nFirstRow + 1);
                dc.FillSolidRect(x - w / 3, upper.y, std::max(1, w / 3), lower.y + 4 * g - upper.y + 1, kStaffInk);
            }
            for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
                const CStaffRow& row = m_layout.GetRow(nRow);
                if (row.IsOneLine())
                    continue;
                if (row.IsPercussion()) {
                    // Two bars w/4 wide from the first to the third space line.
                    const int nBar = std::max(1, w / 4);
                    // The space between the bars is as wide as a bar: w = 12 gives bars of 3
                    // pixels at x + 8 and x + 14.
                    for (int i = 0; i < 2; ++i)
                        dc.FillSolidRect(x + 2 * w / 3 + i * 2 * nBar, row.y + g, nBar, 2 * g + 1, kStaffInk);
                    continue;
                }
                const CClefSymbol clef = ClefSymbol(ShownClef(row.nClef));
                DrawGlyph(dc, clef.chSymbol, x + 2 * w / 3, row.y + clef.nGapsBelowTop * g);
            }
            DrawTrackNames(dc, x, slot.x - slot.nLeadIn);
            // The width of '?' is used whatever clef a row has, so the key signatures of all rows
            // start at the same x.
            x += w + m_fonts.GetGlyphWidth('?') + w;
            // x has already moved past the clef, so the left edge is fetched again.
            DrawMeasureNumber(dc, SlotEndX(0), m_layout.GetFirstMeasure());
        }
        if (slot.nFlags & CMeasureSlot::kTimeSigDrawn) {
            // The units are 32nds of a whole note: 8 to a beat give the denominator 4, and 4 give
            // 8.
            for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow)
                DrawTimeSignature(dc, nRow, slot.x - slot.nLeadIn - w, slot.nNumerator, 32 / slot.nUnitsPerBeat);
        }
        for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
            // The low three bits hold the number of accidentals and bit 8 marks naturals that
            // cancel flats: 11 means three signs with that mark set.
            const BYTE nDraw = slot.rows[nRow].nKeySigDraw;
            if (!m_layout.IsPercussionRow(nRow) && (nDraw & 7))
                DrawKeySignature(dc, nRow, x, slot.rows[nRow].nKey, nDraw & 7, (nDraw & 8) != 0);
        }
    }
}

// Each entry gets its own bar from its first to its last row, so a grand staff is crossed in one
// stroke while the space between tracks stays open.
void CStaffDrawing::DrawBarLines(CDC& dc, int x, bool bDouble)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    for (int nEntry = 0; nEntry < m_layout.GetEntryCount(); ++nEntry) {
        const CStaffRow& first = m_layout.GetRow(m_layout.GetEntry(nEntry).nFirstRow);
        const CStaffRow& last = m_layout.GetRow(m_layout.GetLastRow(nEntry));
        // A one-line staff's bar reaches a gap each side of its line.
        const int yTop = first.IsOneLine() ? first.y - g : first.y;
        const int yBottom = last.IsOneLine() ? last.y + g : last.y + 4 * g;
        dc.FillSolidRect(x, yTop, StaffLineWidth(dc), yBottom - yTop + 1, kStaffInk);
        if (bDouble)
            dc.FillSolidRect(x - w / 3, yTop, StaffLineWidth(dc), yBottom - yTop + 1, kStaffInk);
    }
}

void CStaffDrawing::DrawClosingBars(CDC& dc, int x, bool bFinal)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int nThick = std::max(1, w / 3);
    for (int nEntry = 0; nEntry < m_layout.GetEntryCount(); ++nEntry) {
        const CStaffRow& first = m_layout.GetRow(m_layout.GetEntry(nEntry).nFirstRow);
        const CStaffRow& last = m_layout.GetRow(m_layout.GetLastRow(nEntry));
        const int yTop = first.IsOneLine() ? first.y - g : first.y;
        const int nHeight = (last.IsOneLine() ? last.y + g : last.y + 4 * g) - yTop + 1;
        if (!bFinal) {
            dc.FillSolidRect(x, yTop, StaffLineWidth(dc), nHeight, kStaffInk);
            continue;
        }
        // The thick line ends on x itself, flush with the staff lines' end. With w = 12 it is 4
        // wide and covers x - 3 to x, and the thin line stands at x - 11.
        dc.FillSolidRect(x - nThick + 1, yTop, nThick, nHeight, kStaffInk);
        dc.FillSolidRect(x - nThick + 1 - 2 * w / 3, yTop, StaffLineWidth(dc), nHeight, kStaffInk);
    }
}

// Writes each track's number and name under its first row, wrapped between xLeft and xRight. A
// single track needs no name, and without a sequence or any width nothing is drawn.
void CStaffDrawing::DrawTrackNames(CDC& dc, int xLeft, int xRight)
{
    CSeq* pSeq = m_layout.GetSeq();
    if (m_layout.GetEntryCount() < 2 || !pSeq || xRight <= xLeft)
        return;
    const int g = m_fonts.GetLineGap();
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffDoc::kFontTrack));
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    // DrawText places its text correctly only with top left alignment, so a caller's other
    // alignment must not reach it.
    const UINT nOldAlign = dc.SetTextAlign(TA_TOP | TA_LEFT);
    for (int nEntry = 0; nEntry < m_layout.GetEntryCount(); ++nEntry) {
        const CStaffTrackEntry& entry = m_layout.GetEntry(nEntry);
        const CTrack* pTrack = pSeq->GetTrack(entry.nTrack);
        if (!pTrack)
            continue;
        const CStaffRow& row = m_layout.GetRow(entry.nFirstRow);
        // Tracks are counted from 0 inside and from 1 on screen: track 0 called Piano shows as "1:
        // Piano".
        const std::string strName = std::to_string(entry.nTrack + 1) + ": " + pTrack->GetName().c_str();
        const int yTop = row.y + (row.IsOneLine() ? 0 : 4 * g) + g / 2;
        // The height is the row's space below, and DrawText clips to the rectangle, so a long name
        // can't run on into the following rows.
        CRect rcName(xLeft, yTop, xRight, yTop + row.nSpaceBelow);
        dc.DrawText(strName.c_str(), static_cast<int>(strName.size()), &rcName, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    }
    dc.SetTextAlign(nOldAlign);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawMeasureNumber(CDC& dc, int x, int nMeasure)
{
    const int g = m_fonts.GetLineGap();
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffDoc::kFontMeasNum));
    // With TA_BOTTOM the y passed to TextOut is the lower edge of the text, so a larger font grows
    // upwards, away from the staff.
    const UINT nOldAlign = dc.SetTextAlign(TA_BOTTOM | TA_LEFT);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const std::string strNumber = std::to_string(nMeasure) + " ";
    dc.TextOut(x, m_layout.GetRow(0).y - 3 * g / 2, strNumber.c_str(), static_cast<int>(strNumber.size()));
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawKeySignature(CDC& dc, int nRow, int x, int nKey, int nCount, bool bNaturalsOfFlats)
{
    const CStaffRow& row = m_layout.GetRow(nRow);
    DrawKeySignatureAt(dc, m_fonts, x, row.y, row.nTopStep, ShownClef(row.nClef), nKey, nCount, bNaturalsOfFlats);
}

// nKey picks only the sign and nCount how many are drawn. For key 0 the naturals stand where the
// cancelled accidentals stood, which is why the caller must tell whether those were flats.
void CStaffDrawing::DrawKeySignatureAt(CDC& dc, CStaffFonts& fonts, int x, int yTop, int nTopStep, int nShownClef,
                                       int nKey, int nCount, bool bNaturalsOfFlats)
{
    const char chSign = nKey > 0 ? '#' : nKey < 0 ? 'b' : 'n';
    const bool bFlatSteps = nKey < 0 || (nKey == 0 && bNaturalsOfFlats);
    const int g = fonts.GetLineGap();
    for (int i = 0; i < std::min(nCount, 7); ++i) {
        const int nStep = KeySignatureStep(nShownClef, bFlatSteps, i);
        // A step is half a gap, and the + 1 rounds an odd product: with g = 7, one step below the
        // top line gives (7 + 1) / 2 = 4 pixels.
        fonts.DrawSymbol(dc, chSign, x, yTop + (g * (nTopStep - nStep) + 1) / 2);
        // Flats and naturals advance by the sharp's width too. LayOutPreview reckons the
        // signature's width the same way, so the two must change together.
        x += fonts.GetGlyphWidth('#');
    }
}

void CStaffDrawing::DrawTimeSignature(CDC& dc, int nRow, int xCentre, int nNumerator, int nDenominator)
{
    const CStaffRow& row = m_layout.GetRow(nRow);
    // A one-line staff has its only line as the middle; on five lines it lies two gaps below the
    // top.
    const int yMiddle = row.IsOneLine() ? row.y : row.y + 2 * m_fonts.GetLineGap();
    DrawTimeSignatureAt(dc, m_fonts, xCentre, yMiddle, nNumerator, nDenominator);
}

void CStaffDrawing::DrawTimeSignatureAt(CDC& dc, CStaffFonts& fonts, int xCentre, int yMiddle, int nNumerator,
                                        int nDenominator)
{
    const int g = fonts.GetLineGap();
    CFont* pOldFont = dc.SelectObject(&fonts.GetTextFont(CStaffFonts::kFontTimeSig));
    const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    // The numerator stands on the middle line, the denominator hangs from it.
    const std::string strNumerator = std::to_string(nNumerator);
    const std::string strDenominator = std::to_string(nDenominator);
    dc.TextOut(xCentre, yMiddle, strNumerator.c_str(), static_cast<int>(strNumerator.size()));
    // Two gaps further down is the bottom line of a five-line staff, so the denominator fills the
    // lower half as the numerator does the upper.
    dc.TextOut(xCentre, yMiddle + 2 * g, strDenominator.c_str(), static_cast<int>(strDenominator.size()));
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawStaffLines(CDC& dc, int nRow, int xLeft, int xRight)
{
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int g = m_fonts.GetLineGap();
    const int nLines = row.IsOneLine() ? 1 : 5;
    for (int nLine = 0; nLine < nLines; ++nLine)
        dc.FillSolidRect(xLeft, row.y + nLine * g, xRight - xLeft, StaffLineWidth(dc), kStaffInk);
}

void CStaffDrawing::DrawGlyph(CDC& dc, char chSymbol, int x, int y)
{
    m_fonts.DrawSymbol(dc, chSymbol, x, y);
}

void CStaffDrawing::DrawNoFontNotice(CDC& dc, const CRect& rcClient)
{
    CFont* pOldFont = static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    const COLORREF crOldText = dc.SetTextColor(kStaffInk);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    CRect rcText = rcClient;
    // Keeps the wrapped text 8 pixels clear of the window's edges; the copy leaves the caller's
    // rectangle unchanged.
    rcText.DeflateRect(8, 8);
    dc.DrawText(LoadResString(nullptr, IDS_STAFF_NO_NOTATION_FONT), -1, &rcText, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOldText);
    dc.SelectObject(pOldFont);
}
