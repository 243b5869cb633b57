// The option dialogs of the audio and effect commands on offscreen windows.
#include <gtest/gtest.h>

#include "CommandUiFixture.h"
#include "commands/ui/AudioCommandDlgs.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

using AudioCommandDialogs = CommandUiTest;

} // namespace

// Dithering is offered for 16 bits only: choosing "24" disables the box; OK gives the index.
TEST_F(AudioCommandDialogs, TwentyFourBitsDisableDither)
{
    CChangeAudioFormatDlg dlg;
    dlg.m_nBitDepthIndex = 0;
    dlg.m_nDither = 1;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_AUDIO_FORMAT_DITHER)->IsWindowEnabled());
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), pDlg->IsDlgButtonChecked(IDC_AUDIO_FORMAT_DITHER));
        pDlg->SendDlgItemMessage(IDC_AUDIO_FORMAT_DEPTH, CB_SETCURSEL, 1);
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AUDIO_FORMAT_DEPTH, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_AUDIO_FORMAT_DEPTH)->GetSafeHwnd()));
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_AUDIO_FORMAT_DITHER)->IsWindowEnabled());
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, dlg.m_nBitDepthIndex);
}

// The apply-effects box starts checked and gives what the user left; the join choice follows
// its radio group.
TEST_F(AudioCommandDialogs, ApplyEffectsAndJoinChoices)
{
    CApplyMidiFxDlg apply;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), pDlg->IsDlgButtonChecked(IDC_APPLY_FX_REMOVE));
        Click(pDlg->GetDlgItem(IDC_APPLY_FX_REMOVE));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, apply.DoModal());
    EXPECT_FALSE(apply.m_removeFromInserts.Get());

    CCombineAudioDlg join;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), pDlg->IsDlgButtonChecked(IDC_COMBINE_MIXED));
        Click(pDlg->GetDlgItem(IDC_COMBINE_ONE_AT_A_TIME));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, join.DoModal());
    EXPECT_EQ(1, join.m_choice.Get());
}
