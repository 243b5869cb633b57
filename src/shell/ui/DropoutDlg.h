#pragma once
// The dialog that reports an audio dropout, with the check box that keeps it coming after
// every dropout. Its first button, Help, ends it with IDOK; closing it takes the check box too.
// Thread: user-interface thread.
#include "platform/ui/CDialog.h"

constexpr UINT IDD_DROPOUT = 640;
constexpr int IDC_DROPOUT_SHOW_ALWAYS = 1944;

class CDropoutDlg : public CDialog
{
public:
    explicit CDropoutDlg(CWnd* pParentWnd = nullptr);

    BOOL m_bShowAlways = FALSE;   // check box 1944

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
};
