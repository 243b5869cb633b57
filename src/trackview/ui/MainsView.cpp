#include "trackview/ui/MainsView.h"

#include "editing/BaseDocument.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/ui/CRect.h"
#include "trackview/StripGeometry.h"
#include "trackview/ui/TVBusStrips.h"
#include "trackview/ui/resources.h"

void CMainsView::OnInitialUpdate()
{
    CTVBaseView::OnInitialUpdate();
    RebuildStrips();
}

void CMainsView::CreateStrips(CMemFile*)
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CAudDocument* pAud = pSeq ? pSeq->GetAudDocument() : nullptr;
    if (!pAud)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    int nKey = 0;
    const auto add = [&](bool bAux, int nBus) {
        CTVBusStrip* pStrip = CreateBusStrip(this, bAux, nBus);
        if (!pStrip)
            return;
        AddStrip(nKey++, pStrip);
        pStrip->SetSize(rcClient.Width(), pStrip->GetNaturalSize().cy, StripSize::kRestored);
    };
    for (int i = 0; i < pAud->GetVirtualBusCount(); ++i)
        add(false, i);
    for (int i = 0; i < pAud->GetFxLoopCount(); ++i)
        if (pAud->GetFxLoop(i))
            add(true, i);
}

void CMainsView::RecalcStripLayout(bool, int, bool)
{
    RebuildVisibleStrips();
    CRect rcClient;
    GetClientRect(&rcClient);
    int y = 0;
    for (int i = 0; i < GetStripCount(false); ++i) {
        CTVStripBase* pStrip = GetStrip(i, false);
        SIZE size;
        pStrip->GetSize(&size);
        pStrip->MoveWindow(0, y, rcClient.Width(), size.cy, TRUE);
        pStrip->ShowWindow(SW_SHOW);
        y += size.cy;
    }
    Invalidate();
}

BOOL CMainsView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_STRIP_HIDE) {
        RecalcStripLayout(false, 0, false);
        return TRUE;
    }
    return CTVBaseView::OnCommand(wParam, lParam);
}
