// The device context: its making and handle, the objects selected into it, its colours and
// modes, the mapping from logical to device units, clip rectangles, the paint and client DCs and
// printing. Drawing is in CDCDraw.cpp, text in CDCText.cpp, bitmaps and blits in CDCBitmaps.cpp,
// regions in CDCRegions.cpp; what they share in DcState.h.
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

// The table is made on first use and never freed, so a DC destroyed while the program exits can
// still remove itself.
CHandleTable<CDC*>& DcTable()
{
    static auto* pTable = new CHandleTable<CDC*>;
    return *pTable;
}

} // namespace

// A new DC has a pen, brush and font but no handle, surface or bitmap. The slots hold stock
// objects from the start, so a null result from SelectInto on these three means failure rather
// than an empty slot.
CDC::CDC()
    : m_pState(std::make_unique<CDCState>())
{
    CDCState& s = *m_pState;
    s.hPen = GetStockObject(BLACK_PEN);
    s.pPen = FindGdiObject(s.hPen);
    s.hBrush = GetStockObject(WHITE_BRUSH);
    s.pBrush = FindGdiObject(s.hBrush);
    s.hFont = GetStockObject(SYSTEM_FONT);
    s.pFont = FindGdiObject(s.hFont);
}

CDC::~CDC()
{
    DeleteDC();
}

// Keeps an existing handle, so a DC that is given another surface or a print job is still found
// under the same HDC.
void CDC::Register()
{
    if (!m_hDC)
        m_hDC = HandleFromNumber<HDC>(DcTable().Add(this));
}

CDC* CDC::FromHandle(HDC hDC)
{
    return hDC ? DcTable().Find(HandleNumber(hDC)) : nullptr;
}

// The source DC is ignored. The call fails on a DC that already has a handle; otherwise drawing
// goes to the default bitmap's surface until another bitmap is selected.
BOOL CDC::CreateCompatibleDC(CDC*)
{
    if (m_hDC)
        return FALSE;
    CDCState& s = *m_pState;
    s.bMemory = true;
    s.hBitmap = DefaultBitmap();
    s.pBitmap = FindGdiObject(s.hBitmap);
    s.pSurface = std::get<CBitmapData>(s.pBitmap->value).pSurface;
    Register();
    return TRUE;
}

// Drops the handle and the surface but leaves the selected objects in the state. A second call
// finds no handle and returns FALSE, which lets the destructor call it whether or not the DC was
// deleted before.
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    DcTable().Remove(HandleNumber(m_hDC));
    m_hDC = nullptr;
    m_pState->pSurface.reset();
    return TRUE;
}

void CDC::AttachWindow(HWND hWnd, bool bPaint)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    if (!pWidget)
        return;
    // A paint DC starts clipped to the update region. The region is copied now, so validating the
    // window afterwards does not change the clip. systemClip keeps its own copy, which
    // IntersectClipRect and ExcludeClipRect leave alone.
    if (bPaint) {
        m_pState->clip = pWidget->UpdateRegion();
        m_pState->systemClip = m_pState->clip;
    }
    AttachSurface(pWidget->Surface());
}

void CDC::AttachSurface(std::shared_ptr<CDrawSurface> pSurface)
{
    m_pState->pSurface = std::move(pSurface);
    Register();
}

int CDC::GetDeviceCaps(int nIndex) const
{
    // A printing DC answers everything from its job, so the fixed map modes scale to that device's
    // resolution and not to the 96 per inch used below.
    if (m_pState->pPrint)
        return PrintDeviceCaps(*m_pState->pPrint, nIndex);
    switch (nIndex) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case HORZRES:
    case VERTRES: {
        const QScreen* pScreen = QGuiApplication::primaryScreen();
        const QSize size = pScreen ? pScreen->size() : QSize();
        return nIndex == HORZRES ? size.width() : size.height();
    }
    default: return 0;
    }
}

namespace {

// Replaces a handle and its data together, and only if hNew names data of type TData. On a
// mismatch it returns null and leaves both slots untouched, so callers can try one kind after
// another. If the slot was empty, the selection succeeds yet the result is null as well; callers
// must rule that out first.
template <class TData>
HGDIOBJ SelectInto(HGDIOBJ& hSlot, CGdiPtr& pSlot, HGDIOBJ hNew)
{
    CGdiPtr pData = FindGdiObject(hNew);
    if (!pData || !std::holds_alternative<TData>(pData->value))
        return nullptr;
    const HGDIOBJ hOld = hSlot;
    hSlot = hNew;
    pSlot = std::move(pData);
    return hOld;
}

// SelectInto for the object-typed selections: the object that held the old handle, which the
// DC's copy of its data names as the handle table would (handles never name other data), so
// the table is not asked a second time.
template <class TObject, class TData>
TObject* SelectObjectInto(HGDIOBJ& hSlot, CGdiPtr& pSlot, const TObject* pNew)
{
    if (!pNew)
        return nullptr;
    // Copied before the call, because SelectInto overwrites the slot. If the old data has no owner
    // of type TObject, the result is null although the new object is selected.
    const CGdiPtr pOld = pSlot;
    if (!SelectInto<TData>(hSlot, pSlot, pNew->m_hObject))
        return nullptr;
    return dynamic_cast<TObject*>(pOld ? pOld->pOwner : nullptr);
}

} // namespace

