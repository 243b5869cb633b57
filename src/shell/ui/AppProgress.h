#pragma once
// The shared progress report of long operations: one percent-done dialog for the whole
// program, made on the first report with a total, over the main frame's status bar when the
// operation names no window. While it shows, the main frame takes no input; when the
// operation reports a total of 0 the dialog goes and the focus returns to where it was.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CWnd;

// nDone of nTotal (nTotal 0: finished). FALSE when the user cancelled or the dialog could not
// be made; the finishing call always answers TRUE.
BOOL ReportPercentDone(CWnd* pParent, long long nDone, long long nTotal, const char* pszCaption, BOOL bCancellable);
// The dialog of the running operation, or null.
CWnd* GetPercentDoneDialog();
