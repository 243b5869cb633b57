#pragma once
// The copy dialog (180) over the kept copy options: which kinds of material go to the
// clipboard. A kind the selection lacks cannot be chosen; clip automation goes only with the
// events it belongs to.
// Thread: user-interface thread. The options outlive the dialog.
#include "commands/Copy.h"
#include "uikit/ui/GenDialog.h"

class CEditCopyDlg : public CGenDialog
{
public:
    CEditCopyDlg(CCmdCopyProps& options, const CCopyMaterial& material, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CCopyMaterial m_material;
};
