/*
 * Paints the rows of the clips pane into a back DC: clip bodies with contents, fades, names,
 * frames and edge marks, then selection dots and envelopes. The constructor works out what the
 * rows share, and PaintRow hands a track's clips one by one to PaintClip. Three members carry
 * state from clip to clip: m_nLatestEnd, where the dots between clips go on; m_previous, the
 * partner for a crossfade; and m_gaps, the selected pixels no clip covers. Drawing is clipped to
 * m_rowRgn, so a helper that narrows the clipping must select that region again.
 */
#include "trackview/ui/ClipsPainter.h"

#include <algorithm>
#include <climits>

#include "editing/TrkEvtSelection.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/ui/CDC.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr int kWindowBackgroundColor = 0;
constexpr int kWindowTextColor = 1;
constexpr int kAudioClipBackground = 17;
constexpr int kMarkerDotColor = 18;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kDotGapTicks = 192;   // dots keep this far from the clips either side
constexpr int kNotch = 4;
constexpr int kEdgePixels = 5;     // loop ends this near a notch count as on it
// A multiple of 6 that leaves a remainder small enough for an int: absolute pixel 6000007 becomes
// 7, the same place in the pattern.
constexpr LONGLONG kPhasePeriods = 6 * 1000000;

} // namespace

CClipsPainter::CClipsPainter(CClipsView& view, CDC& back, const CRect& rcBox)
    : m_view(view), m_dc(back), m_rcBox(rcBox), m_contents(view), m_envelopes(view, back, &m_rowRgn, CEnvelopePainter::CStyle{})
{
    m_rowRgn.CreateRectRgnIndirect(&m_rcBox);
    m_dc.SelectClipRgn(&m_rowRgn);
    m_nVisibleEnd = m_view.TimeAtX(m_rcBox.right);
    // With no selection, or one of another kind, the pointer is null and no track counts as
    // selected.
    m_pSelection = dynamic_cast<CTrkEvtSelection*>(m_view.GetSelection());
    if (m_pSelection) {
        CXTime from;
        CXTime thru;
        m_pSelection->GetFrom(from);
        m_pSelection->GetThru(thru);
        // The two ends may come in either order; the painting below relies on m_nFrom being the
        // smaller.
        m_nFrom = std::min(from.GetTicks(), thru.GetTicks());
        m_nThru = std::max(from.GetTicks(), thru.GetTicks());
    }
    if (CSeq* pSeq = m_view.GetSeq()) {
        const CMeterMap* pMeters = pSeq->GetMeterMap();
        // In a song with a single meter this half serves for every measure, which spares
        // DrawCentreDots a conversion for each one.
        m_nHalfFirstMeasure = CXTime::TicksToUTicks(pMeters->GetEntry(0).nTicksPerMeasure) / 2;
        m_bMultiMeter = pMeters->GetCount() > 1;
    }
    m_wash.Create(&m_dc, 8, 8, 0, 0, CShadeOverlay::kSolid, 30, kBlack);
}

CClipsPainter::~CClipsPainter()
{
    // The DC is the caller's and goes back without a clip region.
    m_dc.SelectClipRgn(nullptr);
}

LONGLONG CClipsPainter::AbsolutePixel(LONGLONG nUTicks) const
{
    // Counted from the song's start and not from the pane's edge, hence the 64 bits. Without a
    // ruler it is 0 and the patterns lose their tie to the song.
    CXTimeRulerView* pRuler = m_view.GetTimeRuler();
    return pRuler ? pRuler->TimeToPixel64(nUTicks) : 0;
}

