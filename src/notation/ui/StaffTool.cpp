#include "notation/ui/StaffTool.h"

#include "notation/ui/StaffToolDraw.h"
#include "notation/ui/StaffView.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinDefs.h"

namespace {

CStaffView* AsStaffView(CWnd* pWnd)
{
    return dynamic_cast<CStaffView*>(pWnd);
}

}  // namespace

bool CStaffTool::IsKeyDown(int nKey)
{
    return (GetKeyState(nKey) & 0x8000) != 0;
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
    if (CWnd::GetCapture() != pView)
        return;
    CPoint point;
    GetCursorPos(&point);
    pView->ScreenToClient(&point);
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
    default:
        return std::make_unique<CStaffToolDraw>();
    }
}
