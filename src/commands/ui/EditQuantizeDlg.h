#pragma once
// The quantize page (dialog 338), bound to the shared quantize options. Its resolution combo
// offers the note-value list and takes any positive number typed into it; the OK button of its
// sheet is enabled only while start times or durations are to change.
// Thread: user-interface thread. The options outlive the page.
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

class CPropInt;
struct CQuantizeOptions;

// The note-value names in list order; the entry whose grid is the resolution is selected, else
// the resolution stands as a number. A resolution of 0 becomes 240 first.
void FillResolutionCombo(CComboBox& combo, CPropInt& resolution);
// A listed name gives its grid, a positive number is taken; anything else becomes 1, said so.
void SaveResolutionCombo(CComboBox& combo, CPropInt& resolution);

class CEditQuantizeDlg : public CGenPropertyPage
{
public:
    explicit CEditQuantizeDlg(CQuantizeOptions& options);

    BOOL OnInitDialog() override;

    // The shared resolution fill, then the OK button.
    void FillResolutionCombo();
    // OK of the sheet enabled when a start-times or durations box is checked.
    void UpdateOkButton();

protected:
    // The combo's own exchange follows the binder's: filled when values go to the controls,
    // read when they come back.
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SaveResolution();

    CQuantizeOptions& m_options;
    CComboBox m_resolution;   // the combo of the page's template, subclassed on initialisation
};
