/*
 * Holds one borrowed pointer to the installed clipboard, null until one is set.
 */
#include "shell/SystemClipboard.h"

namespace {

ISystemClipboard* g_pSystemClipboard = nullptr;

} // namespace

void SetSystemClipboard(ISystemClipboard* pClipboard)
{
    g_pSystemClipboard = pClipboard;
}

ISystemClipboard* GetSystemClipboard()
{
    return g_pSystemClipboard;
}
