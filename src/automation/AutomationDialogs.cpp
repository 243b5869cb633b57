/*
 * Keeps one borrowed presenter pointer, null until installed, which both functions access without
 * locking.
 */
#include "automation/AutomationDialogs.h"

namespace {

IAutomationDialogs* g_pAutomationDialogs = nullptr;

}   // namespace

void SetAutomationDialogs(IAutomationDialogs* pDialogs)
{
    g_pAutomationDialogs = pDialogs;
}

IAutomationDialogs* GetAutomationDialogs()
{
    return g_pAutomationDialogs;
}
