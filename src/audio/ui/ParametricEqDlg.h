#pragma once
// The page of the parametric equaliser command in its preset and audition sheet: the filter
// type, the two corner frequencies (the second only for the band filters), quality, cut and
// boost, bound to the command's options. Both frequencies are limited to half the active song's
// sampling rate.
// Thread: user-interface thread. The options belong to the command and outlive the page.
#include "uikit/ui/GenDialog.h"

struct CParametricEqOptions;

class CParametricEqDlg : public CGenPropertyPage
{
public:
    explicit CParametricEqDlg(CParametricEqOptions* pOptions);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The second frequency matters to the band filters only.
    void EnableSecondFrequency(BOOL bEnable);
    void UpdateSecondFrequency();

    CParametricEqOptions* m_pOptions;
};
