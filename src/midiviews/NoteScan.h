#pragma once
// The notes a piano roll shows: the tracks of its list from the last to the first (so the first
// listed is drawn on top and wins hit tests on equal starts), shown tracks only, every stream
// but envelope streams, note events inside the stream's clip window from the scan-back start
// to the right edge; and the hit test over them.
// Thread: user-interface thread.
#include <functional>

class CPianoRollTracks;
class CSeq;
class CStream;

// Drum notes, and notes shorter than this, are shown this long (ticks).
constexpr int kMinDisplayTicks = 120;
// How far before the left edge, in quarter notes, the scan starts by default: a note that
// began earlier may still reach into view.
constexpr int kDefaultScanBackQuarters = 256;

int GetDisplayDuration(int nDuration, bool bDrum);

struct CScannedNote
{
    int nTrack = 0;
    CStream* pStream = nullptr;
    int nIndex = 0;
    int nTime = 0;       // ticks
    int nPitch = 0;
    int nDuration = 0;   // the display duration, cut at the clip's end
    bool bDrum = false;
};

struct CNoteScanRange
{
    int nLeft = 0;        // ticks at x = 0
    int nRight = 0;       // ticks at the right edge; events from here on are left out
    int nScanBack = kDefaultScanBackQuarters;   // quarter notes
    bool bEditable = false;   // leave masked tracks out (hit tests, lasso, drags)
};

// Calls visit for each note in scan order.
void ScanNotes(CSeq* pSeq, const CPianoRollTracks& tracks, const CNoteScanRange& range,
               const std::function<void(const CScannedNote&)>& visit);

// The note under a point: zone 0 none, 1 head, 2 middle, 3 tail (drum notes: 1 and 2).
struct CNoteHit
{
    int nZone = 0;
    CStream* pStream = nullptr;
    int nIndex = -1;
    int nTrack = -1;
    int nTime = 0;   // the ticks at the point
};
// Zone of a point at nTicks in a note starting at nStart that is shown nDuration long.
int NoteZone(int nTicks, int nStart, int nDuration, bool bDrum);
// xOf: the x of a tick time in the pane. Scans the editable notes of range.
CNoteHit HitTestNotes(CSeq* pSeq, const CPianoRollTracks& tracks, const CNoteScanRange& range, int x,
                      int nPitch, int nTicksAtX, const std::function<int(int nTicks)>& xOf);
