#pragma once
// The print configuration of the staff view: the rastral size scores print at, chosen from the
// nine sizes of music printing by their names.
// Thread: user-interface thread.
#include "uikit/ui/GenDialog.h"

class CPrintConfigDlg : public CGenDialog
{
public:
    CPrintConfigDlg(int nRastral, CWnd* pParent);

    // The chosen rastral size, 0 to 8; the one given until OK.
    int GetRastral() const { return m_nRastral; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;

private:
    int m_nRastral;
};
