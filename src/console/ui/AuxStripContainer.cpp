#include "console/ui/AppStrips.h"

#include <algorithm>

#include "console/ui/ZentConsoleView.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/BaseApp.h"

CAuxStripContainer::CAuxStripContainer(CConsoleStripHost* pView) : CZentConsoleStrip(pView, kAuxGroupStrip) {}

CAuxStripContainer::~CAuxStripContainer()
{
    // The aux strips are child windows of the group: they go before the group's window.
    for (auto& pStrip : m_auxStrips) {
        if (pStrip->GetSafeHwnd())
            pStrip->DestroyWindow();
    }
}

void CAuxStripContainer::AddAuxStrip(std::unique_ptr<CAuxStrip> pStrip)
{
    m_auxStrips.push_back(std::move(pStrip));
    m_nWidth = kStripWidth * static_cast<int>(std::max<size_t>(1, m_auxStrips.size()));
}

BOOL CAuxStripContainer::CreateControls(BOOL bWithNameBox)
{
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    const int nTop = GetControlsTop() + GetLineHeightOrDefault();
    int x = 0;
    for (auto& pStrip : m_auxStrips) {
        if (!pStrip->GetSafeHwnd()
            && !pStrip->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(x, nTop, x + kStripWidth, nTop + 10),
                               this, 0))
            return FALSE;
        pStrip->CreateControls(TRUE);
        // The group stands as tall as a track strip, its caption included.
        pStrip->SetHeight(pStrip->GetStripRect().Height() - nTop);
        pStrip->MoveWindow(x, nTop, pStrip->GetStripRect().Width(), pStrip->GetStripRect().Height(), FALSE);
        x += pStrip->GetStripRect().Width();
    }
    const auto [cx, cy] = GetFixedSize();
    m_rcStrip.SetRect(0, 0, cx, cy);
    if (GetSafeHwnd())
        MoveWindow(0, 0, cx, cy, FALSE);
    return TRUE;
}

std::pair<int, int> CAuxStripContainer::GetFixedSize()
{
    int nHeight = 0;
    for (const auto& pStrip : m_auxStrips)
        nHeight = std::max(nHeight, pStrip->GetStripRect().Height());
    return {m_nWidth, GetControlsTop() + GetLineHeightOrDefault() + nHeight};
}

CAuxStrip* CAuxStripContainer::GetAuxStrip(int nBus) const
{
    for (const auto& pStrip : m_auxStrips) {
        if (pStrip->GetStripNumber() == nBus)
            return pStrip.get();
    }
    return nullptr;
}

CAuxStrip* CAuxStripContainer::GetNextAuxStrip(CAuxStrip* pStrip, BOOL bForward) const
{
    const auto it = std::find_if(m_auxStrips.begin(), m_auxStrips.end(),
                                 [pStrip](const auto& pEach) { return pEach.get() == pStrip; });
    if (it == m_auxStrips.end())
        return nullptr;
    if (bForward)
        return it + 1 != m_auxStrips.end() ? (it + 1)->get() : nullptr;
    return it != m_auxStrips.begin() ? (it - 1)->get() : nullptr;
}

CBaseConsoleControl* CAuxStripContainer::GetAuxControl(int nBus, int nControlId) const
{
    CAuxStrip* pStrip = GetAuxStrip(nBus);
    return pStrip ? pStrip->GetControl(nControlId) : nullptr;
}

CPatchPointCtrl* CAuxStripContainer::GetAuxEffectsBin(int nBus) const
{
    CAuxStrip* pStrip = GetAuxStrip(nBus);
    return pStrip ? pStrip->GetEffectsBin() : nullptr;
}

void CAuxStripContainer::OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint)
{
    for (auto& pStrip : m_auxStrips)
        pStrip->OnUpdate(pSender, lHint, pHint);
}
