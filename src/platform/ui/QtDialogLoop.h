#pragma once
// Private to platform/ui: runs a Qt dialog (colour, print, message box) the way CDialog::DoModal
// runs ours: owned by its CModalOwner, centred on it, with the owner disabled and busy while the
// dialog waits in a CModalLoop, so the dialog works under the offscreen platform and nested
// loops unwind in order.
// Thread: user-interface thread.
#include "platform/ui/WinDefs.h"

class CWnd;
class QDialog;

// QDialog::Accepted or QDialog::Rejected (-1 when a WM_QUIT ended the loop).
int RunQtDialogInLoop(QDialog& dialog, CWnd* pParentWnd);
