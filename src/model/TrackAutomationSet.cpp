/*
 * Keeps the one factory function for track automation sets; it is null until one is installed.
 */
#include "model/TrackAutomationSet.h"

namespace {

TrackAutomationSetFactory g_pfnFactory = nullptr;

}   // namespace

void SetTrackAutomationSetFactory(TrackAutomationSetFactory pfn)
{
    g_pfnFactory = pfn;
}

TrackAutomationSetFactory GetTrackAutomationSetFactory()
{
    return g_pfnFactory;
}
