#pragma once
// The mixdown options alone (sources, stereo or mono, what the mix includes) for a mix another
// export makes, and the controls and layout lists every mixdown dialog shares. It starts with
// every source chosen and ends as cancelled, after saying so, when there is no audio to mix; OK
// writes the controls into the options.
// Thread: user-interface thread; made on the stack and run modally. The options record belongs
// to the caller and outlives the dialog.
#include <span>
#include <vector>

#include "platform/resources/DialogTemplate.h"
#include "shell/ui/MixDlgHlpr.h"
#include "uikit/ui/GenDialog.h"

constexpr UINT IDD_MIXDOWN_OPTIONS = 852;

// The controls of the mixdown dialogs; the bounce to tracks adds its destination list and the
// per-source box.
std::vector<CDialogItemTemplate> MixdownDialogControls(bool bBounce);
// Adds the layout entries to pDlg's layout list, in order.
void FillMixdownLayouts(CWnd* pDlg, std::span<const char* const> layouts);

class CMixdownOptionsDlg : public CGenDialog, public CMixDlgHlpr
{
public:
    CMixdownOptionsDlg(CBaseDocument* pDoc, CMixdownOptions& options, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    int m_nLayoutEntry = 0;    // stereo or mono
};
