/*
 * Tells a click from a drag for the tools built on it, and ends a drag without applying it.
 * BeginPress notes the press and captures the mouse, IsStillClick judges the moves that follow,
 * and EndsAsClick reads at the end whether the press stayed a click. Cancel and the removal
 * handlers act only while the derived tool's GetDraggedClip names a clip; its EndDrag makes the
 * tool idle.
 */
#include "trackview/ui/ClipDragTool.h"

#include <cstdlib>

#include "model/Stream.h"
#include "model/Track.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinDefs.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "shell/ui/AppServices.h"
#include "trackview/ui/ClipsView.h"

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 17146;

} // namespace

CClipDragTool::CClipDragTool(CClipsView& pane, UINT nCursorId) : CMouseTool(LoadToolCursor(nCursorId)), m_pane(pane)
{
}

HCURSOR CClipDragTool::LoadToolCursor(UINT nId)
{
    return LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(nId));
}

BOOL CClipDragTool::OnKeyDown(CWnd*, UINT nChar, UINT, UINT)
{
    if (nChar != VK_ESCAPE)
        return FALSE;
    Cancel();
    return TRUE;
}

void CClipDragTool::OnStreamRemoved(CStream* pStream)
{
    if (pStream && pStream == GetDraggedClip())
        Cancel();
}

void CClipDragTool::OnTrackRemoved(int nTrack)
{
    CStream* pClip = GetDraggedClip();
    if (!pClip)
        return;
    const CTrack* pTrack = pClip->GetTrack();
    // A clip that has no track any more counts as removed with it.
    if (!pTrack || pTrack->GetNumber() == nTrack)
        Cancel();
}

void CClipDragTool::OnSongReplaced()
{
    if (GetDraggedClip())
        EndDrag();
}

void CClipDragTool::Cancel()
{
    CStream* pClip = GetDraggedClip();
    if (!pClip)
        return;
    // Where the dragged values were drawn and where the clip's own are.
    m_pane.InvalidateClip(pClip);
    // The clip was fetched before this call, since GetDraggedClip answers null once the tool is
    // idle.
    EndDrag();
    m_pane.InvalidateClip(pClip);
}

void CClipDragTool::WarnOutOfMemory()
{
    WarningBoxById(IDS_OUT_OF_MEMORY);
}

void CClipDragTool::BeginPress(int x)
{
    m_nPressX = x;
    m_bPressed = true;
    m_pane.SetCapture();
}

bool CClipDragTool::IsStillClick(int x)
{
    // Pressed at 100, a move to 101 is still a click and 102 starts the drag. Clearing the flag
    // makes that final: moving back to 100 does not turn the drag into a click again.
    if (m_bPressed && std::abs(x - m_nPressX) < kDragThreshold)
        return true;
    m_bPressed = false;
    return false;
}

bool CClipDragTool::EndsAsClick()
{
    const bool bClick = m_bPressed;
    m_bPressed = false;
    return bClick;
}

void CClipDragTool::ReleasePaneCapture()
{
    m_bPressed = false;
    // A capture that has passed to another window is left alone.
    if (CWnd::GetCapture() == &m_pane)
        ReleaseCapture();
}

void CClipDragTool::ShowTimeInStatusBar(LONGLONG nUTicks)
{
    if (auto* pFrame = dynamic_cast<IClipsPaneFrame*>(m_pane.GetParentFrame()))
        pFrame->ShowTimeInStatusBar(m_pane.UTicksToSamples(nUTicks));
}
