/*
 * Gives editing tools their default behaviour: a mouse move shows the tool's cursor, button-up and
 * Cancel give back the view's mouse capture, and the remaining input handlers do nothing.
 */
#include "uikit/ui/Tool.h"

#include "platform/ui/Cursor.h"

namespace {

void ReleaseCaptureHeldBy(CWnd* pView)
{
    if (pView && CWnd::GetCapture() == pView)
        ::ReleaseCapture();
}

} // namespace

CTool::CTool(HCURSOR hCursor)
    : m_hCursor(hCursor)
{
}

CTool::~CTool()
{
    // Windows keeps a cursor until another is set, so the tool's own would otherwise stay visible
    // after it is gone.
    if (m_hCursor && ::GetCursor() == m_hCursor)
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CTool::OnButtonDown(CWnd*, UINT, int, int)
{
}

void CTool::OnSecondButtonDown(CWnd*, UINT, int, int)
{
}

void CTool::OnThirdButton(CWnd*, UINT, int, int)
{
}

void CTool::OnMouseMove(CWnd*, UINT, int, int)
{
    SetCursor();
}

void CTool::OnButtonUp(CWnd* pView, UINT, int, int)
{
    ReleaseCaptureHeldBy(pView);
}

void CTool::Cancel(CWnd* pView)
{
    ReleaseCaptureHeldBy(pView);
}

void CTool::OnModifierKey(CWnd*, int)
{
}

void CTool::OnKeyUp(CWnd*, int)
{
}

void CTool::OnTimer(CWnd*, UINT_PTR)
{
}

void CTool::SetCursor() const
{
    if (m_hCursor)
        ::SetCursor(m_hCursor);
}
