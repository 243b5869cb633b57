// The step record dialog in the started program, opened by the document's command, with notes
// played into the input monitor as a MIDI keyboard plays them.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "CommandUiFixture.h"
#include "ShellUiTestSupport.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/DocumentCommandRows.h"
#include "commands/ui/StepRecordDlg.h"
#include "editing/UndoList.h"
#include "engine/EngineThreads.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "model/ShortMsg.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/resources.h"

namespace {

using CNotes = std::vector<std::pair<int, int>>;   // tick and key of each note, in clip order

class StepRecordDlgTest : public CommandUiTest
{
protected:
    StepRecordDlgTest()
    {
        InitShellUiForTesting();
        RegisterUndoListResources();
        InstallCommandDialogs();
        InstallDocumentCommands();
    }
    ~StepRecordDlgTest() override
    {
        // Closing asks nothing about the changed projects.
        if (m_pStarted && m_pStarted->app.GetMainFrame())
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        m_pStarted.reset();
    }

    // A chord: every key down, then every key up.
    static void Chord(std::initializer_list<int> keys)
    {
        for (const int nKey : keys)
            CMidiInputMonitor::NotifyShortMsg(PackShortMsg(0x90, nKey, 100));
        for (const int nKey : keys)
            CMidiInputMonitor::NotifyShortMsg(PackShortMsg(0x80, nKey, 0));
    }
    static CStepRecordDlg* Dialog()
    {
        CWnd* pFocus = CWnd::GetFocus();
        for (CWnd* pWnd = pFocus; pWnd; pWnd = pWnd->GetParent())
            if (auto* pDlg = dynamic_cast<CStepRecordDlg*>(pWnd))
                return pDlg;
        return nullptr;
    }
    static CNotes Notes(CStream* pStream)
    {
        CNotes notes;
        for (int i = 0; pStream && i < pStream->GetEventCount(); ++i) {
            CEvent event;
            pStream->GetEventAbs(event, i);
            notes.emplace_back(event.GetTickTime(), event.GetKey());
        }
        return notes;
    }
    static void Click(CWnd* pDlg, int nId) { pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); }
    // Runs the steps inside the dialog the command opens; the first step gets the dialog.
    void RunDialog(std::vector<std::function<void(CStepRecordDlg*)>> steps)
    {
        CLoopSteps loop;
        for (auto& step : steps)
            loop.push_back([step] {
                CStepRecordDlg* pDlg = Dialog();
                ASSERT_NE(nullptr, pDlg);
                step(pDlg);
            });
        RunStepsInLoop(loop);
        m_pFrame->SendMessage(WM_COMMAND, ID_STEP_RECORD);
        PumpUiEvents();
    }
    void Start()
    {
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pFrame = m_pStarted->app.GetMainFrame();
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pSeq = m_pDoc->GetSeq();
    }
    // The clips of a track.
    int ClipCount(int nTrack)
    {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        return pTrack ? pTrack->GetStreamArray().GetCount() : -1;
    }
    CStream* LastClip(int nTrack)
    {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        return pTrack && pTrack->GetStreamArray().GetCount() > 0
                   ? pTrack->GetStreamArray().GetAt(pTrack->GetStreamArray().GetCount() - 1)
                   : nullptr;
    }

    CMessageBoxScript m_boxes;
    std::unique_ptr<CStartedApp> m_pStarted;
    CMainFrame* m_pFrame = nullptr;
    CZentrickDoc* m_pDoc = nullptr;
    CSeq* m_pSeq = nullptr;
};

} // namespace

