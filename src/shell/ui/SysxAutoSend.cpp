/*
 * Decides once per project whether its marked system-exclusive banks go out, then sends them.
 * ConfirmSysxAutoSend keeps the decision in the document, asking through the dialog when the
 * setting and the counter of CSysxSendWithoutAsking allow it. AutoSendSysxBanks acts on that
 * decision, reports through an IOurSysxSend and restores the parameter values after a successful
 * send.
 */
#include "shell/ui/SysxAutoSend.h"

#include "engine/SysxBank.h"
#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "model/SysxBank.h"
#include "platform/ui/Controls.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/SysxSend.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

constexpr const char* kAskSysxAutoSendValue = "AskSysxAutoSend";
int g_nSendWithoutAsking = 0;

bool HasMarkedBank(CSeq* pSeq)
{
    CDict<int, CSysxBank*>& banks = pSeq->GetSysxBanks();
    for (int i = 0; i < banks.GetCount(); ++i)
        if (banks.GetAt(i)->GetAutoSend())
            return true;
    return false;
}

} // namespace

CAskAutoSendDlg::CAskAutoSendDlg(CWnd* pParentWnd) : CDialog(IDD_ASK_AUTO_SEND, pParentWnd)
{
    AddCommand(IDC_ASK_AUTO_SEND_ALWAYS, [this] {
        const bool bAsk = IsDlgButtonChecked(IDC_ASK_AUTO_SEND_ALWAYS) != 0;
        // The application's copy changes along with the stored value, so the next
        // ConfirmSysxAutoSend in this run already follows the click, even if the dialog is then
        // cancelled.
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->m_bAskSysxAutoSend = bAsk;
        CRegKey("", TRUE, kHiveCurrentUser).SetInt(kAskSysxAutoSendValue, bAsk ? 1 : 0);
    });
}

BOOL CAskAutoSendDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CZentrickApp* pApp = GetZentrickApp();
    CheckDlgButton(IDC_ASK_AUTO_SEND_ALWAYS, pApp && pApp->m_bAskSysxAutoSend ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

CSysxSendWithoutAsking::CSysxSendWithoutAsking()
{
    // A counter and not a flag, so that nested objects work: questions come back only when the
    // last one is gone.
    ++g_nSendWithoutAsking;
}

CSysxSendWithoutAsking::~CSysxSendWithoutAsking()
{
    --g_nSendWithoutAsking;
}

BOOL ConfirmSysxAutoSend(CZentrickDoc* pDoc)
{
    if (pDoc->m_nSysxAutoSend == CZentrickDoc::kSysxNotDecided) {
        if (!pDoc->GetSeq() || !HasMarkedBank(pDoc->GetSeq())) {
            // Stored as a decision too, so later calls skip the scan of the banks while it stands.
            pDoc->m_nSysxAutoSend = CZentrickDoc::kSysxDontSend;
        } else {
            const CZentrickApp* pApp = GetZentrickApp();
            // Sending is the default when no question is put; in the dialog, closing it by other
            // means than OK counts as no.
            bool bSend = true;
            if (pApp && pApp->m_bAskSysxAutoSend && g_nSendWithoutAsking == 0) {
                CAskAutoSendDlg dlg(AfxGetMainWnd());
                bSend = dlg.DoModal() == IDOK;
            }
            pDoc->m_nSysxAutoSend = bSend ? CZentrickDoc::kSysxSend : CZentrickDoc::kSysxDontSend;
        }
    }
    return pDoc->m_nSysxAutoSend == CZentrickDoc::kSysxSend;
}

void AutoSendSysxBanks(CZentrickDoc* pDoc)
{
    if (!ConfirmSysxAutoSend(pDoc))
        return;
    CSeq* pSeq = pDoc->GetSeq();
    const DWORD dwTotal = SysxBanksTotal(pSeq, true);
    if (dwTotal == 0)
        return;
    // The status bar only: it runs while the hardware moves to the project, where a dialog
    // would be in the way.
    {
        // The inner block ends the progress object, and with it the status text, before the
        // parameter values are sent again.
        IOurSysxSend progress(dwTotal, FALSE);
        if (SendSysxBanks(pSeq, true, progress) != kSysxSendOk)
            return;
    }
    pSeq->ResendParamValues(-1);
}
