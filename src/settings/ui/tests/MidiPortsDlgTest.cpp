// The MIDI devices dialog on offscreen windows over the virtual driver, driven as the user does:
// lines selected, the move button and OK clicked, the notices answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MidiPortFixture.h"
#include "SettingsUiTest.h"
#include "instruments/InstrMgrHost.h"
#include "instruments/Instruments.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "plugins/SoundFontBanks.h"
#include "plugins/tests/FakeSoundFontDevices.h"
#include "settings/ui/MidiPortsDlg.h"
#include "settings/ui/resources.h"

namespace {

class MidiPortsDialog : public SettingsUiTest
{
protected:

    // The notice on top: the window of the control that has the focus.
    static CWnd* Notice() { return CWnd::GetFocus()->GetParent(); }
    static CListBox* List(CWnd* pDlg, int nID) { return static_cast<CListBox*>(pDlg->GetDlgItem(nID)); }
    // Each line's text, with "*" before a selected one.
    static std::vector<std::string> Lines(CWnd* pDlg, int nID)
    {
        CListBox* pList = List(pDlg, nID);
        std::vector<std::string> lines;
        for (int i = 0; i < pList->GetCount(); ++i) {
            CString strText;
            pList->GetText(i, strText);
            lines.push_back((pList->GetSel(i) > 0 ? "*" : "") + std::string(strText.c_str()));
        }
        return lines;
    }
    static void Select(CWnd* pDlg, int nID, const std::vector<int>& lines)
    {
        CListBox* pList = List(pDlg, nID);
        pList->SetSel(-1, FALSE);
        for (int nLine : lines)
            pList->SetSel(nLine, TRUE);
    }
    // A click that returns before the window it opens runs, so that the next step acts in it.
    static void PostClick(CWnd* pDlg, int nID) { pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    static CString Caption(CWnd* pWnd)
    {
        CString strCaption;
        pWnd->GetWindowText(strCaption);
        return strCaption;
    }
    static std::vector<std::string> OpenOutputs()
    {
        std::vector<std::string> names;
        for (int i = 0; i < GetHardwareOutPortCount(); ++i)
            names.push_back(GetHardwareOutPort(i)->GetName().c_str());
        return names;
    }
};

} // namespace

// Open outputs come first in port order; the move button takes the selected lines up; OK
// reopens the outputs in the list's order. With outputs but no input, the input notice's
// second button closes the dialog.
TEST_F(MidiPortsDialog, ListsOpenPortsFirstMovesSelectedLinesUpAndAppliesTheOrder)
{
    CVirtualPortWorld world(5, 2);
    ASSERT_TRUE(OpenOutputPorts());
    ASSERT_TRUE(OpenInputPorts());
    AddOutputPort("Virtual MIDI Out 3");
    AddOutputPort("Virtual MIDI Out 1");
    AddInputPort("Virtual MIDI In 2");
    const int nBeeps = GetMessageBeepCount();
    CString strNotice;
    CMidiPortsDlg dlg;
    RunStepsInLoop({[&] {
                        CWnd* pDlg = &dlg;
                        EXPECT_EQ((std::vector<std::string>{"*Virtual MIDI Out 3", "*Virtual MIDI Out 1",
                                                            "Virtual MIDI Out 2", "Virtual MIDI Out 4",
                                                            "Virtual MIDI Out 5"}),
                                  Lines(pDlg, IDC_MIDI_PORTS_OUTPUTS));
                        EXPECT_EQ((std::vector<std::string>{"Virtual MIDI In 1", "*Virtual MIDI In 2"}),
                                  Lines(pDlg, IDC_MIDI_PORTS_INPUTS));
                        Select(pDlg, IDC_MIDI_PORTS_OUTPUTS, {1, 3});
                        Click(pDlg->GetDlgItem(IDC_MIDI_PORTS_MOVE_TO_TOP));
                        EXPECT_EQ((std::vector<std::string>{"*Virtual MIDI Out 1", "*Virtual MIDI Out 4",
                                                            "Virtual MIDI Out 3", "Virtual MIDI Out 2",
                                                            "Virtual MIDI Out 5"}),
                                  Lines(pDlg, IDC_MIDI_PORTS_OUTPUTS));
                        Select(pDlg, IDC_MIDI_PORTS_INPUTS, {});
                        PostClick(pDlg, IDOK);
                    },
                    [&] {
                        CWnd* pNotice = Notice();
                        strNotice = Caption(pNotice);
                        Click(pNotice->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("Нет выбранных MIDI вводов", strNotice.c_str());
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ((std::vector<std::string>{"Virtual MIDI Out 1", "Virtual MIDI Out 4"}), OpenOutputs());
    EXPECT_EQ(0, GetInPortCount());
}

// The notices' first button keeps the devices dialog open with the ports just applied; with no
// output chosen the output notice comes and the input check is skipped; Cancel applies nothing
// more.
TEST_F(MidiPortsDialog, ANoticesFirstButtonKeepsTheDialogOpenWithThePortsApplied)
{
    CVirtualPortWorld world(3, 2);
    ASSERT_TRUE(OpenOutputPorts());
    ASSERT_TRUE(OpenInputPorts());
    AddOutputPort("Virtual MIDI Out 1");
    std::vector<std::string> notices;
    CMidiPortsDlg dlg;
    RunStepsInLoop({[&] {
                        CWnd* pDlg = &dlg;
                        Select(pDlg, IDC_MIDI_PORTS_OUTPUTS, {});
                        Select(pDlg, IDC_MIDI_PORTS_INPUTS, {1});
                        PostClick(pDlg, IDOK);
                    },
                    [&] {
                        CWnd* pNotice = Notice();
                        notices.push_back(Caption(pNotice).c_str());
                        Click(pNotice->GetDlgItem(IDOK));
                    },
                    [&] {
                        CWnd* pDlg = &dlg;
                        EXPECT_EQ(0, GetHardwareOutPortCount());
                        EXPECT_EQ(1, GetInPortCount());
                        Select(pDlg, IDC_MIDI_PORTS_OUTPUTS, {2});
                        Select(pDlg, IDC_MIDI_PORTS_INPUTS, {});
                        PostClick(pDlg, IDOK);
                    },
                    [&] {
                        CWnd* pNotice = Notice();
                        notices.push_back(Caption(pNotice).c_str());
                        Click(pNotice->GetDlgItem(IDOK));
                    },
                    [&] { Click(dlg.GetDlgItem(IDCANCEL)); }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ((std::vector<std::string>{"Нет выбранных MIDI выводов", "Нет выбранных MIDI вводов"}), notices);
    EXPECT_EQ((std::vector<std::string>{"Virtual MIDI Out 3"}), OpenOutputs());
    EXPECT_EQ(0, GetInPortCount());
}

namespace {

// The program's output ports as the instruments see them: the open outputs in port order.
struct COpenOutputsHost final : IInstrMgrHostApp
{
    int GetPortCount() override { return GetHardwareOutPortCount(); }
    CString GetPortName(int nPort) override { return GetHardwareOutPort(nPort)->GetName(); }
    void SetStatusText(const char*, va_list) override {}
    void WarningBox(const char*) override {}
    void OnAssignmentsChanged() override {}
};

} // namespace

// OK matches the SoundFont device again: a device whose port was not open finds it among the
// ports just opened.
TEST_F(MidiPortsDialog, OkMatchesTheSoundFontDeviceToTheNewPorts)
{
    CVirtualPortWorld world(3, 1);
    ASSERT_TRUE(OpenOutputPorts());
    ASSERT_TRUE(OpenInputPorts());
    AddOutputPort("Virtual MIDI Out 1");
    AddInputPort("Virtual MIDI In 1");
    ASSERT_EQ(1, InitInstrumentDefinitions());
    COpenOutputsHost host;
    SetInstrMgrHost(&host);
    CFakeSoundFontDevices devices;
    devices.names = {"Virtual MIDI Out 2"};
    EXPECT_FALSE(SoundFontStartup(&devices)) << "its port is not open";
    CMidiPortsDlg dlg;
    RunStepsInLoop({[&] {
        Select(&dlg, IDC_MIDI_PORTS_OUTPUTS, {0, 1});
        PostClick(&dlg, IDOK);
    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ((std::vector<std::string>{"Virtual MIDI Out 1", "Virtual MIDI Out 2"}), OpenOutputs());
    EXPECT_EQ(1, SoundFontDevicePort()) << "matched on the port just opened";
    SoundFontShutdown();
    SetInstrMgrHost(nullptr);
    FreeInstrumentDefinitions();
}

// Without devices of a kind, no notice and no beep.
TEST_F(MidiPortsDialog, ChecksSayNothingWithoutDevices)
{
    CVirtualPortWorld world(0, 0);
    const int nBeeps = GetMessageBeepCount();
    EXPECT_FALSE(CMidiPortsDlg::CheckInputPorts(nullptr));
    EXPECT_FALSE(CMidiPortsDlg::CheckOutputPorts(nullptr));
    EXPECT_EQ(nBeeps, GetMessageBeepCount());
}
