#pragma once
// The pitch axis of the piano roll: rows of h = floor(2L / Z) pixels, the top pitch at y = 0,
// and the rules the note pane and the keyboard pane share for scrolling keys, the vertical
// scroll bar, the vertical zoom divisors and centring.
// Thread: any.

// The vertical zoom divisors, most zoomed in first.
constexpr int kPianoRollZooms[] = {2, 3, 4, 6, 8, 12};
// The pitch ComputeCenterPitch gives when no note is in view.
constexpr int kDefaultCenterPitch = 72;

// L: the text line height; Z: the zoom divisor.
int NoteHeight(int nLineHeight, int nZoom);

class CPitchAxis
{
public:
    CPitchAxis(int nNoteHeight, int nTopPitch, int nClientHeight)
        : m_h(nNoteHeight), m_nTop(nTopPitch), m_nClientHeight(nClientHeight) {}

    int NoteHeight() const { return m_h; }
    int TopPitch() const { return m_nTop; }
    // floor(client height / h); 0 without rows.
    int VisibleRows() const;
    // Top pitch minus the visible rows, 0 when that is below 1.
    int LowestVisiblePitch() const;
    // The y where the row of a pitch begins.
    int RowTop(int nPitch) const { return m_h * (m_nTop - nPitch); }
    // The pitch at y, 0..127.
    int YToPitch(int y) const;

private:
    int m_h;
    int m_nTop;
    int m_nClientHeight;
};

// The top pitch that centres notes from nLowest to nHighest in nRows rows; with no notes (bAny
// false) kDefaultCenterPitch.
int CenterPitch(bool bAny, int nLowest, int nHighest, int nRows);

// The vertical scroll of keys by the vertical scroll code (0 line up ... 7 bottom; 4 and 5 the
// thumb at nPosition): the new top key, nTop when it does not move.
int ScrollKeys(int nCode, int nPosition, int nTop, int nRows);
struct CKeyScrollBar
{
    int nMin = 0;
    int nMax = 127;
    int nPos = 0;
    bool bEnabled = false;
};
CKeyScrollBar KeyScrollBar(int nTop, int nRows);
// The scroll-bar position that shows nTop at the top (thumb position), at most 127.
int KeyScrollPosition(int nTop, int nRows);

// The divisor after a zoom step: in (the next smaller, 2 with Shift) and out (the next larger,
// 12 with Shift); the divisor itself at the limit.
int ZoomInVertically(int nZoom, bool bShift);
int ZoomOutVertically(int nZoom, bool bShift);
// The divisor a fader value (or a lasso's range ratio) stands for.
int ZoomFromFaderValue(double dValue);
// The top pitch after the divisor changes from note height hOld to hNew, so that the pitch in
// the middle of the pane stays there.
int TopAfterZoom(int nTop, int nClientHeight, int hOld, int hNew);
// The top pitch that puts pitch p in the middle of the pane; a pitch too low to be centred
// shows pitch 0 on the bottom row.
int TopCenteredOn(int nPitch, int nClientHeight, int h);

// The keyboard pane: rows of k pixels from the top, row i showing key top - i.
// The key at y, 0..127.
int KeyAtY(int y, int nTopKey, int k);
// The zoom divisor from which the keyboard shows only its C lines and labels.
constexpr int kKeyboardPlainZoom = 7;
// What the keyboard draws in a key's row: a C gets a line under it and its name; a black key a
// line through its middle and a black key; an F a line under it. The last two only while the
// divisor is below kKeyboardPlainZoom.
struct CKeyMarks
{
    bool bCLine = false;
    bool bBlackKey = false;
    bool bFLine = false;
};
CKeyMarks KeyMarks(int nKey, int nZoom);
// The rows a key range (either order) covers: y from the top of the higher key to the bottom of
// the lower one.
struct CKeyRows
{
    int yTop = 0;
    int yBottom = 0;
};
CKeyRows KeyRangeRows(int nKeyA, int nKeyB, int nTopKey, int k);
