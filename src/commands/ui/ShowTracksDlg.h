#pragma once
// The track manager: a check list of the track view's strips, each line checked while its
// strip is shown. Four buttons select, then on the next press deselect, every line of one
// kind; Space checks all selected lines when any of them is unchecked, else unchecks them.
// OK writes the checks back into the entries' shown flags; the caller shows or hides the
// strips. Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

// A strip as the track view and its bus pane describe it to the track manager.
struct CStripInfo
{
    enum EKind
    {
        kMidiTrack = 1,
        kAudioTrack = 2,
        kMainBus = 3,
        kAuxBus = 4,
    };
    CString strText;
    EKind kind = kMidiTrack;
    BOOL bShown = TRUE;
    BOOL bSelected = FALSE;
};

// A check list box whose Space key sets the checks of all selected lines together.
class CXCheckListBox : public CCheckListBox
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CShowTracksDlg : public CGenDialog
{
public:
    // bHideKindButtons hides the four selection buttons.
    CShowTracksDlg(std::vector<CStripInfo>& entries, CWnd* pParent = nullptr, BOOL bHideKindButtons = FALSE);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Selects (or deselects, every other press) every line of the kind.
    void ToggleKind(CStripInfo::EKind kind);

    std::vector<CStripInfo>& m_entries;
    BOOL m_bHideKindButtons;
    BOOL m_bSelectNext[5] = {TRUE, TRUE, TRUE, TRUE, TRUE};   // by kind
    CXCheckListBox m_list;
};