void CClipsPainter::PaintRow(int nRow, const CRect& rcRow)
{
    // Marks that reach past a clip's rectangle (crop marks, shadows) stay in their row: the
    // next row paints over only its own clips.
    CRect rcClip;
    rcClip.IntersectRect(&rcRow, &m_rcBox);
    // Remade in the same object, because the envelope painter was given its address. The DC clips
    // with a copy of the region, so deleting the old one while it is in force does no harm.
    m_rowRgn.DeleteObject();
    m_rowRgn.CreateRectRgnIndirect(&rcClip);
    m_dc.SelectClipRgn(&m_rowRgn);
    // The dots stay fixed to the song while it scrolls either way. Far into a song at a high
    // zoom the absolute pixel leaves 32 bits: only its place in the patterns' periods (which
    // divide 6) counts.
    const int nPhaseX = static_cast<int>(AbsolutePixel(m_view.GetTimeOrigin()) % kPhasePeriods);
    const int nPhaseY = m_view.RowToFrameY(m_view.GetTopRow());
    // The patterns are as high as the row and start at the present scroll position, so they are
    // made for each row.
    m_pFine = std::make_unique<CShadeOverlay>();
    m_pCoarse = std::make_unique<CShadeOverlay>();
    m_pFine->Create(&m_dc, 4 * std::max(g_nFontAveCharWidth, 1), rcRow.Height(), nPhaseX, nPhaseY,
                    CShadeOverlay::kFineDots, 0, kBlack);
    m_pCoarse->Create(&m_dc, 30, rcRow.Height(), nPhaseX, nPhaseY, CShadeOverlay::kSparseDots, 0, kBlack);

    CTrack* pTrack = m_view.GetTrackAt(nRow);
    if (!pTrack)
        return;
    const bool bSelected = m_pSelection && m_pSelection->IsTrackSelected(pTrack->GetNumber(), FALSE);
    // Starts with the whole selected stretch, from which PaintClip cuts the pixels of each clip. A
    // selection over pixels 100 to 300 with a clip at 150 to 200 leaves a range on either side of
    // the clip for the dots at the end.
    m_gaps.RemoveRange(INT_MIN, INT_MAX);
    if (bSelected)
        m_gaps.AddRange(m_view.PixelOf(m_nFrom), m_view.PixelOf(m_nThru) + 1);
    m_nLatestEnd = m_view.GetTimeOrigin();
    // Forgets the clip above, so that a crossfade cannot join clips of two rows.
    m_previous = CClipLook();

    // The top clip is painted last, over the others.
    CStream* pTop = m_view.GetTopClip();
    // Streams without events and shape streams are passed over: they cut nothing from the gaps and
    // do not interrupt the dots.
    const auto isClip = [](CStream* pStream) {
        return pStream->GetEventCount() > 0 && pStream->GetKind() != CStream::kClassShape;
    };
    const CPendingClipEdit& pending = m_view.GetPendingEdit();
    // Answers the clip's shown start.
    const auto paint = [&](CStream* pStream) {
        CShownClip clip{pStream, pending.GetShownTimes(pStream)};
        // A clip's envelopes lie inside its rectangle: outside the box they draw nothing.
        if (PaintClip(clip, nRow, rcRow, bSelected))
            m_envelopes.DrawClipEnvelopes(pStream, nRow, pTrack);
        return clip.times.nShownStart;
    };
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (pStream == pTop || !isClip(pStream))
            continue;
        // Leaves the loop only after the first clip beyond the right edge has gone through
        // PaintClip, since that call draws the dots leading up to it. Stopping there counts on the
        // array being in order of start.
        if (paint(pStream) >= m_nVisibleEnd)
            break;
    }
    if (pTop && pTop->GetTrack() == pTrack && isClip(pTop))
        paint(pTop);

    if (bSelected) {
        // The selection's time where no clip lies.
        m_dc.SetBkColor(GetAppColor(kWindowBackgroundColor));
        int nStart = 0;
        int nEnd = 0;
        for (int i = 0; m_gaps.GetRange(i, nStart, nEnd); ++i) {
            CRect rc(nStart, rcRow.top, nEnd, rcRow.bottom);
            rc.IntersectRect(&rc, &rcRow);
            m_pFine->Draw(&m_dc, &rc);
        }
    }
    // Drawn last, over the clips and the selection's dots.
    m_envelopes.DrawTrackEnvelopes(nRow, pTrack);
}

