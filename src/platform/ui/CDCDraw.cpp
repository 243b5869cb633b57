// Drawing with the device context: lines, polylines and polygons, rectangles and ellipses,
// fills and frames, focus rectangles and single pixels, with the selected pen and brush and
// GDI's raster operations.
#include "platform/ui/CDC.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cmath>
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

// The position is stored as given, in logical coordinates, and LineTo maps it only when it draws.
// A change of mapping mode or origin between the two calls therefore moves the line's starting
// point on the device.
CPoint CDC::MoveTo(int x, int y)
{
    const QPoint old = std::exchange(m_pState->ptCurrent, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetCurrentPosition() const
{
    return CPoint(m_pState->ptCurrent.x(), m_pState->ptCurrent.y());
}

// Both ends are mapped here with the mapping in force now. The stored position is replaced only
// after drawing, because it is the start of this line, and it stays logical for the next call.
// Since each line leaves out its last point, a following LineTo draws that point as its first.
BOOL CDC::LineTo(int x, int y)
{
    CDCState& s = *m_pState;
    DrawLine(s, ToDevice(s, s.ptCurrent.x(), s.ptCurrent.y()), ToDevice(s, x, y));
    s.ptCurrent = QPoint(x, y);
    return TRUE;
}

// Neither reads nor moves the current position, unlike LineTo. One point makes no segment, so
// fewer than two are refused.
BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 2)
        return FALSE;
    CDCState& s = *m_pState;
    // Pens up to one pixel wide go segment by segment through a single CThinLines; wider ones are
    // stroked by QPainter as one polyline, so that the corners are joined.
    if (PenOf(s).nWidth <= 1) {
        CThinLines lines(s);
        for (int i = 1; i < nCount; ++i)
            lines.Draw(ToDevice(s, lpPoints[i - 1].x, lpPoints[i - 1].y), ToDevice(s, lpPoints[i].x, lpPoints[i].y));
        return TRUE;
    }
    QPolygon polygon;
    for (int i = 0; i < nCount; ++i)
        polygon << ToDevice(s, lpPoints[i].x, lpPoints[i].y);
    const int nWidth = PenOf(s).nWidth;
    // A wide pen reaches outside the points it runs through, so the area given to PaintShape is
    // their bounding rectangle grown by the pen width on each side.
    PaintShape(s, polygon.boundingRect().adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        painter.setPen(MakeQPen(PenOf(s)));
        painter.drawPolyline(polygon);
    });
    return TRUE;
}

// drawPolygon joins the last point to the first itself, so callers need not repeat it. The fill
// mode is read at drawing time and matters only where the outline crosses itself.
BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 2)
        return FALSE;
    CDCState& s = *m_pState;
    QPolygon polygon;
    for (int i = 0; i < nCount; ++i)
        polygon << ToDevice(s, lpPoints[i].x, lpPoints[i].y);
    // A pen of width 0 still draws a line one pixel wide, so the margin is at least 1.
    const int nWidth = std::max(PenOf(s).nWidth, 1);
    PaintShape(s, polygon.boundingRect().adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        painter.setPen(MakeQPen(PenOf(s)));
        painter.setBrush(MakeFillBrush(s, BrushOf(s)));
        painter.drawPolygon(polygon, s.nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    });
    return TRUE;
}