// A three-note chord goes in at the position and moves it on once; a second recorder cannot
// start meanwhile. Keep is one undo step whose undo and redo take the clip out and bring it
// back; the now time is the one before the dialog.
TEST_F(StepRecordDlgTest, AChordIsOneStepAndKeepIsOneUndoStep)
{
    Start();
    CTrack::Create(m_pSeq, 0);
    m_pSeq->SetNowTicks(1920);
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    RunDialog({[](CStepRecordDlg* pDlg) {
                   EXPECT_FALSE(pDlg->GetDlgItem(IDOK)->IsWindowEnabled());
                   EXPECT_FALSE(CTransport::BeginStepRecording(pDlg->GetClip(), nullptr));
                   Chord({60, 64, 67});
               },
               [](CStepRecordDlg* pDlg) {
                   EXPECT_EQ((CNotes{{1920, 60}, {1920, 64}, {1920, 67}}), Notes(pDlg->GetClip()));
                   EXPECT_EQ(2880, pDlg->m_position.GetTicks());
                   EXPECT_TRUE(pDlg->GetDlgItem(IDOK)->IsWindowEnabled());
                   CString strClose;
                   pDlg->GetDlgItem(IDCANCEL)->GetWindowText(strClose);
                   EXPECT_EQ("Отмена", std::string(strClose.c_str()));
                   Click(pDlg, IDOK);
               }});
    EXPECT_EQ(1920, m_pSeq->GetNowTicks());
    ASSERT_EQ(nUndo + 1, m_pDoc->GetUndoList().GetCount());
    CStream* pClip = LastClip(0);
    EXPECT_EQ(3, Notes(pClip).size());
    const int nClips = ClipCount(0);
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(nClips - 1, ClipCount(0));
    ASSERT_TRUE(m_pDoc->GetUndoList().Redo());
    EXPECT_EQ(nClips, ClipCount(0));
    EXPECT_EQ(pClip, LastClip(0));
    EXPECT_TRUE(m_boxes.GetCalls().empty());
}

// Dotted with the duration "the step size" gives 1.5 times the step, not 2.25 times; dotted is
// cleared and disabled by an "other" choice; an other duration of 100,000 ticks reaches the
// notes whole.
TEST_F(StepRecordDlgTest, DottedAndOtherLengths)
{
    Start();
    CTrack::Create(m_pSeq, 0);
    RunDialog({[](CStepRecordDlg* pDlg) {
                   EXPECT_EQ(960, pDlg->GetStepTicks());
                   pDlg->CheckDlgButton(IDC_STEP_DOTTED, BST_CHECKED);
                   Click(pDlg, IDC_STEP_DOTTED);
                   EXPECT_EQ(1440, pDlg->GetStepTicks());
                   EXPECT_EQ(1440, pDlg->GetDurationTicks());
                   pDlg->m_nOtherDuration = 100000;
                   pDlg->CheckRadioButton(IDC_STEP_DURATION_FIRST, IDC_STEP_SAME_AS_STEP, IDC_STEP_DURATION_OTHER);
                   Click(pDlg, IDC_STEP_DURATION_OTHER);
                   EXPECT_FALSE(pDlg->IsDlgButtonChecked(IDC_STEP_DOTTED));
                   EXPECT_FALSE(pDlg->GetDlgItem(IDC_STEP_DOTTED)->IsWindowEnabled());
                   EXPECT_EQ(100000, pDlg->GetDurationTicks());
                   Chord({62});
               },
               [](CStepRecordDlg* pDlg) {
                   ASSERT_EQ(1, pDlg->GetClip()->GetEventCount());
                   EXPECT_EQ(100000, pDlg->GetClip()->GetChild(0)->GetDuration());
                   Click(pDlg, IDOK);
               }});
}

