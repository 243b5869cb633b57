#pragma once
// The dialogs of envelope editing, reached through one presenter that the automation window
// library installs at start-up (this library has no windows). Without a presenter every
// dialog answers Cancel, so the callers change nothing.
// Thread: user-interface thread. The presenter stays its installer's.
#include <vector>

#include "automation/EnvelopePicks.h"

struct IAutomationDialogs
{
    enum EPickerMode
    {
        kPickArmed = 0,       // the checks are the parameters' armed marks
        kPickEnvelopes = 1,   // the checks say which parameters have envelopes
    };
    // Shows the plug-in's parameters with their checks and colours under strTitle; on IDOK the
    // checks and chosen colours are written back into picks.
    virtual int RunEnvelopePicker(EPickerMode mode, const CString& strTitle, std::vector<CPlugInPick>& picks) = 0;
    // Lets the user choose one of names as the parameter an envelope moves to; on IDOK nChosen
    // is the chosen position, -1 when none was chosen.
    virtual int RunReassignParam(const CString& strFrom, const CString& strTo, const std::vector<CString>& names,
                                 int& nChosen) = 0;

protected:
    ~IAutomationDialogs() = default;
};

// Null removes the presenter.
void SetAutomationDialogs(IAutomationDialogs* pDialogs);
IAutomationDialogs* GetAutomationDialogs();
