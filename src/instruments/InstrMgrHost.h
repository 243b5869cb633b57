#pragma once
// How the instrument definitions reach the application: the number and names of the hardware
// MIDI output ports, the status line, warnings, and telling the open projects that instrument
// assignments changed. The application installs its host right after the engine has started
// and removes it before the engine stops; without a host nothing is asked.
// Thread: user-interface thread.
#include <cstdarg>

#include "platform/base/CString.h"

struct IInstrMgrHostApp
{
    virtual int GetPortCount() = 0;
    // The output device's name of nPort taken modulo the port count; empty without ports.
    virtual CString GetPortName(int nPort) = 0;
    // printf-style text on the status line.
    virtual void SetStatusText(const char* pszFormat, va_list args) = 0;
    virtual void WarningBox(const char* pszText) = 0;
    // Every open project shows the instruments' names anew.
    virtual void OnAssignmentsChanged() = 0;

protected:
    ~IInstrMgrHostApp() = default;
};

// pHost stays the caller's; null removes it.
void SetInstrMgrHost(IInstrMgrHostApp* pHost);
IInstrMgrHostApp* GetInstrMgrHost();
// A second host object the application may hand over; kept, not asked anything.
void SetInstrMgrHost2(void* pHost);
