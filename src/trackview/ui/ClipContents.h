#pragma once
// The miniature of a clip's data inside its rectangle in the clips pane: a piano-roll and
// controller preview for MIDI clips, the waveform for audio clips. Waveforms come from the
// engine's per-pixel pictures, or from the raw samples as steps once a sample is wider than
// a pixel; a picture the engine is still making shows as a dithered band and its row joins
// the pane's picture wait list, which draws the row again when the picture is ready.
// Thread: user-interface thread, inside the pane's paint.
#include <vector>

#include "platform/base/Types.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CRect.h"
#include "trackview/PendingClipEdit.h"

class CAudEvent;
class CClipsView;
class CDC;
class CEvent;
class CStream;

// The per-pixel entries of one waveform fetch: a picture of {lower, upper} per pixel, or the
// raw samples when the stretch has no more samples than pixels.
// A clip as one paint draws it, with what the drawing asks of it more than once worked out
// once: its shown times, and whether events lie past its end.
struct CShownClip
{
    CStream* pStream = nullptr;
    CShownTimes times;
    bool bPastEnd = false;

    // Whether part of its events is hidden at either end.
    bool IsCropped() const { return times.nShownStart > times.nStart || bPastEnd; }
};

class CWavePeakBuffer
{
public:
    // Wider requests than this (more than a 16-bit drawing surface holds) are refused.
    static constexpr int kCapacityPixels = 32768;

    // Fills the buffer for event-relative samples nFrom up to nTo over nPixels pixels. FALSE
    // when the pixel count exceeds the capacity, the event is empty, the engine fails, or the
    // picture is not ready yet (then hNotReady is the handle to wait on).
    BOOL Fetch(CAudEvent* pEvent, LONGLONG nFrom, LONGLONG nTo, double dSamplesPerPixel, int nPixels,
               HANDLE& hNotReady);
    const LONG* Longs() const { return m_longs.data(); }
    const SHORT* Shorts() const { return reinterpret_cast<const SHORT*>(m_longs.data()); }

private:
    std::vector<LONG> m_longs;   // 8 bytes a pixel, or the raw samples
};

class CClipContents
{
public:
    explicit CClipContents(CClipsView& view) : m_view(view) {}

    // The contents of one clip in the DC's text colour, which becomes its background colour
    // while drawing so that bars fill in it.
    void DrawClipContents(CDC& dc, const CShownClip& clip, const CRect& rcClip, COLORREF crContents);
    // One stretch of an audio event (absolute sample positions) into a rectangle.
    void DrawWaveformSegment(CDC& dc, const CRect& rc, CAudEvent* pEvent, LONGLONG nEventStart, LONGLONG nFrom,
                             LONGLONG nTo, COLORREF crContents, double dSamplesPerPixel);
    // The visible stretch of an audio event of a clip that does not follow the project tempo,
    // cut at tempo changes.
    void DrawAudioEventWaveform(CDC& dc, const CRect& rc, CAudEvent* pEvent, LONGLONG nEventStart,
                                LONGLONG nFrom, LONGLONG nTo, COLORREF crContents);
    // The band shown while a picture is not ready.
    void DrawWaveformPlaceholder(CDC& dc, const CRect& rc);

private:
    bool IsTransportRunning() const;
    bool IsTransportPlaying() const;
    void DrawStretchedAudio(CDC& dc, const CShownTimes& times, const CEvent* pEvent, LONGLONG nEventTime,
                            const CRect& rcClip, double dSamplesPerPixel);
    void DrawPlainAudio(CDC& dc, const CShownTimes& times, CAudEvent* pAudio, LONGLONG nEventTime, const CRect& rcClip);
    void DrawRawSteps(CDC& dc, const CRect& rc, int nInterleave, LONGLONG nCount);
    // A pen of the colour, kept while the colour stays: made for each waveform, pens were a
    // good part of a paint's cost.
    CPen& PenOf(CPen& pen, COLORREF& crPen, COLORREF cr);
    // m_trace as one run of lines, leaving the position at its last point as LineTo does.
    void DrawTrace(CDC& dc);

    CClipsView& m_view;
    CWavePeakBuffer m_peaks;
    CPen m_contentsPen;
    COLORREF m_crContentsPen = 0;
    CPen m_markerPen;
    COLORREF m_crMarkerPen = 0;
    std::vector<POINT> m_trace;   // a waveform's points, kept to spare an allocation per waveform
};
