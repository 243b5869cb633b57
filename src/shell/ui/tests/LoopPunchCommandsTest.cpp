// The loop, punch and marker commands through the real main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/resources.h"
#include "ShellUiTestSupport.h"

namespace {

// Keeps the hint codes a project's views were sent.
struct CHintCodeLog : CView
{
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        hints.push_back({static_cast<int>(lHint), reinterpret_cast<intptr_t>(pHint)});
    }
    std::vector<std::pair<int, intptr_t>> hints;
};

struct CStartedProject
{
    CStartedProject()
    {
        InitShellUiForTesting();
        started.emplace(std::vector<std::string>{});
        pFrame = started->app.GetMainFrame();
        pDoc = GetActiveProjectDoc();
        pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    }
    // The commands modify the project; closing must not ask to save it.
    ~CStartedProject()
    {
        if (CZentrickDoc* pOpen = GetActiveProjectDoc())
            pOpen->SetModifiedFlag(FALSE);
        EXPECT_EQ(0, started->Close());
    }
    void Send(UINT nID) { pFrame->SendMessage(WM_COMMAND, nID, 0); }
    CCommandUiState Update(UINT nID)
    {
        CCommandUiState state(nID);
        state.DoUpdate(pFrame, FALSE);
        return state;
    }

    CMessageBoxScript boxes;
    std::optional<CStartedApp> started;
    CMainFrame* pFrame = nullptr;
    CZentrickDoc* pDoc = nullptr;
    CSeq* pSeq = nullptr;
};

void AddMarkerAtTick(CSeq* pSeq, int nTick)
{
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    CMarkerList::Marker marker;
    pMarkers->SetMarkerTime(marker, CXTime::TicksToUTicks(nTick));
    ASSERT_TRUE(pMarkers->AddMarker(marker));
}

} // namespace

// A loop change pauses the engine around it (the views hear the edit pause) only when the song
// has what the engine plays beside MIDI: audio data or a soft synth.
TEST(LoopPunchCommands, TheLoopChangesUnderTheEditGuardOnlyWithAudioOrASoftSynth)
{
    CStartedProject project;
    ASSERT_NE(nullptr, project.pSeq);
    CStopLogSynth synth;
    CHintCodeLog log;
    project.pDoc->AddView(&log);
    struct CCase
    {
        const char* pszSong;
        bool bAudio;
        bool bSynth;
    };
    const CCase cases[] = {{"MIDI only", false, false}, {"with audio", true, false}, {"with a soft synth", false, true}};
    int nEnd = 480;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszSong);
        project.pSeq->SetHoldsAudio(c.bAudio);
        if (c.bSynth) {
            ASSERT_EQ(S_OK, project.pSeq->OnSoftSynthAdded("Test Synth", &synth, GUID{7}));
        }
        log.hints.clear();
        LoopInfo loop = *project.pSeq->GetLoopRecord();
        loop.nEnd = CXTime::TicksToUTicks(nEnd += 480);
        ApplyLoopInfo(project.pSeq, loop);
        EXPECT_EQ(loop.nEnd, project.pSeq->GetLoopRecord()->nEnd);
        const bool bPaused = std::count_if(log.hints.begin(), log.hints.end(), [](const auto& hint) {
            return hint.first == CBaseDocument::kHintEditPause;
        }) == 1;
        EXPECT_EQ(c.bAudio || c.bSynth, bPaused);
    }
    EXPECT_EQ(S_OK, project.pSeq->OnSoftSynthRemoved(&synth));
    project.pDoc->RemoveView(&log);
}

