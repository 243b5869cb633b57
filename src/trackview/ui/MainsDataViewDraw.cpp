// The bus data pane's painting: the background, each shown bus's band with the shading of the
// selected range on its selected envelopes and the envelopes themselves, the measure lines and
// the now line.
#include <algorithm>

#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "foundation/ui/ShadeOverlay.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "trackview/ui/EnvelopePainter.h"
#include "trackview/ui/MainsDataView.h"
#include "trackview/ui/MainsView.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/ToolViewDrawing.h"
#include "uikit/ColorTable.h"

namespace {

constexpr int kBackgroundColor = 32;
// The bus pane's handles have brighter top-left edges than the clips pane's and no margin.
constexpr CEnvelopePainter::CStyle kBusEnvelopeStyle{0, 0.45};
// The selection's shading: sparse black dots, the pattern 30 pixels wide.
constexpr int kShadeTileWidth = 30;
constexpr int kShadeLevel = 128;

bool IsBusStrip(const CTVStripBase* pStrip)
{
    return pStrip->GetKind() == CTVStripBase::kMainBus || pStrip->GetKind() == CTVStripBase::kAuxBus;
}

}   // namespace

// Paints from back to front: the background, then for each bus band the shading with the envelopes
// over it, then the measure lines, and last the now line. Without a bus track the background is
// all that is painted.
void CMainsDataView::OnDraw(CDC* pDC)
{
    RECT rcClient;
    GetClientRect(&rcClient);
    pDC->FillSolidRect(&rcClient, GetAppColor(kBackgroundColor));
    CTrack* pBusTrack = GetBusTrack();
    if (!pBusTrack)
        return;
    for (const CBand& band : ShownBands()) {
        if (!IsBusStrip(band.pStrip))
            continue;
        DrawEnvelopeSelection(pDC, band, pBusTrack);
        DrawBusEnvelopes(pDC, band, pBusTrack);
    }
    const auto* pFrame = dynamic_cast<const IClipsPaneFrame*>(GetParentFrame());
    // The measure lines cross the whole client area, so any clip region on the DC is dropped
    // before this one is set, and this one is dropped afterwards so that it does not bind the now
    // line.
    if (pFrame && pFrame->GetVerticalRules() && m_pRuler) {
        pDC->SelectClipRgn(nullptr);
        pDC->IntersectClipRect(&rcClient);
        DrawPaneMeasureRules(pDC, *this, TimeAtX(rcClient.right));
        pDC->SelectClipRgn(nullptr);
    }
    if (m_nNow >= GetTimeOrigin())
        DrawNowLine(pDC, m_nNow);
}

void CMainsDataView::DrawNowLine(CDC* pDC, LONGLONG nUTicks)
{
    DrawPaneNowLine(pDC, *this, nUTicks);
}

void CMainsDataView::DrawBusEnvelopes(CDC* pDC, const CBand& band, CTrack* pBusTrack)
{
    const int nKey = GetRowKey(band.nRow);
    CEnvelopePainter painter(*this, *pDC, nullptr, kBusEnvelopeStyle);
    CWArray<CStream*>& streams = pBusTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        // Envelopes of different buses lie in one stream array, so the key decides which of them
        // belong to this band.
        if (IsDrawnEnvelope(pStream) && StreamKey(pStream) == nKey)
            painter.DrawEnvelope(band.nRow, pStream, CRect(band.rc));
    }
}

// Shades the selected range over the band's full height, once for each drawn envelope of this bus
// that is selected. It must run before DrawBusEnvelopes, or the dots would cover the curves.
void CMainsDataView::DrawEnvelopeSelection(CDC* pDC, const CBand& band, CTrack* pBusTrack)
{
    CSelection* pSelection = GetSelection();
    if (!pSelection)
        return;
    const int nKey = GetRowKey(band.nRow);
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    const LONGLONG nFrom = std::max(from.GetTicks(), GetTimeOrigin());
    const LONGLONG nThru = std::min(thru.GetTicks(), TimeAtX(PaneWidth()));
    if (nThru <= nFrom)
        return;
    RECT rcShade = band.rc;
    rcShade.left = PixelOf(nFrom);
    rcShade.right = PixelOf(nThru);
    CShadeOverlay overlay;
    // A band of no height still gives 1, so the overlay is not asked for an empty tile.
    const int nHeight = std::max<int>(band.rc.bottom - band.rc.top, 1);
    // The overlay is made at the first selected envelope and used again for later ones, so a band
    // with none selected makes no overlay. The horizontal phase comes from time 0: with it at x =
    // -70, -70 % 30 gives -10, and after a scroll of 30 pixels, at x = -100, the remainder is -10
    // again.
    bool bCreated = false;
    CWArray<CStream*>& streams = pBusTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (!IsDrawnEnvelope(pStream) || StreamKey(pStream) != nKey || !pSelection->IsStreamSelected(pStream))
            continue;
        // The dots keep their places while the pane scrolls either way.
        if (!bCreated && !overlay.Create(pDC, kShadeTileWidth, nHeight, PixelOf(0) % kShadeTileWidth,
                                         RowTop(m_pStrips->GetFirstShown()),
                                         CShadeOverlay::kSparseDots, kShadeLevel, RGB(0, 0, 0)))
            return;
        bCreated = true;
        overlay.Draw(pDC, &rcShade);
    }
}
