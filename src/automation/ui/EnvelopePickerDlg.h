#pragma once
// The envelope picker: the parameters of one plug-in in a check list, each checked while it
// has an envelope (the envelope mode) or is armed (the arming mode, which adds buttons that
// check every row or none). A swatch shows the common colour of the selected rows and the
// colour button gives them another. The rows are the caller's; they change only on OK.
// Thread: user-interface thread.
#include <vector>

#include "automation/AutomationDialogs.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/ColorSwatch.h"
#include "uikit/ui/GenDialog.h"

class CEnvelopePickerDlg : public CGenDialog
{
public:
    CEnvelopePickerDlg(IAutomationDialogs::EPickerMode mode, const CString& strTitle, std::vector<CPlugInPick>& picks,
                       CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void CheckAll(bool bChecked);
    // The swatch shows the selected rows' colour, the button face when they differ; in the
    // arming mode the colour button works only for a selected row that has an envelope.
    void OnSelectionChange();
    void ChooseColor();

    IAutomationDialogs::EPickerMode m_mode;
    CString m_strTitle;
    std::vector<CPlugInPick>& m_picks;
    std::vector<COLORREF> m_colors;   // by row, until OK
    CCheckListBox m_list;
    CColorSwatch m_swatch;
};
