// The notes pass of the staff drawing: heads, stems, flags, beams, ties, tuplets and rests,
// and the repaints of single notes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "notation/NoteGlyphs.h"
#include "notation/StaffPlacement.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffFonts.h"
#include "notation/ui/StaffInk.h"

namespace {

// The note-font symbol of a spelling's accidental; 0 when no sign is drawn.
char AccidentalSymbol(BYTE nSpelling)
{
    // The labels are spelling codes and the results are characters of the note font, so the two
    // need not agree: 'x' gives '!'.
    switch (nSpelling) {
    case ' ': return 'n';
    case '"': return 'a';
    case '#': return '#';
    case 'b': return 'b';
    case 'x': return '!';
    default: return 0;
    }
}

// Percussion head shapes and articulations of the head flags.
enum EPercussionHead { kHeadStandard, kHeadCross, kHeadTriangle, kHeadSquare, kHeadDiamond };
// The values of both lists are stored in nHeadFlags, shapes in bits 0 to 2 and articulations in
// bits 3 to 5, so neither may be reordered. Flags 0x13 mean shape 3, the square, with articulation
// 2, the plus.
enum EArticulation { kArticulationNone, kArticulationCircle, kArticulationPlus, kArticulationArc };
// Bit 6, clear of the shape and articulation fields.
constexpr BYTE kHeadCircled = 0x40;

// Where a voice's tuplet stands while its nodes are drawn.
struct CTupletRun
{
    // Non-null while a tuplet is open; reaching this node closes it.
    const CRhythmNode* pLast = nullptr;
    int nNumber = 0;
    bool bBracket = false;
    int xFirst = 0;
    // Notes and chords counted by stem direction; the larger count decides the side of the number.
    int nUp = 0;
    int nDown = 0;
    // Highest and lowest y reached by the tuplet's notes and stems, from which the number is set
    // off.
    int yTop = 0;
    int yBottom = 0;
};

}  // namespace

// Turns a position in fine units into pixels, nScale pixels for 96 units, rounded to nearest. With
// nScale 40, position 30 gives (1200 + 48) / 96 = 13 past slot.x. RedrawNote compares this result
// for equality, so a change in the rounding would make it miss notes.
int CStaffDrawing::NodeX(const CMeasureSlot& slot, int nPos96) const
{
    return static_cast<int>((static_cast<long long>(nPos96) * slot.nScale + 48) / 96) + slot.x;
}

// Edges can only move outwards here; DrawNotes sets them back at the start of a full pass.
void CStaffDrawing::GrowEdges(int nRow, int yTop, int yBottom)
{
    CStaffRow& row = m_layout.GetRow(nRow);
    row.nUpperEdge = std::min(row.nUpperEdge, yTop);
    row.nLowerEdge = std::max(row.nLowerEdge, yBottom);
}

void CStaffDrawing::DrawNotes(CDC& dc, int nNow)
{
    const int g = m_fonts.GetLineGap();
    for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow) {
        CStaffRow& row = m_layout.GetRow(nRow);
        // All rows are reset before any slot is drawn, because the slots widen the edges one after
        // another. With row.y = 100 and g = 8 a five-line staff starts at 92 and 140, a one-line
        // staff at 92 and 108.
        row.nUpperEdge = row.y - g;
        row.nLowerEdge = row.y + (row.IsOneLine() ? 0 : 4 * g) + g;
    }
    // Measures shown start at slot 1; slot 0 is not part of this pass.
    for (int nSlot = 1; nSlot <= m_layout.GetShownSlotCount() && nSlot < kMeasureSlots; ++nSlot) {
        for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow)
            DrawSlotRow(dc, nSlot, nRow, nNow);
    }
}

