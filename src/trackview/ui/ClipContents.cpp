/*
 * Draws the inside of a clip in the track view: MIDI events as thin bars, audio as waveforms.
 * DrawClipContents walks a stream's events and hands audio to DrawStretchedAudio or
 * DrawPlainAudio, which cut it to the shown and visible range. Both lead to DrawWaveformSegment,
 * which fills m_peaks through Fetch and then draws a peak trace, raw sample steps or a dithered
 * placeholder. The placeholder goes with an entry in the view's wait list, so the row can be
 * redrawn later. m_peaks, m_trace and the two pens are reused from one segment to the next, so
 * DrawRawSteps relies on the Fetch made just before it.
 */
#include "trackview/ui/ClipContents.h"

#include <algorithm>
#include <cmath>

#include "editing/EditGuard.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/ColorTable.h"

namespace {

constexpr int kMarkersColor = 18;
constexpr int kAudioClipBackgroundColor = 17;
constexpr int kControlBank = 0;
constexpr int kControlBankLow = 32;
constexpr int kControlSustain = 64;
constexpr int kControlPortamento = 65;

// The y of a value at full scale 2^nScaleBits around a centre, scaled to nHeight.
int LevelY(int yCentre, LONGLONG nValue, int nHeight, int nScaleBits)
{
    // The product is formed in 64 bits, so a 32-bit sample times the height cannot overflow. With
    // 16 scale bits and a height of 40, the value 16384 gives 655360 >> 16 = 10, ten pixels above
    // the centre.
    return yCentre - static_cast<int>((nValue * nHeight) >> nScaleBits);
}

} // namespace

// With more samples than pixels this reads one peak entry per pixel, otherwise the raw samples.
// FALSE with hNotReady set means the picture is still being made; FALSE with it null means there
// is nothing to draw. The early returns leave hNotReady as it was, so the caller sets it to null
// first.
BOOL CWavePeakBuffer::Fetch(CAudEvent* pEvent, LONGLONG nFrom, LONGLONG nTo, double dSamplesPerPixel, int nPixels,
                            HANDLE& hNotReady)
{
    if (nPixels > kCapacityPixels || nPixels < 1 || !pEvent)
        return FALSE;
    const LONGLONG nSamples = nTo - nFrom;
    if (nSamples > nPixels) {
        if (pEvent->GetDuration() < 1)
            return FALSE;
        hNotReady = nullptr;
        // An entry is 8 bytes per pixel: two LONGs (lower, upper) for mono, or four SHORTs (both
        // channels' lower values, then both upper) for stereo.
        m_longs.resize(static_cast<std::size_t>(nPixels) * 2);
        if (!pEvent->GetWavePicture(nFrom, nTo, dSamplesPerPixel, m_longs.data(), nPixels, &hNotReady))
            return FALSE;
        // A picture that comes with a handle is not finished, so it counts as not fetched.
        return hNotReady == nullptr;
    }
    switch (pEvent->GetInterleave()) {
    case 1:
        m_longs.resize(static_cast<std::size_t>(std::max<LONGLONG>(nSamples, 1)));
        return pEvent->GetWaveDataLong(nFrom, nTo, m_longs.data());
    case 2:
        // One LONG holds a stereo pair of SHORTs, so the element count is the same as for mono.
        m_longs.resize(static_cast<std::size_t>(std::max<LONGLONG>(nSamples, 1)));
        return pEvent->GetWaveDataShort(nFrom, nTo, reinterpret_cast<SHORT*>(m_longs.data()));
    default:
        // No other layout is known: nothing is read, and nothing stale is drawn.
        return FALSE;
    }
}

bool CClipContents::IsTransportPlaying() const
{
    IEditTransport* pTransport = GetEditTransport();
    return pTransport && pTransport->IsPlaying();
}

// Unlike IsTransportPlaying, this is also true while recording. Without a transport both are
// false.
bool CClipContents::IsTransportRunning() const
{
    IEditTransport* pTransport = GetEditTransport();
    return pTransport && (pTransport->IsPlaying() || pTransport->IsRecording());
}

