// The mark passes of the staff drawing: lyrics, chord symbols, expressions with hairpins, and
// pedal marks, in full or, as the now time moves, only where a colour changes.
#include <algorithm>
#include <string>
#include <vector>

#include "model/Event.h"
#include "model/Stream.h"
#include "notation/NoteGlyphs.h"
#include "notation/StaffPlacement.h"
#include "notation/ui/ChordSymbol.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffFonts.h"
#include "notation/ui/StaffInk.h"

namespace {

// The MIDI controller number of the sustain pedal; other controllers get no pedal mark.
constexpr int kSustain = 64;

// A mark refers to its event by stream and index, so the event is looked up afresh on each pass. A
// null result makes MarksOfKind drop the mark.
const CEvent* EventOfMark(const CStaffMark& mark)
{
    return mark.pStream ? mark.pStream->GetChild(mark.nEventIndex) : nullptr;
}

// A mark of the shown measures with the slot it lies in.
struct CPlacedMark
{
    // Needed beside the mark because its position counts from the start of this slot. The two
    // pointers are borrowed, so the list must not outlive a change to the layout or the streams.
    int nSlot;
    const CStaffMark* pMark;
    const CEvent* pEvent;
};

// The row's marks of one kind in the shown measures, in order; from slot 0 when bFromSlot0.
std::vector<CPlacedMark> MarksOfKind(const CStaffLayout& layout, int nRow, int nKind, bool bFromSlot0)
{
    std::vector<CPlacedMark> marks;
    // The shown measures begin at slot 1; slot 0 stands for what lies before them. The second
    // bound keeps the index inside the slot array, however many measures are shown.
    for (int nSlot = bFromSlot0 ? 0 : 1; nSlot <= layout.GetShownSlotCount() && nSlot < kMeasureSlots; ++nSlot) {
        for (const CStaffMark* pMark = layout.GetSlot(nSlot).pMarks[nRow]; pMark; pMark = pMark->pNext) {
            const CEvent* pEvent = EventOfMark(*pMark);
            if (pEvent && pEvent->GetKind() == nKind && (nKind != CEvent::Control || pEvent->GetControlNum() == kSustain))
                marks.push_back({nSlot, pMark, pEvent});
        }
    }
    return marks;
}

// Hyphens "-" 5w apart centred in the gap from xLeft to xRight, at least one, at y with the
// DC's vertical alignment.
void DrawHyphens(CDC& dc, int xLeft, int xRight, int y, int w)
{
    // For a gap from 100 to 260 and w = 10 this gives 160 / 50 = 3 hyphens, at 130, 180 and 230. A
    // gap too narrow for one, or even negative, still gets a single hyphen in its middle.
    const int nCount = std::max(1, (xRight - xLeft) / (5 * w));
    // Replaces the horizontal alignment bits alone, since lyrics call this with baseline alignment
    // and expressions with top alignment.
    const UINT nOldAlign = dc.SetTextAlign((dc.GetTextAlign() & ~(TA_LEFT | TA_RIGHT | TA_CENTER)) | TA_CENTER);
    const int xFirst = (xLeft + xRight) / 2 - (nCount - 1) * 5 * w / 2;
    for (int i = 0; i < nCount; ++i)
        dc.TextOut(xFirst + i * 5 * w, y, "-", 1);
    dc.SetTextAlign(nOldAlign);
}

}  // namespace

int CStaffDrawing::MarkX(const CMeasureSlot& slot, int nPosition) const
{
    // The scale is the width in pixels of 3840 ticks, and 1920 rounds to the nearest pixel:
    // position 960 at a scale of 200 lies 50 pixels into the slot. The 64-bit product cannot
    // overflow before the division.
    return static_cast<int>((static_cast<long long>(nPosition) * slot.nScale + 1920) / 3840) + slot.x;
}

int CStaffDrawing::SlotEndX(int nSlot) const
{
    const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
    // The same scale covers 32 units, and 16 does the rounding: 24 units at a scale of 200 are 150
    // pixels wide.
    return slot.x + (slot.GetUnits() * slot.nScale + 16) / 32;
}

