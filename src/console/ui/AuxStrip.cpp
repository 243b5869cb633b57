#include "console/ui/AppStrips.h"

#include "console/ui/ZentConsoleView.h"
#include "editing/BaseDocument.h"
#include "automation/ParamConnectionTemplate.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/PropText.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/SharedBitmaps.h"

CAuxStrip::CAuxStrip(CConsoleStripHost* pView, CAuxStripContainer* pGroup, int nBus)
    : CZentConsoleStrip(pView, kAuxBusStrip), m_pGroup(pGroup), m_nBus(nBus)
{
    m_nWidth = kStripWidth;
}

CAuxStrip::~CAuxStrip()
{
    m_effectsBin.SetChain(nullptr, CPatchPointCtrl::kAudio, FALSE);
    if (m_pLoop)
        m_pLoop->Release();
}

BOOL CAuxStrip::CreateControls(BOOL bWithNameBox)
{
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    // Like the main strips' master effects, a bin only for a loop that has a chain.
    IFxLoop* pLoop = nullptr;
    IFxChain* pChain = nullptr;
    CBaseDocument* pDoc = GetDocument();
    if (pDoc && pDoc->GetSeq()->GetFxLoop(m_nBus, &pLoop, &pChain))
        pLoop->Release();
    if (!pChain)
        return TRUE;
    const int nBinTop = GetControlsTop() + 2;
    CreateEffectsBin(m_effectsBin, CRect(1, nBinTop, kStripWidth - 1, nBinTop + kEffectsBinHeight));
    ShowLoopEffects(FALSE);
    return TRUE;
}

void CAuxStrip::OnUpdate(CWnd*, LPARAM lHint, void*)
{
    if (lHint == kHintEffects)
        ShowLoopEffects(TRUE);
}

int CAuxStrip::GetEffectOwnerKind() const
{
    return kEffectOwnerFxLoop;
}

void CAuxStrip::ShowLoopEffects(BOOL bForce)
{
    CBaseDocument* pDoc = GetDocument();
    IFxLoop* pLoop = nullptr;
    IFxChain* pChain = nullptr;
    if (!m_effectsBin.GetSafeHwnd() || !pDoc || !pDoc->GetSeq()->GetFxLoop(m_nBus, &pLoop, &pChain))
        return;
    // The chain lives inside the loop: the strip holds the loop for the bin.
    m_effectsBin.SetChain(pChain, CPatchPointCtrl::kAudio, bForce);
    if (m_pLoop)
        m_pLoop->Release();
    m_pLoop = pLoop;
}

BOOL CAuxStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, HIWORD(wParam), lParam))
        return TRUE;
    return CZentConsoleStrip::OnCommand(wParam, lParam);
}

CString CAuxStrip::GetNumberText()
{
    CString str;
    str.Format("%d", m_nBus + 1);
    return str;
}
