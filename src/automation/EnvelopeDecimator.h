#pragma once
// Turns an automation envelope into discrete output during playback: CEnvelopeSegmentDecimator
// keeps the segments the automation document hands its connection (on a
// CEnvelopeDecimatorTape) and, for each window of ticks playback asks for, emits the values at
// segment starts and ends and samples curved parts on a fixed tick grid, dropping samples that
// moved less than one level step. "DecimationMaxLevels" and "DecimationMaxFrequency" of the
// engine INI bound the resolution and the step. The owner (a track's MIDI output, a mute
// connection) derives from it and supplies Emit.
// Thread: AddSegments and Flush come from the automation document (user-interface thread or the
// engine), Render from the play thread; each holds the decimator's lock for its whole run, and
// Emit runs inside it.
#include <mutex>
#include <vector>

#include "platform/base/MediaParams.h"

struct ITimeConvert;

// The segments of one envelope in time order, with a cursor (the index of the current segment;
// the count when past the end).
class CEnvelopeDecimatorTape
{
public:
    virtual ~CEnvelopeDecimatorTape() = default;

    // E_INVALIDARG for a count of 0 or less or no records. The stored segments the batch spans
    // (from the last one starting at or before the batch's start through the first one ending at
    // or after its end) are replaced as wholes by the batch; a jump is stored with its end at
    // its start.
    HRESULT Insert(const MP_ENVELOPE_SEGMENT* pSegments, int nCount);
    // Removes the stored segments a batch spanning nFrom..nTo would replace.
    void RemoveSpan(LONGLONG nFrom, LONGLONG nTo);
    // Removes the leading segments that end before nTime.
    void TrimBefore(LONGLONG nTime);
    // Cursor := the first segment ending at or after nTime.
    void Seek(LONGLONG nTime);
    // 1 when past the end, else the current segment into *pSegment and 0.
    int Current(MP_ENVELOPE_SEGMENT* pSegment) const;
    // E_FAIL when already past the end; else advances and gives 1 when now past it, else 0.
    HRESULT Next();

    bool IsEmpty() const { return m_segments.empty(); }
    int GetCount() const { return static_cast<int>(m_segments.size()); }
    int GetCursor() const { return m_nCursor; }
    const MP_ENVELOPE_SEGMENT& GetAt(int i) const { return m_segments[static_cast<size_t>(i)]; }

private:
    // Removes [nFirst, nLast] and moves the cursor with them.
    void RemoveRun(int nFirst, int nLast);
    // The index RemoveSpan starts at: the last segment starting at or before nFrom, else 0.
    int SpanStart(LONGLONG nFrom) const;

    std::vector<MP_ENVELOPE_SEGMENT> m_segments;
    int m_nCursor = 0;
};

// The settings, read once per configuration folder, clamped.
struct CDecimationSettings
{
    CDecimationSettings();   // reads the engine INI
    static int ClampLevels(long long nLevels);
    static int TickStepOf(long long nFrequency);

    int nMaxLevels;     // "DecimationMaxLevels", 32..16384
    int nTickStep;      // 1000 / "DecimationMaxFrequency" (20..200), truncated
};

class CEnvelopeSegmentDecimator
{
public:
    CEnvelopeSegmentDecimator();
    virtual ~CEnvelopeSegmentDecimator() = default;

    // Keeps a batch of segments: the rendering position restarts when the batch begins before
    // it; segments playback has passed are dropped first. E_INVALIDARG for an empty batch.
    HRESULT AddSegments(int nCount, const MP_ENVELOPE_SEGMENT* pSegments);
    // Drops the stored segments a batch spanning nFrom..nTo (100-ns units) would replace and
    // resets rendering so that the next Render seeks. S_FALSE when nothing was stored.
    HRESULT Flush(LONGLONG nFrom, LONGLONG nTo);
    // Emits the output of ticks nFrom..nTo-1. S_FALSE for an empty window; E_UNEXPECTED when
    // there is no time base (nothing plays).
    HRESULT Render(LONG nFrom, LONG nTo);
    // The value of a curved segment at tick nTick; the end value when the segment has no
    // length; 0 for a jump or S-curve.
    double EvaluateSegment(const MP_ENVELOPE_SEGMENT& segment, LONG nTick);

    // Renders through pTime instead of the play sequence's time base (a file export renders
    // while nothing plays); null returns to the play sequence's. Not counted.
    void SetRenderTimeBase(ITimeConvert* pTime);

    int GetTickStep() const { return m_nTickStep; }
    double GetLevelStep() const { return m_dLevelStep; }

protected:
    // One output value at a tick; bForce for segment ends, which are never thinned away.
    virtual void Emit(double dValue, LONG nTick, BOOL bForce);
    // The time base ticks are converted through: the one SetRenderTimeBase gave, else the play
    // sequence's time server; null while nothing plays.
    virtual ITimeConvert* GetRenderTimeBase();
    // The tick of the play sequence at nTime (100-ns units); -1 while nothing plays.
    static LONG PlayTickOf(LONGLONG nTime);

    static bool InRange(LONG nFrom, LONG nTo, LONG nTick) { return nFrom <= nTick && nTick < nTo; }

    std::recursive_mutex m_lock;

private:
    LONG ToTick(ITimeConvert* pTime, LONGLONG nRefTime) const;
    LONGLONG ToRefTime(ITimeConvert* pTime, LONG nTick) const;
    // Steps 4 and 5 of a render once the cursor is placed.
    void RenderFromCursor(ITimeConvert* pTime, LONG nFrom, LONG nTo);
    // The samples of a curved segment inside the window, on the grid of the last emitted tick.
    void SampleSegment(const MP_ENVELOPE_SEGMENT& segment, LONG nFrom, LONG nTo, LONG nEnd);

    CEnvelopeDecimatorTape m_tape;
    ITimeConvert* m_pRenderTime = nullptr;   // not counted
    int m_nTickStep;
    double m_dLevelStep;
    LONG m_nLastEmittedTick = 0;
    LONGLONG m_nLastRenderedTime = 0;
    double m_dLastValue = 0.0;
};
