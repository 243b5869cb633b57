#include "uikit/ui/MarkerPickDlg.h"

#include "editing/BaseDocument.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "platform/ui/Controls.h"
#include "uikit/PropTime.h"
#include "uikit/ui/resources.h"

CMarkerPickDlg::CMarkerPickDlg(CBaseDocument* pDoc, CWnd* pParent) : CGenDialog(IDD_MARKER_PICK, pParent), m_pDoc(pDoc)
{
}

BOOL CMarkerPickDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    const CMarkerList* pMarkers = pSeq ? pSeq->GetMarkerList() : nullptr;
    CWnd* pList = GetDlgItem(IDC_MARKER_PICK_LIST);
    if (pMarkers && pList) {
        for (int i = 0; i < pMarkers->GetCount(); ++i) {
            const CMarkerList::Marker& marker = pMarkers->GetMarker(i);
            const LONGLONG nUTicks = pMarkers->GetMarkerUTicks(marker);
            CPropMBT time(nUTicks, LONGLONG{0}, nUTicks);
            CString strTime;
            time.Format(strTime, pSeq);
            CString strItem;
            strItem.Format("%s\t%s", static_cast<LPCTSTR>(strTime), static_cast<LPCTSTR>(marker.strName));
            pList->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strItem)));
        }
    }
    return bResult;
}

void CMarkerPickDlg::OnOK()
{
    CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    const CMarkerList* pMarkers = pSeq ? pSeq->GetMarkerList() : nullptr;
    const auto nSel = static_cast<int>(SendDlgItemMessage(IDC_MARKER_PICK_LIST, LB_GETCURSEL));
    if (!pMarkers || nSel < 0 || nSel >= pMarkers->GetCount())
        return;
    m_nPickedTime = pMarkers->GetMarkerUTicks(pMarkers->GetMarker(nSel));
    CGenDialog::OnOK();
}
