#pragma once
// The bounce-to-tracks dialog: sources, the first track that receives the results, their
// layout and what the mix includes. It starts with every source chosen and ends as cancelled,
// after saying so, when there is no audio to mix; OK writes the controls into the options.
// The options alone are commands/ui's CMixdownOptionsDlg.
// Thread: user-interface thread; made on the stack and run modally. The options record belongs
// to the caller and outlives the dialog.
#include "shell/ui/MixDlgHlpr.h"
#include "uikit/ui/GenDialog.h"

class CMixdownDlg : public CGenDialog, public CMixDlgHlpr
{
public:
    CMixdownDlg(CBaseDocument* pDoc, CMixdownOptions& options, CWnd* pParent = nullptr);

    // The destinations: each audio track that is not archived, then a new track after the
    // highest such number, which is chosen.
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
