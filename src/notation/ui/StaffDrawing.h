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

    // The render entry: the client area white, then the staff lines of every row across the
    // laid-out measures; without the notation font the notice instead.
    void Render(CDC& dc, const CRect& rcClient);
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

    const CStaffLayout& m_layout;
    CStaffFonts& m_fonts;
};