CPen* CDC::SelectObject(CPen* pPen)
{
    return SelectObjectInto<CPen, CPenData>(m_pState->hPen, m_pState->pPen, pPen);
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return SelectObjectInto<CBrush, CBrushData>(m_pState->hBrush, m_pState->pBrush, pBrush);
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return SelectObjectInto<CFont, CFontData>(m_pState->hFont, m_pState->pFont, pFont);
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    CDCState& s = *m_pState;
    // Only a memory DC draws into a bitmap. The handle check also keeps a deleted DC from gaining
    // a surface again.
    if (!pBitmap || !s.bMemory || !m_hDC)
        return nullptr;
    const HGDIOBJ hOld = SelectInto<CBitmapData>(s.hBitmap, s.pBitmap, pBitmap->m_hObject);
    if (!hOld)
        return nullptr;
    // The surface must follow the bitmap, or drawing would go on into the old one.
    s.pSurface = std::get<CBitmapData>(s.pBitmap->value).pSurface;
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(hOld));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    const HGDIOBJ hObject = GetStockObject(nIndex);
    CDCState& s = *m_pState;
    // A stock brush, for instance, is refused by the pen slot without any change and then taken by
    // the brush slot, whose old handle is returned.
    HGDIOBJ hOld = SelectInto<CPenData>(s.hPen, s.pPen, hObject);
    if (!hOld)
        hOld = SelectInto<CBrushData>(s.hBrush, s.pBrush, hObject);
    if (!hOld)
        hOld = SelectInto<CFontData>(s.hFont, s.pFont, hObject);
    return CGdiObject::FromHandle(hOld);
}

// Like the other attribute setters here, returns the previous value so that a caller can put it
// back.
COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return std::exchange(m_pState->crText, crColor);
}

COLORREF CDC::GetTextColor() const
{
    return m_pState->crText;
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return std::exchange(m_pState->crBk, crColor);
}

COLORREF CDC::GetBkColor() const
{
    return m_pState->crBk;
}

int CDC::SetBkMode(int nBkMode)
{
    // 0 is neither of the two modes, so as a return value it can only mean that the mode was
    // refused and the old one kept.
    if (nBkMode != OPAQUE && nBkMode != TRANSPARENT)
        return 0;
    return std::exchange(m_pState->nBkMode, nBkMode);
}

int CDC::GetBkMode() const
{
    return m_pState->nBkMode;
}

int CDC::SetROP2(int nDrawMode)
{
    if (nDrawMode < R2_BLACK || nDrawMode > R2_WHITE)
        return 0;
    return std::exchange(m_pState->nRop2, nDrawMode);
}

int CDC::GetROP2() const
{
    return m_pState->nRop2;
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    return std::exchange(m_pState->nTextAlign, nFlags);
}

