#pragma once
// The automatic sending of a project's system-exclusive banks that are marked for it, each time
// the MIDI hardware moves to the project. The first time, a project that has such banks asks
// the user (while "AskSysxAutoSend" is on); the answer holds as long as the project stays open.
// Thread: user-interface thread.
#include "platform/ui/CDialog.h"

class CZentrickDoc;

constexpr UINT IDD_ASK_AUTO_SEND = 404;
constexpr int IDC_ASK_AUTO_SEND_ALWAYS = 1643;

// Asks whether to send the banks now; its check box, "AskSysxAutoSend", is written at each click.
class CAskAutoSendDlg : public CDialog
{
public:
    explicit CAskAutoSendDlg(CWnd* pParentWnd = nullptr);

protected:
    BOOL OnInitDialog() override;
};

// While one lives, projects not yet asked are not asked: their marked banks are to be sent. The
// play list opens its songs so, as it plays them unattended.
class CSysxSendWithoutAsking
{
public:
    CSysxSendWithoutAsking();
    ~CSysxSendWithoutAsking();
    CSysxSendWithoutAsking(const CSysxSendWithoutAsking&) = delete;
    CSysxSendWithoutAsking& operator=(const CSysxSendWithoutAsking&) = delete;
};

// TRUE when pDoc's marked banks are to be sent; asks at most once per project (none marked:
// never asked, never sent).
BOOL ConfirmSysxAutoSend(CZentrickDoc* pDoc);
// Sends pDoc's marked banks when confirmed, in ascending number, their progress over all of
// them on the status bar; when none failed, the current parameter values of every port again
// (a bank may have reset the devices).
void AutoSendSysxBanks(CZentrickDoc* pDoc);
