#pragma once
// The cut and delete dialog (178) over the kept cut/delete options: which kinds of material go,
// and whether the hole they leave closes, whole measures only if asked. A kind the selection
// lacks cannot be chosen unless the hole closes (then everything after the range moves anyway);
// the hole cannot close while a clip of a selected track is only partly selected in the range.
// Clip automation is tied to the events: for Cut it goes exactly with them, for Delete it goes
// whenever they do. Delete has a help page (its Help button asks the main window for it); Cut
// has none, so its dialog shows no Help button.
// Thread: user-interface thread. The options outlive the dialog.
#include "commands/CutOrDelete.h"
#include "uikit/ui/GenDialog.h"

class CEditCutDlg : public CGenDialog
{
public:
    // The help context of the Delete dialog's page.
    static constexpr DWORD kDeleteHelpContext = 538;

    CEditCutDlg(CCmdCutOrDeleteProps& options, const CCmdCutOrDelete& command, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool IsChecked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }
    // Enables the boxes as the hole box and the events box stand.
    void UpdateControls();

    CCopyMaterial m_material;
    BOOL m_bCanDeleteHole;
    BOOL m_bCut;
};
