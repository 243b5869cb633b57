#include "shell/ui/MixDlgHlpr.h"

#include <algorithm>

#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/MixdownOptions.h"

BOOL CMixDlgHlpr::FillSourceList(CWnd* pDlg)
{
    CAudDocument* pAudio = m_pSeq ? m_pSeq->GetAudDocument() : nullptr;
    CWnd* pList = pDlg->GetDlgItem(IDC_EXPORT_SOURCES);
    if (!pAudio || !pList || pAudio->GetVirtualBusCount() <= 0)
        return FALSE;
    pList->SendMessage(LB_RESETCONTENT, 0, 0);
    for (int nBus = 0; nBus < pAudio->GetVirtualBusCount(); ++nBus) {
        const CString strName = pAudio->GetVirtualBusDescription(nBus);
        const auto nItem = static_cast<int>(pList->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strName.c_str())));
        pList->SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nItem), nBus);
        const bool bChosen = std::find(m_options.sources.begin(), m_options.sources.end(), nBus) != m_options.sources.end();
        pList->SendMessage(LB_SETSEL, bChosen ? TRUE : FALSE, nItem);
    }
    CheckSourceList(pDlg);
    return TRUE;
}

void CMixDlgHlpr::CheckSourceList(CWnd* pDlg)
{
    CWnd* pList = pDlg->GetDlgItem(IDC_EXPORT_SOURCES);
    if (!pList)
        return;
    if (pList->SendMessage(LB_GETSELCOUNT, 0, 0) <= 0)
        pList->SendMessage(LB_SETSEL, TRUE, 0);
    const bool bSeveral = pList->SendMessage(LB_GETSELCOUNT, 0, 0) > 1;
    if (!bSeveral) {
        m_options.bEachSourceSeparate = 0;
        pDlg->CheckDlgButton(IDC_EXPORT_EACH_SOURCE, BST_UNCHECKED);
    }
    if (CWnd* pBox = pDlg->GetDlgItem(IDC_EXPORT_EACH_SOURCE))
        pBox->EnableWindow(bSeveral);
}
