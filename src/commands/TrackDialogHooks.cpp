/*
 * Holds the one installed dialog hook, which is borrowed and starts null.
 */
#include "commands/TrackDialogHooks.h"

namespace {

ITrackDialogs* g_pTrackDialogs = nullptr;

}  // namespace

void SetTrackDialogs(ITrackDialogs* pDialogs)
{
    g_pTrackDialogs = pDialogs;
}

ITrackDialogs* GetTrackDialogs()
{
    return g_pTrackDialogs;
}
