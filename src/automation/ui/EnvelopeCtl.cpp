/*
 * Keeps a polyline in data units and edits it with the mouse, converting to and from pixels
 * through PlotRect. HitTest stores the segment and point under the pointer; OnLButtonDown starts a
 * drag from them, first inserting a point if the press was on a bare stretch. OnMouseMove moves
 * that point between its neighbours, and OnLButtonUp removes it if it ends up close to one. A drag
 * ends through EndDrag, which frees the mouse capture and the pointer. Hit testing, clamping and
 * the x range all rely on the points being ordered by x.
 */
#include "automation/ui/EnvelopeCtl.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "automation/ui/resources.h"
#include "platform/audioengine/AudFade.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ColorTable.h"

namespace {

// How near, in pixels, the pointer must be to the curve or to a point.
constexpr int kNear = 3;
// Colour-table entries of the curve and of its mirror image.
constexpr int kCurveColor = 5;
constexpr int kMirrorColor = 2;

// a + (b - a) * num / den with MulDiv's rounding; a when den is 0.
int Interpolate(int a, int b, int num, int den)
{
    // A zero den comes up when all points share one x. Otherwise MulDiv rounds to the nearest:
    // from 3 to 103 at 1/3 gives 3 + 33 = 36.
    return den == 0 ? a : a + MulDiv(b - a, num, den);
}

bool Near(POINT a, POINT b)
{
    return std::abs(a.x - b.x) <= kNear && std::abs(a.y - b.y) <= kNear;
}

}   // namespace

CEnvelopeCtl::CEnvelopeCtl(int nYMin, int nYMax, BOOL bNoInsertion, BOOL bMirror)
    : m_nYMin(nYMin), m_nYMax(nYMax), m_bNoInsertion(bNoInsertion), m_bMirror(bMirror)
{
}

CEnvelopeCtl::~CEnvelopeCtl() = default;

POINT CEnvelopeCtl::GetPoint(int nIndex) const
{
    return Data()[nIndex];
}

void CEnvelopeCtl::SetPoints(const POINT* pPoints, int nCount)
{
    m_points.SetSize(nCount);
    for (int i = 0; i < nCount; ++i)
        At(i) = pPoints[i];
    RecalcRange();
}

BOOL CEnvelopeCtl::CreateInPlaceOf(CWnd* pParent, UINT nID)
{
    CWnd* pPlaceholder = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (!pPlaceholder)
        return FALSE;
    CRect rect;
    pPlaceholder->GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    // The placeholder goes only once the points are known to be good.
    for (int i = 1; i < GetPointCount(); ++i) {
        // Equal x values pass, so a curve may have vertical steps.
        if (Data()[i].x < Data()[i - 1].x)
            return FALSE;
    }
    pPlaceholder->DestroyWindow();
    return Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, nID);
}

BOOL CEnvelopeCtl::PreCreateWindow(CREATESTRUCT& cs)
{
    // Repeats the order check for a window that is created without CreateInPlaceOf.
    for (int i = 1; i < GetPointCount(); ++i) {
        if (Data()[i].x < Data()[i - 1].x)
            return FALSE;
    }
    return CWnd::PreCreateWindow(cs);
}

void CEnvelopeCtl::LoadStockFade(int nFadeType)
{
    const std::vector<POINT> points = AudStockFadePoints(nFadeType, m_nYMax);
    if (!points.empty())
        SetPoints(points.data(), static_cast<int>(points.size()));
}

void CEnvelopeCtl::RecalcRange()
{
    const int n = GetPointCount();
    m_nXFirst = n > 0 ? Data()[0].x : 0;
    m_nXLast = n > 0 ? Data()[n - 1].x : 0;
    // Points may be set before the window exists, and then there is nothing to repaint.
    if (GetSafeHwnd())
        Invalidate();
}

CRect CEnvelopeCtl::PlotRect() const
{
    CRect rect;
    GetClientRect(&rect);
    // The margin leaves room for the point markers, which reach 2 pixels to each side.
    return CRect(rect.left + kNear, rect.top + kNear, rect.right - kNear, rect.bottom - kNear);
}

POINT CEnvelopeCtl::DataToPixel(POINT data) const
{
    // Pixel y grows downwards, so y runs from bottom to top: with values 0..100 and a plot from 3
    // to 103, the value 25 lands at 103 - 25 = 78.
    const CRect r = PlotRect();
    return {Interpolate(r.left, r.right, data.x - m_nXFirst, m_nXLast - m_nXFirst),
            Interpolate(r.bottom, r.top, data.y - m_nYMin, m_nYMax - m_nYMin)};
}