void CClipContents::DrawClipContents(CDC& dc, const CShownClip& clip, const CRect& rcClip, COLORREF crContents)
{
    CStream* pStream = clip.pStream;
    const int nCount = pStream->GetEventCount();
    if (nCount == 0)
        return;
    // Every bar is a fill in the background colour: the contents colour.
    const COLORREF crOldBack = dc.SetBkColor(dc.GetTextColor());
    CRect rcInner = rcClip;
    rcInner.DeflateRect(2, 2);
    const int h = rcInner.bottom - rcInner.top + 1;
    const int nClientWidth = m_view.PaneWidth();

    // In an audio clip the walk starts at event 0, because a long event may begin far to the left
    // of the pane and still reach into it.
    const bool bAudio = pStream->GetAudioEventCount() > 0;
    int nFirst = 0;
    if (!bAudio) {
        // The kind of the first event decides for the whole clip: one that opens with a shape has
        // no bars. The back colour is already changed here, so it has to be put back before
        // returning.
        if (pStream->GetChild(0)->GetKind() == CEvent::Shape) {
            dc.SetBkColor(crOldBack);
            return;
        }
        const int nOriginTicks = m_view.UTicksToTicks(m_view.GetTimeOrigin());
        // Starts nScanBack quarters before the left edge, so that notes begun out of sight but
        // still sounding are drawn. With an origin at quarter 10 and a scan back of 4, the walk
        // starts at quarter 6; the clamp keeps it from going below tick 0.
        const int nFrom = std::max(nOriginTicks - m_view.GetSettings().nScanBack * CXTime::kTicksPerQuarter, 0);
        nFirst = pStream->FindEventAtTick(nFrom, FALSE);
    }

    // Clips that loop or follow the project tempo draw every event at one zoom.
    double dLoopSamplesPerPixel = 0.0;
    if (const CStreamLoopRemix* pRemix = pStream->GetLoopRemix(); pRemix && bAudio) {
        // nSource serves as a sample count below: times uticks per sample it gives a time, and
        // divided by the width it gives samples per pixel. 44100 samples shown over 100 pixels
        // make 441.
        const LONGLONG nSource = pRemix->GetSourceLengthUTicks(TRUE);
        LONGLONG nSpan = 0;
        if (pRemix->m_bLoop)
            nSpan = pRemix->GetLoopLength();
        else if (pRemix->m_bStretched)
            nSpan = static_cast<LONGLONG>(std::llround(static_cast<double>(nSource) * pRemix->GetUTicksPerSample()));
        const int nWidth = m_view.TimeToPixel(nSpan);
        if (nWidth > 0)
            dLoopSamplesPerPixel = static_cast<double>(nSource) / nWidth;
    }

    const LONGLONG nShownStart = clip.times.nShownStart;
    const LONGLONG nShownEnd = clip.times.nShownEnd;
    const LONGLONG nStreamStart = clip.times.nStart;
    const bool bCropped = clip.IsCropped();
    // No real column has this value, so the first bar is not taken for a repeat.
    int xLast = INT32_MIN;
    for (int i = nFirst; i < nCount; ++i) {
        const CEvent* pEvent = pStream->GetChild(i);
        const int nKind = pEvent->GetKind();
        if (nKind == CEvent::Shape)
            break;
        const LONGLONG nTime = nStreamStart + pEvent->GetTimeUTicksFrom(nStreamStart);
        const int x = m_view.PixelOf(nTime);
        // Ending the walk here relies on the events being in time order.
        if (x > nClientWidth)
            break;
        if (nKind == CEvent::Audio) {
            if (IsTransportPlaying() && m_view.GetSettings().bDrawPlayingAudio)
                CAudTransport::PumpData();
            if (pStream->IsLoopStretched())
                DrawStretchedAudio(dc, clip.times, pEvent, nTime, rcClip, dLoopSamplesPerPixel);
            else if (CAudEvent* pAudio = pEvent->GetAudEvent())
                DrawPlainAudio(dc, clip.times, pAudio, nTime, rcClip);
            // Audio skips the crop test and the column bookkeeping below; its draw methods limit
            // themselves to the shown times.
            continue;
        }
        // The shown range includes its start and excludes its end. The test is on the event's
        // start, so a note begun before the shown start is left out even if it sounds into the
        // range.
        if (bCropped && (nTime < nShownStart || nTime >= nShownEnd))
            continue;
        CRect bar;
        if (nKind == CEvent::Note) {
            // Key 0 lies on the bottom line and higher keys go up: with h = 64, key 60 is 60 * 64
            // / 128 = 30 pixels above it.
            const int y = rcInner.bottom - (pEvent->GetKey() & 0x7F) * h / 128;
            const int xEnd = m_view.PixelOf(nTime + CXTime::TicksToUTicks(pEvent->GetDuration()));
            // Even the shortest note gets one pixel of width.
            bar.SetRect(x, y, std::max(xEnd, x + 1), y + 1);
            // Dense clips put many events on one pixel column. One-pixel notes are skipped when
            // the last bar began in the same column; wider notes are still drawn.
            if (bar.Width() == 1 && x == xLast)
                continue;
        } else {
            if (x == xLast)
                continue;
            // A quarter of the height is the default, kept by the bank, sustain and portamento
            // controllers and by kinds without a case below. The others rise with their value: a
            // pressure of 64 at h = 80 gives 40 pixels.
            int yTop = rcInner.bottom - h / 4;
            const int nNumber = nKind == CEvent::Control ? pEvent->GetControlNum() : -1;
            if (nKind == CEvent::KeyAft || nKind == CEvent::ChanAft) {
                yTop = rcInner.bottom - pEvent->GetPressure() * h / 128;
            } else if (nKind == CEvent::Control && nNumber != kControlBank && nNumber != kControlBankLow &&
                       nNumber != kControlSustain && nNumber != kControlPortamento) {
                yTop = rcInner.bottom - pEvent->GetControlValue() * h / 128;
            } else if (nKind == CEvent::Wheel) {
                // The wheel rests at 8192, which puts the top of its bar at mid-height. With h =
                // 40, a value of 12288 gives v = 4096 and a top 10 pixels higher.
                const int v = pEvent->GetWheelValue() - 8192;
                yTop = rcInner.top + h / 2 - MulDiv(h / 2, v, 8192);
            }
            bar.SetRect(x, yTop, x + 1, rcInner.bottom);
        }
        xLast = x;
        // Bars are cut to the clip's sides, and one that falls wholly outside is not filled.
        bar.left = std::max(bar.left, rcClip.left);
        bar.right = std::min(bar.right, rcClip.right);
        if (bar.left < bar.right)
            dc.FillSolidRect(&bar, crContents);
    }
    dc.SetBkColor(crOldBack);
}

