#pragma once
// The values the piano roll's controller pane shows and draws: which events belong to a kind
// (velocity, wheel, channel aftertouch, one controller, one RPN or NRPN) and channel, their
// values, the value axis (rows, scrolling, event rectangles) and the rules that turn a drawn
// stroke or line into the columns that become events.
// Thread: any.
#include <functional>
#include <vector>

class CEvent;

enum class ControllerKind : int
{
    Velocity = 0,
    Wheel = 1,
    ChannelAftertouch = 2,
    Controller = 3,
    Rpn = 4,
    Nrpn = 5,
};

constexpr int kWheelCentre = 8192;

// 127, or 16383 for the 14-bit kinds.
int ControllerMax(ControllerKind kind);
// Values one pixel row spans: 1, or 128 for the 14-bit kinds.
int ControllerValuesPerPixel(ControllerKind kind);

// Which events a pane shows: the kind, the controller or parameter number (kinds 3 to 5) and
// the channel (-1 all; velocities show every channel).
struct CControllerFilter
{
    ControllerKind kind = ControllerKind::Velocity;
    int nNumber = 0;
    int nChannel = -1;

    bool Matches(const CEvent& event) const;
    // The value of a matching event; false, *pValue 0, for any other.
    bool GetValue(const CEvent& event, int* pValue) const;
};

// The vertical axis: the value at row 0 and the values a row spans.
struct CValueAxis
{
    ControllerKind kind = ControllerKind::Velocity;
    int nTop = 127;
    int nPerPixel = 1;
    int nMax = 127;

    static CValueAxis For(ControllerKind kind);
    // The value at y, kept inside 0..max.
    int ValueAtY(int y) const;
    // The row a value is drawn on, clicked on and repainted on: the row whose value lies nearest
    // (rows of the 14-bit kinds span 128 values).
    int RowOf(int nValue) const;
    // The wheel's centre row, where its bars start.
    int CentreRow() const { return RowOf(kWheelCentre); }
    // The row of value 0: the base of the other kinds' bars.
    int BottomRow() const { return nTop / nPerPixel; }
    // The rows [top, bottom) an event of the value covers: for repainting, from the value to the
    // base (the wheel's centre, else the bottom row); for hit tests the value's row.
    void EventRows(int nValue, bool bForHit, int* pTop, int* pBottom) const;
    // The top value after a vertical scroll code (0 line up ... 7 bottom, 4 and 5 the thumb at
    // nPos, 8 and above none) on a pane nHeight pixels high; never above max, so a pane taller
    // than the range does not scroll past it.
    int Scrolled(int nCode, int nPos, int nHeight) const;
    // The value a stroke drawn on a row gives: velocities 1..127; the wheel one above the row's
    // value (so the centre row gives 8192), inside 0..16383; others not below 0.
    int StrokeValue(int nRow) const;
};

// A drawn column: its x and row.
struct CStrokePoint
{
    int x = 0;
    int nRow = 0;
};

// The freehand stroke's columns from nLeft to nRight: the buffer holds row + 1 per column, 0
// where nothing was drawn. A column is used when it holds a row that differs from the last
// used one, so a stroke gives at most one event per column and one per change of row.
std::vector<CStrokePoint> StrokeColumns(const std::vector<int>& buffer, int nLeft, int nRight);
// The velocity stroke leaves no gap when the mouse moves fast: the columns strictly between
// nLastX and x take the value of the gap's left end.
void FillStrokeGap(std::vector<int>& buffer, int nLastX, int x);
// The row of a straight line from (x0, row0) to (x1, row1) at column x.
int LineRow(int x0, int nRow0, int x1, int nRow1, int x);
// The line's columns from its left to its right end, where the row changes.
std::vector<CStrokePoint> LineColumns(int x0, int nRow0, int x1, int nRow1);

class CPianoRollTracks;
class CSeq;
class CStream;

// A value event met by a scan: its track, clip, index and tick time.
struct CScannedValue
{
    int nTrack = 0;
    CStream* pStream = nullptr;
    int nIndex = 0;
    int nTime = 0;
    const CEvent* pEvent = nullptr;
};

struct CValueScanRange
{
    int nFrom = 0;
    int nTo = 0;                  // the last tick taken
    bool bLastFirst = true;       // tracks from the last listed to the first (drawing, hits)
    bool bShownOnly = true;
    bool bSkipMasked = false;
};

// Visits the events of the listed tracks' MIDI clips from nFrom to nTo that lie inside their
// clip window, in each clip in time order, while visit answers true.
void ScanValues(CSeq* pSeq, const CPianoRollTracks& tracks, const CValueScanRange& range,
                const std::function<bool(const CScannedValue&)>& visit);
// The same over one clip; false when visit stopped it.
bool ScanClipValues(CStream* pStream, int nFrom, int nTo, const std::function<bool(const CScannedValue&)>& visit);
// Opens pStream's clip window at its start to nTick (no further than the stream's start, before
// which no event lies), keeping its end; nothing when the window starts there or earlier.
void OpenClipWindowTo(CStream* pStream, int nTick);
