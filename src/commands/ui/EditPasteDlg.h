#pragma once
// The paste dialog (182) over the kept paste options: where the clipboard goes (start, track
// or bus, repetitions) and, in its advanced part, what of it goes and what becomes of the
// material already there. What the clipboard cannot give is disabled (ApplyPasteDialogRules);
// every option change is stored at once. One dialog serves the whole run.
// Thread: user-interface thread. The options outlive the dialog.
#include "commands/Paste.h"
#include "uikit/ui/GenDialog.h"

class CEditPasteDlg : public CGenDialog
{
public:
    explicit CEditPasteDlg(CPasteProps& props, CWnd* pParent = nullptr);

    // The song pasted into and what the clipboard offers; before each run.
    void Prepare(CSeq* pDestSeq, const CPasteMaterial& material);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    bool IsChecked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }
    void Enable(int nID, bool bEnable) { GetDlgItem(nID)->EnableWindow(bEnable); }
    void FillTrackCombo();
    void FillBusCombo();
    // The rules over the controls' current state: checks forced, controls enabled.
    void ApplyRules();
    // The controls into the options and the options into the registry.
    void SaveOptions();
    // Shows or hides the advanced part and fits the dialog around what is shown.
    void Layout();

    CPasteProps& m_props;
    CSeq* m_pDestSeq = nullptr;
    CPasteMaterial m_material;
};
