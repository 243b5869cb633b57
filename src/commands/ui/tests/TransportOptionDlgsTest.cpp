// The automation record mode and auto-shuttle dialogs on offscreen windows.
#include <gtest/gtest.h>

#include "CommandUiFixture.h"
#include "commands/ui/TransportOptionDlgs.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

using TransportOptionDialogs = CommandUiTest;

} // namespace

// A stored auto-punch mode shows checked with the punch times usable, though neither it nor
// overwrite can be chosen; choosing touch disables the punch times.
TEST_F(TransportOptionDialogs, AutomationRecordShowsAStoredAutoPunch)
{
    CAutomationRecordModeDlg dlg(song.pSeq);
    dlg.m_mode.Set(CAutomationRecordModeDlg::kAutoPunch);
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), pDlg->IsDlgButtonChecked(IDC_AUTOMATION_AUTO_PUNCH));
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_AUTOMATION_AUTO_PUNCH)->IsWindowEnabled());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_AUTOMATION_OVERWRITE)->IsWindowEnabled());
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_RANGE_FROM)->IsWindowEnabled());
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_AUTOMATION_PUNCH_OUT_LABEL)->IsWindowEnabled());
        Click(pDlg->GetDlgItem(IDC_AUTOMATION_TOUCH));
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_RANGE_FROM)->IsWindowEnabled());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_AUTOMATION_PUNCH_IN_LABEL)->IsWindowEnabled());
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CAutomationRecordModeDlg::kTouch, dlg.m_mode.Get());
}

// As in the record options, a punch-out before the punch-in is stored as the punch-in.
TEST_F(TransportOptionDialogs, AutomationRecordRaisesThePunchOut)
{
    CAutomationRecordModeDlg dlg(song.pSeq);
    dlg.m_mode.Set(CAutomationRecordModeDlg::kAutoPunch);
    dlg.m_punchIn.Set(1920);
    dlg.m_punchOut.Set(960);
    RunStepsInLoop({[&] { FocusDialog()->SendMessage(WM_COMMAND, IDOK); }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1920, dlg.m_punchOut.Get());
}

// Thru before From beeps and keeps the dialog open with the focus on From; equal times are
// accepted. The loop box follows "Остановить в конце".
TEST_F(TransportOptionDialogs, AutoShuttleRefusesThruBeforeFrom)
{
    CAutoShuttleDlg dlg(song.pSeq);
    dlg.m_from.Set(1920);
    dlg.m_thru.Set(960);
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_SHUTTLE_LOOP)->IsWindowEnabled());
        Click(pDlg->GetDlgItem(IDC_SHUTTLE_STOP_AT_END));
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_SHUTTLE_LOOP)->IsWindowEnabled());
        const int nBeeps = GetMessageBeepCount();
        pDlg->SendMessage(WM_COMMAND, IDOK);
        EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
        EXPECT_TRUE(pDlg->IsWindowVisible());
        EXPECT_EQ(pDlg->GetDlgItem(IDC_RANGE_FROM)->GetSafeHwnd(), CWnd::GetFocus()->GetSafeHwnd());
        TypeInto(pDlg, IDC_RANGE_FROM, ItemText(pDlg, IDC_RANGE_THRU));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(960, dlg.m_from.Get());
    EXPECT_TRUE(dlg.m_stopAtEnd.Get());
}
