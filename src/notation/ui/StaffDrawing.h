#pragma once
// Paints a staff view's completed layout onto a DC with its fonts. The staff view window owns
// one beside its layout and fonts and forwards its painting here. Without the notation font a
// notice says so; nothing is drawn with a font that would show empty boxes.
// The notes pass widens the rows' upper and lower edges to what it drew (stems, beams, tuplet
// numbers), which the text bands, the hit test and the row heights read.
// Thread: user-interface thread. Borrows the layout and the fonts.
#include "notation/StaffHit.h"
#include "notation/StaffLayout.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"

class CEvent;
class CStaffFonts;
struct CStaffMark;

// The colour a note or mark is drawn in: selected and sounding ones through the program's
// colour table (entries 4 and 15), the dragged note grey.
COLORREF GetEventColour(ENoteColor color);

class CStaffDrawing
{
public:
    CStaffDrawing(CStaffLayout& layout, CStaffFonts& fonts) : m_layout(layout), m_fonts(fonts) {}

    // The view's now line, layout x; kNoNowLine while it is off screen. Drawn inverted.
    static constexpr int kNoNowLine = CStaffLayout::kNotShown;
    void SetNowLineX(int x) { m_xNowLine = x; }
    // Whether the last laid-out measure ends the score: it then closes with a final bar.
    void SetEndsScore(bool bEndsScore) { m_bEndsScore = bEndsScore; }

    // The render entry: the client area white (not when printing), then the measure openings,
    // the notes, lyrics, chords, expressions and pedal marks of the laid-out measures coloured
    // for the time nNow, and the now line; without the notation font the notice instead.
    void Render(CDC& dc, const CRect& rcClient, int nNow);
    // The calls below draw in layout pixels: Render sets the DC's window origin to the scroll
    // origin itself, the others expect it set.
    // The now time moved from nFrom to nTo: the marks, and unless bMarksOnly the notes, whose
    // colour differs between the two times (every one with bRedrawAll) are drawn again, the
    // now line kept intact over the notes.
    void UpdateNowTime(CDC& dc, int nFrom, int nTo, bool bRedrawAll, bool bMarksOnly);
    // Draws the hit note again in place in its colour at nNow, over the staff lines it lies on.
    void RedrawNote(CDC& dc, const StaffHitInfo& info, int nNow);
    // One note for previews and feedback: its head as the notes pass draws it, with a stem and
    // flags of a one-note node when bWithStem, and with bWithTie a tie to its next piece in the
    // layout (or three head widths long when none is laid out).
    void DrawSingleNote(CDC& dc, int nRow, const CNotationNote& note, int nLength, int x, COLORREF cr, bool bWithStem,
                        bool bStemUp, bool bWithTie);

    // The passes, in the order Render runs them.
    void DrawSignatures(CDC& dc);
    void DrawNotes(CDC& dc, int nNow);
    // The mark passes: every mark in its colour at nTo; without bRedrawAll only the marks whose
    // colour at nFrom differs, erased first.
    void DrawLyrics(CDC& dc, int nFrom, int nTo, bool bRedrawAll);
    void DrawChords(CDC& dc, int nFrom, int nTo, bool bRedrawAll);
    void DrawExpressions(CDC& dc, int nFrom, int nTo, bool bRedrawAll);
    void DrawPedalMarks(CDC& dc, int nFrom, int nTo, bool bRedrawAll);

