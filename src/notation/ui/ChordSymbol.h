#pragma once
// Chord symbols as the staff view and the chord dialog draw them: the name with real flat and
// sharp signs from the notation font, and the fretboard grid of a fretted instrument. Text
// goes in the DC's selected font and text colour, lines in the text colour too.
// Thread: user-interface thread.
#include "platform/ui/CDC.h"

class CEvent;

// A name without 'b' or '#' is drawn as it is at (x, y) with the DC's alignment; otherwise
// centred on x with its bottom at y, each 'b' and '#' drawn as the notation font's flat and
// sharp at 44/29 of the height of "M", a quarter of the sharp's width apart from the letters.
void DrawChordName(CDC& dc, int x, int y, const char* pszName);

// The chord's fretboard grid (when it has one and bShowGrid) centred on x with its bottom line
// at y, strings nStringSpacing apart and frets nFretSpacing apart, with the name above it;
// else the name alone at (x, y). Highlighted strings (pbHighlights, one per string, may be
// null) are drawn in colour-table entry 15.
void DrawChordSymbol(CDC& dc, const CEvent& chord, int x, int y, int nStringSpacing, int nFretSpacing, bool bShowGrid,
                     const bool* pbHighlights);
