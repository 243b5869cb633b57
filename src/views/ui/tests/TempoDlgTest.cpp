#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "model/TempoMap.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/tests/DialogSteps.h"
#include "views/ui/TempoDlg.h"
#include "AuxViewTestSupport.h"
#include "UndoDataFakes.h"

namespace {

class TempoDlgTest : public AuxViewTest
{
protected:
    // Runs the dialog; the step fills it in and presses OK or Cancel.
    BOOL Run(BOOL bInsert, std::function<void(CWnd*)> fill)
    {
        RunStepsInLoop({[fill] {
            CWnd* pDlg = ShownWindowWith(IDC_TEMPO_TAP);
            ASSERT_NE(nullptr, pDlg);
            fill(pDlg);
        }});
        return RunTempoDialog(m_pDoc, bInsert);
    }
};

// Two taps give the tempo of their interval in whole beats, clamped to the tempo's range.
TEST_F(TempoDlgTest, TapsMeasureTheTempoOnTheWindowClock)
{
    struct Case
    {
        DWORD dwInterval;
        const char* pszTempo;
    };
    const Case cases[] = {{500, "120.00"}, {501, "119.00"}, {9000, "8.00"}, {0, "250.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwInterval);
        CTestClock clock;
        std::string strShown;
        int nBeeps = 0;
        EXPECT_FALSE(Run(TRUE, [&](CWnd* pDlg) {
            const int nBefore = GetMessageBeepCount();
            Click(pDlg->GetDlgItem(IDC_TEMPO_TAP));
            clock.Advance(c.dwInterval);
            Click(pDlg->GetDlgItem(IDC_TEMPO_TAP));
            nBeeps = GetMessageBeepCount() - nBefore;
            strShown = ItemText(pDlg, IDC_TEMPO_VALUE).c_str();
            Click(pDlg->GetDlgItem(IDCANCEL));
        }));
        EXPECT_EQ(c.pszTempo, strShown);
        EXPECT_EQ(2, nBeeps);
    }
}

// The dialog opens on the tempo in force at the now time; the time field is editable only for
// an insert, and the radio buttons switch it.
TEST_F(TempoDlgTest, TheTimeFieldFollowsTheType)
{
    SetTempos({{0, 12000}, {1920, 9000}});
    m_pSeq->SetNowTicks(2000);
    EXPECT_FALSE(Run(FALSE, [](CWnd* pDlg) {
        EXPECT_STREQ("90.00", ItemText(pDlg, IDC_TEMPO_VALUE).c_str());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_TEMPO_TIME)->IsWindowEnabled());
        Click(pDlg->GetDlgItem(IDC_TEMPO_TYPE_INSERT));
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_TEMPO_TIME)->IsWindowEnabled());
        Click(pDlg->GetDlgItem(IDC_TEMPO_TYPE_CHANGE));
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_TEMPO_TIME)->IsWindowEnabled());
        Click(pDlg->GetDlgItem(IDCANCEL));
    }));
    EXPECT_EQ((TempoList{{0, 12000}, {1920, 9000}}), Tempos());
}

// Insert at an entry's tick changes only its tempo, elsewhere it adds one; change moves the
// entry in force to the now time, except the first, which stays at tick 0. Each is one undo
// step; all are refused while recording.
TEST_F(TempoDlgTest, InsertAndChangeApplyOneUndoStepEach)
{
    struct Case
    {
        const char* pszName;
        BOOL bInsert;
        int nNow;
        const char* pszTime;   // typed into the time field (an insert), or null
        TempoList expected;
    };
    const Case cases[] = {
        {"insert on an entry", TRUE, 0, "1:03:000", {{0, 12000}, {1920, 13000}, {3840, 10000}}},
        {"insert between", TRUE, 0, "1:02:000", {{0, 12000}, {960, 13000}, {1920, 9000}, {3840, 10000}}},
        {"change past the entry", FALSE, 2400, nullptr, {{0, 12000}, {2400, 13000}, {3840, 10000}}},
        {"change the first entry", FALSE, 500, nullptr, {{0, 13000}, {1920, 9000}, {3840, 10000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        SetTempos({{0, 12000}, {1920, 9000}, {3840, 10000}});
        m_pSeq->SetNowTicks(c.nNow);
        for (bool bRecording : {true, false}) {
            // The undo actions ask the engine's transport.
            IEditTransport* pEngine = GetEditTransport();
            CRecordingTransport recording;
            if (bRecording)
                recording.StartRecording();
            SetEditTransport(&recording);
            const int nUndo = m_pDoc->GetUndoList().GetCount();
            const BOOL bApplied = Run(c.bInsert, [&](CWnd* pDlg) {
                pDlg->SetDlgItemText(IDC_TEMPO_VALUE, "130");
                if (c.pszTime)
                    pDlg->SetDlgItemText(IDC_TEMPO_TIME, c.pszTime);
                Click(pDlg->GetDlgItem(IDOK));
            });
            SetEditTransport(pEngine);
            if (bRecording) {
                EXPECT_FALSE(bApplied);
                EXPECT_EQ((TempoList{{0, 12000}, {1920, 9000}, {3840, 10000}}), Tempos());
                EXPECT_EQ(nUndo, m_pDoc->GetUndoList().GetCount());
            } else {
                EXPECT_TRUE(bApplied);
                EXPECT_EQ(c.expected, Tempos());
                EXPECT_EQ(nUndo + 1, m_pDoc->GetUndoList().GetCount());
            }
        }
    }
}

} // namespace