POINT CEnvelopeCtl::PixelToData(POINT pixel) const
{
    // A pixel outside the plot gives a value outside the range, so the mouse handlers clamp what
    // they need. With 1000 units across 100 pixels, neighbouring pixels are 10 units apart.
    const CRect r = PlotRect();
    return {Interpolate(m_nXFirst, m_nXLast, pixel.x - r.left, r.right - r.left),
            Interpolate(m_nYMin, m_nYMax, r.bottom - pixel.y, r.bottom - r.top)};
}

bool CEnvelopeCtl::HitTest(POINT pixel)
{
    // Each call overwrites the stored segment and point, so a mouse move during a drag must not
    // get here; OnMouseMove branches off before.
    m_nSegment = -1;
    m_nPoint = -1;
    for (int i = 0; i + 1 < GetPointCount(); ++i) {
        const POINT a = DataToPixel(Data()[i]);
        const POINT b = DataToPixel(Data()[i + 1]);
        if (pixel.x < a.x || pixel.x > b.x)
            continue;
        // The offsets from the line along each axis; the nearer one counts, so that flat and
        // steep stretches are equally easy to hit.
        int nOffset = std::numeric_limits<int>::max();
        if (b.x != a.x)
            nOffset = std::abs(pixel.y - Interpolate(a.y, b.y, pixel.x - a.x, b.x - a.x));
        else
            nOffset = pixel.y < std::min(a.y, b.y) || pixel.y > std::max(a.y, b.y)
                          ? std::min(std::abs(pixel.y - a.y), std::abs(pixel.y - b.y))
                          : 0;
        // On a line from (0,0) to (10,100) the pointer at (5,60) is 10 pixels off vertically but 1
        // pixel off horizontally, so it hits.
        if (b.y != a.y && pixel.y >= std::min(a.y, b.y) && pixel.y <= std::max(a.y, b.y))
            nOffset = std::min(nOffset, std::abs(pixel.x - Interpolate(a.x, b.x, pixel.y - a.y, b.y - a.y)));
        if (nOffset > kNear)
            continue;
        // When both ends are near, the left one wins. -1 means the bare line, which counts as a
        // miss if insertion is off.
        const int nPoint = Near(pixel, a) ? i : Near(pixel, b) ? i + 1 : -1;
        if (m_bNoInsertion && nPoint < 0)
            continue;
        m_nSegment = i;
        m_nPoint = nPoint;
        return true;
    }
    return false;
}

void CEnvelopeCtl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        m_bOnCurve = HitTest(point);
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    const int n = GetPointCount();
    POINT proposed = PixelToData(point);
    proposed.y = std::clamp<LONG>(proposed.y, m_nYMin, m_nYMax);
    if (m_nPoint == 0 || m_nPoint == n - 1)
        proposed.x = Data()[m_nPoint].x;   // the ends move only up and down
    else
        proposed.x = std::clamp(proposed.x, Data()[m_nPoint - 1].x, Data()[m_nPoint + 1].x);
    // The validator sees a point that is already clamped; what it changes is stored without
    // another clamp. A refusal leaves the point at its last accepted place.
    if (m_pValidator && !m_pValidator->Validate(m_points, m_nPoint, &proposed))
        return;
    At(m_nPoint) = proposed;
    InvalidateAround(m_nPoint);
}

void CEnvelopeCtl::InvalidateAround(int nIndex)
{
    const int n = GetPointCount();
    // Moving a point redraws the lines to both neighbours, so the strip spans from one to the
    // other, at full height because the mirror image changes too.
    const POINT left = DataToPixel(Data()[std::max(nIndex - 1, 0)]);
    const POINT right = DataToPixel(Data()[std::min(nIndex + 1, n - 1)]);
    CRect rect;
    GetClientRect(&rect);
    rect.left = left.x - kNear;
    rect.right = right.x + kNear + 1;
    InvalidateRect(&rect, TRUE);
}

void CEnvelopeCtl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!HitTest(point)) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    if (m_nPoint < 0) {
        // Segment i joins points i and i + 1, so a point put into segment 2 becomes point 3 and
        // the old point 3 becomes 4.
        m_nPoint = m_nSegment + 1;
        m_points.InsertItems(m_nPoint, 1);
        POINT data = PixelToData(point);
        // Rounding from pixels to data can step past a neighbour, which would break the x order.
        data.x = std::clamp(data.x, Data()[m_nPoint - 1].x, Data()[m_nPoint + 1].x);
        At(m_nPoint) = data;
        InvalidateAround(m_nPoint);
    }
    m_bDragging = true;
    SetFocus();
    // With the capture, the button's release arrives even if it happens outside the window.
    SetCapture();
    ConfineDrag();
}

