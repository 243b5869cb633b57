/*
 * Keeps one borrowed automation pointer, null until installed; callers test it before use.
 */
#include "editing/UndoDataAutomation.h"

namespace {
IUndoAutomation* g_pAutomation = nullptr;
}

void SetUndoAutomation(IUndoAutomation* pAutomation)
{
    g_pAutomation = pAutomation;
}

IUndoAutomation* GetUndoAutomation()
{
    return g_pAutomation;
}
