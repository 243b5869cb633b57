/*
 * Sends a song's banks one after another and reports the progress of the whole run as one count.
 * SendSysxBanks tells the sink the bank's number and starting offset through SetProps before
 * handing it to the engine, which calls OnCheckContinue with the bytes sent of that bank.
 * SysxBanksTotal must be called with the same marked-only choice, or the total does not match the
 * banks sent.
 */
#include "shell/ui/SysxSend.h"

#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/SysxBank.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/AppServices.h"

IOurSysxSend::IOurSysxSend(DWORD dwTotal, BOOL bShowProgress)
    : m_dwTotal(dwTotal == 0 ? 1 : dwTotal), m_bShowProgress(bShowProgress)
{
}

IOurSysxSend::~IOurSysxSend()
{
    // The window is set only when the percent-done dialog was used, so a status-bar-only send
    // skips this call.
    if (m_pProgressWnd)
        ReportPercentDone(m_pProgressWnd, 0, 0, nullptr, FALSE);
    SetStatusText(nullptr);
    m_nLastReported = -1;
}

void IOurSysxSend::SetProps(int nBank, DWORD dwOffset)
{
    m_nBank = nBank;
    m_dwOffset = dwOffset;
}

void ScaleSysxProgress(DWORD& dwDone, DWORD& dwTotal)
{
    // Halving both keeps their ratio: 100000 of 200000 becomes 50000 of 100000, then 25000 of
    // 50000, which fits.
    while (dwTotal > 65535) {
        dwTotal >>= 1;
        dwDone >>= 1;
    }
}

BOOL IOurSysxSend::OnCheckContinue(DWORD dwBytesSent)
{
    // The engine counts within one bank; the offset makes it a count over the run. With banks of
    // 100 and 50 bytes, 20 bytes into the second gives 120 of 150.
    const DWORD dwDone = dwBytesSent + m_dwOffset;
    if (m_bShowProgress) {
        if (!m_pProgressWnd)
            m_pProgressWnd = AfxGetMainWnd();
        DWORD dwScaledDone = dwDone;
        DWORD dwScaledTotal = m_dwTotal;
        ScaleSysxProgress(dwScaledDone, dwScaledTotal);
        if (!ReportPercentDone(m_pProgressWnd, dwScaledDone, dwScaledTotal, LoadResString(nullptr, IDS_SYSX_SEND_CAPTION),
                               TRUE))
            return FALSE;
    }
    // The text is set again only when the count has changed; the caption dialog above is updated
    // on each call, since its answer carries the cancel.
    if (static_cast<int>(dwDone) != m_nLastReported) {
        SetStatusText(LoadResString(nullptr, IDS_SYSX_SENDING_BANK), m_nBank, static_cast<unsigned long>(dwDone),
                      static_cast<unsigned long>(m_dwTotal));
        m_nLastReported = static_cast<int>(dwDone);
    }
    return TRUE;
}

DWORD SysxBanksTotal(CSeq* pSeq, bool bMarkedOnly)
{
    CSysxBankDict& banks = pSeq->GetSysxBanks();
    DWORD dwTotal = 0;
    for (int i = 0; i < banks.GetCount(); ++i)
        if (!bMarkedOnly || banks.GetAt(i)->GetAutoSend())
            dwTotal += banks.GetAt(i)->GetSize();
    return dwTotal;
}

int SendSysxBanks(CSeq* pSeq, bool bMarkedOnly, IOurSysxSend& sink)
{
    CSysxBankDict& banks = pSeq->GetSysxBanks();
    DWORD dwOffset = 0;
    // The dictionary is ordered by bank number.
    for (int i = 0; i < banks.GetCount(); ++i) {
        const CSysxBank& bank = *banks.GetAt(i);
        if (bMarkedOnly && !bank.GetAutoSend())
            continue;
        sink.SetProps(bank.GetNumber(), dwOffset);
        const int nResult = SendSysxBank(bank, &sink);
        // Only these two results stop the run; others let the next bank go out.
        if (nResult == kSysxSendCancelled || nResult == kSysxSendRefused)
            return nResult;
        dwOffset += bank.GetSize();
    }
    return kSysxSendOk;
}