// Finds the x where a mark of nTicks ends by walking on from its own slot and taking off each
// measure's ticks. From position 2880 in a measure of 3840 ticks, a length of 1920 gives 4800,
// which is 960 ticks into the next slot. An end beyond the last shown measure stops a quarter head
// width before that measure's end.
int CStaffDrawing::MarkEndX(int nSlot, int nPosition, int nTicks) const
{
    int nOffset = nPosition + nTicks;
    const int nLast = std::min(m_layout.GetShownSlotCount(), kMeasureSlots - 1);
    for (; nSlot <= nLast; ++nSlot) {
        // An end exactly on the bar line does not count as inside this measure; it becomes the
        // start of the next slot, or takes the fallback after the last one.
        if (nOffset < m_layout.GetSlot(nSlot).GetTicks())
            return MarkX(m_layout.GetSlot(nSlot), nOffset);
        nOffset -= m_layout.GetSlot(nSlot).GetTicks();
    }
    return SlotEndX(nLast) - m_fonts.GetNoteHeadWidth() / 4;
}

int CStaffDrawing::LowerEdge(int nRow) const
{
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int g = m_fonts.GetLineGap();
    // Keeps marks at least one gap below the bottom line, which lies four gaps under row.y on a
    // five-line staff and at row.y on a one-line staff. With row.y = 100 and g = 10 the result is
    // at least 150 or 110.
    return std::max(row.nLowerEdge, row.y + (row.IsOneLine() ? 0 : 4 * g) + g);
}

// Decides whether a mark needs drawing and sets cr to its colour at nTo in every case. A full
// redraw accepts each mark without erasing. Otherwise the mark is drawn only if its colour at
// nFrom differs from that at nTo, which keeps updates small as the time advances.
bool CStaffDrawing::MarkToDraw(CDC& dc, const CStaffMark& mark, int nFrom, int nTo, bool bRedrawAll,
                               const CRect& rcErase, COLORREF& cr) const
{
    cr = GetEventColour(m_layout.GetNoteColor(mark.pStream, mark.nEventIndex, nTo));
    if (bRedrawAll)
        return true;
    if (cr == GetEventColour(m_layout.GetNoteColor(mark.pStream, mark.nEventIndex, nFrom)))
        return false;
    // Text goes out with a transparent background, so the old colour would show at the edges if it
    // were not erased first. The rectangle must therefore cover the mark as the caller draws it.
    dc.FillSolidRect(&rcErase, kStaffPaper);
    return true;
}