// An empty rectangle counts as success with nothing drawn. Inside and outline are painted in one
// PaintShape call, the fill first so that the outline lies on top of it.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    CDCState& s = *m_pState;
    const QRect rect = NormalizedDeviceRect(s, x1, y1, x2, y2);
    if (rect.isEmpty())
        return TRUE;
    const CPenData& pen = PenOf(s);
    const CBrushData& brush = BrushOf(s);
    const bool bNullPen = pen.nStyle == PS_NULL;
    // The outline runs through the edge pixels, so the last column and row are inside it.
    const QRect frame(rect.topLeft(), QSize(rect.width() - 1, rect.height() - 1));
    // Without scaling, Rectangle(10, 10, 20, 15) gives a rect of 10 x 5 pixels and a frame of size
    // 9 x 4. QPainter's drawRect with a one-pixel pen covers one pixel more than that size, so the
    // outline lands on columns 10 to 19 and rows 10 to 14. With the null pen only the frame is
    // filled: columns 10 to 18, rows 10 to 13.
    const int nWidth = std::max(pen.nWidth, 1);
    PaintShape(s, rect.adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        if (brush.nStyle != BS_NULL)
            painter.fillRect(bNullPen ? frame : rect, MakeFillBrush(s, brush));
        if (!bNullPen) {
            painter.setPen(MakeQPen(pen));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
        }
    });
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    CDCState& s = *m_pState;
    const QRect rect = NormalizedDeviceRect(s, x1, y1, x2, y2);
    if (rect.isEmpty())
        return TRUE;
    const int nWidth = std::max(PenOf(s).nWidth, 1);
    PaintShape(s, rect.adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        painter.setPen(MakeQPen(PenOf(s)));
        painter.setBrush(MakeFillBrush(s, BrushOf(s)));
        // The size is one less each way for the same reason as in Rectangle: the pen adds the last
        // column and row.
        painter.drawEllipse(QRect(rect.topLeft(), QSize(rect.width() - 1, rect.height() - 1)));
    });
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    CDCState& s = *m_pState;
    const QRect rect = NormalizedDeviceRect(s, x1, y1, x2, y2);
    if (rect.isEmpty())
        return TRUE;
    // Angles as Qt counts them: from three o'clock, counter-clockwise on the screen, so the
    // downward device y is turned around.
    const QPoint start = ToDevice(s, x3, y3);
    const QPoint end = ToDevice(s, x4, y4);
    const QPointF centre = QRectF(rect).center();
    // Only the direction from the centre counts, so the points need not lie on the ellipse. A
    // point exactly on the centre gives angle 0, three o'clock.
    auto angleOf = [&centre](const QPoint& point) {
        return std::atan2(centre.y() - point.y(), point.x() - centre.x()) * 180.0 / M_PI;
    };
    const double dStart = angleOf(start);
    double dSpan = angleOf(end) - dStart;
    // The difference lies between -360 and 360, and this brings it above 0 and up to 360, so the
    // arc runs counter-clockwise. From 0 to 90 degrees the span is 90; from 90 to 0 it is -90 +
    // 360 = 270; equal angles give 360, the whole ellipse.
    if (dSpan <= 0)
        dSpan += 360;
    const int nWidth = std::max(PenOf(s).nWidth, 1);
    PaintShape(s, rect.adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        painter.setPen(MakeQPen(PenOf(s)));
        painter.setBrush(Qt::NoBrush);
        // drawArc takes its angles in sixteenths of a degree: a span of 90 degrees is passed as
        // 1440.
        painter.drawArc(QRect(rect.topLeft(), QSize(rect.width() - 1, rect.height() - 1)),
                        static_cast<int>(std::lround(dStart * 16)), static_cast<int>(std::lround(dSpan * 16)));
    });
    return TRUE;
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    // The brush is looked up by its handle, so a CBrush whose handle finds no brush data draws
    // nothing, just as a null one does.
    const CGdiPtr pData = pBrush ? FindGdiObject(pBrush->m_hObject) : nullptr;
    if (!lpRect || !pData || !std::holds_alternative<CBrushData>(pData->value))
        return;
    FillDeviceRegion(*m_pState, QRegion(DeviceRect(*m_pState, *lpRect)), std::get<CBrushData>(pData->value));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    // Done before the null test, so the background colour changes even when there is no rectangle
    // to fill.
    SetBkColor(crColor);
    if (lpRect)
        FillDevice(*m_pState, DeviceRect(*m_pState, *lpRect), crColor);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    const CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, crColor);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF crTopLeft, COLORREF crBottomRight)
{
    const CRect& rect = *static_cast<const CRect*>(lpRect);
    const int cx = rect.Width();
    const int cy = rect.Height();
    // The top and left edges stop one short, leaving the top right and bottom left corners to
    // crBottomRight. For (0, 0, 10, 5) the top edge covers columns 0 to 8 and the left edge rows 0
    // to 3, while the right and bottom edges run their full length. The last fill leaves
    // crBottomRight as the background colour.
    FillSolidRect(rect.left, rect.top, cx - 1, 1, crTopLeft);
    FillSolidRect(rect.left, rect.top, 1, cy - 1, crTopLeft);
    FillSolidRect(rect.right - 1, rect.top, 1, cy, crBottomRight);
    FillSolidRect(rect.left, rect.bottom - 1, cx, 1, crBottomRight);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!lpRect || IsRectEmpty(lpRect))
        return;
    const CRect& rect = *static_cast<const CRect*>(lpRect);
    // The edges overlap at the corners, which does no harm because filling a pixel twice with the
    // same brush gives the same result.
    const CRect edges[] = {
        {rect.left, rect.top, rect.right, rect.top + 1},
        {rect.left, rect.bottom - 1, rect.right, rect.bottom},
        {rect.left, rect.top, rect.left + 1, rect.bottom},
        {rect.right - 1, rect.top, rect.right, rect.bottom},
    };
    for (const CRect& edge : edges)
        FillRect(&edge, pBrush);
}

