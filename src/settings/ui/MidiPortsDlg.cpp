/*
 * Lists the MIDI devices, turns the selected lines into the set of open ports and asks again when
 * that leaves a kind without ports. Devices are passed on by name, and the line order of the
 * outputs carries their port order, so text, order and selection must survive each rebuild of the
 * list. OnOK applies the choice first and then decides from the resulting port counts whether the
 * dialog stays open.
 */
#include "settings/ui/MidiPortsDlg.h"

#include <vector>

#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "platform/ui/WaitCursor.h"
#include "settings/MidiPortChoice.h"
#include "settings/ui/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "plugins/SoundFontBanks.h"

namespace {

std::vector<CString> SelectedLines(const CListBox& list)
{
    std::vector<CString> lines;
    for (int i = 0; i < list.GetCount(); ++i) {
        // GetSel gives a positive number for a selected line, 0 for an unselected one and -1 on
        // error; the last two are skipped.
        if (list.GetSel(i) <= 0)
            continue;
        CString strText;
        list.GetText(i, strText);
        lines.push_back(strText);
    }
    return lines;
}

// Without devices of the kind there is nothing to choose, so no notice.
template <class TNotice>
BOOL AskToChoosePorts(int nDevices, CWnd* pParent)
{
    if (nDevices == 0)
        return FALSE;
    WarningBeep();
    TNotice dlg(pParent);
    return dlg.DoModal() == IDOK;
}

} // namespace

CMidiPortsDlg::CMidiPortsDlg(CWnd* pParent) : CGenDialog(IDD_MIDI_PORTS, pParent)
{
    AddCommand(IDC_MIDI_PORTS_MOVE_TO_TOP, [this] { MoveSelectedOutputsToTop(); });
}

BOOL CMidiPortsDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    m_inputs.SubclassDlgItem(IDC_MIDI_PORTS_INPUTS, this);
    m_outputs.SubclassDlgItem(IDC_MIDI_PORTS_OUTPUTS, this);

    CWList<CMidiInDev*>& inputs = GetInDevList();
    for (int i = 0; i < inputs.GetCount(); ++i) {
        CMidiInDev* pDev = inputs.GetAt(i);
        // The selection uses the index AddString returns, which stays right even if the list
        // places the line elsewhere than at the end.
        const int nLine = m_inputs.AddString(pDev->GetName());
        if (pDev->IsOpen())
            m_inputs.SetSel(nLine, TRUE);
    }
    // The open outputs first, in port order and selected; then the other devices.
    for (int nPort = 0; nPort < GetHardwareOutPortCount(); ++nPort)
        if (CMidiOutDev* pDev = GetHardwareOutPort(nPort))
            m_outputs.SetSel(m_outputs.AddString(pDev->GetName()), TRUE);
    // Devices already listed as open ports are recognised by name, so devices that share a name
    // get a single line here.
    CWList<CMidiOutDev*>& outputs = GetOutDevList();
    for (int i = 0; i < outputs.GetCount(); ++i)
        if (m_outputs.FindStringExact(-1, outputs.GetAt(i)->GetName()) < 0)
            m_outputs.AddString(outputs.GetAt(i)->GetName());
    return TRUE;
}

void CMidiPortsDlg::MoveSelectedOutputsToTop()
{
    // Texts and selection are copied before ResetContent, which discards both.
    std::vector<bool> selected;
    std::vector<CString> lines;
    for (int i = 0; i < m_outputs.GetCount(); ++i) {
        selected.push_back(m_outputs.GetSel(i) > 0);
        CString strText;
        m_outputs.GetText(i, strText);
        lines.push_back(strText);
    }
    m_outputs.ResetContent();
    // The loop runs over old line numbers in their new order: for lines A, B, C, an order of 2, 0,
    // 1 gives C, A, B. The selection is looked up by the old number and set on the new one.
    for (int nLine : MoveSelectedToTop(selected)) {
        const int nNew = m_outputs.AddString(lines[nLine]);
        m_outputs.SetSel(nNew, selected[nLine] ? TRUE : FALSE);
    }
}

void CMidiPortsDlg::OnOK()
{
    BOOL bKeepOpen = FALSE;
    {
        CWaitCursor wait;
        // The ports must be changed before the SoundFont match and the notification, as both
        // concern the new set of ports.
        ApplyMidiPortChoice(SelectedLines(m_inputs), SelectedLines(m_outputs));
        // The SoundFont device follows the port of its name, which may have come or gone.
        SoundFontRematch();
        NotifyInstrumentsChanged();
        // At most one notice appears: missing inputs are looked at only once there is an output.
        if (GetHardwareOutPortCount() > 0)
            bKeepOpen = GetInPortCount() == 0 && CheckInputPorts(this);
        else
            bKeepOpen = CheckOutputPorts(this);
    }
    if (!bKeepOpen)
        CGenDialog::OnOK();
}

BOOL CMidiPortsDlg::CheckInputPorts(CWnd* pParent)
{
    // The count is of known devices, open or not, so closed devices still lead to the notice.
    return AskToChoosePorts<CNoMidiInPortsDlg>(GetInDevList().GetCount(), pParent);
}

BOOL CMidiPortsDlg::CheckOutputPorts(CWnd* pParent)
{
    return AskToChoosePorts<CNoMidiOutPortsDlg>(GetOutDevList().GetCount(), pParent);
}

CNoMidiInPortsDlg::CNoMidiInPortsDlg(CWnd* pParent) : CDialog(IDD_NO_MIDI_IN_PORTS, pParent) {}

CNoMidiOutPortsDlg::CNoMidiOutPortsDlg(CWnd* pParent) : CDialog(IDD_NO_MIDI_OUT_PORTS, pParent) {}