// The event has one fixed ratio of uticks to samples, so the range is worked out in uticks and
// needs no cutting at tempo changes, unlike DrawPlainAudio.
void CClipContents::DrawStretchedAudio(CDC& dc, const CShownTimes& times, const CEvent* pEvent, LONGLONG nEventTime,
                                       const CRect& rcClip, double dSamplesPerPixel)
{
    CAudEvent* pAudio = pEvent->GetAudEvent();
    if (!pAudio)
        return;
    const double dUTicksPerSample = pAudio->GetUTicksPerSample();
    if (dUTicksPerSample <= 0.0)
        return;
    const LONGLONG nDuration =
        static_cast<LONGLONG>(std::llround(static_cast<double>(pAudio->GetDuration()) * dUTicksPerSample));
    const LONGLONG nVisibleEnd = m_view.TimeAtX(m_view.PaneWidth());
    const LONGLONG nFrom = std::max({nEventTime, m_view.GetTimeOrigin(), times.nShownStart});
    const LONGLONG nTo = std::min({nEventTime + nDuration, nVisibleEnd, times.nShownEnd});
    if (nTo <= nFrom)
        return;
    CRect rc(m_view.PixelOf(nFrom), rcClip.top + 1, m_view.PixelOf(nTo), rcClip.bottom - 1);
    // A stretch narrower than a pixel still gets one column, which also keeps the pixel count at
    // the 1 that Fetch requires.
    if (rc.right == rc.left)
        ++rc.right;
    // These are positions on a scale of the event's own ratio, and just their distances from the
    // event's start count. At 2 uticks per sample, an event at 1000 drawn from 1400 gives 500 and
    // 700, so reading begins at sample 200.
    const auto toSamples = [&](LONGLONG nUTicks) {
        return static_cast<LONGLONG>(static_cast<double>(nUTicks) / dUTicksPerSample);
    };
    DrawWaveformSegment(dc, rc, pAudio, toSamples(nEventTime), toSamples(nFrom), toSamples(nTo), dc.GetTextColor(),
                        dSamplesPerPixel);
}

