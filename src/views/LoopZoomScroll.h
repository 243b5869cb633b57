#pragma once
// The loop construction view's horizontal mapping: samples per pixel and the first visible
// sample, with the scroll state the pane's width gives them. Samples, not uticks, are the
// axis, so a stretched clip and a plain one scroll alike; callers pass the clip's uticks per
// sample where a time is wanted.
// Thread: user-interface thread; values only, the view drives its scroll bar from them.
#include "platform/base/Types.h"

class CLoopZoomScroll
{
public:
    static constexpr float kMinZoom = 0.03125f;
    static constexpr float kMaxZoom = 100000.0f;
    static constexpr float kDefaultZoom = 400.0f;

    // floor(x x zoom + first + 0.5) x dFactor; dFactor converts samples to the caller's unit.
    LONGLONG PixelToSample(int x, double dFactor) const;
    // The pixel of a sample, limited to the 16-bit range (negative left of the first sample).
    int SampleToPixel(LONGLONG nSample) const;

    // Zoom steps; the first visible sample stays. Shift goes straight to the closest zoom
    // (in) or doubles until the widest is reached, at most 32 times (out).
    void ZoomIn(bool bShift);
    void ZoomOut(bool bShift);
    // A zoom from the fader: taken, with the view back at sample 0, only when it differs and
    // lies within the limits; false otherwise.
    bool AdoptZoom(float fZoom);
    // A stored zoom: taken when within the limits.
    bool SetZoom(float fZoom);
    float GetZoom() const { return m_fZoom; }

    // The extent to scroll over; see GetMinExtent.
    void SetExtent(LONGLONG nSamples) { m_nExtent = nSamples; }
    LONGLONG GetExtent() const { return m_nExtent; }
    // Recomputes page, line and the largest first sample for a pane nWidth pixels wide; a pane
    // as wide as the extent disables scrolling and shows sample 0.
    void UpdateScroll(int nWidth);
    bool IsEnabled() const { return m_bEnabled; }
    LONGLONG GetPage() const { return m_nPage; }
    LONGLONG GetLine() const { return m_nLine; }
    LONGLONG GetMaxFirst() const { return m_nMaxFirst; }
    int GetMaxFirstPixels() const { return m_nMaxFirstPixels; }
    // Where the scroll bar's thumb stands for the first sample.
    int GetThumb() const;

    // A scroll bar code (SB_...) with the thumb position of thumb tracking; true when the
    // first sample changed. Thumb position and end of scrolling are ignored.
    bool OnScroll(UINT nCode, int nThumb);
    LONG GetFirstSample() const { return m_nFirst; }
    void SetFirstSample(LONG nFirst) { m_nFirst = nFirst; }

    // The sample ruler's label (major) and tick (minor) steps at a zoom.
    static void GetRulerSteps(float fZoom, LONG& nMajor, LONG& nMinor);

private:
    float m_fZoom = kDefaultZoom;
    LONG m_nFirst = 0;
    LONGLONG m_nPage = 1;
    LONGLONG m_nLine = 1;
    LONGLONG m_nMaxFirst = 0;
    int m_nMaxFirstPixels = 0;
    LONGLONG m_nExtent = 0;
    bool m_bEnabled = false;
};