void CStaffDrawing::DrawLyrics(CDC& dc, int nFrom, int nTo, bool bRedrawAll)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int nLastSlot = std::min(m_layout.GetShownSlotCount(), kMeasureSlots - 1);
    // Slot 1 is the first shown measure, so a smaller value leaves nothing to draw. Leaving before
    // the DC is touched means there is nothing to restore.
    if (nLastSlot < 1)
        return;
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffDoc::kFontLyric));
    const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOldText = dc.GetTextColor();
    GLYPHMETRICS capital{};
    // The height of a capital M stands for the text height, in both the baseline distance and the
    // erase box.
    dc.GetGlyphMetrics(U'M', capital);
    const int h = static_cast<int>(capital.gmBlackBoxY);
    const int xMeasuresEnd = SlotEndX(nLastSlot);
    for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
        const std::vector<CPlacedMark> marks = MarksOfKind(m_layout, nRow, CEvent::Lyric, false);
        // The baseline lies three quarters of a capital's height below the row's edge, rounded: 8
        // pixels for h = 10.
        const int yBaseline = LowerEdge(nRow) + (3 * h + 2) / 4;
        const auto centreOf = [&](const CPlacedMark& placed) {
            return MarkX(m_layout.GetSlot(placed.nSlot), placed.pMark->nPosition) + w / 2;
        };
        const auto widthOf = [&](std::string_view text) {
            return dc.GetTextExtent(text.data(), static_cast<int>(text.size())).cx;
        };
        // A word carried in from before the shown measures.
        const CStaffRow& row = m_layout.GetRow(nRow);
        // These hyphens belong to no shown mark and have no colour that changes, so they are drawn
        // on a full redraw alone, in plain ink.
        if (bRedrawAll && row.pPendingLyricStream && row.nPendingLyricIndex >= 0 && row.bPendingLyricHyphen
            && m_layout.GetSettings().m_bLyricsLeadingHyphen) {
            // They run from the end of slot 0 to the left edge of the first syllable, or to the
            // end of the shown measures when the row has no syllable there.
            const int xStart = SlotEndX(0);
            const int xEnd = marks.empty() ? xMeasuresEnd
                                           : centreOf(marks.front())
                    - widthOf(LyricSyllable(marks.front().pEvent->GetText(), nullptr)) / 2;
            dc.SetTextColor(kStaffInk);
            DrawHyphens(dc, xStart, xEnd, yBaseline, w);
        }
        for (size_t i = 0; i < marks.size(); ++i) {
            const CPlacedMark& placed = marks[i];
            bool bHyphen = false;
            const std::string_view text = LyricSyllable(placed.pEvent->GetText(), &bHyphen);
            const int xCentre = centreOf(placed);
            const int nWidth = widthOf(text);
            // The right half takes the odd pixel, so a width of 15 reaches 7 to the left and 8 to
            // the right. The half height below the baseline leaves room for descenders.
            const CRect box(xCentre - nWidth / 2, yBaseline - h, xCentre + (nWidth + 1) / 2, yBaseline + h / 2);
            COLORREF cr = kStaffInk;
            // Skipping the syllable skips its hyphens or extender too. When its colour does change
            // they are drawn over again at the same coordinates, so the box need not cover them.
            if (!MarkToDraw(dc, *placed.pMark, nFrom, nTo, bRedrawAll, box, cr))
                continue;
            dc.SetTextColor(cr);
            dc.TextOut(xCentre, yBaseline, text.data(), static_cast<int>(text.size()));
            // The next syllable, or for the last one the end of its measure, bounds its extender.
            const int xNext = i + 1 < marks.size() ? centreOf(marks[i + 1]) - w / 2 : SlotEndX(placed.nSlot);
            // A syllable gets either hyphens or an extender, never both: a hyphen means that the
            // word goes on, so the hyphens fill the space up to the next syllable's text.
            if (bHyphen) {
                const int xNextText = i + 1 < marks.size()
                    ? centreOf(marks[i + 1]) - widthOf(LyricSyllable(marks[i + 1].pEvent->GetText(), nullptr)) / 2
                    : xMeasuresEnd;
                DrawHyphens(dc, box.right, xNextText, yBaseline, w);
                continue;
            }
            // An extender to the end of the row's last note that starts before the next syllable.
            int xLastNote = 0;
            // Stops at the first measure that begins at or after the next syllable. Marks were
            // collected from slot 1 on, so nSlot - 1 is never negative.
            for (int nSlot = placed.nSlot; nSlot <= nLastSlot && SlotEndX(nSlot - 1) < xNext; ++nSlot) {
                const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
                for (const CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext) {
                    int nPos96 = 0;
                    // Each node's length is added, rests included, because a node's place follows
                    // from the lengths before it.
                    for (const CRhythmNode* pNode = pVoice->pFirst; pNode;
                         nPos96 += pNode->GetFineLength(), pNode = pNode->pNext) {
                        const int x = NodeX(slot, nPos96);
                        // Rests do not lengthen the extender; the right edge of the last note head
                        // before the limit does, whichever voice it is in.
                        if (pNode->pNotes && x < xNext)
                            xLastNote = std::max(xLastNote, x + w);
                    }
                }
            }
            // Leaves an eighth of a head width, rounded, after the text: 2 pixels for w = 12.
            const int xExtender = box.right + (w + 4) / 8;
            // A syllable whose last note ends within its own text gets no line.
            if (xLastNote > xExtender)
                dc.FillSolidRect(xExtender, yBaseline, xLastNote - xExtender, StaffLineWidth(dc), cr);
        }
    }
    dc.SetTextColor(crOldText);
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawChords(CDC& dc, int nFrom, int nTo, bool bRedrawAll)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffDoc::kFontChordText));
    const UINT nOldAlign = dc.SetTextAlign(TA_BOTTOM | TA_CENTER);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOldText = dc.GetTextColor();
    const bool bGrids = m_layout.GetSettings().m_bShowChordGrids != FALSE;
    for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
        // Symbols stand on a line one gap above the row's upper edge, which is why the alignment
        // is set to bottom.
        const int yBottom = m_layout.GetRow(nRow).nUpperEdge - g;
        for (const CPlacedMark& placed : MarksOfKind(m_layout, nRow, CEvent::Chord, false)) {
            const int x = MarkX(m_layout.GetSlot(placed.nSlot), placed.pMark->nPosition) + w / 2;
            // The erase area is a fixed band, eight head widths wide and eight gaps high, not the
            // measured size of the symbol. The extra pixel is there because a rectangle's bottom
            // edge is exclusive.
            const CRect band(x - 4 * w, yBottom - 8 * g, x + 4 * w, yBottom + 1);
            COLORREF cr = kStaffInk;
            if (!MarkToDraw(dc, *placed.pMark, nFrom, nTo, bRedrawAll, band, cr))
                continue;
            dc.SetTextColor(cr);
            // The sizes follow the head width and the gap, so chord symbols grow with the note
            // font: 9 and 13 pixels when both are 16.
            DrawChordSymbol(dc, *placed.pEvent, x, yBottom, 9 * w / 16, 13 * g / 16, bGrids, nullptr);
        }
    }
    dc.SetTextColor(crOldText);
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawExpressions(CDC& dc, int nFrom, int nTo, bool bRedrawAll)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int nLastSlot = std::min(m_layout.GetShownSlotCount(), kMeasureSlots - 1);
    if (nLastSlot < 1)
        return;
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffDoc::kFontExpr));
    const UINT nOldAlign = dc.SetTextAlign(TA_TOP | TA_LEFT);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOldText = dc.GetTextColor();
    GLYPHMETRICS capital{};
    dc.GetGlyphMetrics(U'M', capital);
    const int nTextHeight = dc.GetTextExtent("M", 1).cy;
    // An expression may mix weights, so the font is picked run by run; the bold twin is kept
    // outside the settings' own font indices.
    const auto fontOf = [&](const CExpressionRun& run) -> CFont& {
        return m_fonts.GetTextFont(run.bBold ? static_cast<int>(CStaffFonts::kFontExprBold) : CStaffDoc::kFontExpr);
    };
    const auto textOf = [](const CEvent& event, bool& bHyphen) {
        // A missing text counts as empty, and nothing after the first line break is used. A final
        // hyphen is cut off and reported separately, so "cresc.-" prints "cresc." followed by a
        // row of hyphens.
        std::string_view text(event.GetText() ? event.GetText() : "");
        text = text.substr(0, text.find_first_of("\r\n"));
        bHyphen = !text.empty() && text.back() == '-';
        if (bHyphen)
            text.remove_suffix(1);
        return text;
    };
    for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
        const int y = LowerEdge(nRow) + 2 * g;
        const std::vector<CPlacedMark> marks = MarksOfKind(m_layout, nRow, CEvent::Expression, false);
        // Measuring leaves the last run's font selected, so the drawing code below has to select a
        // font again before each output.
        const auto widthOf = [&](const std::vector<CExpressionRun>& runs) {
            int nWidth = 0;
            for (const CExpressionRun& run : runs) {
                dc.SelectObject(&fontOf(run));
                nWidth += dc.GetTextExtent(run.text.data(), static_cast<int>(run.text.size())).cx;
            }
            return nWidth;
        };
        for (size_t i = 0; i < marks.size(); ++i) {
            const CPlacedMark& placed = marks[i];
            bool bHyphen = false;
            const std::vector<CExpressionRun> runs = SplitExpressionRuns(textOf(*placed.pEvent, bHyphen));
            const int nWidth = widthOf(runs);
            // The text is centred on the middle of a note head at the mark's position, and its
            // runs are then laid out from this left edge.
            const int xLeft = MarkX(m_layout.GetSlot(placed.nSlot), placed.pMark->nPosition) + w / 2 - nWidth / 2;
            COLORREF cr = kStaffInk;
            if (!MarkToDraw(dc, *placed.pMark, nFrom, nTo, bRedrawAll,
                            CRect(xLeft, y, xLeft + nWidth, y + nTextHeight), cr))
                continue;
            dc.SetTextColor(cr);
            int x = xLeft;
            for (const CExpressionRun& run : runs) {
                dc.SelectObject(&fontOf(run));
                dc.TextOut(x, y, run.text.data(), static_cast<int>(run.text.size()));
                x += dc.GetTextExtent(run.text.data(), static_cast<int>(run.text.size())).cx;
            }
            if (bHyphen) {
                // After the row's last expression the hyphens run to the end of the shown
                // measures; otherwise they stop at the left edge of the next text.
                int xNext = SlotEndX(nLastSlot);
                if (i + 1 < marks.size()) {
                    bool bNextHyphen = false;
                    const int nNextWidth = widthOf(SplitExpressionRuns(textOf(*marks[i + 1].pEvent, bNextHyphen)));
                    xNext = MarkX(m_layout.GetSlot(marks[i + 1].nSlot), marks[i + 1].pMark->nPosition) + w / 2
                        - nNextWidth / 2;
                }
                // The hyphens use the normal weight, even after a bold run.
                dc.SelectObject(&m_fonts.GetTextFont(CStaffDoc::kFontExpr));
                DrawHyphens(dc, x, xNext, y, w);
            }
        }

        // Hairpins, centred half a capital's height into the band.
        const int yCentre = y + static_cast<int>(capital.gmBlackBoxY) / 2;
        // Slot 0 is included here because a hairpin that begins before the shown measures can
        // reach into them.
        for (const CPlacedMark& placed : MarksOfKind(m_layout, nRow, CEvent::Hairpin, true)) {
            const CMeasureSlot& slot = m_layout.GetSlot(placed.nSlot);
            const bool bFromBefore = placed.nSlot == 0;
            // Such a hairpin starts two head widths before the end of slot 0, wherever its real
            // start lies.
            const int xStart = bFromBefore ? SlotEndX(0) - 2 * w : MarkX(slot, placed.pMark->nPosition);
            const int nTicks = placed.pEvent->GetDuration();
            const int xEnd = MarkEndX(placed.nSlot, placed.pMark->nPosition, nTicks);
            // This also drops a hairpin from slot 0 that has ended before the part that would be
            // visible.
            if (xEnd <= xStart)
                continue;
            int nEndOffset = placed.pMark->nPosition + nTicks;
            // Takes off the ticks of each slot up to the last shown one; what remains is 0 or more
            // when the hairpin ends at or past their end. Position 1920 plus 3840 ticks in a last
            // slot of 3840 leaves 1920.
            for (int nSlot = placed.nSlot; nSlot <= nLastSlot; ++nSlot)
                nEndOffset -= m_layout.GetSlot(nSlot).GetTicks();
            const bool bBeyond = nEndOffset >= 0;
            const int nWide = 5 * g / 8;
            const bool bCrescendo = placed.pEvent->IsCrescendo() != 0;
            // Half the opening at each end. With g = 16 the wide end is 10 pixels either side of
            // the centre. The narrow end closes to a point, except that it stays 2 pixels open
            // where the hairpin continues outside the shown measures.
            const int nStartHalf = bCrescendo ? (bFromBefore ? g / 8 : 0) : nWide;
            const int nEndHalf = bCrescendo ? nWide : (bBeyond ? g / 8 : 0);
            COLORREF cr = kStaffInk;
            if (!MarkToDraw(dc, *placed.pMark, nFrom, nTo, bRedrawAll,
                            CRect(xStart, yCentre - nWide, xEnd + 1, yCentre + nWide + 1), cr))
                continue;
            // The scope ends with each hairpin, so the DC's pen and brush are restored before the
            // next colour is chosen.
            CInkScope ink(dc, cr, false);
            const POINT upper[] = {{xStart, yCentre - nStartHalf}, {xEnd, yCentre - nEndHalf}};
            const POINT lower[] = {{xStart, yCentre + nStartHalf}, {xEnd, yCentre + nEndHalf}};
            dc.Polyline(upper, 2);
            dc.Polyline(lower, 2);
        }
    }
    dc.SetTextColor(crOldText);
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
}

