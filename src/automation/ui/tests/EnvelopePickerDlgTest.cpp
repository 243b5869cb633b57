// The envelope picker and the parameter choice on offscreen windows, driven as the user does:
// rows selected and checked with the mouse, buttons clicked, the colour dialog answered.
#include <gtest/gtest.h>


#include <vector>

#include "PickerSteps.h"
#include "automation/ui/AutomationDialogsUi.h"
#include "automation/ui/EnvelopePickerDlg.h"
#include "automation/ui/ReassignPluginParamDlg.h"
#include "automation/ui/resources.h"
#include "foundation/ResString.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ColorSwatch.h"
#include "uikit/ui/resources.h"

namespace {

class EnvelopePicker : public testing::Test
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

    static CWnd* Shown() { return CWnd::GetFocus()->GetParent(); }
    static CCheckListBox* List(CWnd* pDlg) { return static_cast<CCheckListBox*>(pDlg->GetDlgItem(IDC_PICKER_LIST)); }
    static COLORREF SwatchColor(CWnd* pDlg)
    {
        return static_cast<CColorSwatch*>(CWnd::FromHandle(pDlg->GetDlgItem(IDC_PICKER_SWATCH)->GetSafeHwnd()))
            ->GetColor();
    }


    std::vector<CPlugInPick> m_picks{
        {GUID_NULL, 0, GUID_NULL, true, false, RGB(200, 0, 0), "Gain:1 Level"},
        {GUID_NULL, 1, GUID_NULL, false, false, RGB(0, 200, 0), "Gain:1 Trim"},
        {GUID_NULL, 2, GUID_NULL, true, true, RGB(200, 0, 0), "Gain:1 Width"},
    };
};

}   // namespace

// The envelope mode: the rows say which parameters have envelopes, the arming buttons are
// hidden; a click on a box changes what OK writes back.
TEST_F(EnvelopePicker, EnvelopeModeChecksWhatHasAnEnvelope)
{
    CEnvelopePickerDlg dlg(IAutomationDialogs::kPickEnvelopes, "Gain 1 ...", m_picks);
    RunStepsInLoop({[&] {
        CWnd* pDlg = Shown();
        CString strTitle;
        pDlg->GetWindowText(strTitle);
        EXPECT_STREQ("Gain 1 ...", strTitle.c_str());
        EXPECT_STREQ("Envelope Exists", ItemText(pDlg, IDC_PICKER_HEADER).c_str());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_PICKER_ALL)->IsWindowVisible());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_PICKER_NONE)->IsWindowVisible());
        CCheckListBox* pList = List(pDlg);
        EXPECT_EQ(3, pList->GetCount());
        CString strRow;
        pList->GetText(1, strRow);
        EXPECT_STREQ("Gain:1 Trim", strRow.c_str());
        EXPECT_EQ(BST_CHECKED, pList->GetCheck(0));
        EXPECT_EQ(BST_UNCHECKED, pList->GetCheck(1));
        ClickPickerRow(pDlg, 0, true);
        ClickPickerRow(pDlg, 1, true);
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(m_picks[0].bEnvelopeWanted);
    EXPECT_TRUE(m_picks[1].bEnvelopeWanted);
    EXPECT_TRUE(m_picks[2].bEnvelopeWanted);
    EXPECT_TRUE(m_picks[2].bArmed);
}

// The arming mode: "Актив. все" checks every row and "Ничего" none; Cancel leaves the rows as
// they were, OK writes the checks as armed marks.
TEST_F(EnvelopePicker, ArmingModeChecksAllOrNone)
{
    for (const int nButton : {IDC_PICKER_ALL, IDC_PICKER_NONE}) {
        for (const int nEnd : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(nButton * 10 + nEnd);
            std::vector<CPlugInPick> picks = m_picks;
            CEnvelopePickerDlg dlg(IAutomationDialogs::kPickArmed, "Gain 1 ...", picks);
            RunStepsInLoop({[&] {
                CWnd* pDlg = Shown();
                EXPECT_STREQ("Param Armed", ItemText(pDlg, IDC_PICKER_HEADER).c_str());
                EXPECT_STREQ(nButton == IDC_PICKER_ALL ? "Актив. все" : "Ничего", ItemText(pDlg, nButton).c_str());
                EXPECT_EQ(BST_CHECKED, List(pDlg)->GetCheck(2));
                Click(pDlg->GetDlgItem(nButton));
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(nButton == IDC_PICKER_ALL ? BST_CHECKED : BST_UNCHECKED, List(pDlg)->GetCheck(i));
                Click(pDlg->GetDlgItem(nEnd));
            }});
            ASSERT_EQ(nEnd, dlg.DoModal());
            for (size_t i = 0; i < picks.size(); ++i) {
                const bool bExpected = nEnd == IDCANCEL ? m_picks[i].bArmed : nButton == IDC_PICKER_ALL;
                EXPECT_EQ(bExpected, picks[i].bArmed) << i;
                EXPECT_EQ(m_picks[i].bEnvelopeWanted, picks[i].bEnvelopeWanted) << i;
            }
        }
    }
}

