#pragma once
// Where lyric and expression entry go next from the mark just entered: the walks over one
// track's events in time order that choose the next (or previous) note to put a lyric under,
// or the lyric or expression to edit instead.
// Thread: any; reads a list the caller made.
#include <vector>

class CStream;

// One event of the walked track, in time order.
struct CWalkEvent
{
    int nTime;
    int nKind;                 // CEvent kinds
    CStream* pStream;
    int nIndex;
};

struct CWalkTarget
{
    bool bFound = false;
    int nTime = 0;             // the note's time, or the lyric's / expression's
    CStream* pNoteStream = nullptr;
    int nNoteIndex = -1;
    CStream* pMarkStream = nullptr;     // the mark to edit; null for a new lyric under the note
    int nMarkIndex = -1;
};

// The lyric walk from the lyric at list position nFrom (time nTime), forward or back. A lyric
// met before a target note is edited next; else the first note at least nMinDistance ticks
// away becomes the target, with a lyric met within nMinDistance beyond it edited as its lyric.
CWalkTarget FindLyricTarget(const std::vector<CWalkEvent>& events, int nFrom, int nTime, bool bForward,
                            int nMinDistance);
// The next or previous expression of the list from position nFrom.
CWalkTarget FindExpressionTarget(const std::vector<CWalkEvent>& events, int nFrom, bool bForward);
// The list position of the event (pStream, nIndex), or where an event at nTime would stand.
int FindWalkPosition(const std::vector<CWalkEvent>& events, CStream* pStream, int nIndex, int nTime);
