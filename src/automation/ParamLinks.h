#pragma once
// The parameter side of a connection, as the owners of connections use it: the links of the
// parameter a connection is attached to, and letting the connection go.
// Thread: any; no lock is taken here.
#include "platform/audioengine/AutomationInterfaces.h"

// The links of the parameter pConnection is attached to, with a reference; null when it is
// attached to none.
IAutomationParamLinks* LinksOfParam(IParamConnection* pConnection);
// The parameter lets pConnection go: S_OK when it had none, else the unadvise's result.
HRESULT DetachFromParam(IParamConnection* pConnection);
