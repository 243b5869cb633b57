// Regions on the device context: clip regions, and regions filled, framed, inverted and
// painted.
#include "platform/ui/CDC.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DcInternal.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/HandleTable.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/Surface.h"
#include "platform/ui/WndWidget.h"
#include "platform/ui/DcState.h"

namespace {

// A region given in logical units (FillRgn, PaintRgn ...) on the device: each of its
// rectangles mapped, so scaling and upward y hold as they do for rectangles.
QRegion DeviceRegion(const CDCState& s, const QRegion& region)
{
    // MM_TEXT has no scaling, so shifting the region by where logical (0, 0) lands is enough.
    if (s.nMapMode == MM_TEXT)
        return region.translated(ToDevice(s, 0, 0));
    QRegion device;
    for (const QRect& rect : region) {
        const QPoint a = ToDevice(s, rect.left(), rect.top());
        // The far edge is left + width because QRect::right() is one less: for left 10 and width 5
        // it gives 14, where the edge is 15. Mapping edges keeps touching rectangles touching
        // after scaling.
        const QPoint b = ToDevice(s, rect.left() + rect.width(), rect.top() + rect.height());
        device += QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                        QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
    }
    return device;
}

} // namespace

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return ExtSelectClipRgn(pRgn, RGN_COPY);
}

int CDC::ExtSelectClipRgn(CRgn* pRgn, int nMode)
{
    CDCState& s = *m_pState;
    const QRegion* pRegion = RegionOf(pRgn);
    // A null region is accepted only with RGN_COPY, where it resets the clip to the system's.
    if (!pRegion && !(pRgn == nullptr && nMode == RGN_COPY))
        return ERROR;
    const QRegion current = ClipOf(s);
    QRegion clip;
    switch (nMode) {
    case RGN_COPY:
        if (!pRegion) {
            s.clip = s.systemClip;
            return RegionKind(ClipOf(s));
        }
        // The region is taken as device coordinates here, without the DeviceRegion mapping that
        // the fills apply.
        clip = *pRegion;
        break;
    case RGN_AND: clip = current.intersected(*pRegion); break;
    case RGN_OR: clip = current.united(*pRegion); break;
    case RGN_XOR: clip = current.xored(*pRegion); break;
    case RGN_DIFF: clip = current.subtracted(*pRegion); break;
    default: return ERROR;
    }
    // Applied after the modes, so that RGN_COPY or RGN_OR can't widen the clip past the system's.
    if (s.systemClip)
        clip &= *s.systemClip;
    s.clip = clip;
    return RegionKind(ClipOf(s));
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    CDCState& s = *m_pState;
    const QRegion* pRegion = RegionOf(pRgn);
    const CGdiPtr pData = pBrush ? FindGdiObject(pBrush->m_hObject) : nullptr;
    // The type test comes before std::get, which would throw on a handle to another kind of
    // object.
    if (!pRegion || !pData || !std::holds_alternative<CBrushData>(pData->value))
        return FALSE;
    FillDeviceRegion(s, DeviceRegion(s, *pRegion), std::get<CBrushData>(pData->value));
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    const QRegion* pRegion = RegionOf(pRgn);
    if (!pRegion || nWidth < 1 || nHeight < 1)
        return FALSE;
    // What stays when the region is moved by up to the frame's size every way is its inside.
    QRegion inside = *pRegion;
    // A span of columns 0 to 9 with nWidth 2 keeps 2 to 7, so the frame is 0, 1, 8 and 9. Each
    // shift is tried, since the largest alone could jump over a gap narrower than the frame.
    for (int dx = 1; dx <= nWidth; ++dx)
        inside &= pRegion->translated(dx, 0) & pRegion->translated(-dx, 0);
    for (int dy = 1; dy <= nHeight; ++dy)
        inside &= pRegion->translated(0, dy) & pRegion->translated(0, -dy);
    CRgn frame;
    // Gives the frame a region object to write into; FillRgn then maps it, so the frame's width is
    // in logical units.
    frame.CreateRectRgn(0, 0, 0, 0);
    *RegionOf(&frame) = pRegion->subtracted(inside);
    return FillRgn(&frame, pBrush);
}

BOOL CDC::InvertRgn(CRgn* pRgn)
{
    const QRegion* pRegion = RegionOf(pRgn);
    if (!pRegion)
        return FALSE;
    // XOR with a fixed mask undoes itself, so inverting the same region twice restores the pixels.
    ForEachPixel(*m_pState, DeviceRegion(*m_pState, *pRegion), [](QRgb pixel) { return pixel ^ kRgbMask; });
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    CDCState& s = *m_pState;
    const QRegion* pRegion = RegionOf(pRgn);
    if (!pRegion)
        return FALSE;
    FillDeviceRegion(s, DeviceRegion(s, *pRegion), BrushOf(s));
    return TRUE;
}
