#pragma once
// The rules the staff tools follow that need no window: the vertical classes that order what
// lies on a staff row from top to bottom, the rubber band's (row, class) test and the refinement
// of its corners into the bands below and above a staff, the checks on a dragged selection's
// extent, when a note sounds under the scrub line, and where a triplet group starts.
// Thread: any; plain values.
#include <climits>

class CStaffDoc;

// Vertical classes, top to bottom: chord symbols (with a fretboard grid above the plain ones),
// notes by key (127..0), then the bands below the staff.
enum EStaffClass : int
{
    kClassChordGrid = 129,
    kClassChord = 128,
    kClassLyric = -1,         // and any other mark below the staff
    kClassPedal = -2,
    kClassExpression = -3,    // expressions and hairpins
    kClassNoneAbove = INT_MAX,
    kClassNoneBelow = INT_MIN,
};

inline bool IsPitchClass(int nClass)
{
    return nClass >= 0 && nClass <= 127;
}

// One corner of a rubber band: the staff row it lies on and its class there.
struct CStaffBandCorner
{
    int nRow = 0;
    int nClass = 0;
};

// Whether an event at (nRow, nClass) lies between the upper and the lower corner: rows grow
// downwards, classes upwards.
bool IsBetweenCorners(int nRow, int nClass, const CStaffBandCorner& upper, const CStaffBandCorner& lower);

// What a row's bands measure, in layout pixels: the row's upper and lower edges, the line gap
// and the lyric, expression and chord-text font sizes already scaled to pixels.
struct CStaffBandMetrics
{
    int nUpperEdge = 0;
    int nLowerEdge = 0;
    int nGap = 0;
    int nLyricSize = 0;
    int nExpressionSize = 0;
    int nChordSize = 0;
};

// The refined class of a rubber band's corner at layout y whose first class was nClass: below
// the staff (-1) the upper corner reaches into the pedal and expression bands and past them to
// nothing; above it (128) into the grid band. The lower corner the same from the other side.
int RefineUpperCornerClass(int nClass, int y, const CStaffBandMetrics& m);
int RefineLowerCornerClass(int nClass, int y, const CStaffBandMetrics& m);

// The extent of a dragged selection, and whether it may move by the deltas: it must not start
// before time 0, leave the nEntries shown tracks, or (with notes) push a key out of 0..127.
struct CStaffDragExtent
{
    int nStart = INT_MAX;
    int nEnd = INT_MIN;
    int nFirstEntry = INT_MAX;
    int nLastEntry = INT_MIN;
    int nLowKey = INT_MAX;
    int nHighKey = INT_MIN;
    bool IsEmpty() const { return nFirstEntry > nLastEntry; }
    // Takes in one event from nStart to nEnd on nEntry; a note's key with nKey >= 0.
    void Add(int nEventStart, int nEventEnd, int nEntry, int nKey);
    bool HasNotes() const { return nLowKey <= nHighKey; }
    bool AllowsMove(int nTimeDelta, int nEntryDelta, int nKeyDelta, int nEntries) const;
};

// Whether a note sounds at nTime under the scrub line: from its start for the longer of its
// duration and nMinDuration.
bool NoteSoundsAt(int nStart, int nDuration, int nMinDuration, int nTime);
// The shortest time a note shows as sounding: the staff settings' value, or half the display
// step and one tick when that is 0.
int MinHighlightDuration(const CStaffDoc& settings);

// Whether a note nOffset ticks into its measure starts a triplet group of notes nLength
// thirty-seconds long: the offset, rounded to nStep ticks and counted in thirty-seconds of
// nTicksPer32 ticks, is a multiple of twice the length.
bool StartsTripletGroup(int nOffset, int nStep, int nTicksPer32, int nLength);
