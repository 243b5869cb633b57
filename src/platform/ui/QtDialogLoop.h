#pragma once
// Private to platform/ui: runs a Qt dialog (colour, print) the way CDialog::DoModal runs ours:
// the owner (pParentWnd's top-level window, else the main window) is disabled and busy while
// the dialog waits in a CModalLoop, so the dialog works under the offscreen platform and
// nested loops unwind in order.
// Thread: user-interface thread.
#include "platform/ui/WinDefs.h"

class CWnd;
class QDialog;

// QDialog::Accepted or QDialog::Rejected (-1 when a WM_QUIT ended the loop).
int RunQtDialogInLoop(QDialog& dialog, CWnd* pParentWnd);