void CEnvelopeCtl::ConfineDrag()
{
    const int n = GetPointCount();
    const CRect plot = PlotRect();
    CRect rect(plot.left, plot.top, plot.right + 1, plot.bottom + 1);
    const POINT here = DataToPixel(Data()[m_nPoint]);
    if (m_nPoint == 0 || m_nPoint == n - 1) {
        // An end point keeps its x, so the pointer gets a column one pixel wide; the right edge of
        // a rectangle is exclusive.
        rect.left = here.x;
        rect.right = here.x + 1;
    } else {
        rect.left = DataToPixel(Data()[m_nPoint - 1]).x;
        rect.right = DataToPixel(Data()[m_nPoint + 1]).x + 1;
    }
    ClientToScreen(&rect);
    // ClipCursor takes screen coordinates and holds for the whole desktop until it is lifted,
    // which EndDrag does.
    ClipCursor(&rect);
}

void CEnvelopeCtl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    const int n = GetPointCount();
    const int i = m_nPoint;
    // The ends are never removed. An inner point goes when it is within 3 pixels of a neighbour in
    // both x and y.
    if (i > 0 && i < n - 1) {
        const POINT here = DataToPixel(Data()[i]);
        if (Near(here, DataToPixel(Data()[i - 1])) || Near(here, DataToPixel(Data()[i + 1]))) {
            m_points.RemoveItems(i, 1);
            // The index no longer names the dragged point once the item is gone.
            m_nPoint = -1;
            RecalcRange();
        }
    }
    EndDrag();
}

void CEnvelopeCtl::EndDrag()
{
    if (!m_bDragging)
        return;
    // The flag goes first: ReleaseCapture sends WM_CAPTURECHANGED at once, which leads back here
    // through OnCaptureChanged and must find the drag over.
    m_bDragging = false;
    ClipCursor(nullptr);
    if (GetCapture() == this)
        ReleaseCapture();
}

void CEnvelopeCtl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Escape does not undo the move, and it skips the removal check made on button release.
    if (nChar == VK_ESCAPE && m_bDragging) {
        EndDrag();
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CEnvelopeCtl::OnCaptureChanged(CWnd* pWnd)
{
    // If another window takes the capture, the drag has to end as well, or the pointer would stay
    // confined.
    if (pWnd != this)
        EndDrag();
    CWnd::OnCaptureChanged(pWnd);
}

BOOL CEnvelopeCtl::OnSetCursor(CWnd*, UINT, UINT)
{
    // Windows asks for the cursor before it delivers the move, so m_bOnCurve comes from the
    // previous one. If the pencil does not load, the arrow is used.
    HCURSOR hCursor = m_bOnCurve || m_bDragging ? LoadCursor(kAutomationUiModule, MAKEINTRESOURCE(IDC_ENVELOPE_PENCIL))
                                                : nullptr;
    SetCursor(hCursor ? hCursor : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

BOOL CEnvelopeCtl::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CEnvelopeCtl::OnPaint()
{
    CPaintDC dc(this);
    const int n = GetPointCount();
    if (n == 0)
        return;
    std::vector<POINT> pixels(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pixels[i] = DataToPixel(Data()[i]);
    // Without a brush, Rectangle draws only outlines and the curve shows through the markers.
    dc.SelectStockObject(NULL_BRUSH);
    if (m_bMirror) {
        std::vector<POINT> mirrored(static_cast<size_t>(n));
        // Reflects y about the middle of the range: with 0..100, 30 becomes 70. The mirror is
        // drawn first, so the curve lies over it.
        for (int i = 0; i < n; ++i)
            mirrored[i] = DataToPixel({Data()[i].x, m_nYMax + m_nYMin - Data()[i].y});
        CPen mirrorPen(PS_SOLID, 1, GetAppColor(kMirrorColor));
        CPen* pOld = dc.SelectObject(&mirrorPen);
        dc.Polyline(mirrored.data(), n);
        // The old pen goes back in before mirrorPen is destroyed, since GDI must not delete a
        // selected pen.
        dc.SelectObject(pOld);
    }
    CPen pen(PS_SOLID, 1, GetAppColor(kCurveColor));
    CPen* pOld = dc.SelectObject(&pen);
    dc.Polyline(pixels.data(), n);
    // Rectangle leaves out its right and bottom edge, so -2 to +3 gives a 5 by 5 marker centred on
    // the point.
    for (const POINT& p : pixels)
        dc.Rectangle(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
    dc.SelectObject(pOld);
}
