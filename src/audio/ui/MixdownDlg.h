#pragma once
// The mixdown dialogs: the bounce to tracks (sources, the first track that receives the
// results, their layout and what the mix includes) and the options alone (sources, stereo or
// mono, what the mix includes) for a mix another export makes. Both start with every source
// chosen and end as cancelled, after saying so, when there is no audio to mix; OK writes the
// controls into the options.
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

class CMixdownOptionsDlg : public CGenDialog, public CMixDlgHlpr
{
public:
    CMixdownOptionsDlg(CBaseDocument* pDoc, CMixdownOptions& options, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    int m_nLayoutEntry = 0;    // stereo or mono
};
