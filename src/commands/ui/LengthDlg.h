#pragma once
// The length dialog (256): start times, durations, stretch audio and the percentage. The one
// dialog is kept for the whole run, so the values confirmed last are offered again. Audio can
// be stretched only with the durations, and only within 25..400 %, so ticking stretch audio
// narrows the percentage's range (clamping what was typed) and clearing it widens it again.
// Thread: user-interface thread.
#include "commands/Length.h"
#include "uikit/ui/GenDialog.h"

class CLengthDlg : public CGenDialog
{
public:
    explicit CLengthDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    const CLengthOptions& GetValues() const { return m_values; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnStretchClicked();

    CLengthOptions m_values;
    BOOL m_bStretchShown = FALSE;   // the tick state of stretch audio the range follows
};
