#pragma once
// The parameter-name service: the engine's COM class CLSID_ParamNameService, which names the
// parameter ids, target types and categories of the automation document. A GUID it does not
// know has no descriptor.
// Thread: any; the names are constant.
#include "platform/audioengine/AutomationInterfaces.h"

// Registers the class with the program's class registry (CoCreateInstance finds it from then
// on); S_OK, or S_FALSE when it is registered already. Revoking takes it out again (S_FALSE
// when it was not registered here).
HRESULT RegisterParamNameService();
HRESULT RevokeParamNameService();
// The name of id, empty when the service does not know it.
const char16_t* FindParamServiceName(REFGUID id);
