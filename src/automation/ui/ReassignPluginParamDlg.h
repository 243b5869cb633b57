#pragma once
// The choice of the plug-in parameter an envelope moves to: where it comes from and where it
// goes as two lines of text, the candidates' names in a list. The chosen position follows the
// list's selection; -1 while nothing was chosen.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

class CReassignPluginParamDlg : public CGenDialog
{
public:
    CReassignPluginParamDlg(const CString& strFrom, const CString& strTo, const std::vector<CString>& names,
                            CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    int GetChosen() const { return m_nChosen; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CString m_strFrom;
    CString m_strTo;
    const std::vector<CString>& m_names;
    int m_nChosen = -1;
    CListBox m_list;
};
