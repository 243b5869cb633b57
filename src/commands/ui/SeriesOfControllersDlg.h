#pragma once
// The series of controllers dialog (237) over the kept options: range, channel, type, begin and
// end values, and the controller or parameter number picked by name or typed in the number
// combo box. The names are those of the instrument on the port and channel of the first
// selected MIDI track, else of the current track when it is a MIDI track, else of the default
// instrument; without names the box stays empty and numbers are typed, RPN and NRPN numbers
// as one number or as two 7-bit halves "high:low". Changing the type keeps the values shown for the type left and shows
// those remembered for the new one. A number beyond the name list's highest (without a list,
// the type's highest) is refused with a beep and the dialog stays open.
// Thread: user-interface thread. The options and the selection's document outlive the dialog.
#include "commands/InsertControllers.h"
#include "uikit/ui/ControllerComboBoxes.h"
#include "uikit/ui/GenDialog.h"

class CSelection;

class CSeriesOfControllersDlg : public CGenDialog
{
public:
    CSeriesOfControllersDlg(CInsertControllersOptions& options, CSelection* pSelection, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    // Fills the number combo for the shown type.
    void ShowNumbers();
    // The combo's text as a listed name's number, else read as a number.
    int ReadNumber() const;
    // The highest number the shown type may take: the name list's, else the type's.
    int HighestNumber() const;

    CInsertControllersOptions& m_options;
    EControllerType m_shown;
    int m_nNameTrack;   // the track whose instrument names the numbers; -1 for none
    CControllerComboBox m_numberBox;
};

// The number typed for a type: a decimal number, or for RPN and NRPN also "high:low" in 7-bit
// halves; text that cannot be read gives 0.
int ParseControllerNumber(const char* pszText, EControllerType type);
