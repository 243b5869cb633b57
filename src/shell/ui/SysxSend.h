#pragma once
// The progress of sending system-exclusive banks: the bytes of the whole operation (one bank or
// several), shown on the status bar with the real counts and, for sends the user started, in
// the shared percent-done dialog, whose Cancel stops the send. The automatic send and the
// system-exclusive view share it, so both report alike.
// Thread: user-interface thread (the engine calls OnCheckContinue on the sending thread, which
// is the caller's).
#include "engine/SysxBank.h"
#include "platform/base/Types.h"

class CSeq;
class CWnd;

constexpr UINT IDS_SYSX_SEND_CAPTION = 16629;
constexpr UINT IDS_SYSX_SENDING_BANK = 16630;

class IOurSysxSend : public ISysxSend
{
public:
    // dwTotal: the bytes of the whole operation (0 counts as 1). With bShowProgress the
    // percent-done dialog shows too.
    IOurSysxSend(DWORD dwTotal, BOOL bShowProgress);
    IOurSysxSend(const IOurSysxSend& other) = default;
    IOurSysxSend& operator=(const IOurSysxSend& other) = default;
    // Closes the dialog when one was shown and clears the status bar, also after a cancel.
    virtual ~IOurSysxSend();

    // Before each bank of the operation: its number and the bytes of the banks before it.
    void SetProps(int nBank, DWORD dwOffset);
    // FALSE when the user cancelled in the dialog.
    BOOL OnCheckContinue(DWORD dwBytesSent) override;

private:
    DWORD m_dwTotal;
    DWORD m_dwOffset = 0;
    int m_nBank = 0;
    int m_nLastReported = -1;       // the byte count last on the status bar; -1 none
    BOOL m_bShowProgress;
    CWnd* m_pProgressWnd = nullptr; // owns the dialog; set on first use
};

// The dialog counts in 16 bits: done and total halved together until the total fits 65535.
void ScaleSysxProgress(DWORD& dwDone, DWORD& dwTotal);

// The bytes of pSeq's banks; with bMarkedOnly only those marked for automatic sending.
DWORD SysxBanksTotal(CSeq* pSeq, bool bMarkedOnly);
// Sends pSeq's banks (with bMarkedOnly the marked ones) in ascending number through sink. A
// bank without a port or device is passed over, its bytes still counted; a cancel or a refusing
// device ends the operation: kSysxSendCancelled or kSysxSendRefused then, else kSysxSendOk.
int SendSysxBanks(CSeq* pSeq, bool bMarkedOnly, IOurSysxSend& sink);
