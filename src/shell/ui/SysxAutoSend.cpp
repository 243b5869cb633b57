#include "shell/ui/SysxAutoSend.h"

#include "engine/SysxBank.h"
#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "model/SysxBank.h"
#include "platform/ui/Controls.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

constexpr const char* kAskSysxAutoSendValue = "AskSysxAutoSend";

bool HasMarkedBank(CSeq* pSeq)
{
    CDict<int, CSysxBank*>& banks = pSeq->GetSysxBanks();
    for (int i = 0; i < banks.GetCount(); ++i)
        if (banks.GetAt(i)->GetAutoSend())
            return true;
    return false;
}

// The progress of the whole automatic send, on the status bar only: it runs while the hardware
// moves to the project, where a dialog would be in the way.
class CStatusBarSysxProgress final : public ISysxSend
{
public:
    explicit CStatusBarSysxProgress(DWORD dwTotal) : m_dwTotal(dwTotal) {}

    void StartBank(int nBank, DWORD dwOffset)
    {
        m_nBank = nBank;
        m_dwOffset = dwOffset;
    }
    BOOL OnCheckContinue(DWORD dwBytesSent) override
    {
        const DWORD dwDone = m_dwOffset + dwBytesSent;
        if (dwDone != m_dwLastShown) {
            SetStatusText("Sending bank %d, %lu bytes sent (total %lu).", m_nBank, static_cast<unsigned long>(dwDone),
                          static_cast<unsigned long>(m_dwTotal));
            m_dwLastShown = dwDone;
        }
        return TRUE;
    }

private:
    const DWORD m_dwTotal;
    int m_nBank = 0;
    DWORD m_dwOffset = 0;
    DWORD m_dwLastShown = ~DWORD{0};
};

} // namespace

CAskAutoSendDlg::CAskAutoSendDlg(CWnd* pParentWnd) : CDialog(IDD_ASK_AUTO_SEND, pParentWnd)
{
    AddCommand(IDC_ASK_AUTO_SEND_ALWAYS, [this] {
        const bool bAsk = IsDlgButtonChecked(IDC_ASK_AUTO_SEND_ALWAYS) != 0;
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

BOOL ConfirmSysxAutoSend(CZentrickDoc* pDoc)
{
    if (pDoc->m_nSysxAutoSend == CZentrickDoc::kSysxNotDecided) {
        if (!pDoc->GetSeq() || !HasMarkedBank(pDoc->GetSeq())) {
            pDoc->m_nSysxAutoSend = CZentrickDoc::kSysxDontSend;
        } else {
            const CZentrickApp* pApp = GetZentrickApp();
            bool bSend = true;
            if (pApp && pApp->m_bAskSysxAutoSend) {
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
    CDict<int, CSysxBank*>& banks = pSeq->GetSysxBanks();
    DWORD dwTotal = 0;
    for (int i = 0; i < banks.GetCount(); ++i)
        if (banks.GetAt(i)->GetAutoSend())
            dwTotal += banks.GetAt(i)->GetSize();
    if (dwTotal == 0)
        return;
    CStatusBarSysxProgress progress(dwTotal);
    DWORD dwOffset = 0;
    for (int i = 0; i < banks.GetCount(); ++i) {
        const CSysxBank& bank = *banks.GetAt(i);
        if (!bank.GetAutoSend())
            continue;
        progress.StartBank(bank.GetNumber(), dwOffset);
        // A refusing device or a cancel ends it all; a bank without a port is passed over.
        const int nResult = SendSysxBank(bank, &progress);
        if (nResult == kSysxSendCancelled || nResult == kSysxSendRefused)
            return;
        dwOffset += bank.GetSize();
    }
    pSeq->ResendParamValues(-1);
}