// Works in two modes. A full draw puts down everything and grows the row's edges; with bRepaint
// set it touches note heads alone, those whose colour differs between nFrom and nNow, or all of
// them with bAll. Both modes walk positions and beam groups the same way, since DrawNote needs the
// x and the stem direction.
void CStaffDrawing::DrawSlotRow(CDC& dc, int nSlot, int nRow, int nNow, bool bRepaint, int nFrom, bool bAll)
{
    const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const CNotationVoice* pFirstVoice = slot.pVoices[nRow];
    if (!pFirstVoice)
        return;
    // The row's only voice is one rest: a whole-measure rest.
    if (!pFirstVoice->pNext && pFirstVoice->pFirst && !pFirstVoice->pFirst->pNext && pFirstVoice->pFirst->IsRest()) {
        // Rests are drawn in the fixed staff ink, so a change of time gives them nothing to
        // repaint.
        if (!bRepaint)
            DrawMeasureRest(dc, nSlot, nRow);
        return;
    }
    // Counted ahead of the drawing loop, because the first voice already needs the total to place
    // its rests and ties.
    int nVoices = 0;
    for (const CNotationVoice* pVoice = pFirstVoice; pVoice; pVoice = pVoice->pNext)
        ++nVoices;
    int nVoice = 0;
    for (const CNotationVoice* pVoice = pFirstVoice; pVoice; pVoice = pVoice->pNext, ++nVoice) {
        int nPos96 = 0;
        CBeamGroup group{};
        // Null means that the next node starts a new group, so BeamGroup is asked once per group
        // and its answer serves every node up to pLast.
        const CRhythmNode* pGroupLast = nullptr;
        CTupletRun tuplet;
        for (const CRhythmNode* pNode = pVoice->pFirst; pNode; nPos96 += pNode->GetFineLength(), pNode = pNode->pNext) {
            const bool bGroupStarts = !pGroupLast;
            if (bGroupStarts) {
                m_layout.BeamGroup(nSlot, nRow, pVoice, pNode, group);
                pGroupLast = group.pLast;
            }
            const bool bBeamed = group.nCount > 1;
            // The beams of a group are drawn once, at its first node, and the edges get a gap on
            // either side of the beam line.
            if (bGroupStarts && bBeamed && !bRepaint) {
                DrawBeams(dc, nRow, slot, pNode, nPos96, group);
                const int yBeam = m_layout.StepToY(nRow, group.nBeamStep);
                GrowEdges(nRow, yBeam - g, yBeam + g);
            }
            if (bGroupStarts && group.pTupletFirst == pNode) {
                tuplet = CTupletRun{};
                tuplet.pLast = group.pTupletLast;
                tuplet.nNumber = group.nTupletNumber;
                tuplet.bBracket = group.bTupletBracket;
                tuplet.xFirst = NodeX(slot, nPos96);
                // The bounds start crossed over, top at the bottom line and bottom at the top
                // line, so that the first note pulls both into place. With row.y = 100 and g = 8
                // they start at 132 and 100, and a note covering 90 to 110 makes them 90 and 110.
                tuplet.yTop = row.y + 4 * g;
                tuplet.yBottom = row.y;
            }
            // Cleared before this node is drawn, which is harmless: group itself keeps its values
            // until the next node asks for a new one.
            if (pNode == pGroupLast)
                pGroupLast = nullptr;
            const int x = NodeX(slot, nPos96);
            const bool bStemUp = group.bStemUp;
            if (pNode->IsRest()) {
                if (!pNode->pSharedRest && !bRepaint) {
                    // In a lone voice the overlap and rank are passed as 0, so the rest takes its
                    // normal height.
                    const int nStep = nVoices > 1
                        ? RestStep(row.nTopStep, row.IsOneLine(), nVoice, nVoices, pNode->nOverlap, pNode->nVoiceRank)
                        : RestStep(row.nTopStep, row.IsOneLine(), 0, 1, 0, 0);
                    DrawRest(dc, nRow, pNode->nLength, x, nStep);
                }
            } else {
                // Null tells StemEnd and DrawStem to use the node's own stem length, with flags.
                const int* pBeamStep = bBeamed ? &group.nBeamStep : nullptr;
                for (const CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
                    const COLORREF cr =
                        GetEventColour(m_layout.GetNoteColor(pNote->pStream, pNote->nEventIndex, nNow));
                    if (bRepaint) {
                        // Comparing the colours at the old and new time keeps the work to notes
                        // that start or stop being highlighted, or otherwise change colour.
                        if (bAll || cr != GetEventColour(m_layout.GetNoteColor(pNote->pStream, pNote->nEventIndex, nFrom)))
                            RepaintNote(dc, nRow, *pNote, pNode->nLength, x, cr, bStemUp);
                        // Ties, stems and beams are left as the full draw made them.
                        continue;
                    }
                    DrawNote(dc, nRow, *pNote, pNode->nLength, x, cr, bStemUp);
                    if (pNote->nPosFlags & CNotationNote::kTiedNext) {
                        int xNext = 0;
                        // A negative result means that no following note was found, so the tie
                        // runs to the end of the measure.
                        if (m_layout.GetNoteY(nRow, nSlot, *pNote, x, &xNext) < 0)
                            xNext = SlotEndX(nSlot);
                        // Below the notes for a single voice's downward stems and the other voices'
                        // upward ones.
                        const bool bBelow = nVoices > 1 ? bStemUp : !bStemUp;
                        DrawTie(dc, x + w, xNext, m_layout.StepToY(nRow, pNote->nStep), bBelow, cr);
                    }
                }
                if (!bRepaint) {
                    DrawStem(dc, nRow, *pNode, x, bStemUp, pBeamStep);
                    // The first and last note of the list are taken as the ends of the chord. Both
                    // go into the minimum and the maximum below, so rising and falling lists work
                    // alike, but an unsorted one would not.
                    const int yHigh = m_layout.StepToY(nRow, pNode->pNotes->nStep);
                    int yLow = yHigh;
                    for (const CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext)
                        yLow = m_layout.StepToY(nRow, pNote->nStep);
                    // The same function gives DrawStem its end, so the recorded edges match the
                    // stem on screen.
                    const int yEnd = StemEnd(nRow, *pNode, bStemUp, pBeamStep);
                    const int yTop = std::min({yLow - g / 2, yHigh - g / 2, yEnd});
                    const int yBottom = std::max({yLow + g / 2, yHigh + g / 2, yEnd});
                    GrowEdges(nRow, yTop, yBottom);
                    if (tuplet.pLast) {
                        (bStemUp ? tuplet.nUp : tuplet.nDown) += 1;
                        tuplet.yTop = std::min(tuplet.yTop, yTop);
                        tuplet.yBottom = std::max(tuplet.yBottom, yBottom);
                    }
                }
            }
            // pNode is not null here, so a closed tuplet cannot match. The check stands outside
            // the note branch because a tuplet may end on a rest.
            if (pNode == tuplet.pLast) {
                if (!bRepaint) {
                    // Equal counts put the number above: two up and two down compare as 2 >= 2.
                    const bool bAbove = tuplet.nUp >= tuplet.nDown;
                    DrawTupletNumber(dc, nRow, tuplet.nNumber, tuplet.xFirst, x, bAbove ? tuplet.yTop : tuplet.yBottom,
                                     bAbove, tuplet.bBracket);
                }
                // Closing the run keeps later notes of the voice from stretching its bounds.
                tuplet.pLast = nullptr;
            }
        }
    }
}

