/*
 * Keeps one function pointer that a later install replaces; without one, a request simply answers
 * false.
 */
#include "uikit/ui/ChordDialogHook.h"

namespace {

ChordDialogHook g_pChordDialog = nullptr;

}   // namespace

void SetChordDialogHook(ChordDialogHook pHook)
{
    g_pChordDialog = pHook;
}

bool RunChordDialog(CEvent& chord, CTrack* pTrack, CWnd* pParent)
{
    return g_pChordDialog && g_pChordDialog(chord, pTrack, pParent);
}
