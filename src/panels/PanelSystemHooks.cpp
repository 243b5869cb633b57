/*
 * Keeps one set of desktop hooks for the program and forwards the panel's requests to it. Each
 * forwarder tests its pointer at the call, so a set may be partly filled or replaced while the
 * program runs.
 */
#include "panels/PanelSystemHooks.h"

namespace {

CPanelSystemHooks g_hooks;

}   // namespace

void SetPanelSystemHooks(const CPanelSystemHooks& hooks)
{
    // Copies the whole struct, so a pointer left null in hooks also drops the one installed
    // before.
    g_hooks = hooks;
}

const CPanelSystemHooks& GetPanelSystemHooks()
{
    return g_hooks;
}

void PanelKeyEvent(BYTE nVirtKey, BOOL bKeyUp)
{
    if (g_hooks.pfnKeyEvent)
        g_hooks.pfnKeyEvent(nVirtKey, bKeyUp);
}

void PanelTypeCharacter(UINT nChar)
{
    if (g_hooks.pfnTypeCharacter)
        g_hooks.pfnTypeCharacter(nChar);
}

void PanelBeep()
{
    if (g_hooks.pfnBeep)
        g_hooks.pfnBeep();
}

BOOL PanelCopySelection(CPanel& panel)
{
    return g_hooks.pfnCopySelection ? g_hooks.pfnCopySelection(panel) : FALSE;
}

BOOL PanelAskSaveAs(CPanel& panel, std::string& strName, std::string& strPassword)
{
    return g_hooks.pfnAskSaveAs ? g_hooks.pfnAskSaveAs(panel, strName, strPassword) : FALSE;
}

BOOL PanelAskPassword(CPanel& panel, std::string& strText)
{
    return g_hooks.pfnAskPassword ? g_hooks.pfnAskPassword(panel, strText) : FALSE;
}
