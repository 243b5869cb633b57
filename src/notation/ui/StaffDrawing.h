#pragma once
// Paints a staff view's completed layout onto a DC with its fonts. The staff view window owns
// one beside its layout and fonts and forwards its painting here. Without the notation font a
// notice says so; nothing is drawn with a font that would show empty boxes.
// Thread: user-interface thread. Borrows the layout and the fonts.
#include "notation/StaffLayout.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"

class CStaffFonts;

// The colour a note or mark is drawn in: selected and sounding ones through the program's
// colour table (entries 4 and 15), the dragged note grey.
COLORREF GetEventColour(ENoteColor color);

class CStaffDrawing
{
public:
    CStaffDrawing(const CStaffLayout& layout, CStaffFonts& fonts) : m_layout(layout), m_fonts(fonts) {}

    // The render entry: the client area white, then the measure openings (staff lines, the
    // opening clefs and measure number, key and time signatures), the notes with their stems,
    // flags and beams and the rests, the expressions and the pedal marks of the laid-out
    // measures, coloured for the time nNow; without the notation font the notice instead.
    void Render(CDC& dc, const CRect& rcClient, int nNow);
    void DrawSignatures(CDC& dc);
    void DrawNotes(CDC& dc, int nNow);
    void DrawExpressions(CDC& dc, int nNow);
    void DrawPedalMarks(CDC& dc, int nNow);
    // The key signature of nKey (sharps above 0, flats below; naturals for nCount accidentals
    // of key 0, cancelling flats when bNaturalsOfFlats) on a row from x on.
    void DrawKeySignature(CDC& dc, int nRow, int x, int nKey, int nCount, bool bNaturalsOfFlats);
    // The number of the first shown measure at an opening: from x, its text's bottom 1.5 gaps
    // above the first row, in the measure-number font.
    void DrawMeasureNumber(CDC& dc, int x, int nMeasure);
    // A time signature centred at xCentre on a row: the numerator standing on the middle line,
    // the denominator below it, each digit two gaps tall in the bold time-signature font.
    void DrawTimeSignature(CDC& dc, int nRow, int xCentre, int nNumerator, int nDenominator);
    // A rest of nLength units whose position's line lies at step nStep.
    void DrawRest(CDC& dc, int nRow, int nLength, int x, int nStep);
    // Five lines a gap apart from the row's top line (one on a one-line staff), from xLeft to
    // xRight, layout pixels.
    void DrawStaffLines(CDC& dc, int nRow, int xLeft, int xRight);
    // A note at x on its row: ledger lines out to it, the head of a node of nLength units
    // (moved as a second of the chord asks), its dot and its accidental, in cr.
    void DrawNote(CDC& dc, int nRow, const CNotationNote& note, int nLength, int x, COLORREF cr, bool bStemUp);
    // The stem of a note node at x, up or down: from the lowest (highest) note to three gaps
    // beyond the far one with the node's flags, or, in a beam group, to the beam line at step
    // *pBeamStep without flags. Whole notes and rests have none.
    void DrawStem(CDC& dc, int nRow, const CRhythmNode& node, int x, bool bStemUp, const int* pBeamStep);
    // The beams of a group of more than one node starting at pFirst, nPos96 (1/96 notes) into
    // the slot: as many beams between two neighbours as the fewer flags of the two (at most
    // four), stacked 3g/4 apart towards the notes, the other's extra beams as stubs.
    void DrawBeams(CDC& dc, int nRow, const CMeasureSlot& slot, const CRhythmNode* pFirst, int nPos96,
                   const CBeamGroup& group);
    // A note-font symbol with its black box's left edge at x, placed at y: a head or an
    // accidental centred on it, a clef on its line, a rest on the middle line, a pedal mark
    // standing on it. Symbols the font lacks draw nothing here.
    void DrawGlyph(CDC& dc, char chSymbol, int x, int y);

private:
    void DrawNoFontNotice(CDC& dc, const CRect& rcClient);
    // The layout x of a mark nPosition ticks into a slot, and the y below a row where the
    // text bands begin.
    int MarkX(const CMeasureSlot& slot, int nPosition) const;
    int LowerEdge(int nRow) const;

    const CStaffLayout& m_layout;
    CStaffFonts& m_fonts;
};
