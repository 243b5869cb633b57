// The audio device dialog on offscreen windows, over the engine's back-ends.
#include <gtest/gtest.h>

#include "CommandUiFixture.h"
#include "commands/ui/AudioHardwareDlg.h"
#include "foundation/ProgramIni.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

using AudioHardwareDialog = CommandUiTest;

CString StoredBackend()
{
    char szValue[260] = {};
    GetPrivateProfileString(kProgramIniSection, "AudExtDLL", "", szValue, sizeof szValue, kProgramIniFile);
    return szValue;
}

} // namespace

// The engine's back-ends are listed, the null device among them, the stored one selected; OK
// stores the chosen name and says the change waits for the next start.
TEST_F(AudioHardwareDialog, OkStoresTheChosenBackendsName)
{
    WritePrivateProfileString(kProgramIniSection, "AudExtDLL", kAudNullBackend, kProgramIniFile);
    const std::vector<CAudBackend> backends = AudGetBackends();
    ASSERT_FALSE(backends.empty());
    ASSERT_STREQ(kAudNullBackend, backends.back().strName);
    std::vector<CAudBackend> listed = {{"jack", "JACK"}, backends.back()};
    CAudioHardwareDlg dlg(listed);
    CMessageBoxScript boxes;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_EQ(2, pDlg->SendDlgItemMessage(IDC_AUDIO_HARDWARE_LIST, LB_GETCOUNT));
        EXPECT_EQ(1, pDlg->SendDlgItemMessage(IDC_AUDIO_HARDWARE_LIST, LB_GETCURSEL));
        pDlg->SendDlgItemMessage(IDC_AUDIO_HARDWARE_LIST, LB_SETCURSEL, 0);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("jack", StoredBackend());
    ASSERT_EQ(1U, boxes.GetCalls().size());
    EXPECT_EQ(IDS_AUDIO_HARDWARE_NEXT_START, boxes.GetCalls()[0].nIDPrompt);
    EXPECT_EQ("Audio Device", boxes.GetCalls()[0].strCaption);
}

// An empty list disables OK.
TEST_F(AudioHardwareDialog, NoBackendsDisableOk)
{
    CAudioHardwareDlg dlg({});
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_FALSE(pDlg->GetDlgItem(IDOK)->IsWindowEnabled());
        pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}
