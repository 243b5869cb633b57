/*
 * Converts between pixels and pitches for panes whose rows run downwards from a top pitch, and
 * works out the new top pitch or zoom divisor for scrolling, zooming and centring. The functions
 * keep no state: callers pass in the top pitch, row height and pane height and store what comes
 * back. A row height of 0 or less means there are no rows, and the divisions here test for it
 * first. Scroll positions run opposite to pitches, so KeyScrollBar and the thumb case of
 * ScrollKeys must stay inverses of each other.
 */
#include "midiviews/NoteGeometry.h"

#include <algorithm>
#include <iterator>

namespace {

// Floor division for the y of points above the pane.
int FloorDiv(int a, int b)
{
    // C++ division truncates towards zero, so y = -1 with rows of 8 would give row 0; the
    // correction gives -1, the row above the top one.
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int HalfPaneRows(int nClientHeight, int h)
{
    return h > 0 ? (nClientHeight / 2) / h : 0;
}

}  // namespace

int NoteHeight(int nLineHeight, int nZoom)
{
    return nZoom > 0 ? (2 * nLineHeight) / nZoom : 0;
}

int CPitchAxis::VisibleRows() const
{
    return m_h > 0 ? m_nClientHeight / m_h : 0;
}

int CPitchAxis::LowestVisiblePitch() const
{
    const int nLowest = m_nTop - VisibleRows();
    return nLowest < 1 ? 0 : nLowest;
}

int CPitchAxis::YToPitch(int y) const
{
    if (m_h <= 0)
        return std::clamp(m_nTop, 0, 127);
    return std::clamp(m_nTop - FloorDiv(y, m_h), 0, 127);
}

int CenterPitch(bool bAny, int nLowest, int nHighest, int nRows)
{
    if (!bAny)
        return kDefaultCenterPitch;
    if (nRows <= 0)
        return nHighest;
    // Notes 60 to 72 in 20 rows give 66 + 10 = 76. The lower bound of nRows keeps the view from
    // running below pitch 0.
    return std::clamp(std::max((nLowest + nHighest) / 2 + nRows / 2, nRows), 0, 127);
}

int ScrollKeys(int nCode, int nPosition, int nTop, int nRows)
{
    switch (nCode)
    {
    case 0:
        return nTop < 127 ? nTop + 1 : nTop;
    case 1:
        return nTop > nRows ? nTop - 1 : nTop;
    case 2:
        return nTop >= 127 ? nTop : std::min(nTop + nRows, 127);
    case 3:
        return nTop <= nRows ? nTop : std::max(nTop - nRows, nRows);
    case 4:
    case 5:
        // Undoes the mirrored position of KeyScrollBar: with 40 rows, top 100 is position 67, and
        // 40 - 67 + 127 is 100 again.
        return std::min(std::min(nRows, 127) - nPosition + 127, 127);
    case 6:
        return 127;
    case 7:
        return nRows;
    default:
        return nTop;
    }
}

CKeyScrollBar KeyScrollBar(int nTop, int nRows)
{
    CKeyScrollBar bar;
    bar.nMin = nRows < 128 ? nRows : 127;
    bar.nMax = 127;
    bar.nPos = bar.nMin - nTop + 127;
    bar.bEnabled = bar.nMin != bar.nMax;
    return bar;
}

int KeyScrollPosition(int nTop, int nRows)
{
    return std::min(127, nRows - nTop + 127);
}

int ZoomInVertically(int nZoom, bool bShift)
{
    if (nZoom < 3)
        return nZoom;
    if (bShift)
        return kPianoRollZooms[0];
    // A divisor between two table entries also steps to a neighbour: 5 goes in to 4 here and out
    // to 6 in ZoomOutVertically.
    const auto it = std::lower_bound(std::begin(kPianoRollZooms), std::end(kPianoRollZooms), nZoom);
    return it == std::begin(kPianoRollZooms) ? nZoom : *std::prev(it);
}

int ZoomOutVertically(int nZoom, bool bShift)
{
    if (nZoom > 11)
        return nZoom;
    if (bShift)
        return kPianoRollZooms[std::size(kPianoRollZooms) - 1];
    const auto it = std::upper_bound(std::begin(kPianoRollZooms), std::end(kPianoRollZooms), nZoom);
    return it == std::end(kPianoRollZooms) ? nZoom : *it;
}

int ZoomFromFaderValue(double dValue)
{
    if (dValue >= 10)
        return 12;
    if (dValue >= 7)
        return 8;
    if (dValue >= 5)
        return 6;
    if (dValue >= 3.5)
        return 4;
    if (dValue >= 2.5)
        return 3;
    return 2;
}

int TopAfterZoom(int nTop, int nClientHeight, int hOld, int hNew)
{
    // In a pane 400 high, going from rows of 10 to rows of 20 turns top 80 into 80 + 10 - 20 = 70;
    // the middle pitch is 60 both times.
    return std::min(nTop + HalfPaneRows(nClientHeight, hNew) - HalfPaneRows(nClientHeight, hOld), 127);
}

int TopCenteredOn(int nPitch, int nClientHeight, int h)
{
    const int c = HalfPaneRows(nClientHeight, h);
    if (nPitch > c)
        return std::min(nPitch + c, 127);
    // As low as scrolling goes (the scroll bar's bottom): pitch 0 on the bottom row.
    return std::min(h > 0 ? nClientHeight / h : 0, 127);
}

int KeyAtY(int y, int nTopKey, int k)
{
    if (k <= 0)
        return std::clamp(nTopKey, 0, 127);
    return std::clamp(nTopKey - FloorDiv(y, k), 0, 127);
}

CKeyMarks KeyMarks(int nKey, int nZoom)
{
    CKeyMarks marks;
    const int nDegree = nKey % 12;
    marks.bCLine = nDegree == 0;
    if (nZoom < kKeyboardPlainZoom)
    {
        marks.bBlackKey = nDegree == 1 || nDegree == 3 || nDegree == 6 || nDegree == 8 || nDegree == 10;
        marks.bFLine = nDegree == 5;
    }
    return marks;
}

CKeyRows KeyRangeRows(int nKeyA, int nKeyB, int nTopKey, int k)
{
    CKeyRows rows;
    rows.yTop = k * (nTopKey - std::max(nKeyA, nKeyB));
    // The extra row takes in the lower key itself: keys 60 and 62 under top key 72 with k = 10
    // cover y 100 to 130, three rows.
    rows.yBottom = k * (nTopKey - std::min(nKeyA, nKeyB) + 1);
    return rows;
}