void CStaffDrawing::DrawPedalMarks(CDC& dc, int nFrom, int nTo, bool bRedrawAll)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    // The height of this one glyph serves for each pedal symbol, so that all of them in a row
    // share a baseline.
    const int nPedalHeight = static_cast<int>(m_fonts.GetGlyph('P').gmBlackBoxY);
    const COLORREF crOldText = dc.GetTextColor();
    for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
        // The top of that height lies half a gap below the row's lower edge.
        const int yBaseline = LowerEdge(nRow) + g / 2 + nPedalHeight;
        for (const CPlacedMark& placed : MarksOfKind(m_layout, nRow, CEvent::Control, false)) {
            const char chSymbol = PedalSymbol(placed.pEvent->GetControlValue());
            const int nWidth = m_fonts.GetGlyphWidth(chSymbol);
            const int xLeft = MarkX(m_layout.GetSlot(placed.nSlot), placed.pMark->nPosition) + w / 2 - nWidth / 2;
            COLORREF cr = kStaffInk;
            if (!MarkToDraw(dc, *placed.pMark, nFrom, nTo, bRedrawAll,
                            CRect(xLeft, yBaseline - nPedalHeight, xLeft + nWidth + 1, yBaseline + 1), cr))
                continue;
            // The symbol is drawn in the DC's text colour, so that must be set first; the colour
            // found on entry is put back after the last row.
            dc.SetTextColor(cr);
            DrawGlyph(dc, chSymbol, xLeft, yBaseline);
        }
    }
    dc.SetTextColor(crOldText);
}