// Loop on/off turns both flags on unless both were on; the views hear hint 1 with -1 and the
// check mark follows.
TEST(LoopPunchCommands, LoopOnOffSetsBothFlagsUnlessBothWereSet)
{
    CStartedProject project;
    ASSERT_NE(nullptr, project.pSeq);
    CHintCodeLog log;
    project.pDoc->AddView(&log);
    struct CCase
    {
        LONG bStopAtEnd;
        LONG bContinuous;
        LONG bResult;
    };
    const CCase cases[] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}};
    for (const CCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.bStopAtEnd << test.bContinuous);
        LoopInfo loop;
        loop.bStopAtEnd = test.bStopAtEnd;
        loop.bContinuous = test.bContinuous;
        loop.bRewindToStart = 1;
        project.pSeq->SetLoopInfo(loop);
        EXPECT_EQ(test.bStopAtEnd && test.bContinuous ? 1 : 0, project.Update(ID_TRANSPORT_LOOP).nChecked);
        log.hints.clear();
        project.Send(ID_TRANSPORT_LOOP);
        const LoopInfo& now = *project.pSeq->GetLoopRecord();
        EXPECT_EQ(test.bResult, now.bStopAtEnd);
        EXPECT_EQ(test.bResult, now.bContinuous);
        EXPECT_EQ(1, now.bRewindToStart);
        EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{kHintMarkers, -1}}), log.hints);
    }
    project.pDoc->RemoveView(&log);
}

// Loop and punch from the selection take its edges; the loop keeps its rewind flag, the punch
// turns auto-punch on and tells every document.
TEST(LoopPunchCommands, LoopAndPunchFromTheSelection)
{
    CStartedProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(project.pDoc->GetCommandSelection());
    ASSERT_NE(nullptr, pSelection);
    pSelection->SetTimeRangeTicks(960, 2880);
    LoopInfo loop;
    loop.bRewindToStart = 1;
    project.pSeq->SetLoopInfo(loop);
    project.Send(ID_SET_LOOP_POINTS);
    const LoopInfo& now = *project.pSeq->GetLoopRecord();
    EXPECT_EQ(CXTime::TicksToUTicks(960), now.nStart);
    EXPECT_EQ(CXTime::TicksToUTicks(2880), now.nEnd);
    EXPECT_TRUE(now.IsLooping());
    EXPECT_EQ(1, now.bRewindToStart);

    CHintCodeLog log;
    project.pDoc->AddView(&log);
    project.pDoc->SetModifiedFlag(FALSE);
    project.Send(ID_SET_PUNCH_POINTS);
    EXPECT_TRUE(project.pSeq->GetAutoPunch());
    EXPECT_TRUE(project.pDoc->IsModified());
    EXPECT_EQ(CXTime::TicksToUTicks(960), project.pSeq->GetPunchInTime());
    EXPECT_EQ(CXTime::TicksToUTicks(2880), project.pSeq->GetPunchOutTime());
    EXPECT_EQ(1, project.Update(ID_TRANSPORT_PUNCH).nChecked);
    EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{kHintMarkers, -1}}), log.hints);
    project.pDoc->RemoveView(&log);
}

// Punch on/off toggles auto-punch and sends hint 1 to every document; neither punch nor loop
// can be used while recording.
TEST(LoopPunchCommands, PunchTogglesAndRecordingDisables)
{
    CStartedProject project;
    ASSERT_NE(nullptr, project.pSeq);
    CHintCodeLog log;
    project.pDoc->AddView(&log);
    for (BOOL bExpected : {TRUE, FALSE}) {
        log.hints.clear();
        project.Send(ID_TRANSPORT_PUNCH);
        EXPECT_EQ(bExpected, project.pSeq->GetAutoPunch());
        EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{kHintMarkers, -1}}), log.hints);
    }
    project.pDoc->RemoveView(&log);
    project.started->app.m_bRecording = true;
    for (UINT nID : {ID_TRANSPORT_PUNCH, ID_TRANSPORT_LOOP, ID_SET_LOOP_POINTS,
                     ID_SET_PUNCH_POINTS})
        EXPECT_FALSE(project.Update(nID).bEnabled) << nID;
    project.started->app.m_bRecording = false;
    EXPECT_TRUE(project.Update(ID_TRANSPORT_PUNCH).bEnabled);
}

