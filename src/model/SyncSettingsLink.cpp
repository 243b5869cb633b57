/*
 * Passes a call on to the function stored last, one for the whole program.
 */
#include "model/SyncSettingsLink.h"

namespace {

ApplySyncSettingsFn g_pfnApply = nullptr;

}   // namespace

void SetApplySyncSettingsHandler(ApplySyncSettingsFn pfn)
{
    g_pfnApply = pfn;
}

void ApplyPlaySyncSettings(CSeq* pSeq)
{
    if (g_pfnApply)
        g_pfnApply(pSeq);
}
