/*
 * Holds the arithmetic behind dragging, lassoing, resizing, drawing and scrubbing notes, as
 * functions without state that work on pixels and ticks. A lasso goes through LassoRange once to
 * become tick and pitch limits, which Takes then checks note by note. Grid snapping comes in as a
 * callback, and an empty one means the time is used as it is.
 */
#include "midiviews/NoteGestures.h"

#include <algorithm>
#include <cstdlib>

CDragAxes DragAxesForZone(int nZone, bool bShift)
{
    CDragAxes axes;
    if (bShift && nZone == 1)
        axes.bPitch = false;
    else if (bShift && nZone == 2)
        axes.bTime = false;
    return axes;
}

bool IsDragStart(int dx, int dy)
{
    return std::abs(dx) >= kDragStartPixels || std::abs(dy) >= kDragStartPixels;
}

int DragTimeDelta(int nNewSnapped, int nStartSnapped, int nSnapOffset, int nStartTicks, bool bSnapTo)
{
    int nDelta = nNewSnapped - nStartSnapped;
    // An edge pressed at 500 with snapped time 480 has offset 20; a new snapped time of 960 gives
    // 480 - 20 = 460, which lands it on 960.
    if (bSnapTo)
        nDelta -= nSnapOffset;
    if (nDelta < 0 && nStartTicks + nDelta < 0)
        nDelta = -nStartTicks;
    return nDelta;
}

bool CLassoRange::Takes(int nStart, int nDisplayDuration, int nPitch) const
{
    // The sum is made in 64 bits so that a late start plus a long duration cannot overflow and
    // pass the test.
    return nPitch >= nLowPitch && nPitch <= nHighPitch && nStart >= nFrom &&
           static_cast<long long>(nStart) + nDisplayDuration <= nThru;
}

CLassoRange LassoRange(int x1, int y1, int x2, int y2, int nLeftTicks, int nTopPitch, int h,
                       const std::function<int(int x)>& xToTicks)
{
    // A corner outside the pane (the anchor of a lasso the pane scrolled away from) keeps its
    // time and pitch; the song's limits bound them.
    const int nLeft = std::min(x1, x2);
    const int nRight = std::max(x1, x2);
    const int nTop = std::min(y1, y2);
    const int nBottom = std::max(y1, y2);
    // Rounds down for negative y too: with h = 8, y = -1 gives -1 and y = -9 gives -2.
    const auto rowsDown = [h](int y) { return y >= 0 ? y / h : -((h - 1 - y) / h); };
    CLassoRange range;
    range.nFrom = std::max(0, nLeftTicks + xToTicks(nLeft));
    range.nThru = std::max(0, nLeftTicks + xToTicks(nRight));
    // Without rows the default pitch range 0 to -1 stays, which takes no note.
    if (h > 0)
    {
        // With top pitch 80 and h = 10, y from 5 to 45 touches rows 0 to 4 and takes pitches 77 to
        // 79. A lasso within one row takes nothing.
        range.nLowPitch = std::clamp(nTopPitch - rowsDown(nBottom) + 1, 0, 127);
        range.nHighPitch = std::clamp(nTopPitch - rowsDown(nTop) - 1, 0, 127);
    }
    return range;
}

bool LassoSelects(bool bSelected, bool bCtrl)
{
    return !(bSelected && bCtrl);
}

int ResizedDuration(int nEnd, int nStart, int nDuration, int nPressedDuration,
                    const std::function<int(int nTicks)>& snap)
{
    if (nEnd <= nStart)
        return nDuration;
    if (!snap)
        return nEnd - nStart;
    const int nSnapped = snap(nEnd);
    return nSnapped > nStart ? nSnapped - nStart : nPressedDuration;
}

int DrawnNoteTime(int nPointerTicks, int nGrabTicks, int nSnapOffset, bool bSnapTo,
                  const std::function<int(int nTicks)>& snap)
{
    const int nTime = std::max(0, nPointerTicks - nGrabTicks);
    const int nSnapped = snap ? snap(nTime) : nTime;
    // An offset that reaches before the song's start still places the note at 0.
    return bSnapTo ? nSnapped : std::max(0, nSnapped + nSnapOffset);
}

int ScrubChange(int nStart, int nEnd, int nOld, int nNew)
{
    // The end is exclusive, and a line that jumps right over a note changes nothing. kNoScrubTime
    // is the largest int, so it is never inside a note.
    const bool bInOld = nStart <= nOld && nOld < nEnd;
    const bool bInNew = nStart <= nNew && nNew < nEnd;
    if (bInOld == bInNew)
        return 0;
    return bInNew ? 1 : -1;
}