// The pattern "1.3." with auto-advance writes on steps 1 and 3; a letter typed at the fifth
// place becomes "5". Delete takes the last step out and steps back; recording after moving the
// position back gives a clip in time order after Keep.
TEST_F(StepRecordDlgTest, PatternDeleteAndOutOfOrderSteps)
{
    Start();
    CTrack::Create(m_pSeq, 0);
    m_pSeq->SetNowTicks(0);
    RunDialog({[](CStepRecordDlg* pDlg) {
                   pDlg->CheckRadioButton(IDC_STEP_FIRST, IDC_STEP_OTHER, IDC_STEP_FIRST + 4);   // eighths
                   Click(pDlg, IDC_STEP_FIRST + 4);
                   TypeInto(pDlg, IDC_STEP_PATTERN, "1.3.x");
                   EXPECT_EQ("1.3.5", pDlg->GetPattern());
                   pDlg->SetDlgItemText(IDC_STEP_PATTERN, "1.3.");
                   ASSERT_EQ("1.3.", pDlg->GetPattern());
                   // A right click past the text's end appends a beat, one on it turns it to a rest.
                   QWidget* pPattern = pDlg->GetDlgItem(IDC_STEP_PATTERN)->GetSafeWidget();
                   QTest::mouseClick(pPattern, Qt::RightButton, Qt::NoModifier, QPoint(pPattern->width() - 4, 5));
                   PumpUiEvents();
                   EXPECT_EQ("1.3.5", pDlg->GetPattern());
                   QTest::mouseClick(pPattern, Qt::RightButton, Qt::NoModifier, QPoint(pPattern->width() - 4, 5));
                   PumpUiEvents();
                   EXPECT_EQ("1.3.56", pDlg->GetPattern());
                   pDlg->SetDlgItemText(IDC_STEP_PATTERN, "1.3.");
                   ASSERT_EQ("1.3.", pDlg->GetPattern());
                   pDlg->GetDlgItem(IDC_STEP_FIRST)->SetFocus();
                   Chord({60});
               },
               [](CStepRecordDlg*) { Chord({62}); },
               [](CStepRecordDlg*) { Chord({64}); },
               [](CStepRecordDlg* pDlg) {
                   EXPECT_EQ((CNotes{{0, 60}, {960, 62}, {1920, 64}}), Notes(pDlg->GetClip()));
                   Click(pDlg, IDC_STEP_DELETE);
                   EXPECT_EQ((CNotes{{0, 60}, {960, 62}}), Notes(pDlg->GetClip()));
                   EXPECT_EQ(1920, pDlg->m_position.GetTicks());
                   EXPECT_FALSE(pDlg->GetDlgItem(IDC_STEP_DELETE)->IsWindowEnabled());
                   // Back to the start, a note there: recorded after the later ones.
                   pDlg->SendMessage(WM_HSCROLL, SB_LEFT,
                                     reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_STEP_SCROLL)->GetSafeHwnd()));
                   EXPECT_EQ(0, pDlg->m_position.GetTicks());
                   Chord({48});
               },
               [](CStepRecordDlg* pDlg) { Click(pDlg, IDOK); }});
    EXPECT_EQ((CNotes{{0, 60}, {0, 48}, {960, 62}}), Notes(LastClip(0)));
}

// Close after recording leaves no clip and removes the track the dialog made.
TEST_F(StepRecordDlgTest, CloseRemovesTheClipAndAMadeTrack)
{
    Start();
    m_pDoc->SetCurrentItem(5, FALSE);
    ASSERT_EQ(nullptr, m_pSeq->GetTrack(5));
    RunDialog({[this](CStepRecordDlg*) {
                   EXPECT_NE(nullptr, m_pSeq->GetTrack(5));
                   Chord({60});
               },
               [](CStepRecordDlg* pDlg) {
                   EXPECT_EQ(1, pDlg->GetClip()->GetEventCount());
                   Click(pDlg, IDCANCEL);
               }});
    EXPECT_EQ(nullptr, m_pSeq->GetTrack(5));
    EXPECT_TRUE(CTransport::BeginStepRecording(nullptr, nullptr));
    EXPECT_TRUE(CTransport::EndStepRecording());
}

// "Other" asks for the step in display units, selects the other choice and clears dotted.
TEST_F(StepRecordDlgTest, OtherAsksForTheStep)
{
    Start();
    CTrack::Create(m_pSeq, 0);
    int nStepTicks = 0;
    BOOL bDottedChecked = TRUE;
    RunStepsInLoop({[&] {
        CStepRecordDlg* pDlg = Dialog();
        ASSERT_NE(nullptr, pDlg);
        pDlg->CheckDlgButton(IDC_STEP_DOTTED, BST_CHECKED);
        Click(pDlg, IDC_STEP_DOTTED);
        // The value asked for, answered from inside its own dialog.
        RunStepsInLoop({[] {
            CWnd* pAsk = FindShownWindow("Размер шага:");
            ASSERT_NE(nullptr, pAsk);
            pAsk->GetDlgItem(IDC_SINGLE_PROP_EDIT)->SetWindowText("480");
            pAsk->SendMessage(WM_COMMAND, IDOK);
        }});
        Click(pDlg, IDC_STEP_OTHER_BUTTON);
        nStepTicks = pDlg->GetStepTicks();
        bDottedChecked = pDlg->IsDlgButtonChecked(IDC_STEP_DOTTED);
        Click(pDlg, IDCANCEL);
    }});
    m_pFrame->SendMessage(WM_COMMAND, ID_STEP_RECORD);
    PumpUiEvents();
    EXPECT_EQ(480 * CXTime::kTicksPerQuarter / m_pSeq->GetTimeServer()->GetResolution(), nStepTicks);
    EXPECT_FALSE(bDottedChecked);
}
