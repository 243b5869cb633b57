#pragma once
// Two option dialogs over a from and a thru time, with properties their callers own: select by
// time (the Edit menu's handler sets the selection's range from it) and the series of tempo
// changes (begin and end tempo, step). The tempo series never offers audio stretching: its
// check box is cleared and hidden, so that property always comes back false.
// Thread: user-interface thread; the properties must outlive the dialog.
#include "uikit/PropNumeric.h"
#include "uikit/PropSamples.h"
#include "uikit/PropTime.h"
#include "uikit/ui/GenDialog.h"

class CSelectByTimeDlg : public CGenDialog
{
public:
    // bFocusFrom gives the first focus to the from edit, else to the thru edit.
    CSelectByTimeDlg(CPropXTime* pFrom, CPropXTime* pThru, BOOL bFocusFrom, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

private:
    int m_nFocusId;
};

class CSeriesOfTemposDlg : public CGenDialog
{
public:
    // Tempos in hundredths of a beat per minute.
    CSeriesOfTemposDlg(CPropTime* pFrom, CPropTime* pThru, CPropIntFix100* pBegin, CPropIntFix100* pEnd,
                       CPropIntFix100* pStep, CPropBool* pStretchAudio, CWnd* pParent = nullptr);

    // OK reads the cleared, hidden check box: the stretch-audio property comes back false.
    BOOL OnInitDialog() override;
};