void CClipContents::DrawPlainAudio(CDC& dc, const CShownTimes& times, CAudEvent* pAudio, LONGLONG nEventTime,
                                   const CRect& rcClip)
{
    // From here on the range is in samples of the song: the start is converted from time, and the
    // end follows by adding the event's length in samples.
    const LONGLONG nEventStart = m_view.UTicksToSamples(nEventTime);
    const LONGLONG nEventEnd = nEventStart + pAudio->GetDuration();
    LONGLONG nFrom = std::max({nEventStart, m_view.UTicksToSamples(times.nShownStart), LONGLONG{0}});
    LONGLONG nTo = std::min(nEventEnd, m_view.UTicksToSamples(times.nShownEnd));
    // Here, unlike in DrawStretchedAudio, a stretch that covers less than one pixel is not drawn.
    if (m_view.PixelOf(m_view.SamplesToUTicks(nTo)) - m_view.PixelOf(m_view.SamplesToUTicks(nFrom)) < 1)
        return;
    // The extra sample before and two after make up for rounding between pixels, uticks and
    // samples, so the trace reaches the pane's edges. The limits below keep them inside the event.
    const LONGLONG nVisibleFrom = m_view.UTicksToSamples(m_view.GetTimeOrigin()) - 1;
    const LONGLONG nVisibleTo = m_view.UTicksToSamples(m_view.TimeAtX(m_view.PaneWidth())) + 2;
    nFrom = std::max({nFrom, nVisibleFrom, nEventStart});
    nTo = std::min({nTo, nVisibleTo, nEventEnd});
    if (nTo <= nFrom)
        return;
    const CRect rc(m_view.PixelOf(m_view.SamplesToUTicks(nFrom)), rcClip.top + 1, m_view.PixelOf(m_view.SamplesToUTicks(nTo)),
                   rcClip.bottom - 1);
    DrawAudioEventWaveform(dc, rc, pAudio, nEventStart, nFrom, nTo, dc.GetTextColor());
}

void CClipContents::DrawAudioEventWaveform(CDC& dc, const CRect& rc, CAudEvent* pEvent, LONGLONG nEventStart,
                                           LONGLONG nFrom, LONGLONG nTo, COLORREF crContents)
{
    // A sample's width in pixels changes with the tempo: the stretch is cut at every tempo
    // change inside it, and each piece is drawn at the samples per pixel of its own tempo (at
    // another tempo's, its pixels would cover too few or too many of its samples).
    CXTimeRulerView* pRuler = m_view.GetTimeRuler();
    CSeq* pSeq = m_view.GetSeq();
    const auto drawPiece = [&](LONGLONG nPieceFrom, LONGLONG nPieceTo, const CRect& rcPiece) {
        const double dSpp =
            pRuler ? static_cast<double>(pRuler->GetSamplesPerPixel(m_view.SamplesToUTicks(nPieceFrom))) : 1.0;
        DrawWaveformSegment(dc, rcPiece, pEvent, nEventStart, nPieceFrom, nPieceTo, crContents, dSpp);
    };
    const auto pieceRect = [&](LONGLONG nPieceFrom, LONGLONG nPieceTo) {
        return CRect(m_view.PixelOf(m_view.SamplesToUTicks(nPieceFrom)), rc.top,
                     m_view.PixelOf(m_view.SamplesToUTicks(nPieceTo)), rc.bottom);
    };
    LONGLONG nPieceFrom = nFrom;
    if (CTempoMap* pTempo = pSeq ? pSeq->GetTempoMap() : nullptr) {
        // Each change strictly inside the range closes one piece and opens the next, which needs
        // the entries in rising time order. A range of 0 to 100000 with changes at 30000 and 70000
        // is drawn as three pieces.
        for (int i = 1; i < pTempo->GetCount(); ++i) {
            const LONGLONG nChange = m_view.UTicksToSamples(CXTime::TicksToUTicks(pTempo->GetEntry(i).nTick));
            if (nChange <= nPieceFrom || nChange >= nTo)
                continue;
            drawPiece(nPieceFrom, nChange, pieceRect(nPieceFrom, nChange));
            nPieceFrom = nChange;
        }
    }
    // The tail after the last change, or the whole stretch in the caller's own rectangle if
    // nothing cut it.
    drawPiece(nPieceFrom, nTo, nPieceFrom == nFrom ? rc : pieceRect(nPieceFrom, nTo));
}

