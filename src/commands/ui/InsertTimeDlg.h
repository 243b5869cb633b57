#pragma once
// The insert time dialog (503) over one use's options: where, how much in which unit, and what
// moves besides the events.
// Thread: user-interface thread. The options outlive the dialog.
#include "commands/InsertTime.h"
#include "uikit/ui/GenDialog.h"

class CInsertTimeDlg : public CGenDialog
{
public:
    CInsertTimeDlg(CInsertTimeOptions& options, CSeq* pSeq, CWnd* pParent = nullptr);
};
