#pragma once
// The notice shown when a project is saved as a work file: what a work file holds and that a
// bundle keeps the audio too. Its box switches it off for good ("ShowProjectInfo" 0 below the
// program's versioned key; missing counts as shown).
// Thread: user-interface thread.
#include "uikit/ui/GenDialog.h"

class CProjInfoDlg : public CGenDialog
{
public:
    explicit CProjInfoDlg(CWnd* pParent = nullptr);

    static BOOL IsProjectInfoShown();
    static void SetProjectInfoShown(BOOL bShown);
    // The save's step: shows the notice when it is on and switches it off when its box was
    // ticked.
    static void ShowIfWanted(CWnd* pParent);

    BOOL GetDontShowAgain() const { return m_nDontShowAgain != 0; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int m_nDontShowAgain = 0;
};
