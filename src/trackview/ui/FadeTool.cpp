/*
 * Turns a press on a fade handle into a drag that previews new fade lengths and commits them on
 * release. The press fixes the clip, the mode and the starting lengths. Each move that no longer
 * counts as a click works out one length from the pointer and hands both to the pane's pending
 * edit. The release compares the shown lengths with the starting ones to decide whether a command
 * is due. The mode marks a gesture as live, so the press, move and release handlers test it first.
 */
#include "trackview/ui/FadeTool.h"

#include <algorithm>

#include "commands/ClipCropFade.h"
#include "model/Clip.h"
#include "model/Stream.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinDefs.h"
#include "trackview/ClipToolZones.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/SnapGrid.h"

CFadeTool::CFadeTool(CClipsView& pane)
    : CClipDragTool(pane, IDC_XFADEOUT), m_hFadeIn(LoadToolCursor(IDC_XFADEIN))
{
}

BOOL CFadeTool::OnLButtonDown(CWnd*, UINT, int x, int y)
{
    // A press that arrives during a drag cancels that drag and does not start another.
    if (m_nMode != kIdle) {
        Cancel();
        return FALSE;
    }
    // A press with Alt is the pane's, even on a handle.
    if (IsAltDown())
        return FALSE;
    const CFadeHit hit = HitFadeHandles(m_pane, x, y);
    if (!hit.bOnFadeOut && !hit.bOnFadeIn) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        m_pClip = nullptr;
        return FALSE;
    }
    // Where both handles are hit the fade-out wins; OnMouseMove tests them in the same order, so
    // the cursor announces the fade that a press would take.
    m_nMode = hit.bOnFadeOut ? kFadeOut : kFadeIn;
    SetCursor(m_nMode == kFadeOut ? GetToolCursor() : m_hFadeIn);
    m_pClip = hit.pClip;
    m_nPressIn = 0;
    m_nPressOut = 0;
    if (const ClipPtr pObject{m_pClip->GetClip()})
        pObject->GetFades(&m_nPressIn, &m_nPressOut);
    m_nShownIn = m_nPressIn;
    m_nShownOut = m_nPressOut;
    BeginPress(x);
    return TRUE;
}

void CFadeTool::Show(LONG nIn, LONG nOut)
{
    m_nShownIn = nIn;
    m_nShownOut = nOut;
    // The rest of the clip shows as it is.
    LONG nClipValue = 0;
    if (const ClipPtr pObject{m_pClip->GetClip()})
        pObject->GetAnchorOffset(&nClipValue);
    m_pane.GetPendingEdit().Set(m_pClip, m_pClip->GetStart(), m_pClip->GetOffset(), m_pClip->GetLength(), nIn, nOut,
                                nClipValue);
    m_pane.InvalidateClip(m_pClip);
}

void CFadeTool::DragTo(int x)
{
    LONGLONG t = m_pane.TimeAtX(x);
    // Times before the song's start become 0 without snapping.
    t = t < 0 ? 0 : m_pane.GetTimeRuler()->GetSnapGrid().SnapUTicksWithin(t, kSnapPixels, m_pane.PixelToTime(1));
    LONGLONG nAt = m_pane.UTicksToSamples(t);
    const LONGLONG nClipStart = m_pClip->GetClipStart().GetSamples(nullptr, 0);
    const LONGLONG nClipEnd = m_pClip->GetClipEnd().GetSamples(nullptr, 0);
    // The limit set by the other fade is applied last and so wins. With a window of 1000 to 5000
    // samples and a fade-in of 500, a pointer at 1200 is held at 1500, which gives a fade-out of
    // 3500.
    if (m_nMode == kFadeOut) {
        // Not past the window end, nor before the end of the fade-in.
        nAt = std::max(std::min(nAt, nClipEnd), nClipStart + m_nPressIn);
        Show(m_nPressIn, static_cast<LONG>(nClipEnd - nAt));
    } else {
        nAt = std::min(std::max(nAt, nClipStart), nClipEnd - m_nPressOut);
        Show(static_cast<LONG>(nAt - nClipStart), m_nPressOut);
    }
    ShowTimeInStatusBar(t);
}

BOOL CFadeTool::OnMouseMove(CWnd*, UINT, int x, int y)
{
    if (m_nMode == kIdle) {
        if (CWnd::GetCapture() || IsAltDown())
            return FALSE;
        const CFadeHit hit = HitFadeHandles(m_pane, x, y);
        if (hit.bOnFadeOut)
            SetCursor(GetToolCursor());
        else if (hit.bOnFadeIn)
            SetCursor(m_hFadeIn);
        else
            return FALSE;
        return TRUE;
    }
    if (!IsStillClick(x))
        DragTo(x);
    return TRUE;
}

BOOL CFadeTool::OnLButtonUp(CWnd*, UINT, int, int)
{
    if (m_nMode == kIdle)
        return FALSE;
    if (EndsAsClick()) {
        m_nMode = kIdle;
        return FALSE;
    }
    // This leaves the clip pointer and the four lengths alone, so the comparison and the command
    // below can still read them.
    EndDrag();
    // A drag back to where it began files no step and leaves the project unmodified.
    if (m_nShownIn != m_nPressIn || m_nShownOut != m_nPressOut) {
        if (!ChangeClipFades(m_pClip, CClipFades{m_nShownIn, m_nShownOut}, nullptr))
            WarnOutOfMemory();
    }
    m_pane.InvalidateClip(m_pClip);
    return TRUE;
}

void CFadeTool::EndDrag()
{
    // The mode goes first: a notice of lost capture raised by the release then finds no dragged
    // clip.
    m_nMode = kIdle;
    ReleasePaneCapture();
    m_pane.GetPendingEdit().Clear();
}
