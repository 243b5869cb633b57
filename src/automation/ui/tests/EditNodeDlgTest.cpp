// The envelope node dialog on an offscreen window, typed into and clicked as the user does: the
// value in its parameter's unit and the time in the format the user picks.
#include <gtest/gtest.h>

#include "automation/ui/EditNodeDlg.h"
#include "automation/ui/resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/DisplayModes.h"
#include "uikit/tests/PropTestSupport.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

class EditNodeDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterAutomationUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        g_bDisplayTimeSmpte = FALSE;
    }
    void TearDown() override { PumpUiEvents(); }

    // The time of tick nTicks of the test song.
    CXTime TimeAt(int nTicks) const { return CPropXTime(m_song.Get(), nTicks, 0, CPropXTime::kNoMaximum).Get(); }

    static CWnd* Shown()
    {
        CWnd* pFocus = CWnd::GetFocus();
        return pFocus ? pFocus->GetParent() : nullptr;
    }

    CTestSong m_song;
};

}   // namespace

// The value shows in the unit of its kind and comes back from what is shown on OK.
TEST_F(EditNodeDlg, TheValueShowsInItsUnitAndComesBackOnOk)
{
    struct CCase { const char* pszWhat; int nKind; double dValue; const char* pszShown; double dBack; };
    const CCase cases[] = {
        {"MIDI volume", CEditNodeDlg::kMidiValue, 0.5, "64", 64.0 / 127},
        {"pitch wheel", CEditNodeDlg::kPitchWheel, 0.5, "0", 8192.0 / 16383},
        {"14-bit", CEditNodeDlg::kFourteenBit, 0.25, "4096", 4096.0 / 16383},
        {"percent", CEditNodeDlg::kPercent, 0.375, "37.500", 0.375},
        {"pan centre", CEditNodeDlg::kPan, 0.5, "C", 0.5},
        {"decibels at the minimum", CEditNodeDlg::kDecibels, 0.0, "-INF", 0.0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CEditNodeDlg dlg(m_song.Get(), TimeAt(0), c.dValue, c.nKind);
        CString strShown;
        RunStepsInLoop({[&] {
            CWnd* pDlg = Shown();
            ASSERT_NE(nullptr, pDlg);
            strShown = ItemText(pDlg, IDC_NODE_VALUE);
            Click(pDlg->GetDlgItem(IDOK));
        }});
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_STREQ(c.pszShown, strShown.c_str());
        EXPECT_DOUBLE_EQ(c.dBack, dlg.GetValue());
    }
}

// Typed values come back in the unit's scale; Cancel keeps the value given.
TEST_F(EditNodeDlg, TypedValuesComeBackAndCancelKeepsTheValue)
{
    CEditNodeDlg dlg(m_song.Get(), TimeAt(0), 0.5, CEditNodeDlg::kPitchWheel);
    RunStepsInLoop({[&] {
        CWnd* pDlg = Shown();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetDlgItemText(IDC_NODE_VALUE, "-8192");
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_DOUBLE_EQ(0.0, dlg.GetValue());

    CEditNodeDlg cancelled(m_song.Get(), TimeAt(0), 0.25, CEditNodeDlg::kMidiValue);
    RunStepsInLoop({[&] {
        CWnd* pDlg = Shown();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetDlgItemText(IDC_NODE_VALUE, "127");
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_DOUBLE_EQ(0.25, cancelled.GetValue());
}

// A format button shows the same time in its format; text that does not parse leaves the time.
TEST_F(EditNodeDlg, FormatButtonsReformatTheSameTimeAndIgnoreUnparsableText)
{
    CEditNodeDlg dlg(m_song.Get(), TimeAt(3840), 0.5, CEditNodeDlg::kPercent);
    CString strMbt, strSamples, strSeconds, strBack, strAfterGarbage;
    int nMbtChecked = 0;
    RunStepsInLoop({[&] {
        CWnd* pDlg = Shown();
        ASSERT_NE(nullptr, pDlg);
        nMbtChecked = static_cast<int>(pDlg->SendDlgItemMessage(IDC_NODE_FORMAT_MBT, BM_GETCHECK));
        strMbt = ItemText(pDlg, IDC_NODE_TIME);
        Click(pDlg->GetDlgItem(IDC_NODE_FORMAT_SAMPLES));
        strSamples = ItemText(pDlg, IDC_NODE_TIME);
        Click(pDlg->GetDlgItem(IDC_NODE_FORMAT_SECONDS));
        strSeconds = ItemText(pDlg, IDC_NODE_TIME);
        Click(pDlg->GetDlgItem(IDC_NODE_FORMAT_MBT));
        strBack = ItemText(pDlg, IDC_NODE_TIME);
        Click(pDlg->GetDlgItem(IDC_NODE_FORMAT_SECONDS));
        pDlg->SetDlgItemText(IDC_NODE_TIME, "garbage");
        Click(pDlg->GetDlgItem(IDC_NODE_FORMAT_SAMPLES));
        strAfterGarbage = ItemText(pDlg, IDC_NODE_TIME);
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(BST_CHECKED, nMbtChecked);
    EXPECT_STREQ("2:01:000", strMbt.c_str());
    EXPECT_STREQ("88200", strSamples.c_str());   // two seconds at 120 BPM and 44100 Hz
    EXPECT_NE(std::string::npos, std::string(strSeconds.c_str()).find("2"));
    EXPECT_STREQ(strMbt.c_str(), strBack.c_str());
    EXPECT_STREQ(strSamples.c_str(), strAfterGarbage.c_str());
    CPropXTime back(dlg.GetTime(), nullptr, nullptr);
    back.SetMode(CPropXTime::kMbt);
    CString strTime;
    back.Format(strTime, m_song.Get());
    EXPECT_STREQ("2:01:000", strTime.c_str());
}