// Marker jumps over markers at 960 and 1920: previous from a marker goes to the one before it,
// next before the first goes to the first, and neither moves past the ends.
TEST(LoopPunchCommands, MarkerJumps)
{
    CStartedProject project;
    ASSERT_NE(nullptr, project.pSeq);
    EXPECT_FALSE(project.Update(ID_TRANSPORT_NEXT_MARKER).bEnabled);
    AddMarkerAtTick(project.pSeq, 960);
    AddMarkerAtTick(project.pSeq, 1920);
    EXPECT_TRUE(project.Update(ID_TRANSPORT_NEXT_MARKER).bEnabled);
    EXPECT_TRUE(project.Update(ID_TRANSPORT_PREVIOUS_MARKER).bEnabled);
    struct CCase
    {
        UINT nCommand;
        int nFrom;
        int nTo;
    };
    const CCase cases[] = {
        {ID_TRANSPORT_NEXT_MARKER, 0, 960},           {ID_TRANSPORT_NEXT_MARKER, 960, 1920},
        {ID_TRANSPORT_NEXT_MARKER, 1000, 1920},       {ID_TRANSPORT_NEXT_MARKER, 1920, 1920},
        {ID_TRANSPORT_NEXT_MARKER, 5000, 5000},       {ID_TRANSPORT_PREVIOUS_MARKER, 1920, 960},
        {ID_TRANSPORT_PREVIOUS_MARKER, 1921, 1920},   {ID_TRANSPORT_PREVIOUS_MARKER, 961, 960},
        {ID_TRANSPORT_PREVIOUS_MARKER, 960, 960},     {ID_TRANSPORT_PREVIOUS_MARKER, 100, 100},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "command " << test.nCommand << " from " << test.nFrom);
        project.pSeq->SetNowTicks(test.nFrom);
        project.Send(test.nCommand);
        EXPECT_EQ(test.nTo, project.pSeq->GetNowTicks());
    }
}

// The marker tool bar's and the ruler menu's insert asks for the marker at the now time: OK adds
// it as one undo step, Cancel adds nothing.
TEST(LoopPunchCommands, InsertMarkerAsksForTheMarkerAtTheNowTime)
{
    CStartedProject project;
    ASSERT_NE(nullptr, project.pSeq);
    EXPECT_TRUE(project.Update(ID_INSERT_MARKER).bEnabled);
    project.pSeq->SetNowTicks(1920);
    const CMarkerList& markers = *project.pSeq->GetMarkerList();
    for (const bool bOk : {false, true}) {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        bool bShown = false;
        RunStepsInLoop({[&] {
            CWnd* pDlg = ShownWindowWith(IDC_MARKER_NAME);
            ASSERT_NE(nullptr, pDlg);
            bShown = true;
            pDlg->SetDlgItemText(IDC_MARKER_NAME, "Bridge");
            Click(pDlg->GetDlgItem(bOk ? IDOK : IDCANCEL));
        }});
        project.Send(ID_INSERT_MARKER);
        EXPECT_TRUE(bShown);
        EXPECT_EQ(bOk ? 1 : 0, markers.GetCount());
        EXPECT_EQ(bOk ? 1 : 0, project.pDoc->GetUndoList().GetCount());
    }
    EXPECT_STREQ("Bridge", markers.GetMarker(0).strName.c_str());
    EXPECT_EQ(CXTime::TicksToUTicks(1920), markers.GetMarkerUTicks(markers.GetMarker(0)));
}

// The tempo ratios are offered on the internal clock only, the one in force checked.
TEST(LoopPunchCommands, TheTempoRatioInForceIsCheckedOnTheInternalClockOnly)
{
    CStartedProject project;
    ASSERT_NE(nullptr, project.pSeq);
    project.pSeq->SetClock(CSeq::kClockInternal);
    project.pSeq->GetTempoMap()->SetTimerIndex(2);
    for (int nIndex = 0; nIndex < 3; ++nIndex) {
        const CCommandUiState state = project.Update(ID_TEMPO_RATIO_1 + static_cast<UINT>(nIndex));
        EXPECT_TRUE(state.bEnabled);
        EXPECT_EQ(nIndex == 2 ? 1 : 0, state.nChecked);
    }
    project.pSeq->SetClock(CSeq::kClockMidi);
    EXPECT_FALSE(project.Update(ID_TEMPO_RATIO_1).bEnabled);
}
