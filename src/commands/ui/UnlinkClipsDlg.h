#pragma once
// The unlink clips dialog (302): a new linked group of the selected clips, or each of them
// independent. Made once for the run, it offers the choice confirmed last.
// Thread: user-interface thread.
#include "commands/UnlinkClips.h"
#include "uikit/ui/GenDialog.h"

class CUnlinkClipsDlg : public CGenDialog
{
public:
    explicit CUnlinkClipsDlg(CWnd* pParent = nullptr);

    EUnlinkMethod GetMethod() const { return m_method.Get(); }

private:
    CPropEnum<EUnlinkMethod> m_method{EUnlinkMethod::kNewLinkedGroup, 0, 1};
};
