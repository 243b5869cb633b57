/*
 * Runs the two modal dialogs behind the IAutomationDialogs interface, so callers need not know the
 * window classes. Each call builds its dialog on the stack and returns DoModal's result.
 */
#include "automation/ui/AutomationDialogsUi.h"

#include "automation/ui/EnvelopePickerDlg.h"
#include "automation/ui/ReassignPluginParamDlg.h"

namespace {

class CAutomationDialogs final : public IAutomationDialogs
{
public:
    int RunEnvelopePicker(EPickerMode mode, const CString& strTitle, std::vector<CPlugInPick>& picks) override
    {
        CEnvelopePickerDlg dlg(mode, strTitle, picks);
        return static_cast<int>(dlg.DoModal());
    }

    int RunReassignParam(const CString& strFrom, const CString& strTo, const std::vector<CString>& names,
                         int& nChosen) override
    {
        CReassignPluginParamDlg dlg(strFrom, strTo, names);
        const auto nResult = static_cast<int>(dlg.DoModal());
        // On any other result nChosen keeps the caller's value.
        if (nResult == IDOK)
            nChosen = dlg.GetChosen();
        return nResult;
    }
};

}   // namespace

IAutomationDialogs* GetAutomationDialogWindows()
{
    // Created on first use and owned here; callers must not delete it.
    static CAutomationDialogs s_dialogs;
    return &s_dialogs;
}
