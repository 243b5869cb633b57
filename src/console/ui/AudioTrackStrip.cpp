#include "console/ui/AppStrips.h"

#include "console/ui/ZentConsoleView.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"

CAudioTrackStrip::CAudioTrackStrip(CConsoleStripHost* pView, int nTrack) : CTrackStrip(pView, kAudioTrackStrip, nTrack)
{
    m_nWidth = kWidth;
}

BOOL CAudioTrackStrip::CreateControls(BOOL bWithNameBox)
{
    if (!CBaseConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    CreateEffectsBand(kWidth);
    SetTrack(GetTrackNumber());
    return TRUE;
}

void CAudioTrackStrip::SetTrack(int nTrack)
{
    CTrackStrip::SetTrack(nTrack);
    ShowEffectsChain(FALSE);
}

void CAudioTrackStrip::OnUpdate(CWnd*, LPARAM lHint, void*)
{
    if (lHint == kHintEffects)
        ShowEffectsChain(TRUE);
}

BOOL CAudioTrackStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, HIWORD(wParam), lParam))
        return TRUE;
    return CTrackStrip::OnCommand(wParam, lParam);
}
