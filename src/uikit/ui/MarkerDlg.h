#pragma once
// The dialog that edits one marker: its name, whether it is locked to SMPTE time, its time
// (shown as SMPTE when locked, as measure:beat:tick when not) and its pitch. RunMarkerDialog
// serves every place that inserts or changes a marker: it changes only the caller's copy,
// which the caller then commits through an undoable marker action.
// Thread: user-interface thread.
#include "model/MarkerList.h"
#include "uikit/ui/GenDialog.h"

class CSeq;

class CMarkerDlg : public CGenDialog
{
public:
    explicit CMarkerDlg(CWnd* pParent = nullptr);

    // The pitch box's index: the pitch + 1, 0 for none.
    int m_nPitchIndex = 0;

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
};

// Shows the dialog over the marker; on OK writes back the name, the time kind (locked or
// musical), the pitch and then the time, stored in the new kind. TRUE when the user pressed OK;
// on Cancel the marker is unchanged.
BOOL RunMarkerDialog(CSeq* pSeq, CMarkerList::Marker& marker);
