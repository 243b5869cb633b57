#pragma once
// The upward calls of the script interpreter: the program's windows as a script reaches them,
// and the option pages its settings keywords fill. src/app fills it once at start-up (see
// platform/base/HostSlots.h).
#include "platform/base/HostSlots.h"
#include "script/ZelHost.h"
#include "script/IZelOptionPages.h"

struct CScriptHost
{
    IZelHost* pHost = nullptr;
    IZelOptionPages* pOptionPages = nullptr;

    CHostSlots Slots() const
    {
        return {{"CScriptHost::pHost", pHost != nullptr}, {"CScriptHost::pOptionPages", pOptionPages != nullptr}};
    }
    void Install() const
    {
        SetZelHost(pHost);
        SetZelOptionPages(pOptionPages);
    }
};
