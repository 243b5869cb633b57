#pragma once
// The wait cursor, shown while the program works without taking input. Begins and ends nest:
// the first BeginWaitCursor shows the hourglass (IDC_WAIT) and remembers the cursor shown
// before, the matching last EndWaitCursor shows that cursor again. RestoreWaitCursor shows
// the hourglass again while a wait is on (after a dialog or message box put the arrow back).
// CWaitCursor is the usual form: a wait for the lifetime of the object.
// Thread: user-interface thread.

void BeginWaitCursor();
// An end without a begin does nothing.
void EndWaitCursor();
void RestoreWaitCursor();
// How many begins are waiting for their ends.
int GetWaitCursorCount();

class CWaitCursor
{
public:
    CWaitCursor() { BeginWaitCursor(); }
    ~CWaitCursor() { EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    void Restore() { RestoreWaitCursor(); }
};