void CClipContents::DrawWaveformSegment(CDC& dc, const CRect& rc, CAudEvent* pEvent, LONGLONG nEventStart,
                                        LONGLONG nFrom, LONGLONG nTo, COLORREF crContents, double dSamplesPerPixel)
{
    const int l = rc.left;
    const int t = rc.top;
    const int r = rc.right;
    const int b = rc.bottom;
    const int e = b - t - 2;
    const int c = t + e / 2;
    CPen& pen = PenOf(m_contentsPen, m_crContentsPen, crContents);
    CPen* pOldPen = dc.SelectObject(&pen);
    // An event without samples gets a centre line that inverts the pixels under it.
    if (pEvent->GetDuration() < 1) {
        const int nOldRop = dc.SetROP2(R2_NOT);
        dc.MoveTo(l, c);
        dc.LineTo(r - 1, c);
        dc.SetROP2(nOldRop);
        dc.SelectObject(pOldPen);
        return;
    }
    CPen& markerPen = PenOf(m_markerPen, m_crMarkerPen, GetAppColor(kMarkersColor));
    dc.SelectObject(&markerPen);
    dc.MoveTo(l, c);
    dc.LineTo(r, c);
    dc.SelectObject(&pen);

    const int nRow = m_view.RowAtPaneY((t + b) / 2);
    // With waveforms switched off during playback or recording there is no picture to wait for, so
    // the row is listed with a null handle.
    if (IsTransportRunning() && !m_view.GetSettings().bDrawPlayingAudio) {
        DrawWaveformPlaceholder(dc, rc);
        m_view.GetPictureWaitList().Add(nRow, nullptr);
        dc.SelectObject(pOldPen);
        return;
    }
    const LONGLONG nCount = nTo - nFrom;
    const int nPixels = r - l;
    // This must stay the same test as in Fetch, since it decides whether the buffer is read as
    // peak entries or as raw samples.
    const bool bPicture = nCount > nPixels;
    HANDLE hNotReady = nullptr;
    const BOOL bFetched =
        m_peaks.Fetch(pEvent, nFrom - nEventStart, nTo - nEventStart, dSamplesPerPixel, nPixels, hNotReady);
    if (bPicture && IsTransportRunning())
        CAudTransport::PumpData();
    // Without a handle the fetch simply failed, and the centre line already drawn is all that
    // shows.
    if (!bFetched) {
        if (hNotReady) {
            DrawWaveformPlaceholder(dc, rc);
            m_view.GetPictureWaitList().Add(nRow, hNotReady);
        }
        dc.SelectObject(pOldPen);
        return;
    }
    const bool bStereo = pEvent->GetInterleave() == 2;
    if (!bPicture) {
        DrawRawSteps(dc, rc, bStereo ? 2 : 1, nCount);
        dc.SelectObject(pOldPen);
        return;
    }
    // Each pixel's column from its upper value down to its lower one, joined to the next.
    if (!bStereo) {
        const LONG* pEntries = m_peaks.Longs();
        m_trace.clear();
        for (int x = l; x < r; ++x) {
            const LONG* pEntry = pEntries + 2 * (x - l);
            m_trace.push_back({x, LevelY(c, pEntry[1], e, 32)});
            m_trace.push_back({x, LevelY(c, pEntry[0], e, 32)});
        }
        DrawTrace(dc);
    } else {
        const int nHalf = (b - t - 2) / 2;
        // Each channel gets its own band: for t = 0 and b = 42, nHalf is 20 and the centres lie at
        // 10 and 32.
        const int yCentres[2] = {t + nHalf / 2, b - nHalf / 2};
        dc.SelectObject(&markerPen);
        for (int yCentre : yCentres) {
            dc.MoveTo(l, yCentre);
            dc.LineTo(r, yCentre);
        }
        dc.SelectObject(&pen);
        const SHORT* pEntries = m_peaks.Shorts();
        for (int nChannel = 0; nChannel < 2; ++nChannel) {
            m_trace.clear();
            for (int x = l; x < r; ++x) {
                const SHORT* pEntry = pEntries + 4 * (x - l);
                m_trace.push_back({x, LevelY(yCentres[nChannel], pEntry[2 + nChannel], nHalf, 16)});
                m_trace.push_back({x, LevelY(yCentres[nChannel], pEntry[nChannel], nHalf, 16)});
            }
            DrawTrace(dc);
        }
    }
    dc.SelectObject(pOldPen);
}

