#pragma once
// The modal dialog in which the user chooses what the snap grid snaps to: the musical grid's
// resolution (a note value from the list or a typed number of display ticks), an absolute step
// in samples, SMPTE frames or seconds, markers, events or clip edges, the zero-crossing option
// and, where the host offers it, whether a drag snaps the new position ("Перейти к") or the
// distance moved ("Перейти по"). Only the snap grid opens it, through RunSnapDialog.
// Thread: user-interface thread. The song and the host's move flag must outlive the dialog.
#include "uikit/PropNumeric.h"
#include "uikit/SnapGrid.h"
#include "uikit/ui/GenDialog.h"

class CSnapDlg : public CGenDialog
{
public:
    // nFirstRow and nLastRow choose the note values listed (-1: from the first, to the last);
    // pMoveFlag null leaves out the move choice, and the dialog then returns mode 0; pPosition
    // null leaves the dialog where the framework puts it.
    CSnapDlg(int nResolution, BOOL bOfferNone, BOOL bOfferEvents, CWnd* pParent, int nFirstRow, int nLastRow,
             int* pMoveFlag, const POINT* pPosition, int nMode, LONGLONG nAbsStep, CSeq* pSeq);

    // After OK: ticks (CSnapGrid::kMeasure one measure, 0 "<none>", -1 "События"), the mode
    // and the absolute step in 100-nanosecond units.
    int GetResolution() const { return m_nResolution; }
    int GetMode() const { return m_nMode; }
    LONGLONG GetAbsStep() const { return m_nAbsStep; }
    // The zero-crossing box's value; set it before the dialog runs.
    CPropBool& ZeroCrossing() { return m_zeroCrossing; }

    // Between the song's display ticks and internal ticks (960 per quarter note).
    int TicksToDisplay(int nTicks) const;
    int DisplayToTicks(int nTicks) const;

    BOOL OnInitDialog() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A duration outside 1 (0 with "<none>") to 32,767 ticks keeps the dialog open on the list.
    void OnOK() override;

private:
    void UpdateControls();
    void CheckChoice(int nID);
    // The mode of "Абс. время:" with the selected unit.
    int AbsoluteMode() const;
    // The duration list's row whose text is shown, or -1 for a typed text.
    int ShownDurationRow() const;
    void LeaveOutMoveChoice();
    void PlaceAt(const POINT& point);

    int m_nResolution;
    BOOL m_bOfferNone;
    BOOL m_bOfferEvents;
    int m_nFirstRow;
    int m_nLastRow;
    int* m_pMoveFlag;
    const POINT* m_pPosition;
    int m_nMode;
    LONGLONG m_nAbsStep;
    CSeq* m_pSeq;
    int m_nCheckedID = 0;
    int m_nPrefixRows = 0;                  // "<none>" or "События" before the note values
    CPropDouble m_seconds{1.0, 0.0, 1000.0};
    CPropInt m_samples{1, 0, 1000000};
    CPropInt m_frames{1, 0, 10000};
    CPropBool m_zeroCrossing{FALSE};
};

// The snap grid's dialog (SnapDialogHook): runs CSnapDlg on the request; TRUE on OK.
BOOL RunSnapDialog(CSnapDialogRequest& request);
