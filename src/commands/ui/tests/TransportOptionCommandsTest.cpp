// The record and loop option commands through the started program's main window.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "CommandUiFixture.h"
#include "ShellUiTestSupport.h"
#include "commands/ui/MainFrameDialogs.h"
#include "commands/ui/resources.h"
#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/resources.h"

namespace {

// One tick in the song's finer time unit. Times below are written as ticks times this, so 960 *
// kUTicks is tick 960.
constexpr LONGLONG kUTicks = 65536;

// Keeps the hints a project's views were sent.
struct CHintPairLog : CView
{
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        // The hint's pointer argument carries a plain number here, such as -1. It is kept as an
        // integer and must not be followed as an address.
        hints.push_back({static_cast<int>(lHint), reinterpret_cast<intptr_t>(pHint)});
    }
    std::vector<std::pair<int, intptr_t>> hints;
};

// Stands in for a menu item and remembers whether the command's update handler switched it off. It
// starts as enabled, so a handler that never calls Enable leaves the command available.
struct COptionState : CCmdUI
{
    explicit COptionState(UINT nID) { m_nID = nID; }
    void Enable(BOOL bOn) override { bEnabled = bOn != FALSE; }
    bool bEnabled = true;
};

// Starts the whole program for each test and works on its active project, not on the song of the
// base fixture. The log is attached as one more view of that project, so it receives the hints
// sent to the views.
class TransportOptionCommands : public CommandUiTest
{
protected:
    TransportOptionCommands()
    {
        InitShellUiForTesting();
        RegisterCommandMainFrameCommands();
        started.emplace(std::vector<std::string>{});
        pDoc = GetActiveProjectDoc();
        // Without an active project the pointer stays null, and each test checks it before doing
        // anything else.
        pSeq = pDoc ? pDoc->GetSeq() : nullptr;
        if (pDoc)
            pDoc->AddView(&log);
    }
    ~TransportOptionCommands() override
    {
        if (pDoc) {
            // The log is the last member and so the first to be destroyed. The project must let go
            // of it while it still exists.
            pDoc->RemoveView(&log);
            // A modified project would make closing ask whether to save it, so the flag is cleared
            // before Close.
            pDoc->SetModifiedFlag(FALSE);
        }
        EXPECT_EQ(0, started->Close());
    }
    // SendMessage returns only after the command has finished, including any dialog it opened. The
    // steps must therefore be queued before this call.
    void Send(UINT nID) { started->app.GetMainFrame()->SendMessage(WM_COMMAND, nID, 0); }
    bool IsEnabled(UINT nID)
    {
        COptionState state(nID);
        // With FALSE a command that has no handler isn't disabled for that reason, so a disabled
        // result comes from a handler's own decision.
        state.DoUpdate(started->app.GetMainFrame(), FALSE);
        return state.bEnabled;
    }
    // Both flags agree only when the four controls are all on or all off. With one on and three
    // off, bAll is false and bAny true, and the check fails.
    static bool PunchFieldsEnabled(CWnd* pDlg)
    {
        bool bAll = true;
        bool bAny = false;
        for (int nId : {IDC_AUTOMATION_PUNCH_IN_LABEL, IDC_AUTOMATION_PUNCH_OUT_LABEL, IDC_RANGE_FROM, IDC_RANGE_THRU}) {
            const bool bOn = pDlg->GetDlgItem(nId)->IsWindowEnabled() != FALSE;
            bAll = bAll && bOn;
            bAny = bAny || bOn;
        }
        EXPECT_EQ(bAll, bAny) << "the punch labels and fields are enabled together";
        return bAll;
    }

    CMessageBoxScript boxes;
    // Optional, because the program may start only after the two calls in the constructor body,
    // while a plain member would be constructed before them.
    std::optional<CStartedApp> started;
    CZentrickDoc* pDoc = nullptr;
    CSeq* pSeq = nullptr;
    CHintPairLog log;
};

// The whole list is compared, so this stands for exactly one hint: a second one, or another value,
// fails the test.
const std::vector<std::pair<int, intptr_t>> kHintOneAll = {{kHintMarkers, -1}};

} // namespace