void CStaffDrawing::DrawMeasureRest(CDC& dc, int nSlot, int nRow)
{
    const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int w = m_fonts.GetNoteHeadWidth();
    // Centred between the measure's start line and its end.
    const int xCentre = slot.x + (slot.GetUnits() * slot.nScale / 32 - slot.nLeadIn + 1) / 2;
    // The middle of five lines is four steps below the top one. The block hangs from the line two
    // steps higher, which on a one-line staff lies outside it and gets a short line of its own
    // from DrawRestBlock.
    const int nMiddle = row.IsOneLine() ? row.nTopStep : row.nTopStep - 4;
    DrawRestBlock(dc, nRow, xCentre - w / 2, nMiddle + 2, true);
}

// The block is one head wide and half a gap high. It lies below the line when hanging and above it
// when standing.
void CStaffDrawing::DrawRestBlock(CDC& dc, int nRow, int x, int nLineStep, bool bHanging)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int yLine = m_layout.StepToY(nRow, nLineStep);
    dc.FillSolidRect(x, bHanging ? yLine : yLine - g / 2, w, g / 2, kStaffInk);
    const CStaffRow& row = m_layout.GetRow(nRow);
    const int nBottom = row.IsOneLine() ? row.nTopStep : row.nTopStep - 8;
    // Off the staff the block has no line to touch, so a short one is drawn, two fifths of a head
    // longer on each side: w = 10 gives 18 pixels starting 4 to the left.
    if (nLineStep > row.nTopStep || nLineStep < nBottom)
        dc.FillSolidRect(x - 2 * w / 5, yLine, w + 4 * w / 5, StaffLineWidth(dc), kStaffInk);
}

void CStaffDrawing::DrawRest(CDC& dc, int nRow, int nLength, int x, int nStep)
{
    const CRestShape shape = RestShapeForLength(nLength);
    if (!shape.IsDrawn())
        return;
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int y = m_layout.StepToY(nRow, nStep);
    // This dot position suits a block one head wide; for a glyph it is replaced below using the
    // glyph's own width.
    int xDot = x + w + 4 * w / 9;
    if (shape.chGlyph) {
        DrawGlyph(dc, shape.chGlyph, x, y);
        xDot = x + m_fonts.GetGlyphWidth(shape.chGlyph) + 4 * w / 9;
    } else {
        // A half rest stands on its line, a whole rest hangs from the line above.
        const bool bHanging = shape.block == CRestShape::kWholeBlock;
        DrawRestBlock(dc, nRow, x, bHanging ? nStep + 2 : nStep, bHanging);
    }
    if (shape.bDot) {
        const int r = std::max(1, 2 * g / 9);
        CInkScope ink(dc, kStaffInk, true);
        // GDI leaves out the right and bottom edges of an ellipse's box, so the + 1 makes the dot
        // 2r + 1 across: g = 9 gives r = 2 and five pixels. The dot is raised half a gap from the
        // rest's step.
        dc.Ellipse(xDot - r, y - g / 2 - r, xDot + r + 1, y - g / 2 + r + 1);
    }
}