// Makes the pen anew only when the colour changes. GDI cannot delete a pen that is selected into a
// DC, which is why DrawWaveformSegment selects the old pen back on every way out.
CPen& CClipContents::PenOf(CPen& pen, COLORREF& crPen, COLORREF cr)
{
    if (!pen.m_hObject || crPen != cr) {
        pen.DeleteObject();
        pen.CreatePen(PS_SOLID, 1, cr);
        crPen = cr;
    }
    return pen;
}

void CClipContents::DrawTrace(CDC& dc)
{
    if (m_trace.empty())
        return;
    dc.Polyline(m_trace.data(), static_cast<int>(m_trace.size()));
    // Polyline leaves the current position alone, so it is moved to the end of the trace as LineTo
    // would have done.
    dc.MoveTo(m_trace.back());
}

void CClipContents::DrawRawSteps(CDC& dc, const CRect& rc, int nInterleave, LONGLONG nCount)
{
    if (nCount < 1)
        return;
    const int t = rc.top;
    const int b = rc.bottom;
    const int e = b - t - 2;
    const int nHalf = (b - t - 2) / 2;
    // At least one pixel, since raw samples are drawn when they do not outnumber the pixels. Each
    // x is rounded from i * dStep, so errors do not add up: 40 samples over 100 pixels step by 2.5
    // and land at 3, 5, 8.
    const double dStep = static_cast<double>(rc.right - rc.left) / static_cast<double>(nCount);
    for (int nChannel = 0; nChannel < nInterleave; ++nChannel) {
        const auto level = [&](LONGLONG i) {
            if (nInterleave == 1)
                return LevelY(t + e / 2, m_peaks.Longs()[i], e, 32);
            // The same centres as in the peak trace, so the channels keep their place when zooming
            // switches between the two drawings.
            const int yCentre = nChannel == 0 ? t + nHalf / 2 : b - nHalf / 2;
            return LevelY(yCentre, m_peaks.Shorts()[2 * i + nChannel], nHalf, 16);
        };
        int yPrevious = level(0);
        dc.MoveTo(rc.left, yPrevious);
        for (LONGLONG i = 1; i < nCount; ++i) {
            const int x = rc.left + static_cast<int>(std::lround(static_cast<double>(i) * dStep));
            const int y = level(i);
            // Across at the old level, then straight up or down to the new one, which makes each
            // sample a flat step.
            dc.LineTo(x, yPrevious);
            dc.LineTo(x, y);
            yPrevious = y;
        }
        // The last sample holds its level up to the rectangle's end.
        dc.LineTo(rc.right, yPrevious);
    }
}

void CClipContents::DrawWaveformPlaceholder(CDC& dc, const CRect& rc)
{
    CRect band = rc;
    // Takes a quarter off the top and bottom: a rectangle 40 pixels high gets a band of 20 in its
    // middle.
    band.DeflateRect(0, rc.Height() / 4);
    const COLORREF crOldBack = dc.SetBkColor(GetAppColor(kAudioClipBackgroundColor));
    dc.FillRect(&band, &CClipsView::GetSharedObjects()->ditherBrush);
    dc.SetBkColor(crOldBack);
}
