/*
 * Maps between pixels and samples and keeps the first visible sample within limits derived from
 * zoom, extent and pane width. Changing the zoom or the extent does not refresh those limits;
 * UpdateScroll does. It therefore has to run after such a change, or a new width, before OnScroll
 * and GetThumb give matching results.
 */
#include "views/LoopZoomScroll.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ScrollCodes.h"

namespace {

constexpr float kZoomStep = 1.2f;
// From the closest zoom, 22 doublings already pass the widest, so this only bounds the loop.
constexpr int kMaxDoublings = 32;

} // namespace

LONGLONG CLoopZoomScroll::PixelToSample(int x, double dFactor) const
{
    // floor, unlike a cast, also rounds down left of sample 0. It comes before dFactor, so the
    // result is a whole sample converted.
    const double dSample = std::floor(static_cast<double>(x) * m_fZoom + m_nFirst + 0.5);
    return static_cast<LONGLONG>(dSample * dFactor);
}

int CLoopZoomScroll::SampleToPixel(LONGLONG nSample) const
{
    // Each term is rounded by itself, so scrolling shifts all unclamped pixels by the same whole
    // number and distances between samples do not jitter.
    const double dPixel = std::round(static_cast<double>(nSample) / m_fZoom) - std::round(m_nFirst / m_fZoom);
    return static_cast<int>(std::clamp(dPixel, -32768.0, 32767.0));
}

void CLoopZoomScroll::ZoomIn(bool bShift)
{
    m_fZoom = bShift ? kMinZoom : std::max(kMinZoom, m_fZoom / kZoomStep);
}

void CLoopZoomScroll::ZoomOut(bool bShift)
{
    if (!bShift) {
        m_fZoom = std::min(kMaxZoom, m_fZoom * kZoomStep);
        return;
    }
    for (int i = 0; i < kMaxDoublings && m_fZoom < kMaxZoom; ++i)
        m_fZoom = std::min(kMaxZoom, m_fZoom * 2.0f);
}

bool CLoopZoomScroll::AdoptZoom(float fZoom)
{
    if (fZoom == m_fZoom || !SetZoom(fZoom))
        return false;
    m_nFirst = 0;
    return true;
}

bool CLoopZoomScroll::SetZoom(float fZoom)
{
    // Written as a negated range so that NaN is refused too.
    if (!(fZoom >= kMinZoom && fZoom <= kMaxZoom))
        return false;
    m_fZoom = fZoom;
    return true;
}

void CLoopZoomScroll::UpdateScroll(int nWidth)
{
    const double dExtentPixels = static_cast<double>(m_nExtent) / m_fZoom;
    if (nWidth >= dExtentPixels) {
        m_bEnabled = false;
        m_nFirst = 0;
        m_nMaxFirst = 0;
        m_nMaxFirstPixels = 0;
        return;
    }
    m_bEnabled = true;
    const LONGLONG nVisible = static_cast<LONGLONG>(nWidth * static_cast<double>(m_fZoom));
    m_nPage = std::max<LONGLONG>(1, nVisible / 2);
    m_nLine = std::max<LONGLONG>(1, nVisible / 16);
    m_nMaxFirst = std::max<LONGLONG>(0, m_nExtent - nVisible);
    // Below zoom 1 there are more pixels than samples, so the pixel count is capped at the largest
    // int before the cast.
    m_nMaxFirstPixels = static_cast<int>(std::min(2147483647.0, m_nMaxFirst / static_cast<double>(m_fZoom)));
    m_nFirst = static_cast<LONG>(std::min<LONGLONG>(m_nFirst, m_nMaxFirst));
}

int CLoopZoomScroll::GetThumb() const
{
    if (m_nMaxFirst <= 0)
        return 0;
    return static_cast<int>(static_cast<LONGLONG>(m_nMaxFirstPixels) * m_nFirst / m_nMaxFirst);
}

bool CLoopZoomScroll::OnScroll(UINT nCode, int nThumb)
{
    LONGLONG nFirst = m_nFirst;
    switch (nCode) {
    case SB_LINELEFT: nFirst -= m_nLine; break;
    case SB_LINERIGHT: nFirst += m_nLine; break;
    case SB_PAGELEFT: nFirst -= m_nPage; break;
    case SB_PAGERIGHT: nFirst += m_nPage; break;
    case SB_THUMBTRACK:
        // The inverse of GetThumb. The pixel range can be 0 while m_nMaxFirst is not, when less
        // than one pixel remains to scroll, hence the test before dividing.
        nFirst = m_nMaxFirstPixels == 0 ? 0 : static_cast<LONGLONG>(nThumb) * m_nMaxFirst / m_nMaxFirstPixels;
        break;
    case SB_LEFT: nFirst = 0; break;
    case SB_RIGHT: nFirst = m_nMaxFirst; break;
    default: return false;
    }
    nFirst = std::clamp<LONGLONG>(nFirst, 0, m_nMaxFirst);
    if (nFirst == m_nFirst)
        return false;
    m_nFirst = static_cast<LONG>(nFirst);
    return true;
}

void CLoopZoomScroll::GetRulerSteps(float fZoom, LONG& nMajor, LONG& nMinor)
{
    nMajor = fZoom > 0.125f ? 100 : 10;
    // Each power of ten in the zoom adds a zero to the label step: zoom 400 passes 400, 40 and 4,
    // so major goes from 100 to 100000 and minor is 10000.
    for (float f = fZoom; f > 1.0f; f /= 10.0f)
        nMajor *= 10;
    nMinor = nMajor < 10 ? 1 : nMajor / 10;
}
