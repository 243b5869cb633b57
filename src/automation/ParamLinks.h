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

// Names pConnection's parameter in one edit phase: its kind, the parameter (id and number), the
// owner (type, index, instance; null for none) and the class. The first failure of a step, else
// the end of the phase's result.
HRESULT BindConnection(IParamConnection* pConnection, REFGUID kind, REFGUID paramId, int nNumber, REFGUID ownerType,
                       int nOwner, const GUID* pInstance, REFGUID category, REFGUID classId);
