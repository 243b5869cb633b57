#pragma once
// The slide dialog (202) over the kept slide options: the amount, its unit and what slides.
// Events can be chosen only when the selection holds some, markers only when its range does.
// Thread: user-interface thread. The options outlive the dialog.
#include "commands/Slide.h"
#include "uikit/ui/GenDialog.h"

class CEditSlideDlg : public CGenDialog
{
public:
    CEditSlideDlg(CSlideOptions& options, BOOL bEvents, BOOL bMarkers, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

private:
    BOOL m_bEvents;
    BOOL m_bMarkers;
};
