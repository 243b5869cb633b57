/*
 * Counts nested waits in one shared state, so that only the outermost begin and its end touch the
 * saved cursor.
 */
#include "platform/ui/WaitCursor.h"

#include "platform/ui/Cursor.h"

namespace {

struct CWaitState
{
    int nCount = 0;
    HCURSOR hRestore = nullptr;     // the cursor shown before the first begin
};

CWaitState& WaitCursorState()
{
    static CWaitState s_state;
    return s_state;
}

} // namespace

void BeginWaitCursor()
{
    CWaitState& state = WaitCursorState();
    const HCURSOR hPrevious = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // A nested begin gets the hourglass back as the previous cursor; saving that would leave it
    // showing after the last end.
    if (state.nCount++ == 0)
        state.hRestore = hPrevious;
}

void EndWaitCursor()
{
    CWaitState& state = WaitCursorState();
    if (state.nCount == 0)
        return;
    if (--state.nCount == 0) {
        SetCursor(state.hRestore ? state.hRestore : LoadCursor(nullptr, IDC_ARROW));
        state.hRestore = nullptr;
    }
}

void RestoreWaitCursor()
{
    if (WaitCursorState().nCount > 0)
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

int GetWaitCursorCount()
{
    return WaitCursorState().nCount;
}
