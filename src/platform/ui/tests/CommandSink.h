#pragma once
// A window for tests that records the commands it receives.
#include <vector>

#include "platform/ui/CWnd.h"
#include "platform/ui/WinDefs.h"

class CCommandSink : public CWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        m_commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<UINT> m_commands;
};
