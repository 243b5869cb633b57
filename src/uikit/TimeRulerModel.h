#pragma once
// What the two time rulers compute without a window: zoom steps and history, the conversions
// between times and pixels, the scroll arithmetic, the samples-per-pixel table, the hit tests
// of the marker band, the drag-mode state machine and the layout of the time scales as data.
// The tick ruler of the piano roll and tempo view counts whole ticks at an integer zoom; the
// track view's ruler counts uticks at a float zoom. Both paint and react through these, so
// the rules are tested once, without Qt.
// Thread: user-interface thread. Values only; the time server and maps are borrowed per call.
#include <functional>
#include <new>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CMarkerList;
class CMeterMap;
class CTempoMap;
struct ITimeServer;

// Ticks of one 4/4 measure, the unit of the measure scale's spacing.
constexpr int kRulerTicksPerMeasure = 3840;
// Uticks of one quarter note (960 ticks of 65536 uticks).
constexpr LONGLONG kUTicksPerQuarter = 62914560;
// Zoom steps: the commands multiply by these single-precision factors; the sequences of
// integer zooms depend on the rounding of exactly these values (0.8f lies slightly above 0.8).
constexpr float kRulerZoomInFactor = 1.25f;
constexpr float kRulerZoomOutFactor = 0.8f;
// The track-view ruler's pixels per utick at zoom 1 (the nearest float to 1 / 62,914,560).
constexpr float kPixelsPerUTickAtZoom1 = 1.5894573e-8f;
constexpr float kXRulerMaxZoom = 3200000.0f;
// Pixels a pressed marker or point must move before it is dragged.
constexpr int kRulerDragThreshold = 3;

// The zoom the zoom-in or zoom-out command goes to; the zoom itself when the command is at
// its limit (then it is disabled). Shift goes straight to the limit.
int RulerZoomIn(int nZoom, int nMaximum, bool bShift);
int RulerZoomOut(int nZoom, bool bShift);
float RulerZoomIn(float fZoom, float fMaximum, bool bShift);
float RulerZoomOut(float fZoom, bool bShift);

// The tick ruler's geometry: nZoom pixels per quarter note, 64-bit products truncated.
struct CTickRulerScale
{
    int nZoom = 10;
    int TicksToWidth(int nTicks) const;
    int WidthToTicks(int nPixels) const;
    // x of a time with nStart at the left edge, and the time at x.
    int XOf(int nTicks, int nStart) const { return TicksToWidth(nTicks) - TicksToWidth(nStart); }
    int TimeAt(int nX, int nStart) const { return nStart + WidthToTicks(nX); }
};

// The track-view ruler's geometry: a float zoom in pixels per quarter note and the cached
// pixels per utick; every conversion is one multiplication by it.
class CUTickRulerScale
{
public:
    CUTickRulerScale() { SetZoom(10.0f); }
    float GetZoom() const { return m_fZoom; }
    double GetPixelsPerUTick() const { return m_dPixelsPerUTick; }
    void SetZoom(float fZoom);

    // Truncated toward zero and limited to -32768..32767.
    int TimeToPixel(LONGLONG nUTicks) const;
    // The same with 0.5 added before truncation.
    int TimeToPixelRounded(LONGLONG nUTicks) const;
    // Rounded half away from zero, not limited.
    LONGLONG TimeToPixel64(LONGLONG nUTicks) const;
    LONGLONG PixelToTime(LONGLONG nPixels) const;
    // Whole ticks at the zoom: at most 32767 pixels; and back, rounded.
    int TicksToPixels(int nTicks) const;
    int WidthToTicks(int nPixels) const;
    // x of a time with nStart at the left edge, and the time at x.
    int XOf(LONGLONG nUTicks, LONGLONG nStart) const { return TimeToPixel(nUTicks - nStart); }
    LONGLONG TimeAt(int nX, LONGLONG nStart) const { return nStart + PixelToTime(nX); }

private:
    float m_fZoom = 10.0f;
    double m_dPixelsPerUTick = 0.0;
};

// Limits a 64-bit pixel value to the 16-bit range drawing takes.
int ClampPixel16(LONGLONG nPixels);

