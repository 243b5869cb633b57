// The remote-control dialog on an offscreen window, clicked as the user does: the message type's
// button enables its number and the channel, OK writes the record, and learning takes the last
// message the input received.
#include <gtest/gtest.h>

#include "automation/MidiInConnectionMgr.h"
#include "automation/tests/InputConnectionKit.h"
#include "automation/ui/RemoteControlDlg.h"
#include "automation/ui/resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

using EMsg = CBaseMidiConnection::eMsgType;

class RemoteControlDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterAutomationUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
    }
    void TearDown() override { PumpUiEvents(); }

    static CWnd* Shown() { return FindShownWindow("Удаленный контроль"); }
    static bool Enabled(CWnd* pDlg, int nId) { return pDlg->GetDlgItem(nId)->IsWindowEnabled(); }
};

}   // namespace

// A new record starts at note on; the controller's button enables its number and the channel,
// and OK writes what was typed and chosen.
TEST_F(RemoteControlDlg, TheTypesButtonEnablesItsNumberAndOkWritesTheRecord)
{
    RemoteControlData data;
    CConsoleRemoteControlDlg dlg(&data, nullptr);
    bool bNoteOnFirst = false;
    bool bOthersOff = false;
    CString strChannel;
    RunStepsInLoop({[&] {
                        CWnd* pDlg = Shown();
                        ASSERT_NE(nullptr, pDlg);
                        bNoteOnFirst = pDlg->IsDlgButtonChecked(IDC_REMOTE_NOTE_ON) &&
                                       Enabled(pDlg, IDC_REMOTE_NOTE_ON_PITCH) && Enabled(pDlg, IDC_REMOTE_CHANNEL);
                        bOthersOff = !Enabled(pDlg, IDC_REMOTE_CONTROLLER_NUM) && !Enabled(pDlg, IDC_REMOTE_SYSX_START);
                        strChannel = ItemText(pDlg, IDC_REMOTE_CHANNEL);
                        Click(pDlg->GetDlgItem(IDC_REMOTE_CONTROLLER));
                    },
                    [&] {
                        CWnd* pDlg = Shown();
                        ASSERT_NE(nullptr, pDlg);
                        EXPECT_TRUE(Enabled(pDlg, IDC_REMOTE_CONTROLLER_NUM));
                        EXPECT_FALSE(Enabled(pDlg, IDC_REMOTE_NOTE_ON_PITCH));
                        pDlg->SetDlgItemText(IDC_REMOTE_CONTROLLER_NUM, "20");
                        pDlg->SendDlgItemMessage(IDC_REMOTE_CHANNEL, CB_SETCURSEL, 2, 0);
                        Click(pDlg->GetDlgItem(IDC_REMOTE_SYSX_BYTE));
                    },
                    [&] {
                        CWnd* pDlg = Shown();
                        ASSERT_NE(nullptr, pDlg);
                        EXPECT_TRUE(Enabled(pDlg, IDC_REMOTE_SYSX_START));
                        EXPECT_FALSE(Enabled(pDlg, IDC_REMOTE_CHANNEL));
                        Click(pDlg->GetDlgItem(IDC_REMOTE_CONTROLLER));
                    },
                    [&] { Click(Shown()->GetDlgItem(IDOK)); }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(bNoteOnFirst);
    EXPECT_TRUE(bOthersOff);
    EXPECT_STREQ("1", strChannel.c_str());
    EXPECT_EQ(EMsg::kController, data.msgType.Get());
    EXPECT_EQ(20, data.controllerNum.Get());
    EXPECT_EQ(2, data.channel.Get());
}

// Learning takes the last message: a note always as note on, a controller with its number;
// both with their channel. The manager learns only while the dialog is open.
TEST_F(RemoteControlDlg, LearningTakesTheLastMessageReceived)
{
    struct CCase
    {
        std::vector<BYTE> message;
        int nType;
        int nButton;
    };
    const CCase kCases[] = {
        {{0x92, 60, 100}, EMsg::kNoteToggle, IDC_REMOTE_NOTE_ON},
        {{0xB5, 21, 64}, EMsg::kController, IDC_REMOTE_CONTROLLER},
    };
    for (const CCase& c : kCases) {
        CMidiInConnectionMgr mgr;
        RemoteControlData data;
        data.msgType.Set(EMsg::kNoteMomentary);
        CConsoleRemoteControlDlg dlg(&data, &mgr);
        Play(mgr, c.message);
        bool bChecked = false;
        RunStepsInLoop({[&] { Click(Shown()->GetDlgItem(IDC_REMOTE_LEARN)); },
                        [&] {
                            bChecked = Shown()->IsDlgButtonChecked(c.nButton);
                            Click(Shown()->GetDlgItem(IDOK));
                        }});
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_TRUE(bChecked);
        EXPECT_EQ(c.nType, data.msgType.Get());
        EXPECT_EQ(c.message[0] & 0x0F, data.channel.Get());
        if (c.nType == EMsg::kNoteToggle)
            EXPECT_EQ(60, data.noteOnPitch.GetNote());
        else
            EXPECT_EQ(21, data.controllerNum.Get());
    }
}
