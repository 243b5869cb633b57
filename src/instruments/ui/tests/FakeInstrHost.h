#pragma once
// The instrument definitions' host for the dialogs' tests: two output ports, and a record of
// the warnings and of the notices of changed assignments.
#include <string>
#include <vector>

#include "instruments/InstrMgrHost.h"

struct CFakeInstrHost : IInstrMgrHostApp
{
    int GetPortCount() override { return 2; }
    CString GetPortName(int nPort) override { return nPort % 2 ? "Port B" : "Port A"; }
    void SetStatusText(const char*, va_list) override {}
    void WarningBox(const char* pszText) override { warnings.emplace_back(pszText); }
    void OnAssignmentsChanged() override { ++nChanged; }
    std::vector<std::string> warnings;
    int nChanged = 0;
};