// The zoom history, newest first, without limit. A step that memory refuses is dropped.
template <class TZoom, class TTime>
class CZoomHistory
{
public:
    struct Step
    {
        TZoom zoom;
        TTime start;
    };
    void Push(TZoom zoom, TTime start)
    {
        try
        {
            m_steps.push_back(Step{zoom, start});
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    // False, out untouched, when the history is empty.
    bool Pop(Step& out)
    {
        if (m_steps.empty())
            return false;
        out = m_steps.back();
        m_steps.pop_back();
        return true;
    }
    bool IsEmpty() const { return m_steps.empty(); }
    int GetCount() const { return static_cast<int>(m_steps.size()); }

private:
    std::vector<Step> m_steps;   // oldest first, so the newest is popped from the back
};

// The lengths the scroll codes move by, in the ruler's time unit.
struct CRulerScrollLengths
{
    LONGLONG nLine = 0;    // codes 0 and 1
    LONGLONG nPage = 0;    // codes 2 and 3: the visible width
    LONGLONG nEnd = 0;     // code 7: the end of the song
    LONGLONG nLimit = 0;   // codes 1 and 3 stop there: the song's end and the view's margin
};
// The new left edge for a horizontal scroll code (its low byte) and thumb time (codes 4 and
// 5); never below 0, and a line or page on never past the limit, where the scroll bar ends.
// Returns whether the start changes; stores it only with bApply.
bool ComputeRulerScroll(int nCode, LONGLONG nThumb, const CRulerScrollLengths& lengths,
                        bool bApply, LONGLONG& nStart);
// The track-view ruler's scroll line: a sixteenth of the visible width, at most a quarter
// note, made a whole number of pixels, times the line factor.
LONGLONG UTickRulerScrollLine(const CUTickRulerScale& scale, int nClientWidth, int nLineFactor);

// Samples per pixel at the zoom for each tempo-map entry of the server's map: the span to the
// next entry (at most one quarter note; the last entry, and an entry sharing its tick with
// the next, take one quarter note), measured in samples at the server's rate.
std::vector<float> BuildSamplesPerPixel(ITimeServer* pServer, float fZoom);
// The table's value for the entry in force at the tick; 1 without a server or such entry.
float SamplesPerPixelAt(const std::vector<float>& table, ITimeServer* pServer, int nTick);

// Where the marker band was hit. Times are in the ruler's unit (ticks or uticks).
struct CRulerPoints
{
    std::vector<LONGLONG> markers;   // marker times in list order
    bool bLoop = false;              // either loop flag set
    LONGLONG nLoopStart = 0;
    LONGLONG nLoopEnd = 0;
    bool bPunch = false;             // punch option on
    LONGLONG nPunchIn = 0;
    LONGLONG nPunchOut = 0;
};
struct CRulerHit
{
    enum EKind { kNone, kMarker, kLoop, kPunch };
    int nKind = kNone;
    int nPointEnd = 0;   // loop or punch: 1 start, 2 end
};
// nTwoChars and nOneChar: the ruler's time of twice and once the average character width.
CRulerHit HitTestMarkerBand(const CRulerPoints& points, LONGLONG t, LONGLONG nTwoChars,
                            LONGLONG nOneChar);
// The last marker at or before t; 0 when none lies before it.
int MarkerAtOrBefore(const std::vector<LONGLONG>& markers, LONGLONG t);
// The range a plain press on empty marker band selects at t; false (beep, nothing selected)
// without markers and without a loop or punch range around t.
bool RangeBetweenMarkers(const CRulerPoints& points, LONGLONG t, LONGLONG nSongEnd,
                         LONGLONG& nFrom, LONGLONG& nThru);
// A loop or punch point moved to t: which end moves when both ends coincide, then the new
// ends. nEndGap is what a loop end moved after the start is stored before t (one tick or
// one utick); punch points take 0.
void MoveRangePoint(int nPointEnd, LONGLONG t, LONGLONG nEndGap, LONGLONG& nStart, LONGLONG& nEnd);

// The drag modes of a ruler and their transitions.
class CRulerDrag
{
public:
    enum EMode
    {
        kNone = 0,
        kRange = 1,
        kMarkerPressed = 2,
        kMarkerDragged = 3,
        kLoopPressed = 4,
        kLoopDragged = 5,
        kPunchPressed = 6,
        kPunchDragged = 7,
    };
    int GetMode() const { return m_nMode; }
    bool IsDragging() const { return m_nMode == kMarkerDragged || m_nMode == kLoopDragged ||
                                     m_nMode == kPunchDragged; }
    void BeginRange(int nX);
    // nMode one of the pressed modes; nMarker the marker pressed, -1 for a new one.
    void Press(int nMode, int nX, int nMarker, int nPointEnd);
    // A move while pressed: true when it turns the press into a drag (3 pixels or more).
    bool Move(int nX);
    void End();

    int nAnchorX = 0;    // range ends
    int nCurrentX = 0;
    int nDragX = 0;      // where the drag line was last drawn
    int nPressX = 0;
    int nMarker = -1;
    int nPointEnd = 0;

private:
    int m_nMode = kNone;
};

// Format 0 at a small zoom: cells of k measures from nStartTick to nEndTick (the time at the
// clip box's right edge), x values through xOf.
struct CMeasureCell
{
    int nMeasure = 0;
    LONGLONG nLeft = 0;
    LONGLONG nRight = 0;
    std::vector<LONGLONG> inner;   // x of the measure starts inside the cell
};
// Measures per label cell: (p + w) / p, at least 1; p is a 4/4 measure's width (at least 1).
int MeasuresPerCell(int nMeasureWidth, int nLabelWidth);
using TickToX = std::function<LONGLONG(int nTick)>;
std::vector<CMeasureCell> LayoutMeasureCells(const CMeterMap& meter, int nStartTick, int nEndTick,
                                             int nPerCell, const TickToX& xOf);
// Format 0 at a large zoom: one line per beat; measure starts carry their number.
struct CBeatLine
{
    LONGLONG nX = 0;
    int nMeasure = 0;   // 0 for a beat inside a measure
};
std::vector<CBeatLine> LayoutBeatLines(const CMeterMap& meter, int nStartTick, int nEndTick,
                                       const TickToX& xOf);

// The sample and SMPTE scales: ticks and labels by sample position.
struct CScaleMark
{
    LONGLONG nX = 0;
    LONGLONG nSample = 0;
    bool bLong = false;
};
struct CScaleLayout
{
    LONGLONG nLongEvery = 0;     // samples between long ticks
    LONGLONG nShortEvery = 0;    // samples between ticks
    LONGLONG nLabelEvery = 0;    // samples between labels
    std::vector<CScaleMark> ticks;
    std::vector<CScaleMark> labels;
};
// x of a sample: whole pixels at a constant samples per pixel from the left edge's sample.
struct CSampleAxis
{
    LONGLONG nLeft = 0;          // sample at x = 0
    double dSamplesPerPixel = 1.0;
    LONGLONG XOf(LONGLONG nSample) const;
};
// Format 1 from sample s0 to s1. nLongGap: the width of "1000000"; nCharWidth: the average
// character width.
CScaleLayout LayoutSampleScale(const CSampleAxis& axis, LONGLONG s1, int nLongGap, int nCharWidth);
// Format 2. nFrameRate 24, 25 or 30 (30 for drop-frame); nRate the sample rate; nMinGap the
// (w + w / 4) x 7 pixels of the label spacing; nLabelWidth the width of "00:00:00:00".
CScaleLayout LayoutSmpteScale(const CSampleAxis& axis, LONGLONG s1, int nFrameRate, int nRate,
                              int nMinGap, int nLabelWidth, int nCharWidth);
// The frame count a label shows at a sample position, before the SMPTE offset.
LONGLONG SmpteLabelFrames(LONGLONG nSample, int nFrameRate, int nRate);
// The scale's label at a sample position: the frame count at the map's whole frame rate (30
// for 29.97 drop-frame) plus its SMPTE offset, as "hh:mm:ss:ff".
CString SmpteScaleLabel(const CTempoMap& map, LONGLONG nSample, int nRate);
