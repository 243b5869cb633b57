#pragma once
// The series of controllers dialog (237) over the kept options: range, channel, type, begin and
// end values, and the controller or parameter number typed or picked in the number combo box.
// The combo lists controller numbers; RPN and NRPN numbers are typed, as one number or as two
// 7-bit halves "high:low". Changing the type keeps the values shown for the type left and
// shows those remembered for the new one. A number beyond the type's highest is refused with
// a beep and the dialog stays open.
// Thread: user-interface thread. The options outlive the dialog.
#include "commands/InsertControllers.h"
#include "uikit/ui/GenDialog.h"

class CSeriesOfControllersDlg : public CGenDialog
{
public:
    CSeriesOfControllersDlg(CInsertControllersOptions& options, CSeq* pSeq, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    // Fills the number combo for the shown type.
    void ShowNumbers();

    CInsertControllersOptions& m_options;
    EControllerType m_shown;
};

// The number typed for a type: a decimal number, or for RPN and NRPN also "high:low" in 7-bit
// halves; text that cannot be read gives 0.
int ParseControllerNumber(const char* pszText, EControllerType type);
