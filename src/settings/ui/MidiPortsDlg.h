#pragma once
// The MIDI devices dialog: the user picks the open inputs and outputs; the order of the output
// list is the numbering of the output ports. OK applies the choice at once and tells every open
// project that the instruments changed. When the choice leaves no output (or outputs but no
// input) while devices of that kind exist, the matching notice asks whether to choose again; a
// dialog kept open keeps the ports it applied. And the two notices, which the start-up shows too.
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

class CMidiPortsDlg : public CGenDialog
{
public:
    explicit CMidiPortsDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    // When devices of the kind exist: a warning beep and the notice; whether the user chose to
    // pick a device now. FALSE at once without devices.
    static BOOL CheckInputPorts(CWnd* pParent);
    static BOOL CheckOutputPorts(CWnd* pParent);

protected:
    void OnOK() override;

private:
    void MoveSelectedOutputsToTop();

    CListBox m_inputs;
    CListBox m_outputs;
};

// IDOK: the user wants to choose an input (or output) now; IDCANCEL: go on without.
class CNoMidiInPortsDlg : public CDialog
{
public:
    explicit CNoMidiInPortsDlg(CWnd* pParent = nullptr);
};

class CNoMidiOutPortsDlg : public CDialog
{
public:
    explicit CNoMidiOutPortsDlg(CWnd* pParent = nullptr);
};