void CDC::InvertRect(LPCRECT lpRect)
{
    if (!lpRect)
        return;
    // Exclusive or with a fixed mask undoes itself, so inverting the same rectangle again restores
    // the pixels.
    ForEachPixel(*m_pState, QRegion(DeviceRect(*m_pState, *lpRect)), [](QRgb pixel) { return pixel ^ kRgbMask; });
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    if (!lpRect || IsRectEmpty(lpRect))
        return;
    CDCState& s = *m_pState;
    const QRect rect = DeviceRect(s, *lpRect);
    QRegion outline(rect);
    // Leaves a ring one pixel thick. A rectangle at most two pixels wide or high has no interior
    // to take away, so all of it counts as outline.
    outline -= rect.adjusted(1, 1, -1, -1);
    QImage* pImage = ImageOf(s);
    if (!pImage)
        return;
    // The loops below write straight into scan lines without bounds checks, so they rely on the
    // clip region to keep them inside the image.
    const QRegion area = outline.intersected(ClipOf(s));
    for (const QRect& part : area) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* pLine = reinterpret_cast<QRgb*>(pImage->scanLine(y));
            for (int x = part.left(); x <= part.right(); ++x) {
                // The choice depends on the device position, not on the rectangle's corner, so a
                // second call picks the same pixels and restores them. From (10, 10) rightwards, x
                // = 10 and 12 are inverted and 11 is left alone.
                if (((x + y) & 1) == 0)
                    pLine[x] ^= kRgbMask;
            }
        }
    }
    Changed(s, rect);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    CDCState& s = *m_pState;
    QImage* pImage = ImageOf(s);
    const QPoint pt = ToDevice(s, x, y);
    if (!pImage || !ClipOf(s).contains(pt))
        return CLR_INVALID;
    pImage->setPixel(pt, ToQRgb(crColor));
    Changed(s, QRect(pt, QSize(1, 1)));
    return crColor & kRgbMask;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const CDCState& s = *m_pState;
    const QPoint pt = ToDevice(s, x, y);
    if (!s.pSurface || !ClipOf(s).contains(pt))
        return CLR_INVALID;
    return ToColorRef(s.pSurface->Image().pixel(pt));
}

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    if (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING)
        return 0;
    // Only recorded here; Polygon and PolyPolygon read it when they draw, so earlier shapes are
    // unaffected.
    return std::exchange(m_pState->nPolyFillMode, nPolyFillMode);
}

int CDC::GetPolyFillMode() const
{
    return m_pState->nPolyFillMode;
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    if (!lpPoints || !lpPolyCounts || nCount < 1)
        return FALSE;
    CDCState& s = *m_pState;
    // All polygons go into one path, so the fill rule sees them together: with ALTERNATE, a square
    // inside another leaves a hole.
    QPainterPath path;
    path.setFillRule(s.nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const POINT* pPoint = lpPoints;
    for (int i = 0; i < nCount; ++i) {
        // Nothing is painted until the whole path is built, so a count below 2 anywhere in the
        // list leaves the image untouched.
        if (lpPolyCounts[i] < 2)
            return FALSE;
        QPolygon polygon;
        // pPoint runs on from one polygon to the next: with counts 4 and 3, the first takes points
        // 0 to 3 and the second 4 to 6. lpPoints must hold at least as many points as the counts
        // add up to.
        for (int j = 0; j < lpPolyCounts[i]; ++j, ++pPoint)
            polygon << ToDevice(s, pPoint->x, pPoint->y);
        path.addPolygon(polygon);
        // addPolygon leaves the outline open, so without this the pen would miss the edge from the
        // last point back to the first.
        path.closeSubpath();
    }
    const int nWidth = std::max(PenOf(s).nWidth, 1);
    // The path's bounds are floating point; toAlignedRect rounds them outwards so that no edge is
    // cut off.
    PaintShape(s, path.boundingRect().toAlignedRect().adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        painter.setPen(MakeQPen(PenOf(s)));
        painter.setBrush(MakeFillBrush(s, BrushOf(s)));
        painter.drawPath(path);
    });
    return TRUE;
}

// Stored as given, without ToDevice, so the mapping mode and viewport origin do not shift it.
CPoint CDC::SetBrushOrg(int x, int y)
{
    const QPoint old = std::exchange(m_pState->ptBrushOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetBrushOrg() const
{
    return CPoint(m_pState->ptBrushOrg.x(), m_pState->ptBrushOrg.y());
}