bool CClipsPainter::PaintClip(CShownClip& clip, int nRow, const CRect& rcRow, bool bTrackSelected)
{
    CStream* pStream = clip.pStream;
    CPendingClipEdit& pending = m_view.GetPendingEdit();
    const LONGLONG nShownStart = clip.times.nShownStart;
    const LONGLONG nShownEnd = clip.times.nShownEnd;
    // Cut out before any return below, so a clip outside the painted box still keeps the
    // selection's dots off its pixels.
    m_gaps.RemoveRange(m_view.PixelOf(nShownStart), m_view.PixelOf(nShownEnd) + 1);
    // The dots of the stretch before this clip are drawn whether or not the clip itself is
    // in the painted box.
    if (nShownStart >= m_view.GetTimeOrigin() && m_nLatestEnd < m_nVisibleEnd)
        DrawCentreDots(m_nLatestEnd, nShownStart, (rcRow.top + rcRow.bottom) / 2, bTrackSelected);
    // A clip may end before an earlier one does: after clips at 0 to 100 and 20 to 50 the latest
    // end stays 100, and no dots start at 50.
    m_nLatestEnd = std::max(m_nLatestEnd, nShownEnd);

    const CRect rc(m_view.GetClipRect(nRow, clip.times));
    CRect rcShown;
    if (!rcShown.IntersectRect(&rc, &m_rcBox))
        return false;
    // The rectangle can touch the box though the times miss the visible stretch. The body is
    // skipped, but the answer is true and the caller draws the envelopes.
    if (nShownEnd < m_view.GetTimeOrigin() || nShownStart > m_nVisibleEnd)
        return true;
    // Asked only for clips that get drawn, and before the copy into look, which a later crossfade
    // draws from.
    clip.bPastEnd = pStream->HasEventsPastClipEnd();

    CClipLook look;
    look.clip = clip;
    look.rc = rc;
    // bTrackSelected implies that m_pSelection is not null.
    const bool bHasSelected = bTrackSelected && m_pSelection->IsStreamSelected(pStream);
    look.bWhollySelected = bHasSelected && m_pSelection->IsStreamInRange(pStream, TRUE);
    const bool bExactly = bHasSelected && m_pSelection->IsStreamRangeSelection(pStream);
    const CClipsView::CSettings& settings = m_view.GetSettings();
    COLORREF crClip = pStream->GetClipColor();
    CTrack* pTrack = pStream->GetTrack();
    // The value with all bits set means the clip has no colour of its own and takes its track's.
    if (crClip == static_cast<COLORREF>(-1))
        crClip = GetTrackColor(pTrack ? pTrack->GetNumber() : 0);
    // A wholly selected clip swaps its looks: the text colour fills it and its own colour draws
    // the contents. Otherwise the clip's colour fills the body if the track's port is 0 or more or
    // contents are switched off; failing both, it draws the contents on the audio background.
    if (look.bWhollySelected) {
        look.crBack = GetAppColor(kWindowTextColor);
        look.crText = crClip;
    } else if ((pTrack && pTrack->GetProps().GetPort() >= 0) || !settings.bDrawClipContents) {
        look.crBack = crClip;
        look.crText = GetAppColor(kWindowTextColor);
    } else {
        look.crBack = GetAppColor(kAudioClipBackground);
        look.crText = crClip;
    }

    LONG nFadeIn = 0;
    LONG nFadeOut = 0;
    pending.GetFades(pStream, nFadeIn, nFadeOut);
    // m_previous is filled only by a clip with a fade-out, so this asks for a fade-out that
    // overlaps a fade-in. With the previous clip ending at pixel 220 and this one starting at 200,
    // the fill below wipes those 20 pixels of the previous clip, which is why its contents and
    // fades are drawn again.
    if (settings.bDrawClipContents && m_previous.clip.pStream && m_previous.rc.right > rc.left && nFadeIn > 0) {
        // A crossfade: both clips' contents show in the overlap, and both fades.
        m_dc.FillSolidRect(&rc, look.crBack);
        m_dc.SetTextColor(m_previous.crText);
        m_contents.DrawClipContents(m_dc, m_previous.clip, m_previous.rc, m_previous.crText);
        m_dc.SetTextColor(look.crText);
        m_contents.DrawClipContents(m_dc, clip, rc, look.crText);
        DrawFades(m_previous.clip, m_previous.rc, m_previous.bWhollySelected || look.bWhollySelected);
    } else {
        m_dc.FillSolidRect(&rc, look.crBack);
        m_dc.SetTextColor(look.crText);
        if (settings.bDrawClipContents)
            m_contents.DrawClipContents(m_dc, clip, rc, look.crText);
    }
    m_dc.SetTextColor(look.crText);
    if (nFadeIn > 0 || nFadeOut > 0)
        DrawFades(clip, rc, look.bWhollySelected);
    // Without a fade-out an empty look is kept, whose null stream rules out a crossfade with the
    // next clip.
    m_previous = nFadeOut > 0 ? look : CClipLook();

    if (pStream->HasLinkedStreamInSeq())
        DrawLinkedMark(rc, look.crBack);
    if (settings.bDrawClipNames)
        DrawName(pStream, rc);
    if (bHasSelected && !(look.bWhollySelected && bExactly)) {
        // The selected part, one pixel inside the frame: for a clip at 100 to 300 and a selection
        // from 50 to 200 the dots run from 101 to 200. A clip selected whole and exactly gets
        // none, as its swapped colours already show it.
        CRect rcPart(std::max<int>(rc.left + 1, m_view.PixelOf(m_nFrom)), rc.top + 1,
                     std::min<int>(rc.right - 1, m_view.PixelOf(m_nThru)), rc.bottom - 1);
        if (rcPart.left < rcPart.right) {
            // White between the dots: the AND keeps the clip's pixels there.
            m_dc.SetBkColor(kWhite);
            (bExactly ? m_pFine : m_pCoarse)->Draw(&m_dc, &rcPart);
        }
    }
    // Comes after contents, name and dots so that none of them covers the outline. The marks
    // follow because they cut into it, and a looped clip gets notches in place of crop marks.
    DrawFrame(rc, look.bWhollySelected);
    if (pStream->IsLoopEnabled())
        DrawLoopNotches(clip, rc, look.bWhollySelected);
    else
        DrawCropMarks(clip, rc, look.bWhollySelected);
    return true;
}