// The swatch shows the selected rows' common colour, the button face when they differ; a
// colour chosen goes to every selected row. In the arming mode the colour button works only
// while a selected row has an envelope.
TEST_F(EnvelopePicker, AChosenColourReachesEverySelectedRow)
{
    CCommonDialogScript script({{IDOK, {}, 0, RGB(1, 2, 3)}});
    CEnvelopePickerDlg dlg(IAutomationDialogs::kPickArmed, "Gain 1 ...", m_picks);
    RunStepsInLoop({[&] {
        CWnd* pDlg = Shown();
        ClickPickerRow(pDlg, 1, false);
        EXPECT_EQ(RGB(0, 200, 0), SwatchColor(pDlg));
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_PICKER_COLOR)->IsWindowEnabled());
        ClickPickerRow(pDlg, 0, false, Qt::ControlModifier);
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), SwatchColor(pDlg));
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_PICKER_COLOR)->IsWindowEnabled());
        Click(pDlg->GetDlgItem(IDC_PICKER_COLOR));
        EXPECT_EQ(RGB(1, 2, 3), SwatchColor(pDlg));
        ClickPickerRow(pDlg, 2, false);
        EXPECT_EQ(RGB(200, 0, 0), SwatchColor(pDlg));
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0u, script.GetAnswersLeft());
    EXPECT_EQ(RGB(1, 2, 3), m_picks[0].color);
    EXPECT_EQ(RGB(1, 2, 3), m_picks[1].color);
    EXPECT_EQ(RGB(200, 0, 0), m_picks[2].color);
}

// The parameter choice shows where the envelope comes from and goes, and the candidates; OK
// without a choice gives -1, a clicked row its position.
TEST_F(EnvelopePicker, ReassignGivesTheClickedRowOrNone)
{
    SetAutomationDialogs(GetAutomationDialogWindows());
    const std::vector<CString> names = {"Gain:1 Level *", "Gain:1 Trim"};
    for (const int nRow : {-1, 1}) {
        SCOPED_TRACE(nRow);
        int nChosen = 7;
        RunStepsInLoop({[&] {
            CWnd* pDlg = Shown();
            EXPECT_STREQ("Reassign: Gain:1 Width", ItemText(pDlg, IDC_REASSIGN_FROM).c_str());
            EXPECT_STREQ("To: Gain 1 Parameter...", ItemText(pDlg, IDC_REASSIGN_TO).c_str());
            auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_REASSIGN_LIST));
            EXPECT_EQ(2, pList->GetCount());
            if (nRow >= 0)
                ClickListRow(pList, nRow);
            Click(pDlg->GetDlgItem(IDOK));
        }});
        ASSERT_EQ(IDOK, GetAutomationDialogs()->RunReassignParam("Reassign: Gain:1 Width", "To: Gain 1 Parameter...",
                                                                 names, nChosen));
        EXPECT_EQ(nRow, nChosen);
    }
    SetAutomationDialogs(nullptr);
}

// Without candidates the list stays empty and OK chooses nothing.
TEST_F(EnvelopePicker, ReassignWithoutCandidatesShowsAnEmptyList)
{
    const std::vector<CString> names;
    CReassignPluginParamDlg dlg("Reassign: Gain:1 Width", "To: Gain 1 Parameter...", names);
    int nCount = -1;
    RunStepsInLoop({[&] {
        nCount = static_cast<CListBox*>(dlg.GetDlgItem(IDC_REASSIGN_LIST))->GetCount();
        Click(dlg.GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, nCount);
    EXPECT_EQ(-1, dlg.GetChosen());
}
