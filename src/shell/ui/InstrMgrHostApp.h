#pragma once
// The application as the instrument definitions' host: ports from the engine's output port
// table, the main frame's status line, warning boxes, and hint 23 to every open project.
// One object for the run, installed while the engine runs.
// Thread: user-interface thread.
#include "instruments/InstrMgrHost.h"

class CInstrMgrHostApp final : public IInstrMgrHostApp
{
public:
    int GetPortCount() override;
    CString GetPortName(int nPort) override;
    void SetStatusText(const char* pszFormat, va_list args) override;
    void WarningBox(const char* pszText) override;
    void OnAssignmentsChanged() override;
};

CInstrMgrHostApp& GetInstrMgrHostApp();
