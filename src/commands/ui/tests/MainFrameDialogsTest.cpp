// The main frame's dialog commands of this library, through the started program.
#include <gtest/gtest.h>

#include "CommandUiFixture.h"
#include "ShellUiTestSupport.h"
#include "commands/ui/MainFrameDialogs.h"
#include "commands/ui/NoteNameListDlg.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"
#include "foundation/ProgramIni.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

using MainFrameDialogs = CommandUiTest;

} // namespace

// The audio device command stores the null device; the next start of the program hands it to
// the engine and the audio transport plays through it.
TEST_F(MainFrameDialogs, TheNullDeviceChosenPlaysAfterARestart)
{
    InitShellUiForTesting();
    RegisterCommandMainFrameCommands();
    WritePrivateProfileString(kProgramIniSection, "AudExtDLL", "", kProgramIniFile);
    {
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        CMessageBoxScript boxes;
        RunStepsInLoop({[] {
            CWnd* pDlg = FocusDialog();
            const LRESULT nCount = pDlg->SendDlgItemMessage(IDC_AUDIO_HARDWARE_LIST, LB_GETCOUNT);
            ASSERT_GE(nCount, 1);
            // The null device is the last back-end.
            pDlg->SendDlgItemMessage(IDC_AUDIO_HARDWARE_LIST, LB_SETCURSEL, static_cast<WPARAM>(nCount - 1));
            pDlg->SendMessage(WM_COMMAND, IDOK);
        }});
        started.app.GetMainFrame()->SendMessage(WM_COMMAND, ID_AUDIO_HARDWARE);
        ASSERT_EQ(1U, boxes.GetCalls().size());
        EXPECT_EQ(IDS_AUDIO_HARDWARE_NEXT_START, boxes.GetCalls()[0].nIDPrompt);
        EXPECT_EQ(0, started.Close());
    }
    char szStored[64] = {};
    GetPrivateProfileString(kProgramIniSection, "AudExtDLL", "", szStored, sizeof szStored, kProgramIniFile);
    EXPECT_STREQ(kAudNullBackend, szStored);

    CStartedApp restarted({});
    ASSERT_TRUE(restarted.bStarted);
    EXPECT_STREQ(kAudNullBackend, AudGetBackend());
    CAudTransport::Start();
    EXPECT_TRUE(CAudTransport::IsPlaying());
    EXPECT_TRUE(CAudStreamer::Get().IsRunning());
    // The null device's inputs: two, without a hardware name.
    const CAudDeviceInfo info = CAudStreamer::Get().GetDeviceInfo();
    EXPECT_EQ(2, info.nInputs);
    EXPECT_TRUE(info.strInputName.IsEmpty());
    CAudTransport::Stop(0);
    EXPECT_FALSE(CAudStreamer::Get().IsRunning());
    EXPECT_EQ(0, restarted.Close());
}

namespace {

struct CAssignCall
{
    int nPort = -1;
    int nChannel = -1;
    CWnd* pParent = nullptr;
};
CAssignCall g_assignCall;

} // namespace

// The instrument assignments open at the first port's first channel over the main window, and
// are not offered while the transport plays.
TEST_F(MainFrameDialogs, InstrumentAssignmentsOpenAtTheFirstChannelOnlyWhileNotPlaying)
{
    InitShellUiForTesting();
    RegisterCommandMainFrameCommands();
    SetAssignInstrumentsRunner([](int nPort, int nChannel, CWnd* pParent) {
        g_assignCall = {nPort, nChannel, pParent};
        return IDOK;
    });
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    pFrame->SendMessage(WM_COMMAND, ID_OPTIONS_INSTRUMENTS);
    EXPECT_EQ(0, g_assignCall.nPort);
    EXPECT_EQ(0, g_assignCall.nChannel);
    EXPECT_EQ(pFrame, g_assignCall.pParent);
    for (const bool bPlaying : {false, true}) {
        started.app.m_bPlaying = bPlaying;
        CCommandUiState state(ID_OPTIONS_INSTRUMENTS);
        state.DoUpdate(pFrame, FALSE);
        EXPECT_EQ(!bPlaying, state.bEnabled != FALSE) << bPlaying;
    }
    started.app.m_bPlaying = false;
    SetAssignInstrumentsRunner(nullptr);
    EXPECT_EQ(0, started.Close());
}