// Draws ledger lines first, so that the head lies over them, then the head, its dot, the
// percussion marks and the accidental, all in cr. The stem is separate. A length without a head
// draws nothing, not even ledger lines.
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
    // With nTopStep 10 a note at step 13 gets the line at 12, one at 14 gets 12 and 14. The bottom
    // line is then step 2, so a note at 0 gets one line below the staff.
    for (int nStep = nTopLine + 2; nStep <= note.nStep; nStep += 2)
        dc.FillSolidRect(x - 2 * w / 5, m_layout.StepToY(nRow, nStep), w + 4 * w / 5, StaffLineWidth(dc), cr);
    for (int nStep = nBottomLine - 2; nStep >= note.nStep; nStep -= 2)
        dc.FillSolidRect(x - 2 * w / 5, m_layout.StepToY(nRow, nStep), w + 4 * w / 5, StaffLineWidth(dc), cr);

    RECT head;
    // The return value is the sideways shift of the head, negative to the left. The head and the
    // marks on it use xHead, while ledger lines stay at x.
    const int nShift = m_layout.NoteHeadRect(x, note, nLength, nRow, bStemUp, head);
    const int xHead = x + nShift;
    // The shape bits count on percussion rows alone; values past the diamond fall back to the
    // font's head.
    const int nHeadShape = row.IsPercussion() ? note.nHeadFlags & 7 : kHeadStandard;
    const bool bFilled = shape.chHead == 'q';
    if (nHeadShape == kHeadStandard || nHeadShape > kHeadDiamond) {
        // DrawGlyph draws in the text colour of the DC, so that is set for the head and put back
        // afterwards.
        const COLORREF crOldText = dc.SetTextColor(cr);
        DrawGlyph(dc, shape.chHead, xHead, y);
        dc.SetTextColor(crOldText);
    } else {
        // Shapes w wide and w high, filled for black heads and outlined for hollow ones.
        CInkScope ink(dc, cr, bFilled);
        // l, r, t and b are the outermost pixels of the head, each included, which is why r and b
        // are w - 1 away from l and t.
        const int l = xHead;
        const int r = xHead + w - 1;
        const int t = y - w / 2;
        const int b = t + w - 1;
        const POINT diamond[] = {{l + w / 2, t}, {r, y}, {l + w / 2, b}, {l, y}};
        if (nHeadShape == kHeadCross && bFilled) {
            // A GDI line stops short of its last point, so the end points lie one pixel beyond the
            // corners to fill them.
            const POINT cross1[] = {{l, t}, {r + 1, b + 1}};
            const POINT cross2[] = {{r, t}, {l - 1, b + 1}};
            dc.Polyline(cross1, 2);
            dc.Polyline(cross2, 2);
        } else if (nHeadShape == kHeadTriangle) {
            const POINT triangle[] = {{l, b}, {l + w / 2, t}, {r, b}};
            dc.Polygon(triangle, 3);
        } else if (nHeadShape == kHeadSquare) {
            dc.Rectangle(l, t, r + 1, b + 1);
        } else {
            // Besides real diamonds this takes the hollow cross, since the cross branch above
            // needs a filled head: a long note with a cross head shows as an outlined diamond.
            dc.Polygon(diamond, 4);
        }
    }
    if (shape.bDot) {
        const int r = std::max(1, 2 * g / 9);
        // A head moved right pushes its dot along, but one moved left does not pull it back, so
        // the dot keeps clear of heads standing at x.
        const int xDot = x + m_fonts.GetGlyphWidth(shape.chHead) + 4 * w / 9 + std::max(0, nShift);
        CInkScope ink(dc, cr, true);
        dc.Ellipse(xDot - r, y - r, xDot + r + 1, y + r + 1);
    }
    const int nArticulation = (note.nHeadFlags >> 3) & 7;
    if (row.IsPercussion())
        DrawPercussionMarks(dc, xHead + w / 2, y, w, g, nArticulation, (note.nHeadFlags & kHeadCircled) != 0, bStemUp,
                            cr);
    // A ghost note gets parentheses, centred a third of a head outside each side of the shifted
    // head. The font, alignment, colour and background mode of the DC are all restored, as later
    // drawing shares it.
    if (row.IsPercussion() && (note.nHeadFlags & CNotationNote::kHeadGhost)) {
        CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffFonts::kFontLargeText));
        const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE | TA_CENTER);
        const COLORREF crOldText = dc.SetTextColor(cr);
        const int nOldMode = dc.SetBkMode(TRANSPARENT);
        const int yBaseline = y + 2 * g / 5;
        dc.TextOut(xHead - w / 3, yBaseline, "(", 1);
        dc.TextOut(xHead + w + w / 3, yBaseline, ")", 1);
        dc.SetBkMode(nOldMode);
        dc.SetTextColor(crOldText);
        dc.SetTextAlign(nOldAlign);
        dc.SelectObject(pOldFont);
    }
    // The high bit of the spelling suppresses the sign, whatever the other bits say.
    if (const char chSign = (note.nSpelling & 0x80) ? 0 : AccidentalSymbol(note.nSpelling)) {
        const COLORREF crOldText = dc.SetTextColor(cr);
        // The mirror image of the dot rule: a head moved left pushes the sign further out, one
        // moved right leaves it where it was. A quarter of a head stays free between them.
        const int xEnd = x + std::min(0, nShift) - w / 4;
        DrawGlyph(dc, chSign, xEnd - m_fonts.GetGlyphWidth(chSign), y);
        dc.SetTextColor(crOldText);
    }
}

