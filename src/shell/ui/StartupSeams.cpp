/*
 * Keeps the pointers through which other parts of the program hook into start-up and shut-down.
 * Each setter overwrites one global and the matching getter returns it; nothing here calls a step
 * or takes ownership. The globals start null, so a caller of a getter must test for null before
 * using the result.
 */
#include "shell/ui/StartupSeams.h"

namespace {

const CPlugInManagerSteps* g_plugInManagers[kPlugInManagerCount] = {};
const CStartupDialogs* g_pStartupDialogs = nullptr;
const CActivityMonitorSteps* g_pActivityMonitorSteps = nullptr;
PFNNOTATIONFONTSTEP g_pfnNotationFontStep = nullptr;
PFNSEQCORESOURCE g_pfnSeqCoreSource = nullptr;
PFNFIRSTSTARTSTEP g_pfnFirstStartStep = nullptr;

} // namespace

void SetPlugInManagerSteps(int nManager, const CPlugInManagerSteps* pSteps)
{
    // An index outside 0 to kPlugInManagerCount - 1 is ignored, as it would write past the table.
    if (nManager >= 0 && nManager < kPlugInManagerCount)
        g_plugInManagers[nManager] = pSteps;
}

const CPlugInManagerSteps* GetPlugInManagerSteps(int nManager)
{
    // An index out of range gives the same null as a manager without steps, so callers need one
    // test only.
    return nManager >= 0 && nManager < kPlugInManagerCount ? g_plugInManagers[nManager] : nullptr;
}

void SetStartupDialogs(const CStartupDialogs* pDialogs)
{
    g_pStartupDialogs = pDialogs;
}

void SetActivityMonitorSteps(const CActivityMonitorSteps* pSteps)
{
    g_pActivityMonitorSteps = pSteps;
}

const CActivityMonitorSteps* GetActivityMonitorSteps()
{
    return g_pActivityMonitorSteps;
}

const CStartupDialogs* GetStartupDialogs()
{
    return g_pStartupDialogs;
}

void SetNotationFontStep(PFNNOTATIONFONTSTEP pfnStep)
{
    g_pfnNotationFontStep = pfnStep;
}

PFNNOTATIONFONTSTEP GetNotationFontStep()
{
    return g_pfnNotationFontStep;
}

void SetEngineSeqCoreSource(PFNSEQCORESOURCE pfnSource)
{
    g_pfnSeqCoreSource = pfnSource;
}

PFNSEQCORESOURCE GetEngineSeqCoreSource()
{
    return g_pfnSeqCoreSource;
}

void SetFirstStartStep(PFNFIRSTSTARTSTEP pfnStep)
{
    g_pfnFirstStartStep = pfnStep;
}

PFNFIRSTSTARTSTEP GetFirstStartStep()
{
    return g_pfnFirstStartStep;
}
