// The main frame's go-to commands move the transport project's now time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "ShellUiTestSupport.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/resources.h"

namespace {

// Two 4/4 measures (960 ticks a quarter), then 3/4 from measure 3 (tick 7680).
constexpr int kMeterChangeTick = 7680;
// A 3/4 measure holds three quarters of 960 ticks, 3 * 960 = 2880, so measure 4 starts at 7680 +
// 2880 = 10560.
constexpr int kThreeFourMeasure = 2880;

// Keeps what the update handler said.
struct CEnableLog : CCmdUI
{
    explicit CEnableLog(UINT nID) { m_nID = nID; }
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        bEnabled = bOn != FALSE;
    }
    // Stays false until Enable is called, so a handler that never calls it fails the round in
    // which the commands should be enabled.
    bool bEnabled = false;
};

} // namespace

TEST(MainFrameGoTo, MeasureStepsFollowTheMeterChangeAndTellTheViews)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    CMeterEntry threeFour;
    threeFour.nMeasure = 3;
    threeFour.nNumerator = 3;
    // The meter is added before any step runs. Measures count from 1, so the two 4/4 measures
    // before measure 3 end at 2 * 3840 = 7680.
    ASSERT_TRUE(pSeq->GetMeterMap()->AddMeter(threeFour));
    CNowLog log;
    pDoc->AddView(&log);

    struct CStep
    {
        UINT nCommand;
        int nFrom;
        int nTo;
    };
    // Starts inside a measure are mixed with starts on a bar line. From 7780 the previous-measure
    // command goes only to the start of its own measure, 7680, while from 7680 exactly it goes
    // back a whole measure, to 3840.
    const CStep steps[] = {
        {ID_GOTO_NEXT_MEASURE, 0, 3840},
        {ID_GOTO_NEXT_MEASURE, 3840 + 10, kMeterChangeTick},
        {ID_GOTO_NEXT_MEASURE, kMeterChangeTick, kMeterChangeTick + kThreeFourMeasure},
        {ID_GOTO_PREVIOUS_MEASURE, kMeterChangeTick + kThreeFourMeasure, kMeterChangeTick},
        {ID_GOTO_PREVIOUS_MEASURE, kMeterChangeTick + 100, kMeterChangeTick},
        {ID_GOTO_PREVIOUS_MEASURE, kMeterChangeTick, 3840},
    };
    for (const CStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "command " << step.nCommand << " from " << step.nFrom);
        pSeq->SetNowTicks(step.nFrom);
        // Cleared after the start position is set, so the comparison below sees only what the
        // command itself reports.
        log.nows.clear();
        pFrame->SendMessage(WM_COMMAND, step.nCommand, 0);
        EXPECT_EQ(step.nTo, pSeq->GetNowTicks());
        // The views must hear of the move exactly once, with the tick the command arrived at.
        EXPECT_EQ(std::vector<intptr_t>{step.nTo}, log.nows);
    }
    // The log is a local of this test, so it is detached before closing takes the project down.
    pDoc->RemoveView(&log);
    EXPECT_EQ(0, started.Close());
}

TEST(MainFrameGoTo, GoToEndIsDisabledWhileRecording)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    for (bool bRecording : {false, true}) {
        SCOPED_TRACE(bRecording ? "recording" : "stopped");
        // Only the flag is set and no recording is started; the stopped round comes first and
        // shows that the same commands are otherwise enabled.
        started.app.m_bRecording = bRecording;
        for (UINT nID : {ID_GOTO_END, ID_GOTO_BEGINNING, ID_GOTO_NEXT_MEASURE}) {
            CEnableLog state(nID);
            state.DoUpdate(pFrame, FALSE);
            EXPECT_EQ(!bRecording, state.bEnabled) << nID;
        }
    }
    started.app.m_bRecording = false;
    EXPECT_EQ(0, started.Close());
}

// Go to time: the typed measure, beat and tick become the now time; Cancel leaves it.
TEST(MainFrameGoTo, TheTimeTypedIntoTheGoToDialogBecomesTheNowTime)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    CSeq* pSeq = GetActiveProjectDoc()->GetSeq();
    pSeq->SetNowTicks(0);
    for (int nButton : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(nButton);
        CString strCaption;
        // The command below does not return until its dialog closes, so the steps that fill in and
        // close it are handed over beforehand.
        RunStepsInLoop({[&] {
            CWnd* pFocus = CWnd::GetFocus();
            // The dialog is reached through the focused control, whose parent it is.
            CWnd* pDlg = pFocus ? pFocus->GetParent() : nullptr;
            ASSERT_NE(nullptr, pDlg);
            pDlg->GetWindowText(strCaption);
            pDlg->SetDlgItemText(IDC_SINGLE_PROP_EDIT, "3:2:000");
            Click(pDlg->GetDlgItem(nButton));
        }});
        pFrame->SendMessage(WM_COMMAND, ID_GOTO_TIME, 0);
        EXPECT_STREQ("Перейти", strCaption.c_str());
        // OK gives two 4/4 measures plus one beat, 2 * 3840 + 960 = 8640; Cancel must leave the 0
        // set before the round.
        EXPECT_EQ(nButton == IDOK ? 2 * 3840 + 960 : 0, pSeq->GetNowTicks());
        pSeq->SetNowTicks(0);
    }
    EXPECT_EQ(0, started.Close());
}
