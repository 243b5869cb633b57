// The large transport bar through the real main window: shown from the View menu's command,
// its slider, time fields, meter display and its buttons' states.
#include <gtest/gtest.h>

#include <QTest>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/base/MessageQueue.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/TransportBar.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/PropTime.h"
#include "ShellUiTestSupport.h"

namespace {

struct CTransportBarProject : CStartedProjectWindow
{
    CTransportBarProject() : pBar(pFrame->GetTransportBar()) {}
    void Show()
    {
        if (!pBar->IsVisible())
            pFrame->SendMessage(WM_COMMAND, ID_VIEW_LARGE_TRANSPORT, 0);
        Idle();
    }
    void Scroll(UINT nCode, int nPos)
    {
        pBar->GetSlider().SetPos(nPos);
        pBar->SendMessage(WM_HSCROLL, MAKEWPARAM(nCode, nPos), reinterpret_cast<LPARAM>(pBar->GetSlider().m_hWnd));
    }
    // Whether a meter/key change was posted to the main frame; takes it off the queue.
    bool TakeMeterRequest()
    {
        MSG msg{};
        bool bFound = false;
        while (PeekMessage(&msg, pFrame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            bFound |= LOWORD(msg.wParam) == ID_INSERT_METER_KEY_COMMAND;
        return bFound;
    }

    CTransportBar* pBar;
};

CString TextOf(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return text;
}

} // namespace

// Hidden and floating at first, titled as the transport; the View menu's command shows and
// hides it and checks its item.
TEST(TransportBar, TheViewMenusCommandShowsAndHidesTheFloatingBar)
{
    CTransportBarProject project;
    ASSERT_NE(nullptr, project.pBar);
    EXPECT_FALSE(project.pBar->IsVisible());
    EXPECT_TRUE(project.pBar->IsFloating());
    EXPECT_EQ(CString("Транспорт"), TextOf(project.pBar));
    for (bool bShown : {true, false}) {
        project.pFrame->SendMessage(WM_COMMAND, ID_VIEW_LARGE_TRANSPORT, 0);
        EXPECT_EQ(bShown, project.pBar->IsVisible() != FALSE);
        CCommandUiState state(ID_VIEW_LARGE_TRANSPORT);
        state.DoUpdate(project.pFrame, FALSE);
        EXPECT_EQ(bShown ? 1 : 0, state.nChecked);
    }
    // Record automation waits hidden; the other buttons show.
    EXPECT_FALSE(project.pBar->GetButton(ID_TRANSPORT_RECORD_AUTOMATION)->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(project.pBar->GetButton(ID_TRANSPORT_PLAY)->GetStyle() & WS_VISIBLE);
}

// A one-measure song gives the range 1 to 3; the thumb moves the now time to its measure;
// while playing neither the slider nor the meter display does anything.
TEST(TransportBar, TheSliderAndTheMeterDisplayWorkOnlyWhileStopped)
{
    CTransportBarProject project;
    ASSERT_NE(nullptr, project.pSeq);
    project.Show();
    EXPECT_EQ(1, project.pBar->GetSlider().GetRangeMin());
    EXPECT_EQ(3, project.pBar->GetSlider().GetRangeMax());
    EXPECT_EQ(CString("4/4"), CTransportMeterDisplay::MeterText(project.pBar->GetMeterDisplay().GetMeter()));
    project.Scroll(SB_THUMBTRACK, 2);
    EXPECT_EQ(3840, project.pSeq->GetNowTicks());
    CString strMbt;
    CPropMBT(3840, 0, INT_MAX).Format(strMbt, project.pSeq);
    EXPECT_EQ(strMbt, TextOf(&project.pBar->GetTimeField(IDC_TRANSPORT_MBT)));
    project.TakeMeterRequest();
    Click(&project.pBar->GetMeterDisplay());
    EXPECT_TRUE(project.TakeMeterRequest());

    ASSERT_TRUE(PlayLooping(project.started->app, project.pSeq));
    const int nPlaying = project.pSeq->GetNowTicks();
    project.pSeq->SetNowTicks(nPlaying);
    project.Scroll(SB_THUMBTRACK, 3);
    project.Scroll(SB_PAGERIGHT, 3);
    EXPECT_EQ(nPlaying, project.pSeq->GetNowTicks());
    Click(&project.pBar->GetMeterDisplay());
    EXPECT_FALSE(project.TakeMeterRequest());
    project.started->app.StopPlayback();
}

// Typing into the SMPTE field moves the now time; closing the last project resets the slider
// and disables the time fields.
TEST(TransportBar, TheTimeFieldsEditTheNowTimeAndCloseWithTheLastProject)
{
    CTransportBarProject project;
    ASSERT_NE(nullptr, project.pSeq);
    project.Show();
    CString strTarget;
    CPropHMSF(7680, 0, INT_MAX).Format(strTarget, project.pSeq);
    RunStepsInLoop({[&] { Click(&project.pBar->GetTimeField(IDC_TRANSPORT_HMSF)); },
                    [&] {
                        CWnd* pEditor = CWnd::GetFocus();
                        ASSERT_NE(nullptr, pEditor);
                        pEditor->SetWindowText(strTarget);
                        QTest::keyClick(pEditor->GetSafeWidget(), Qt::Key_Return);
                    }});
    PumpUiEvents();
    EXPECT_EQ(7680, project.pSeq->GetNowTicks());

    project.pDoc->SetModifiedFlag(FALSE);
    project.pFrame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    PumpUiEvents();
    ASSERT_EQ(nullptr, GetActiveProjectDoc());
    project.Idle();
    EXPECT_EQ(0, project.pBar->GetSlider().GetPos());
    EXPECT_EQ(0, project.pBar->GetSlider().GetRangeMax());
    EXPECT_FALSE(project.pBar->GetTimeField(IDC_TRANSPORT_MBT).IsWindowEnabled());
    EXPECT_FALSE(project.pBar->GetTimeField(IDC_TRANSPORT_HMSF).IsWindowEnabled());
}

// The buttons show the main frame's states; Record blinks while checked.
TEST(TransportBar, TheRecordButtonBlinksWhileChecked)
{
    CTransportBarProject project;
    ASSERT_NE(nullptr, project.pSeq);
    project.Show();
    CChkBit* pRecord = project.pBar->GetButton(ID_TRANSPORT_RECORD);
    EXPECT_FALSE(pRecord->GetCheck());
    CTestClock clock;
    project.started->app.m_bRecording = true;
    project.Idle();
    EXPECT_TRUE(pRecord->GetCheck());
    int nHidden = 0;
    for (int i = 0; i < 20; ++i) {
        clock.Advance(50);
        nHidden += pRecord->IsContentHidden() ? 1 : 0;
    }
    EXPECT_EQ(5, nHidden);
    project.started->app.m_bRecording = false;
    project.Idle();
    EXPECT_FALSE(pRecord->GetCheck());
    EXPECT_FALSE(project.pBar->GetButton(ID_TRANSPORT_PLAY)->GetCheck());
}
