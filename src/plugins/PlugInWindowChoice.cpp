/*
 * Stores one number per plug-in class, named by its class id: 1 for its own window, 0 for the
 * parameter page, and a missing value reads as 1.
 */
#include "plugins/PlugInWindowChoice.h"

#include "platform/base/SettingsKey.h"

namespace {

constexpr const char* kChoiceKey = "PlugInWindows";

} // namespace

bool PrefersOwnWindow(REFGUID clsid)
{
    return CRegKeyBase(GetVersionedRootPath(), kChoiceKey, FALSE, kHiveCurrentUser)
               .GetInt(GuidToString(clsid).c_str(), 1) != 0;
}

void RememberOwnWindow(REFGUID clsid, bool bOwnWindow)
{
    CRegKeyBase(GetVersionedRootPath(), kChoiceKey, TRUE, kHiveCurrentUser)
        .SetInt(GuidToString(clsid).c_str(), bOwnWindow ? 1 : 0);
}