    // The key signature of nKey (sharps above 0, flats below; naturals for nCount accidentals
    // of key 0, cancelling flats when bNaturalsOfFlats) on a row from x on.
    void DrawKeySignature(CDC& dc, int nRow, int x, int nKey, int nCount, bool bNaturalsOfFlats);
    // The number of the first shown measure at an opening: from x, its text's bottom 1.5 gaps
    // above the first row, in the measure-number font.
    void DrawMeasureNumber(CDC& dc, int x, int nMeasure);
    // The same on a staff without a row: its top line at yTop on step nTopStep, a clef as
    // ShownClef gives it.
    static void DrawKeySignatureAt(CDC& dc, CStaffFonts& fonts, int x, int yTop, int nTopStep, int nShownClef, int nKey,
                                   int nCount, bool bNaturalsOfFlats);
    // A time signature centred at xCentre on a row: the numerator standing on the middle line,
    // the denominator below it, each digit two gaps tall in the bold time-signature font.
    void DrawTimeSignature(CDC& dc, int nRow, int xCentre, int nNumerator, int nDenominator);
    // The same around a middle line at yMiddle.
    static void DrawTimeSignatureAt(CDC& dc, CStaffFonts& fonts, int xCentre, int yMiddle, int nNumerator,
                                    int nDenominator);
    // A rest of nLength units whose position's line lies at step nStep.
    void DrawRest(CDC& dc, int nRow, int nLength, int x, int nStep);
    // Five lines a gap apart from the row's top line (one on a one-line staff), from xLeft to
    // xRight, layout pixels.
    void DrawStaffLines(CDC& dc, int nRow, int xLeft, int xRight);
    // The bar lines of the measure that starts at x: through each track's staves, doubled w/3
    // apart when bDouble (a key signature follows).
    void DrawBarLines(CDC& dc, int x, bool bDouble);
    // The right end of the laid-out measures at x: each track's bar line, a final bar (a thick
    // line w/3 wide with a thin one 2w/3 before it) when bFinal.
    void DrawClosingBars(CDC& dc, int x, bool bFinal);
    // A note at x on its row: ledger lines out to it, the head of a node of nLength units
    // (moved as a second of the chord asks; on percussion rows the shape of its head flags),
    // its dot, articulation, circle, ghost parentheses and accidental, in cr.
    void DrawNote(CDC& dc, int nRow, const CNotationNote& note, int nLength, int x, COLORREF cr, bool bStemUp);
    // A percussion note's articulation symbol (a gap and a half away from the head, on the side
    // away from the stem) and its circle around the head, for a head w wide centred at
    // (xCentre, y) on a staff with line gap g, in cr.
    static void DrawPercussionMarks(CDC& dc, int xCentre, int y, int w, int g, int nArticulation, bool bCircled,
                                    bool bStemUp, COLORREF cr);
    // The stem of a note node at x, up or down: from the lowest (highest) note to three gaps
    // beyond the far one with the node's flags, or, in a beam group, to the beam line at step
    // *pBeamStep without flags. Whole notes and rests have none.
    void DrawStem(CDC& dc, int nRow, const CRhythmNode& node, int x, bool bStemUp, const int* pBeamStep,
                  COLORREF cr = RGB(0, 0, 0));
    // The beams of a group of more than one node starting at pFirst, nPos96 (1/96 notes) into
    // the slot: as many beams between two neighbours as the fewer flags of the two (at most
    // four), stacked 3g/4 apart towards the notes, the other's extra beams as stubs.
    void DrawBeams(CDC& dc, int nRow, const CMeasureSlot& slot, const CRhythmNode* pFirst, int nPos96,
                   const CBeamGroup& group);
    // A tie from x1 to x2 at y, bulging 3g/4 below (bBelow) or above it.
    void DrawTie(CDC& dc, int x1, int x2, int y, bool bBelow, COLORREF cr);
    // A tuplet's number centred between xFirst and xLast + w, its text's near edge 5g/8 beyond
    // yExtreme (above it when bAbove), with a bracket hooked at the heads' middles when
    // bBracket; the row's edges grow to hold it.
    void DrawTupletNumber(CDC& dc, int nRow, int nNumber, int xFirst, int xLast, int yExtreme, bool bAbove,
                          bool bBracket);
    // A note-font symbol placed as CStaffFonts::DrawSymbol places it.
    void DrawGlyph(CDC& dc, char chSymbol, int x, int y);

private:
    void DrawNoFontNotice(CDC& dc, const CRect& rcClient);
    void DrawTrackNames(CDC& dc, int xLeft, int xRight);
    // One row of a slot in the notes pass; with bRepaint the notes whose colour differs between
    // nFrom and nNow (all with bAll) are drawn again without stems over the now line.
    void DrawSlotRow(CDC& dc, int nSlot, int nRow, int nNow, bool bRepaint = false, int nFrom = 0, bool bAll = false);
    void DrawMeasureRest(CDC& dc, int nSlot, int nRow);
    void RepaintNote(CDC& dc, int nRow, const CNotationNote& note, int nLength, int x, COLORREF cr, bool bStemUp);
    void InvertNowLine(CDC& dc, int yTop, int nHeight);
    // The y a stem of the node ends at, or its head's far edge without a stem.
    int StemEnd(int nRow, const CRhythmNode& node, bool bStemUp, const int* pBeamStep) const;
    // A block of w x g/2 standing on (bHanging: hanging from) the line at nLineStep, with a
    // ledger line when that lies outside the staff.
    void DrawRestBlock(CDC& dc, int nRow, int x, int nLineStep, bool bHanging);
    void GrowEdges(int nRow, int yTop, int yBottom);
    // A mark's colour at nTo, and whether a mark pass draws it: always with bRedrawAll, else
    // when its colour at nFrom differs, after its box rcErase is painted white.
    bool MarkToDraw(CDC& dc, const CStaffMark& mark, int nFrom, int nTo, bool bRedrawAll, const CRect& rcErase,
                    COLORREF& cr) const;
    // The layout x of a mark nPosition ticks into a slot, the x its end reaches nTicks later
    // (the last measure's end - w/4 past the laid-out measures), and the y below a row where
    // the text bands begin.
    int MarkX(const CMeasureSlot& slot, int nPosition) const;
    int MarkEndX(int nSlot, int nPosition, int nTicks) const;
    int SlotEndX(int nSlot) const;
    int LowerEdge(int nRow) const;
    int NodeX(const CMeasureSlot& slot, int nPos96) const;

    CStaffLayout& m_layout;
    CStaffFonts& m_fonts;
    int m_xNowLine = kNoNowLine;
    bool m_bEndsScore = false;
};

// A treble staff with the key signature nKey (-7..7) and the time signature nNumerator over
// 2^nDenomPower, drawn as large as it fits in rc with the notation font at the largest height
// that fits. Without the notation font it draws nothing; FALSE then.
BOOL DrawSignaturePreview(CDC& dc, const CRect& rc, int nKey, int nNumerator, int nDenomPower);
