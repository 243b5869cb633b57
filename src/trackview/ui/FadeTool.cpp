#include "trackview/ui/FadeTool.h"

#include <algorithm>

#include "commands/ClipCropFade.h"
#include "model/Clip.h"
#include "model/Stream.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "trackview/ClipToolZones.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/SnapGrid.h"

namespace {

constexpr UINT IDS_FADE_OUT_OF_MEMORY = 17146;

CClipFades FadesOf(CStream* pClip)
{
    CClipFades fades;
    if (const ClipPtr pObject{pClip->GetClip()})
        pObject->GetFades(&fades.nIn, &fades.nOut);
    return fades;
}

} // namespace

CFadeTool::CFadeTool(CClipsView& pane)
    : CClipDragTool(pane, IDC_XFADEOUT), m_hFadeIn(LoadToolCursor(IDC_XFADEIN))
{
}

CFadeTool::~CFadeTool()
{
    if (m_nMode != kIdle)
        SetClipFades(m_nSavedIn, m_nSavedOut);
}

void CFadeTool::SetClipFades(LONG nIn, LONG nOut)
{
    if (const ClipPtr pObject{m_pClip->GetClip()})
        pObject->SetFades(nIn, nOut);
}

BOOL CFadeTool::OnLButtonDown(CWnd*, UINT, int x, int y)
{
    if (m_nMode != kIdle) {
        Cancel();
        return FALSE;
    }
    const CFadeHit hit = HitFadeHandles(m_pane, x, y);
    if (!hit.bOnFadeOut && !hit.bOnFadeIn) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        m_pClip = nullptr;
        return FALSE;
    }
    m_nMode = hit.bOnFadeOut ? kFadeOut : kFadeIn;
    SetCursor(m_nMode == kFadeOut ? GetToolCursor() : m_hFadeIn);
    m_pClip = hit.pClip;
    const CClipFades saved = FadesOf(m_pClip);
    m_nSavedIn = saved.nIn;
    m_nSavedOut = saved.nOut;
    BeginPress(x);
    return TRUE;
}

void CFadeTool::DragTo(int x)
{
    LONGLONG t = m_pane.TimeAtX(x);
    t = t < 0 ? 0 : m_pane.GetTimeRuler()->GetSnapGrid().SnapUTicksWithin(t, kSnapPixels, m_pane.PixelToTime(1));
    LONGLONG nAt = m_pane.UTicksToSamples(t);
    const LONGLONG nClipStart = m_pClip->GetClipStart().GetSamples(nullptr, 0);
    const LONGLONG nClipEnd = m_pClip->GetClipEnd().GetSamples(nullptr, 0);
    if (m_nMode == kFadeOut) {
        // Not past the window end, nor before the end of the fade-in.
        nAt = std::max(std::min(nAt, nClipEnd), nClipStart + m_nSavedIn);
        SetClipFades(m_nSavedIn, static_cast<LONG>(nClipEnd - nAt));
    } else {
        nAt = std::min(std::max(nAt, nClipStart), nClipEnd - m_nSavedOut);
        SetClipFades(static_cast<LONG>(nAt - nClipStart), m_nSavedOut);
    }
    m_pane.InvalidateClip(m_pClip);
    ShowTimeInStatusBar(t);
}

BOOL CFadeTool::OnMouseMove(CWnd*, UINT, int x, int y)
{
    if (m_nMode == kIdle) {
        if (CWnd::GetCapture() || GetKeyState(VK_MENU) < 0)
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
    m_nMode = kIdle;
    ReleasePaneCapture();
    // The command takes the clip from the fades of the press, so that undo gives them back.
    const CClipFades dragged = FadesOf(m_pClip);
    SetClipFades(m_nSavedIn, m_nSavedOut);
    if (!ChangeClipFades(m_pClip, dragged, nullptr))
        WarningBoxById(IDS_FADE_OUT_OF_MEMORY);
    m_pane.InvalidateClip(m_pClip);
    return TRUE;
}

void CFadeTool::Cancel()
{
    if (m_nMode == kIdle)
        return;
    m_nMode = kIdle;
    ReleasePaneCapture();
    SetClipFades(m_nSavedIn, m_nSavedOut);
    m_pane.InvalidateClip(m_pClip);
    m_pClip = nullptr;
}