// Draws the articulation beside the head and the ring around it, independently of each other.
void CStaffDrawing::DrawPercussionMarks(CDC& dc, int xCentre, int y, int w, int g, int nArticulation, bool bCircled,
                                        bool bStemUp, COLORREF cr)
{
    if (nArticulation == kArticulationNone && !bCircled)
        return;
    CInkScope ink(dc, cr, false);
    if (nArticulation != kArticulationNone) {
        // The mark goes on the side away from the stem: below the head for an up stem, above it
        // for a down stem. With g = 7 it lies 10 pixels from y.
        const int yMark = y + (bStemUp ? 1 : -1) * g * 10 / 7;
        if (nArticulation == kArticulationPlus) {
            // Both arms are 2 * (g / 2) + 1 long, an odd number, so that they cross at a middle
            // pixel.
            dc.FillSolidRect(xCentre - g / 2, yMark, 2 * (g / 2) + 1, StaffLineWidth(dc), cr);
            dc.FillSolidRect(xCentre, yMark - g / 2, StaffLineWidth(dc), 2 * (g / 2) + 1, cr);
        } else {
            // The circle serves every articulation other than the plus; kArticulationArc adds an
            // upright stroke through it.
            const int r = 3 * g / 7;
            dc.Ellipse(xCentre - r, yMark - r, xCentre + r + 1, yMark + r + 1);
            if (nArticulation == kArticulationArc)
                dc.FillSolidRect(xCentre, yMark - 3 * g / 4, StaffLineWidth(dc), 2 * (3 * g / 4) + 1, cr);
        }
    }
    if (bCircled) {
        // The ring reaches past the head: w = 17 gives r = 10, so 21 pixels across.
        const int r = 5 * (w - 1) / 8;
        dc.Ellipse(xCentre - r, y - r, xCentre + r + 1, y + r + 1);
    }
}

// Returns the y of the stem's free end. The node must have at least one note, since the first is
// read without a check.
int CStaffDrawing::StemEnd(int nRow, const CRhythmNode& node, bool bStemUp, const int* pBeamStep) const
{
    int nLowest = node.pNotes->nStep;
    int nHighest = nLowest;
    for (const CNotationNote* pNote = node.pNotes; pNote; pNote = pNote->pNext) {
        nLowest = std::min<int>(nLowest, pNote->nStep);
        nHighest = std::max<int>(nHighest, pNote->nStep);
    }
    const int g = m_fonts.GetLineGap();
    // The stem starts at the note furthest from its free end, so that it passes every head of the
    // chord.
    const int yStart = m_layout.StepToY(nRow, bStemUp ? nLowest : nHighest);
    const CNoteShape shape = NoteShapeForLength(node.nLength);
    // A length without a stem still needs an extent, so the outer edge of the outermost head is
    // returned.
    if (!shape.chHead || shape.nFlags < 0)
        return bStemUp ? m_layout.StepToY(nRow, nHighest) - g / 2 : m_layout.StepToY(nRow, nLowest) + g / 2;
    // Three gaps beyond the far note, or to the beam line.
    const int nReach = (g * (nHighest - nLowest + 6) + 1) / 2;
    return pBeamStep ? m_layout.StepToY(nRow, *pBeamStep) : bStemUp ? yStart - nReach : yStart + nReach;
}

