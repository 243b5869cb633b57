/*
 * Passes mouse, key and timer events from a generic window on to staff tools. Each CWnd entry
 * point casts its window to the staff view and calls the overload or handler taking that type, so
 * an event from another window is dropped. A factory makes the tool for a tool number.
 */
#include "notation/ui/StaffTool.h"

#include "notation/ui/StaffToolDraw.h"
#include "notation/ui/StaffView.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/WinDefs.h"

namespace {

CStaffView* AsStaffView(CWnd* pWnd)
{
    return dynamic_cast<CStaffView*>(pWnd);
}

}  // namespace

bool CStaffTool::IsKeyDown(int nKey)
{
    // The high bit means down; the low bit is only the toggle state, so it is masked out.
    return (GetKeyState(nKey) & 0x8000) != 0;
}

// R2_NOT inverts the pixels under the pen, so a second call with the same arguments erases the
// frame.
void CStaffTool::InvertFrame(CStaffView* pView, const CRect& rc, int nPenStyle, int nPenWidth)
{
    CClientDC dc(pView);
    const int nOldRop = dc.SetROP2(R2_NOT);
    CBrush* pOldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    CPen pen(nPenStyle, nPenWidth, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    CRect rcNormal = rc;
    // A drag up or left gives swapped edges, for example left 50 and right 20, which become 20 and
    // 50.
    rcNormal.NormalizeRect();
    dc.Rectangle(&rcNormal);
    // The pen is destroyed before the dc, so it must be deselected first.
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
    dc.SetROP2(nOldRop);
}

void CStaffTool::OnButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    if (CStaffView* pStaff = AsStaffView(pView))
        OnButtonDown(pStaff, nFlags, x, y);
}

void CStaffTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    if (CStaffView* pStaff = AsStaffView(pView))
        OnMouseMove(pStaff, nFlags, x, y);
}

void CStaffTool::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    if (CStaffView* pStaff = AsStaffView(pView))
        OnButtonUp(pStaff, nFlags, x, y);
}

void CStaffTool::Cancel(CWnd* pView)
{
    if (CStaffView* pStaff = AsStaffView(pView))
        OnCancel(pStaff);
}

void CStaffTool::OnModifierKey(CWnd* pView, int nValue)
{
    if (CStaffView* pStaff = AsStaffView(pView))
        OnCtrlKey(pStaff, nValue != 0);
}

void CStaffTool::OnTimer(CWnd* pView, UINT_PTR nIDEvent)
{
    if (CStaffView* pStaff = AsStaffView(pView))
        OnTimer(pStaff, nIDEvent);
}

void CStaffTool::Refresh(CStaffView* pView)
{
    // Without the capture no drag is running in this view.
    if (CWnd::GetCapture() != pView)
        return;
    CPoint point;
    GetCursorPos(&point);
    pView->ScreenToClient(&point);
    // Replays a move at the current pointer position; only the left button flag is passed, not
    // Ctrl or Shift.
    OnMouseMove(pView, MK_LBUTTON, point.x, point.y);
}

std::unique_ptr<CStaffTool> CreateStaffTool(int nTool)
{
    switch (nTool) {
    case CStaffView::kToolSelect:
        return std::make_unique<CStaffToolSelect>();
    case CStaffView::kToolErase:
        return std::make_unique<CStaffToolErase>();
    case CStaffView::kToolScrub:
        return std::make_unique<CStaffToolScrub>();
    // Any other number gets the draw tool, so the result is never null.
    default:
        return std::make_unique<CStaffToolDraw>();
    }
}
