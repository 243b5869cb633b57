/*
 * Passes the instrument definitions' requests on to the output ports, the status line, message
 * boxes and the open projects.
 */
#include "shell/ui/InstrMgrHostApp.h"

#include <cstdio>

#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"

int CInstrMgrHostApp::GetPortCount()
{
    return GetHardwareOutPortCount();
}

CString CInstrMgrHostApp::GetPortName(int nPort)
{
    // A port without a device gives an empty name.
    const CMidiOutDev* pDev = GetHardwareOutPort(nPort);
    return pDev ? pDev->GetName() : CString();
}

void CInstrMgrHostApp::SetStatusText(const char* pszFormat, va_list args)
{
    if (!pszFormat) {
        ::SetStatusText(nullptr);
        return;
    }
    char szText[256];
    // Text beyond 255 bytes is cut. The result then goes through "%s", so a percent sign in it is
    // not taken as a format again.
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    ::SetStatusText("%s", szText);
}

void CInstrMgrHostApp::WarningBox(const char* pszText)
{
    ::WarningBox(pszText, 0);
}

void CInstrMgrHostApp::OnAssignmentsChanged()
{
    NotifyInstrumentsChanged();
}

CInstrMgrHostApp& GetInstrMgrHostApp()
{
    static CInstrMgrHostApp s_host;
    return s_host;
}