void CClipsPainter::DrawCentreDots(LONGLONG nFrom, LONGLONG nTo, int yMiddle, bool bTrackSelected)
{
    CSeq* pSeq = m_view.GetSeq();
    if (!pSeq)
        return;
    const CMeterMap* pMeters = pSeq->GetMeterMap();
    const LONGLONG nGap = CXTime::TicksToUTicks(kDotGapTicks);
    const LONGLONG nStop = std::min(nTo, m_nVisibleEnd);
    const COLORREF crDot = GetAppColor(kMarkerDotColor);
    int nMeasure = 0;
    int nBeat = 0;
    int nTick = 0;
    // Begins with the measure nFrom lies in, whose middle may already be behind; the distance test
    // in the loop then passes it over.
    pMeters->TicksToMbt(m_view.UTicksToTicks(nFrom), nMeasure, nBeat, nTick);
    for (;; ++nMeasure) {
        const LONGLONG nStart = CXTime::TicksToUTicks(pMeters->MbtToTicks(nMeasure, 1, 0));
        // Where meters change, a measure's length is taken from the start of the next one. A
        // measure of 1920 ticks that starts at 3840 has its dot at 4800.
        const LONGLONG nHalf = m_bMultiMeter
                                   ? (CXTime::TicksToUTicks(pMeters->MbtToTicks(nMeasure + 1, 1, 0)) - nStart) / 2
                                   : m_nHalfFirstMeasure;
        const LONGLONG nDot = nStart + nHalf;
        // A measure without length would never bring the dot nearer to the stop, so it ends the
        // loop too.
        if (nDot >= nStop || nHalf <= 0)
            break;
        // Measured to the clips and not to the pane's edge. A dot at 4800 ticks is left out after
        // a clip that ends at 4700, since 100 is less than 192.
        if (nDot - nFrom < nGap || nTo - nDot < nGap)
            continue;
        int x = m_view.PixelOf(nDot);
        // Keeps the dots on even pixels of the song however it is scrolled: one at absolute pixel
        // 1201 is drawn a pixel further right.
        if (AbsolutePixel(nDot) & 1)
            ++x;
        const bool bInSelection = bTrackSelected && nDot >= m_nFrom && nDot < m_nThru;
        m_dc.FillSolidRect(x, yMiddle - 1, bInSelection ? 1 : 2, 2, bInSelection ? kBlack : crDot);
    }
}

