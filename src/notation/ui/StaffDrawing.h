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
    // opening clefs, key signatures), the notes and rests, the expressions and the pedal
    // marks of the laid-out measures, coloured for the time nNow; without the notation font
    // the notice instead.
    void Render(CDC& dc, const CRect& rcClient, int nNow);
    void DrawSignatures(CDC& dc);
    void DrawNotes(CDC& dc, int nNow);
    void DrawExpressions(CDC& dc, int nNow);
    void DrawPedalMarks(CDC& dc, int nNow);
    // The key signature of nKey (sharps above 0, flats below; naturals for nCount accidentals
    // of key 0, cancelling flats when bNaturalsOfFlats) on a row from x on.
    void DrawKeySignature(CDC& dc, int nRow, int x, int nKey, int nCount, bool bNaturalsOfFlats);
    // A rest of nLength units whose position's line lies at step nStep.
    void DrawRest(CDC& dc, int nRow, int nLength, int x, int nStep);
    // Five lines a gap apart from the row's top line (one on a one-line staff), from xLeft to
    // xRight, layout pixels.
    void DrawStaffLines(CDC& dc, int nRow, int xLeft, int xRight);
    // A note at x on its row: ledger lines out to it, the head of a node of nLength units
    // (moved as a second of the chord asks), its dot and its accidental, in cr.
    void DrawNote(CDC& dc, int nRow, const CNotationNote& note, int nLength, int x, COLORREF cr, bool bStemUp);
    // A note-font symbol with its black box's left edge at x, on baseline y.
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
