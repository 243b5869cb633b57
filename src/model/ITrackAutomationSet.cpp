/*
 * Holds the set factory as a bare function pointer, null at start; a caller that fetched it
 * earlier keeps the old one.
 */
#include "model/ITrackAutomationSet.h"

namespace {

TrackAutomationSetFactory g_pfnTrackAutomationSetFactory = nullptr;

}   // namespace

void SetTrackAutomationSetFactory(TrackAutomationSetFactory pfn)
{
    g_pfnTrackAutomationSetFactory = pfn;
}

TrackAutomationSetFactory GetTrackAutomationSetFactory()
{
    return g_pfnTrackAutomationSetFactory;
}