void CStaffDrawing::DrawStem(CDC& dc, int nRow, const CRhythmNode& node, int x, bool bStemUp, const int* pBeamStep,
                             COLORREF cr)
{
    const CNoteShape shape = NoteShapeForLength(node.nLength);
    // The test for notes has to come before the first one is read below.
    if (!shape.chHead || shape.nFlags < 0 || !node.pNotes)
        return;
    int nLowest = node.pNotes->nStep;
    int nHighest = nLowest;
    for (const CNotationNote* pNote = node.pNotes; pNote; pNote = pNote->pNext) {
        nLowest = std::min<int>(nLowest, pNote->nStep);
        nHighest = std::max<int>(nHighest, pNote->nStep);
    }
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    // An up stem stands on the head's right edge, inside it.
    const int xStem = bStemUp ? x + w - StaffLineWidth(dc) : x;
    const int yStart = m_layout.StepToY(nRow, bStemUp ? nLowest : nHighest);
    const int yEnd = StemEnd(nRow, node, bStemUp, pBeamStep);
    // The minimum and the absolute value let one call serve both directions; the + 1 includes the
    // end pixel.
    dc.FillSolidRect(xStem, std::min(yStart, yEnd), StaffLineWidth(dc), std::abs(yEnd - yStart) + 1, cr);
    // A beamed node gets its beams from DrawBeams, so no flags are added here.
    if (pBeamStep)
        return;
    // The font has no flag characters: each flag is a slanted band from the stem end towards
    // the head, the next one 3g/4 further in, thin enough to leave paper between them.
    const int nToHead = bStemUp ? 1 : -1;
    const int t = std::max(1, g / 3);
    CInkScope ink(dc, cr, true);
    for (int nFlag = 0; nFlag < shape.nFlags; ++nFlag) {
        // With g = 8 the flags start 0, 6 and 12 pixels in from the stem end and are 2 thick. They
        // lean to the right for both stem directions; only the vertical sign changes.
        const int y = yEnd + nToHead * nFlag * 3 * g / 4;
        const POINT band[] = {
            {xStem, y},
            {xStem + 2 * w / 3, y + nToHead * 3 * g / 2},
            {xStem + 2 * w / 3, y + nToHead * (3 * g / 2 + t)},
            {xStem, y + nToHead * t},
        };
        dc.Polygon(band, 4);
    }
}

// Works through the group in pairs of neighbours, drawing level beams between each pair. nPos96
// must be the position of pFirst, as the other positions are added up from it.
void CStaffDrawing::DrawBeams(CDC& dc, int nRow, const CMeasureSlot& slot, const CRhythmNode* pFirst, int nPos96,
                              const CBeamGroup& group)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    // A beam is half a gap thick but at least a pixel less than the 3g/4 spacing, so that paper
    // shows between beams, and at least one pixel in all. With g = 8 it is 4 thick at a spacing of
    // 6.
    const int t = std::max(1, std::min(g / 2, 3 * g / 4 - 1));
    const int yBeam = m_layout.StepToY(nRow, group.nBeamStep);
    const auto stemX = [&](int nAt96) {
        const int x = NodeX(slot, nAt96);
        return group.bStemUp ? x + w - 1 : x;
    };
    // Lengths without a stem report a negative count, which is raised to 0 so that the loops below
    // draw nothing for them.
    const auto flags = [](const CRhythmNode& node) { return std::clamp(NoteShapeForLength(node.nLength).nFlags, 0, 4); };
    // Beam k lies 3g/4 further towards the notes than beam k - 1.
    const auto beamTop = [&](int nBeam) {
        // The outer edge of beam 0 lies on yBeam, where the stems end. With yBeam = 100, g = 8 and
        // t = 4 it covers 100 to 103 for up stems and 97 to 100 for down stems; the next beam
        // covers 106 to 109 or 91 to 94.
        return group.bStemUp ? yBeam + nBeam * 3 * g / 4 : yBeam - nBeam * 3 * g / 4 - t + 1;
    };
    int nAt96 = nPos96;
    for (const CRhythmNode* pNode = pFirst; pNode && pNode != group.pLast; pNode = pNode->pNext) {
        // group.pLast has to be reachable from pFirst, because the next node is used without a
        // null check.
        const CRhythmNode& next = *pNode->pNext;
        const int xFrom = stemX(nAt96);
        nAt96 += pNode->GetFineLength();
        const int xTo = stemX(nAt96);
        const int nFrom = flags(*pNode);
        const int nTo = flags(next);
        // Neighbours share as many full beams as the one with fewer flags has: flags 1 and 2 give
        // one full beam and one stub at the later node.
        for (int nBeam = 0; nBeam < std::min(nFrom, nTo); ++nBeam)
            dc.FillSolidRect(xFrom, beamTop(nBeam), xTo - xFrom + 1, t, kStaffInk);
        // The extra beams of the node with more flags: a stub of one head width, to the right of
        // the earlier node, to the left of the later one.
        for (int nBeam = nTo; nBeam < nFrom; ++nBeam)
            dc.FillSolidRect(xFrom, beamTop(nBeam), w, t, kStaffInk);
        for (int nBeam = nFrom; nBeam < nTo; ++nBeam)
            dc.FillSolidRect(xTo - w + 1, beamTop(nBeam), w, t, kStaffInk);
    }
}

