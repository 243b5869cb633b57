#pragma once
// The tempo dialog: the tempo in force at the now time is changed, or one tempo change is
// inserted at a time of the user's choice. Its tap button measures a tempo from the interval
// between two presses. RunTempoDialog serves the tempo list's insert and properties commands
// and applies the result as one undo step.
// Thread: user-interface thread. The properties belong to the caller and outlive the dialog.
#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"
#include "uikit/ui/GenDialog.h"

class CBaseDocument;

class CTempoDlg : public CGenDialog
{
public:
    enum ETempoType { kChange = 0, kInsert = 1 };

    CTempoDlg(CPropIntFix100* pTempo, CPropTime* pTime, CPropEnum<ETempoType>* pType, CWnd* pParent = nullptr);

    // The tempo, in hundredths of a beat per minute, of two taps dwInterval milliseconds
    // apart: a whole number of beats, inside the tempo's range.
    static int TappedTempo(DWORD dwInterval);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnTap();

    CPropIntFix100* m_pTempo;
    CPropEnum<ETempoType>* m_pType;
    bool m_bTapped = false;   // a press was made; m_dwLastTap holds its time
    DWORD m_dwLastTap = 0;
};

// Opens the dialog on the tempo in force at the now time, as an insert or a change, and on OK
// applies it: an insert at a tick that holds a change replaces that change's tempo, any other
// insert adds one; a change replaces the entry in force at the dialog's time (the first entry
// keeps tick 0). TRUE when the map changed; refused while the transport records.
BOOL RunTempoDialog(CBaseDocument* pDoc, BOOL bInsert);
