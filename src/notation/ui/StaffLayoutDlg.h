#pragma once
// The staff layout dialog: track by track, the clef or staff kind the view shows a track with
// (a grand staff with its split point, the percussion staves with their default maps), three
// notation options and the six text fonts. Clef, split and font changes act at once on the
// view's rows, the tracks and the staff settings and stay when the dialog is cancelled; the
// options are the caller's to store after OK.
// Thread: user-interface thread. The view and its song must outlive the dialog.
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/ui/GenDialog.h"

class CStaffView;

class CStaffLayoutDlg : public CGenDialog
{
public:
    CStaffLayoutDlg(CStaffView& view, CWnd* pParent);

    CPropBool m_bChordGrids;
    CPropBool m_bBeamRests;
    CPropBool m_bPedalEvents;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The shown-track entry of the track list's selection, -1 without one.
    int SelectedEntry() const;
    void ShowEntrySettings();
    void ChangeClef();
    void ChangeSplit();
    void EditFont();
    // The bindings page for the entry's percussion map in its own sheet; anything but OK puts
    // the map back as it was.
    void EditPercussion();
    void MarkModified();

    CStaffView& m_view;
    CPropPitch m_split;
};