UINT CDC::GetTextAlign() const
{
    return m_pState->nTextAlign;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const QPoint old = std::exchange(m_pState->ptOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetViewportOrg() const
{
    return CPoint(m_pState->ptOrg.x(), m_pState->ptOrg.y());
}

// Sets the mode and, for all but the two free modes, the extents that define its scale. Returns
// the old mode, or 0 for an unknown one, in which case nothing has been changed.
int CDC::SetMapMode(int nMapMode)
{
    CDCState& s = *m_pState;
    const int nOld = s.nMapMode;
    // Units per inch of the fixed modes, on the device's resolution.
    int nUnitsPerInch = 0;
    switch (nMapMode) {
    case MM_TEXT:
        s.sizeWindowExt = s.sizeViewportExt = QSize(1, 1);
        break;
    case MM_LOMETRIC: nUnitsPerInch = 254; break;
    case MM_HIMETRIC: nUnitsPerInch = 2540; break;
    case MM_LOENGLISH: nUnitsPerInch = 100; break;
    case MM_HIENGLISH: nUnitsPerInch = 1000; break;
    case MM_TWIPS: nUnitsPerInch = 1440; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // Both keep the extents the mode before had.
        break;
    default:
        return 0;
    }
    s.nMapMode = nMapMode;
    // nUnitsPerInch is still 0 for MM_TEXT and the two free modes. For a fixed mode one inch of
    // logical units maps to one inch of device pixels, with y negated because it grows upwards.
    // MM_LOENGLISH at 96 per inch gives 100 by 100 onto 96 by -96, so the point (50, 50) lands at
    // (48, -48) with both origins at 0.
    if (nUnitsPerInch > 0) {
        s.sizeWindowExt = QSize(nUnitsPerInch, nUnitsPerInch);
        s.sizeViewportExt = QSize(GetDeviceCaps(LOGPIXELSX), -GetDeviceCaps(LOGPIXELSY));
    }
    // This receives only the state, so the new mode and extents have to be stored before it.
    MakeIsotropic(s);
    return nOld;
}

int CDC::GetMapMode() const
{
    return m_pState->nMapMode;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    const QPoint old = std::exchange(m_pState->ptWindowOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetWindowOrg() const
{
    return CPoint(m_pState->ptWindowOrg.x(), m_pState->ptWindowOrg.y());
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    // The member pointer chooses which extent changes; window and viewport otherwise share the
    // same code.
    return SetExtent(*m_pState, &CDCState::sizeWindowExt, cx, cy);
}

CSize CDC::GetWindowExt() const
{
    return CSize(m_pState->sizeWindowExt.width(), m_pState->sizeWindowExt.height());
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    return SetExtent(*m_pState, &CDCState::sizeViewportExt, cx, cy);
}

CSize CDC::GetViewportExt() const
{
    return CSize(m_pState->sizeViewportExt.width(), m_pState->sizeViewportExt.height());
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    for (int n = 0; n < nCount; ++n) {
        const QPoint pt = ToDevice(*m_pState, lpPoints[n].x, lpPoints[n].y);
        lpPoints[n] = {pt.x(), pt.y()};
    }
}

void CDC::LPtoDP(LPRECT lpRect) const
{
    // A RECT is laid out as two POINTs, left/top and right/bottom, which are converted separately
    // and not reordered. In a mode whose y grows upwards, a rectangle with top below bottom in
    // value comes out with the two reversed.
    LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    for (int n = 0; n < nCount; ++n) {
        const QPoint pt = ToLogical(*m_pState, lpPoints[n].x, lpPoints[n].y);
        lpPoints[n] = {pt.x(), pt.y()};
    }
}

void CDC::DPtoLP(LPRECT lpRect) const
{
    DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::LPtoDP(SIZE* lpSize) const
{
    const CDCState& s = *m_pState;
    // Sizes ignore the origins, and the absolute extents keep a flipped axis from changing the
    // sign. In MM_LOENGLISH at 96 per inch, 100 by 100 becomes 96 by 96.
    lpSize->cx = ScaleRounded(lpSize->cx, std::abs(s.sizeViewportExt.width()), std::abs(s.sizeWindowExt.width()));
    lpSize->cy = ScaleRounded(lpSize->cy, std::abs(s.sizeViewportExt.height()), std::abs(s.sizeWindowExt.height()));
}

void CDC::DPtoLP(SIZE* lpSize) const
{
    const CDCState& s = *m_pState;
    // The same ratio the other way round: 96 pixels become 100 units in that mode.
    lpSize->cx = ScaleRounded(lpSize->cx, std::abs(s.sizeWindowExt.width()), std::abs(s.sizeViewportExt.width()));
    lpSize->cy = ScaleRounded(lpSize->cy, std::abs(s.sizeWindowExt.height()), std::abs(s.sizeViewportExt.height()));
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    CDCState& s = *m_pState;
    // The rectangle is given in logical units, but the clip is kept in device units, so a later
    // change of origin or map mode does not move it. Intersecting can only shrink the clip;
    // nothing here widens it again.
    s.clip = ClipOf(s).intersected(DeviceRect(s, CRect(x1, y1, x2, y2)));
    return RegionKind(*s.clip);
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    CDCState& s = *m_pState;
    // Cutting a hole can leave a clip that is no longer one rectangle; GetClipBox then reports
    // only its bounds.
    s.clip = ClipOf(s).subtracted(DeviceRect(s, CRect(x1, y1, x2, y2)));
    return RegionKind(*s.clip);
}

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    const CDCState& s = *m_pState;
    const QRegion clip = ClipOf(s);
    const QRect box = clip.boundingRect();
    // An empty clip is handled apart, since converting its box could yield coordinates other than
    // zero once an origin is set.
    if (clip.isEmpty()) {
        ::SetRectEmpty(lpRect);
    } else {
        const QPoint ptTopLeft = ToLogical(s, box.left(), box.top());
        // QRect::right() is the last pixel inside, while a RECT's right edge lies one past it. A
        // box at 10 with width 20 must give 30, not 29, hence left plus width.
        const QPoint ptBottomRight = ToLogical(s, box.left() + box.width(), box.top() + box.height());
        ::SetRect(lpRect, ptTopLeft.x(), ptTopLeft.y(), ptBottomRight.x(), ptBottomRight.y());
    }
    return RegionKind(clip);
}

// Starts painting: takes over the update region, marks it as painted and has the background erased
// if that is pending. With no window the DC stays without a handle.
CPaintDC::CPaintDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    CWndWidget* pWidget = CWndWidget::Of(m_hWnd);
    if (!pWidget)
        return;
    // This has to come before Validate, because it takes the clip from the update region that
    // Validate removes.
    AttachWindow(m_hWnd, true);
    m_ps.hdc = m_hDC;
    const QRegion region = pWidget->UpdateRegion();
    const QRect box = region.boundingRect();
    ::SetRect(&m_ps.rcPaint, box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    // The flag is read before it is cleared. Both the region and the flag are settled before the
    // message goes out, so whatever the erase handler invalidates stays pending for a later paint.
    const bool bErase = pWidget->NeedsErase();
    pWidget->Validate(region);
    pWidget->ClearErase();
    if (bErase)
        m_ps.fErase = SendMessage(m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_hDC), 0) ? FALSE : TRUE;
}

CClientDC::CClientDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // No paint clip is set, and the window's update region stays as it is.
    AttachWindow(m_hWnd, false);
}

// Erases the pending area ahead of painting without validating it, so the paint itself is still
// due. Clearing the flag keeps the CPaintDC made later from erasing the same area again.
void EraseUpdateRegion(HWND hWnd)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    if (!pWidget || !pWidget->NeedsErase())
        return;
    CDC dc;
    dc.AttachWindow(hWnd, true);
    pWidget->ClearErase();
    // The handle is valid only during this call, as dc leaves the table when the function returns;
    // a handler must not keep it.
    SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
}

// Turns the DC into a printing one. It gives up any surface it had, and the page functions below
// hand the surface slot to the job.
void CDC::AttachPrintJob(std::shared_ptr<CPrintJob> pJob)
{
    m_pState->pPrint = std::move(pJob);
    m_pState->pSurface.reset();
    Register();
}

int CDC::StartDoc(LPCTSTR lpszDocName)
{
    // Without a job every one of these document and page calls returns SP_ERROR and does nothing
    // else.
    return m_pState->pPrint ? PrintStartDoc(*m_pState->pPrint, lpszDocName) : SP_ERROR;
}

int CDC::StartPage()
{
    return m_pState->pPrint ? PrintStartPage(*m_pState->pPrint, m_pState->pSurface) : SP_ERROR;
}

int CDC::EndPage()
{
    return m_pState->pPrint ? PrintEndPage(*m_pState->pPrint, m_pState->pSurface) : SP_ERROR;
}

int CDC::EndDoc()
{
    return m_pState->pPrint ? PrintEndDoc(*m_pState->pPrint, m_pState->pSurface) : SP_ERROR;
}

int CDC::AbortDoc()
{
    return m_pState->pPrint ? PrintAbortDoc(*m_pState->pPrint, m_pState->pSurface) : SP_ERROR;
}

BOOL CDC::IsPrinting() const
{
    return m_pState->pPrint != nullptr;
}

HGDIOBJ CDC::GetCurrentObject(UINT nObjectType) const
{
    switch (nObjectType) {
    case OBJ_PEN: return m_pState->hPen;
    case OBJ_BRUSH: return m_pState->hBrush;
    case OBJ_FONT: return m_pState->hFont;
    case OBJ_BITMAP: return m_pState->hBitmap;
    default: return nullptr;
    }
}

// The handle does not tell its kind, so each slot is tried in turn and the first that accepts it
// ends the search. An unknown DC or a handle that fits no slot gives null.
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject)
{
    CDC* pDC = CDC::FromHandle(hDC);
    if (!pDC)
        return nullptr;
    CDCState& s = *pDC->m_pState;
    if (HGDIOBJ hOld = SelectInto<CPenData>(s.hPen, s.pPen, hObject))
        return hOld;
    if (HGDIOBJ hOld = SelectInto<CBrushData>(s.hBrush, s.pBrush, hObject))
        return hOld;
    if (HGDIOBJ hOld = SelectInto<CFontData>(s.hFont, s.pFont, hObject))
        return hOld;
    // Outside a memory DC the surface is the window's or the print job's and must not be swapped
    // for a bitmap's. The bitmap slot is also not filled there, so SelectInto could change it and
    // still return null.
    if (!s.bMemory)
        return nullptr;
    const HGDIOBJ hOld = SelectInto<CBitmapData>(s.hBitmap, s.pBitmap, hObject);
    // Only a successful selection moves the surface; after a refusal the DC goes on drawing into
    // its current bitmap.
    if (hOld)
        s.pSurface = std::get<CBitmapData>(s.pBitmap->value).pSurface;
    return hOld;
}