// The punch fields follow "Автопробивание(Замена)"; punch times of 1 and 32768 uticks come back
// as 0 and 1 tick; choosing auto punch stores it, modifies the project and tells the documents.
TEST_F(TransportOptionCommands, RecordOptionsRoundThePunchTimesAndFollowAutoPunch)
{
    ASSERT_NE(nullptr, pSeq);
    // Times are rounded to the nearest tick of 65536: 1 goes down to 0, and 32768, exactly half,
    // goes up to one full tick.
    pSeq->SetPunchInTime(1);
    pSeq->SetPunchOutTime(32768);
    pDoc->SetModifiedFlag(FALSE);
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), pDlg->IsDlgButtonChecked(IDC_RECORD_SOUND_ON_SOUND));
        EXPECT_FALSE(PunchFieldsEnabled(pDlg));
        // Auto punch is switched on, off through another mode and on again, so the fields are seen
        // changing both ways and OK finds auto punch chosen.
        Click(pDlg->GetDlgItem(IDC_RECORD_AUTO_PUNCH));
        EXPECT_TRUE(PunchFieldsEnabled(pDlg));
        Click(pDlg->GetDlgItem(IDC_RECORD_OVERWRITE));
        EXPECT_FALSE(PunchFieldsEnabled(pDlg));
        Click(pDlg->GetDlgItem(IDC_RECORD_AUTO_PUNCH));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    Send(ID_RECORD_OPTIONS);
    EXPECT_TRUE(pSeq->GetAutoPunch());
    EXPECT_EQ(0, pSeq->GetRecordMode());
    EXPECT_EQ(0, pSeq->GetPunchInTime());
    EXPECT_EQ(kUTicks, pSeq->GetPunchOutTime());
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(kHintOneAll, log.hints);
}

// A punch-out before the punch-in is stored as the punch-in; overwrite and separate takes are
// stored as chosen.
TEST_F(TransportOptionCommands, RecordOptionsRaiseThePunchOutToThePunchIn)
{
    ASSERT_NE(nullptr, pSeq);
    pSeq->SetAutoPunch(TRUE);
    pSeq->SetPunchInTime(1920 * kUTicks);
    // The punch-out lies 960 ticks before the punch-in. OK raises it to 1920 and leaves the
    // punch-in alone, even though auto punch is switched off in the same dialog.
    pSeq->SetPunchOutTime(960 * kUTicks);
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), pDlg->IsDlgButtonChecked(IDC_RECORD_AUTO_PUNCH));
        EXPECT_TRUE(PunchFieldsEnabled(pDlg));
        Click(pDlg->GetDlgItem(IDC_RECORD_OVERWRITE));
        Click(pDlg->GetDlgItem(IDC_RECORD_TAKES_SEPARATE_TRACKS));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    Send(ID_RECORD_OPTIONS);
    EXPECT_FALSE(pSeq->GetAutoPunch());
    EXPECT_EQ(1, pSeq->GetRecordMode());
    EXPECT_EQ(1, pSeq->GetRecordSetting2());
    EXPECT_EQ(1920 * kUTicks, pSeq->GetPunchInTime());
    EXPECT_EQ(1920 * kUTicks, pSeq->GetPunchOutTime());
}

// While recording neither option dialog opens; the automation record options never enable.
TEST_F(TransportOptionCommands, NoOptionsWhileRecording)
{
    ASSERT_NE(nullptr, pSeq);
    // The state before recording is checked first, so that the refusals below can be put down to
    // the recording flag.
    EXPECT_TRUE(IsEnabled(ID_RECORD_OPTIONS));
    EXPECT_TRUE(IsEnabled(ID_AUTO_SHUTTLE));
    EXPECT_FALSE(IsEnabled(ID_RECORD_AUTOMATION_OPTIONS));
    started->app.m_bRecording = true;
    for (UINT nID : {ID_RECORD_OPTIONS, ID_AUTO_SHUTTLE}) {
        EXPECT_FALSE(IsEnabled(nID)) << nID;
        // A dialog opened here would wait for a click that never comes.
        Send(nID);
    }
    // The flag is cleared before the fixture closes the program, which would otherwise shut down
    // as if still recording.
    started->app.m_bRecording = false;
    EXPECT_TRUE(log.hints.empty());
}

// A song with every loop flag clear offers stop-at-end and continuous looping; OK stores the
// loop record and tells the project's views.
TEST_F(TransportOptionCommands, LoopOptionsOfferLoopingOnASongThatNeverLooped)
{
    ASSERT_NE(nullptr, pSeq);
    // Only the two times are filled in and the flags keep their cleared defaults. The checked
    // boxes in the dialog are therefore its own offer, not the song's state.
    LoopInfo loop;
    loop.nStart = 960 * kUTicks;
    loop.nEnd = 3840 * kUTicks;
    pSeq->SetLoopInfo(loop);
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), pDlg->IsDlgButtonChecked(IDC_SHUTTLE_STOP_AT_END));
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), pDlg->IsDlgButtonChecked(IDC_SHUTTLE_LOOP));
        EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), pDlg->IsDlgButtonChecked(IDC_SHUTTLE_REWIND));
        Click(pDlg->GetDlgItem(IDC_SHUTTLE_REWIND));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    Send(ID_AUTO_SHUTTLE);
    // The record is read after the command has returned. The two offered flags are stored without
    // having been clicked, and both times come back unchanged.
    const LoopInfo& now = *pSeq->GetLoopRecord();
    EXPECT_EQ(1, now.bStopAtEnd);
    EXPECT_EQ(1, now.bContinuous);
    EXPECT_EQ(1, now.bRewindToStart);
    EXPECT_EQ(960 * kUTicks, now.nStart);
    EXPECT_EQ(3840 * kUTicks, now.nEnd);
    EXPECT_EQ(kHintOneAll, log.hints);
}