void CStaffDrawing::DrawTie(CDC& dc, int x1, int x2, int y, bool bBelow, COLORREF cr)
{
    // A next note at or before the start leaves no width for a curve, so nothing is drawn.
    if (x2 <= x1)
        return;
    const int g = m_fonts.GetLineGap();
    // A crescent: the outer half ellipse 3g/4 deep, the inner one thinner at the middle.
    const double a = (x2 - x1) / 2.0;
    const double xMiddle = x1 + a;
    const double nOuter = 3.0 * g / 4;
    // The difference is the thickness at the middle: with g = 10 the curves are 7.5 and 5.5 deep.
    // The maximum keeps the inner curve from crossing to the other side at tiny sizes.
    const double nInner = std::max(0.0, nOuter - std::max(1, g / 5));
    const int nSign = bBelow ? 1 : -1;
    constexpr int kSteps = 16;
    POINT points[2 * kSteps + 2];
    for (int i = 0; i <= kSteps; ++i) {
        const double t = std::numbers::pi * i / kSteps;
        const double px = xMiddle - a * std::cos(t);
        // The outer curve fills indexes 0 to 16 from left to right and the inner one is stored
        // from 33 down to 17. The polygon therefore runs out along one and back along the other
        // without crossing itself.
        points[i] = {static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(y + nSign * nOuter * std::sin(t)))};
        points[2 * kSteps + 1 - i] = {static_cast<LONG>(std::lround(px)),
                                      static_cast<LONG>(std::lround(y + nSign * nInner * std::sin(t)))};
    }
    CInkScope ink(dc, cr, true);
    dc.Polygon(points, 2 * kSteps + 2);
}

void CStaffDrawing::DrawTupletNumber(CDC& dc, int nRow, int nNumber, int xFirst, int xLast, int yExtreme, bool bAbove,
                                     bool bBracket)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const std::string strNumber = std::to_string(static_cast<unsigned>(nNumber));
    CFont* pOldFont = dc.SelectObject(&m_fonts.GetTextFont(CStaffDoc::kFontTuplet));
    const CSize size = dc.GetTextExtent(strNumber.c_str(), static_cast<int>(strNumber.size()));
    // Midway between the left side of the first head and the right side of the last.
    const int xCentre = (xFirst + xLast + w) / 2;
    // TextOut takes the top of the text here, so above the notes the text height is subtracted as
    // well as the clearance of 5g/8.
    const int yTop = bAbove ? yExtreme - 5 * g / 8 - size.cy : yExtreme + 5 * g / 8;
    const UINT nOldAlign = dc.SetTextAlign(TA_TOP | TA_CENTER);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOldText = dc.SetTextColor(kStaffInk);
    dc.TextOut(xCentre, yTop, strNumber.c_str(), static_cast<int>(strNumber.size()));
    dc.SetTextColor(crOldText);
    dc.SetBkMode(nOldMode);
    dc.SetTextAlign(nOldAlign);
    dc.SelectObject(pOldFont);
    // Done before the bracket is considered, as the bracket stays within the height of the number.
    GrowEdges(nRow, yTop, yTop + size.cy);
    if (!bBracket)
        return;
    // Hooks of half the number's height at the heads' middles, pointing at the notes, and lines
    // from them to the number.
    const int yLine = yTop + size.cy / 2;
    const int nHook = size.cy / 2;
    const int xLeft = xFirst + w / 2;
    const int xRight = xLast + w / 2;
    // The hook runs down from the line when the number is above the notes, and up from it when
    // below.
    const int yHookTop = bAbove ? yLine : yLine - nHook;
    dc.FillSolidRect(xLeft, yHookTop, StaffLineWidth(dc), nHook + 1, kStaffInk);
    dc.FillSolidRect(xRight, yHookTop, StaffLineWidth(dc), nHook + 1, kStaffInk);
    const int nGap = w / 4;
    const int xNumberLeft = xCentre - size.cx / 2 - nGap;
    const int xNumberRight = xCentre + (size.cx + 1) / 2 + nGap;
    // In a narrow tuplet the number can cover the whole side; the line is then left out and the
    // hook stands alone.
    if (xNumberLeft > xLeft)
        dc.FillSolidRect(xLeft, yLine, xNumberLeft - xLeft, StaffLineWidth(dc), kStaffInk);
    if (xRight > xNumberRight)
        dc.FillSolidRect(xNumberRight, yLine, xRight - xNumberRight + 1, StaffLineWidth(dc), kStaffInk);
}

// Draws a note on its own, outside the beam groups and without growing the row's edges. The caller
// supplies the stem direction.
void CStaffDrawing::DrawSingleNote(CDC& dc, int nRow, const CNotationNote& note, int nLength, int x, COLORREF cr,
                                   bool bWithStem, bool bStemUp, bool bWithTie)
{
    DrawNote(dc, nRow, note, nLength, x, cr, bStemUp);
    if (bWithStem) {
        // DrawStem follows pNext, so a copy with that link cut keeps the stem from stretching over
        // the rest of the chord. The copy and the node live just for the call.
        CNotationNote alone = note;
        alone.pNext = nullptr;
        CRhythmNode node{};
        node.nLength = nLength;
        node.pNotes = &alone;
        DrawStem(dc, nRow, node, x, bStemUp, nullptr, cr);
    }
    if (bWithTie) {
        const int w = m_fonts.GetNoteHeadWidth();
        int xNext = 0;
        if (m_layout.GetNoteY(nRow, 0, note, x, &xNext) < 0)
            xNext = x + 3 * w;
        DrawTie(dc, x + w, xNext, m_layout.StepToY(nRow, note.nStep), !bStemUp, cr);
    }
}

