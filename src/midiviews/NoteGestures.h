#pragma once
// The rules of the piano roll's mouse gestures, apart from their windows: which axes a drag may
// move along, when a press becomes a drag, how far a group of dragged notes moves in time, the
// pitch and time ranges a lasso takes, a resized note's duration, where a drawn note lands, and
// when the scrub line sounds or silences a note. The note tools in ui/ apply them.
// Thread: any.
#include <functional>

// A press moves this many pixels along either axis before it becomes a drag.
constexpr int kDragStartPixels = 3;
// A press held this long on a note starts a drag even without moving.
constexpr int kDragStartDelayMs = 300;
// The pace of auto-scrolling while the pointer stays outside the pane.
constexpr int kAutoScrollDelayMs = 100;
// The scrub line's "no line" x, and the time that stands for it.
constexpr int kNoScrubLine = static_cast<int>(0x80000000u);
constexpr int kNoScrubTime = 0x7FFFFFFF;

// The axes a drag may move the notes along.
struct CDragAxes
{
    bool bTime = true;
    bool bPitch = true;
};
// Without Shift both; with Shift the zone pressed decides: the head (1) time only, the middle
// (2) pitch only, the tail (3) both.
CDragAxes DragAxesForZone(int nZone, bool bShift);

// A press becomes a drag once the pointer moved kDragStartPixels along either axis.
bool IsDragStart(int dx, int dy);

// How far, in ticks, a dragged group moves. nNewSnapped and nStartSnapped are the snapped ticks
// of the group's left edge now and at the press; nSnapOffset the ticks between that edge and its
// snapped time at the press; nStartTicks the edge's time at the press. With snap-to the group's
// first note lands on the grid, otherwise the group keeps its offset from the grid. The group
// stops at time 0.
int DragTimeDelta(int nNewSnapped, int nStartSnapped, int nSnapOffset, int nStartTicks, bool bSnapTo);

// The notes a lasso takes: those whose pitch lies in nLowPitch..nHighPitch and whose start and
// display end lie in nFrom..nThru. The rows under the lasso's top and bottom edges are left out.
struct CLassoRange
{
    int nFrom = 0;
    int nThru = 0;
    int nLowPitch = 0;
    int nHighPitch = -1;

    bool Takes(int nStart, int nDisplayDuration, int nPitch) const;
};
// The lasso from pixel corners (any order) in a pane whose left edge shows nLeftTicks and whose
// top row (h pixels high) shows nTopPitch; xToTicks converts an x to ticks after the left edge.
CLassoRange LassoRange(int x1, int y1, int x2, int y2, int nLeftTicks, int nTopPitch, int h,
                       const std::function<int(int x)>& xToTicks);
// Whether a note the lasso takes is selected after it: a lasso selects, a Ctrl lasso toggles.
bool LassoSelects(bool bSelected, bool bCtrl);

// A resized note's duration for the end time at the pointer, or nDuration when it does not change
// (the end at or before the start). snap is null when the grid does not snap; a snapped end at or
// before the start keeps nPressedDuration.
int ResizedDuration(int nEnd, int nStart, int nDuration, int nPressedDuration,
                    const std::function<int(int nTicks)>& snap);

// Where the Draw tool places a moved note: the pointer's time less the grab offset, at least 0,
// snapped to the grid (snap-to) or snapped and moved by nSnapOffset ticks (move by). snap is
// null when the grid does not snap.
int DrawnNoteTime(int nPointerTicks, int nGrabTicks, int nSnapOffset, bool bSnapTo,
                  const std::function<int(int nTicks)>& snap);

// What the scrub line does to a note from nStart to nEnd when it moves from nOld to nNew
// (kNoScrubTime for no line): +1 sounds it (the line enters), -1 silences it (the line leaves),
// 0 nothing.
int ScrubChange(int nStart, int nEnd, int nOld, int nNew);