void CClipsPainter::DrawFades(const CShownClip& clip, const CRect& rcClip, bool bHighlighted)
{
    CStream* pStream = clip.pStream;
    if (pStream->GetKind() != CStream::kClassAudio)
        return;
    const CPendingClipEdit& pending = m_view.GetPendingEdit();
    LONG nInEnd = 0;
    LONG nOutStart = 0;
    // The fade edges are in samples and the shown times are not, so each is converted before it is
    // compared or drawn.
    pending.GetFadeEdges(pStream, nInEnd, nOutStart);
    const COLORREF crPen = GetAppColor(bHighlighted ? kWindowBackgroundColor : kWindowTextColor);
    CPen pen(PS_SOLID, 1, crPen);
    CPen* pOldPen = m_dc.SelectObject(&pen);
    CBrush* pOldBrush = m_dc.SelectObject(&CClipsView::GetSharedObjects()->hollowBrush);
    CRect rc = rcClip;
    rc.DeflateRect(1, 1);
    const LONGLONG nShownStart = clip.times.nShownStart;
    const LONGLONG nShownEnd = clip.times.nShownEnd;
    // A clip cropped past the end of its fade-in shows no fade there.
    if (m_view.UTicksToSamples(nShownStart) < nInEnd) {
        const int x1 = m_view.PixelOf(nShownStart);
        const int x2 = m_view.PixelOf(m_view.SamplesToUTicks(nInEnd));
        m_dc.IntersectClipRect(x1 + 1, rc.top, x2, rc.bottom);
        if (x2 != x1 + 1) {
            m_dc.MoveTo(x1, rc.bottom);
            m_dc.LineTo(x2 - 1, rc.top);
            // LineTo leaves out its last pixel, so the top of the ramp is set by hand.
            m_dc.SetPixel(x2 - 1, rc.top, crPen);
            const CRect rcWash(x1 + 1, rc.top, x2, rc.bottom);
            m_wash.Draw(&m_dc, &rcWash);
        }
        // Undoes the narrowing above; otherwise the fade-out would be cut to the fade-in's
        // columns.
        m_dc.SelectClipRgn(&m_rowRgn);
    }
    if (nOutStart < m_view.UTicksToSamples(nShownEnd)) {
        const int x1 = m_view.PixelOf(m_view.SamplesToUTicks(nOutStart));
        const int x2 = m_view.PixelOf(nShownEnd) - 1;
        m_dc.IntersectClipRect(x1, rc.top, x2, rc.bottom);
        if (x1 != x2) {
            m_dc.MoveTo(x1, rc.top);
            m_dc.LineTo(x2, rc.bottom);
            m_dc.SetPixel(x2, rc.bottom, crPen);
            const CRect rcWash(x1, rc.top, x2, rc.bottom);
            m_wash.Draw(&m_dc, &rcWash);
        }
        m_dc.SelectClipRgn(&m_rowRgn);
    }
    m_dc.SelectObject(pOldBrush);
    m_dc.SelectObject(pOldPen);
}