// Draws the head found by the hit again in its colour at nNow, on fresh staff lines. If no note
// matches, nothing is drawn.
void CStaffDrawing::RedrawNote(CDC& dc, const StaffHitInfo& info, int nNow)
{
    const int nRow = info.nRow;
    const int nSlot = info.nMeasure;
    if (nRow >= m_layout.GetRowCount() || nSlot < 0 || nSlot >= kMeasureSlots)
        return;
    // The stem direction is the note's beam group's: walk the groups of its voice up to it.
    const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
    for (const CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext) {
        CBeamGroup group{};
        const CRhythmNode* pGroupLast = nullptr;
        int nPos96 = 0;
        for (const CRhythmNode* pNode = pVoice->pFirst; pNode; nPos96 += pNode->GetFineLength(), pNode = pNode->pNext) {
            if (!pGroupLast) {
                m_layout.BeamGroup(nSlot, nRow, pVoice, pNode, group);
                pGroupLast = group.pLast;
            }
            if (pNode == pGroupLast)
                pGroupLast = nullptr;
            // The x is compared exactly, so info.nRhythmX must come from the current layout; after
            // a change of scale or position no node would match.
            if (NodeX(slot, nPos96) != info.nRhythmX)
                continue;
            for (const CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
                // Stream and index together identify the note, since an index repeats from stream
                // to stream.
                if (pNote->pStream != info.note.pStream || pNote->nEventIndex != info.note.nEventIndex)
                    continue;
                const int w = m_fonts.GetNoteHeadWidth();
                const COLORREF cr = GetEventColour(m_layout.GetNoteColor(pNote->pStream, pNote->nEventIndex, nNow));
                // The lines come first so that the head covers them, from two heads left of the
                // position to three right of it, which takes in shifted heads and accidentals
                // beside them.
                DrawStaffLines(dc, nRow, info.nRhythmX - 2 * w, info.nRhythmX + 3 * w);
                DrawNote(dc, nRow, *pNote, pNode->nLength, info.nRhythmX, cr, group.bStemUp);
                return;
            }
        }
    }
}

void CStaffDrawing::RepaintNote(CDC& dc, int nRow, const CNotationNote& note, int nLength, int x, COLORREF cr,
                                bool bStemUp)
{
    const int w = m_fonts.GetNoteHeadWidth();
    const int g = m_fonts.GetLineGap();
    const int y = m_layout.StepToY(nRow, note.nStep);
    // The now line is taken out where it crosses the note's area while the note is drawn.
    const bool bCrossed = m_xNowLine != kNoNowLine && m_xNowLine >= x - 2 * w && m_xNowLine < x + w;
    if (bCrossed)
        InvertNowLine(dc, y - 3 * g, 5 * g);
    DrawNote(dc, nRow, note, nLength, x, cr, bStemUp);
    // Has to cover exactly the strip inverted above. Drawing the note with the line still in place
    // would leave stray pixels when the line is next inverted away.
    if (bCrossed)
        InvertNowLine(dc, y - 3 * g, 5 * g);
}

// Inverting the same strip twice restores it, so one function both shows and hides the line. The
// caller checks that there is a line.
void CStaffDrawing::InvertNowLine(CDC& dc, int yTop, int nHeight)
{
    const CRect line(m_xNowLine, yTop, m_xNowLine + 1, yTop + nHeight);
    dc.InvertRect(&line);
}

// Brings the colours on screen from time nFrom to nTo: first the text bands and pedal marks, then,
// unless bMarksOnly is set, the notes of the shown measures.
void CStaffDrawing::UpdateNowTime(CDC& dc, int nFrom, int nTo, bool bRedrawAll, bool bMarksOnly)
{
    if (!m_fonts.HasFonts())
        return;
    DrawLyrics(dc, nFrom, nTo, bRedrawAll);
    DrawChords(dc, nFrom, nTo, bRedrawAll);
    DrawExpressions(dc, nFrom, nTo, bRedrawAll);
    DrawPedalMarks(dc, nFrom, nTo, bRedrawAll);
    if (bMarksOnly)
        return;
    for (int nSlot = 1; nSlot <= m_layout.GetShownSlotCount() && nSlot < kMeasureSlots; ++nSlot) {
        // nTo is passed as the current time and nFrom as the one to compare with; swapping them
        // would repaint the right notes in their old colours.
        for (int nRow = 0; nRow < m_layout.GetRowCount(); ++nRow)
            DrawSlotRow(dc, nSlot, nRow, nTo, true, nFrom, bRedrawAll);
    }
}