void CClipsPainter::DrawLinkedMark(const CRect& rc, COLORREF crBack)
{
    // Inverts the fill colour: 0x204060 gives 0xDFBF9F.
    const COLORREF crMark = crBack ^ 0xFFFFFF;
    // GDI draws dotted pens only at a width of 1.
    CPen pen(PS_DOT, 1, crMark);
    CPen* pOldPen = m_dc.SelectObject(&pen);
    CBrush* pOldBrush = m_dc.SelectObject(&CClipsView::GetSharedObjects()->hollowBrush);
    m_dc.Rectangle(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
    m_dc.SelectObject(pOldBrush);
    m_dc.SelectObject(pOldPen);
    // The corner triangle: 4, 3, 2 and 1 pixels on the first four lines inside the frame.
    for (int nLine = 0; nLine < 4; ++nLine)
        m_dc.FillSolidRect(rc.left + 2, rc.top + 2 + nLine, 4 - nLine, 1, crMark);
}

CString ClipLabel(CStream* pStream)
{
    CString strName = pStream->GetName();
    const CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    // Transposed by 3 semitones, a clip named Bass reads "Bass (+3)"; by -2, "Bass (-2)". Without
    // stretching or with a shift of 0 the name stands alone.
    if (pRemix && pRemix->m_bStretched && pRemix->GetTransposeSemitones() != 0) {
        CString strShift;
        strShift.Format(" (%+d)", pRemix->GetTransposeSemitones());
        strName += strShift;
    }
    return strName;
}

void CClipsPainter::DrawName(CStream* pStream, const CRect& rc)
{
    const CString strName = ClipLabel(pStream);
    if (strName.IsEmpty())
        return;
    const CSize size = m_dc.GetTextExtent(strName);
    // One pixel is added to the width because the text starts one pixel inside this rectangle. A
    // clip at most 4 pixels wide leaves it empty and gets no name.
    CRect rcText(rc.left + 4, rc.top, std::min<int>(rc.left + 4 + size.cx + 1, rc.right), rc.top + g_nFontLineHeight);
    if (g_nFontLineHeight < rc.Height())
        rcText.OffsetRect(0, 1);
    // In a low row the text stays inside its clip: below it lies the next row, which paints
    // over only its own clips.
    rcText.bottom = std::min<int>(rcText.bottom, rc.bottom);
    if (rcText.IsRectEmpty())
        return;
    // Lets the clip's contents show between the letters. The text colour is the one PaintClip
    // chose for this clip.
    const int nOldMode = m_dc.SetBkMode(TRANSPARENT);
    m_dc.ExtTextOut(rcText.left + 1, rcText.top + 1, ETO_CLIPPED, &rcText, strName, strName.GetLength());
    m_dc.SetBkMode(nOldMode);
}

void CClipsPainter::DrawFrame(const CRect& rc, bool bWhollySelected)
{
    CClipsView::CSharedObjects* pShared = CClipsView::GetSharedObjects();
    CPen* pOldPen = m_dc.SelectObject(bWhollySelected ? &pShared->whitePen : &pShared->blackPen);
    // A rectangle's right and bottom lie just outside it, so the outline runs along right - 1 and
    // bottom - 1.
    const POINT outline[] = {{rc.left, rc.top},
                             {rc.right - 1, rc.top},
                             {rc.right - 1, rc.bottom - 1},
                             {rc.left, rc.bottom - 1},
                             {rc.left, rc.top}};
    m_dc.Polyline(outline, static_cast<int>(std::size(outline)));
    // The shadow falls outside the rectangle: one line below, starting 2 pixels in, and two
    // columns on the right. The row's clip region keeps it out of the next row.
    m_dc.SelectObject(&pShared->darkBackgroundPen);
    m_dc.MoveTo(rc.left + 2, rc.bottom);
    m_dc.LineTo(rc.right + 1, rc.bottom);
    m_dc.MoveTo(rc.right + 1, rc.bottom);
    m_dc.LineTo(rc.right + 1, rc.top);
    m_dc.MoveTo(rc.right, rc.bottom);
    m_dc.LineTo(rc.right, rc.top);
    m_dc.SelectObject(pOldPen);
}

void CClipsPainter::DrawLoopNotches(const CShownClip& clip, const CRect& rc, bool bWhollySelected)
{
    const CStreamLoopRemix* pRemix = clip.pStream->GetLoopRemix();
    const LONGLONG nLoop = pRemix ? pRemix->GetLoopLength() : 0;
    // Also keeps the division below from dividing by zero.
    if (nLoop <= 0)
        return;
    const LONGLONG nStart = clip.times.nStart;
    const LONGLONG nShownStart = clip.times.nShownStart;
    const LONGLONG nShownEnd = clip.times.nShownEnd;
    // Rounded up and counted from the uncropped start: with loops of 1000 and a shown end 2500
    // after the start there are 3, so the last boundary lies at 3000, beyond the end.
    const LONGLONG nCount = (nShownEnd - nStart + nLoop - 1) / nLoop;
    const LONGLONG nEdge = m_view.PixelToTime(kEdgePixels);
    CClipsView::CSharedObjects* pShared = CClipsView::GetSharedObjects();
    CPen* pFramePen = bWhollySelected ? &pShared->whitePen : &pShared->blackPen;
    CPen* pOldPen = m_dc.SelectObject(&pShared->backgroundPen);
    CBrush* pOldBrush = m_dc.SelectObject(&pShared->backgroundBrush);
    // Notches cut the clip only: the row around it keeps its own pixels.
    m_dc.IntersectClipRect(&rc);
    const int t = rc.top;
    const int b = rc.bottom;
    for (LONGLONG i = 0; i <= nCount; ++i) {
        const bool bFirst = i == 0;
        const bool bLast = i == nCount;
        // A clip cropped at its start by the tolerance or more has no loop boundary at its left
        // edge.
        if (bFirst && nShownStart - nStart >= nEdge)
            continue;
        // Likewise at the right: an end at 2500 is too far from the boundary at 3000 unless 5
        // pixels span those 500.
        if (bLast && !bFirst && nShownEnd + nEdge < nStart + nCount * nLoop)
            continue;
        const int x = std::clamp(m_view.PixelOf(nStart + i * nLoop), 0, m_view.PaneWidth());
        const POINT top[] = {{x - kNotch, t}, {x, t + kNotch}, {x + kNotch, t}};
        const POINT bottom[] = {{x - kNotch, b - 1}, {x, b - 1 - kNotch}, {x + kNotch, b - 1}};
        // Selected again on each pass, because the bevel leaves the dark pen in the DC.
        m_dc.SelectObject(&pShared->backgroundPen);
        m_dc.Polygon(top, 3);
        m_dc.Polygon(bottom, 3);
        // The bevel on the sides that lie inside the clip: light above, dark below.
        const bool bLeftSide = !bFirst;
        const bool bRightSide = !bLast || bFirst;
        m_dc.SelectObject(pFramePen);
        if (bLeftSide) {
            m_dc.MoveTo(x - kNotch, t);
            m_dc.LineTo(x, t + kNotch);
        }
        if (bRightSide) {
            m_dc.MoveTo(x, t + kNotch);
            m_dc.LineTo(x + kNotch, t);
        }
        m_dc.SelectObject(&pShared->darkBackgroundPen);
        if (bLeftSide) {
            m_dc.MoveTo(x - kNotch, b - 1);
            m_dc.LineTo(x, b - 1 - kNotch);
        }
        if (bRightSide) {
            m_dc.MoveTo(x, b - 1 - kNotch);
            m_dc.LineTo(x + kNotch, b - 1);
            m_dc.LineTo(x + kNotch + 3, b - 1);
        }
    }
    // Lifts the clipping to this clip before the next one is painted.
    m_dc.SelectClipRgn(&m_rowRgn);
    m_dc.SelectObject(pOldBrush);
    m_dc.SelectObject(pOldPen);
}

void CClipsPainter::DrawCropMarks(const CShownClip& clip, const CRect& rc, bool bWhollySelected)
{
    const bool bOffset = clip.times.nShownStart > clip.times.nStart;
    const bool bPastEnd = clip.bPastEnd;
    // Nothing is hidden at either end, so the corners stay whole.
    if (!bOffset && !bPastEnd)
        return;
    CClipsView::CSharedObjects* pShared = CClipsView::GetSharedObjects();
    CPen* pFramePen = bWhollySelected ? &pShared->whitePen : &pShared->blackPen;
    CPen* pOldPen = m_dc.SelectObject(pFramePen);
    CBrush* pOldBrush = m_dc.SelectObject(&pShared->backgroundBrush);
    const int l = rc.left;
    const int r = rc.right;
    const int b = rc.bottom;
    if (bOffset) {
        // The lower left corner is cut off when events are hidden before the start. The triangle
        // reaches to b + 1 so that it also covers the shadow line under the clip.
        const POINT mark[] = {{l, b + 1}, {l, b - 5}, {l + 6, b + 1}};
        m_dc.Polygon(mark, 3);
        m_dc.MoveTo(l, b - 5);
        m_dc.LineTo(l + 5, b);
        // The background pen wipes the line just below the frame, so that the slant is left as the
        // corner's edge.
        m_dc.SelectObject(&pShared->backgroundPen);
        m_dc.MoveTo(l, b);
        m_dc.LineTo(l + 6, b);
    }
    if (bPastEnd) {
        m_dc.SelectObject(pFramePen);
        // Larger than the left mark and set 2 pixels further out, as it must also cover the two
        // shadow columns on the right.
        const POINT mark[] = {{r + 2, b + 1}, {r + 2, b - 7}, {r - 6, b + 1}};
        m_dc.Polygon(mark, 3);
        m_dc.MoveTo(r - 1, b - 5);
        m_dc.LineTo(r - 6, b);
        m_dc.SelectObject(&pShared->darkBackgroundPen);
        // Carries the shadow along the slant in three lines, each starting one pixel higher and
        // ending one pixel further left than the last.
        for (int i = 0; i < 3; ++i) {
            m_dc.MoveTo(r + 1, b - 4 - i);
            m_dc.LineTo(r - 4 - i, b + 1);
        }
    }
    m_dc.SelectObject(pOldBrush);
    m_dc.SelectObject(pOldPen);
}
