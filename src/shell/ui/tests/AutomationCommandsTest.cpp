// The automation commands through the real main window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "automation/tests/EnvelopeStreamKit.h"
#include "editing/UndoEventActions.h"
#include "foundation/ParamFormat.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "ShellUiTestSupport.h"

namespace {

// Keeps the track-properties hints.
struct CTrackPropsLog : CView
{
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        // For this hint the object pointer carries a plain number and points to nothing, so it is
        // kept as an integer and must not be dereferenced. The test expects -1, which addresses
        // every track.
        if (lHint == kHintTrackProps)
            objects.push_back(reinterpret_cast<intptr_t>(pHint));
    }
    std::vector<intptr_t> objects;
};

} // namespace

// Playback toggles between states 1 and 2 and is checked while the state is not 1; arm all
// takes a track out of recording and tells every track's views; nothing is offered while the
// transport plays.
TEST(AutomationCommands, PlaybackTogglesAndArmAllDisarmsTheTracks)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    IAutomationDoc* pAutomation = nullptr;
    // The automation document comes with a reference, released near the end of the test before the
    // program closes.
    ASSERT_TRUE(SUCCEEDED(pDoc->GetSeq()->GetAudDocument()->GetAutomationDocument(&pAutomation)));
    // Asks the frame how it would show a command, as a menu would before opening, and returns the
    // resulting state for the checks.
    auto update = [&](UINT nID) {
        CCommandUiState state(nID);
        state.DoUpdate(pFrame, FALSE);
        return state;
    };

    // Sets a known starting state, so that three toggles must give 2, 1 and 2.
    ASSERT_EQ(S_OK, pAutomation->SetPlaybackState(1));
    for (LONG nExpected : {2, 1, 2}) {
        pFrame->SendMessage(WM_COMMAND, ID_AUTOMATION_PLAYBACK, 0);
        LONG nState = 0;
        pAutomation->GetPlaybackState(&nState);
        EXPECT_EQ(nExpected, nState);
        EXPECT_EQ(nExpected != 1 ? 1 : 0, update(ID_AUTOMATION_PLAYBACK).nChecked);
    }

    // Takes the first track of the new project; an empty song gives null and ends the test at the
    // assertion instead of reading past the list.
    CTrack* pTrack = pDoc->GetSeq()->GetChildren()->GetCount() > 0 ? pDoc->GetSeq()->GetChildren()->GetAt(0) : nullptr;
    ASSERT_NE(nullptr, pTrack);
    // Armed for recording beforehand, so that the cleared flag below can only come from the arm
    // all command.
    pTrack->GetProps().SetRecordArm(TRUE);
    CTrackPropsLog log;
    pDoc->AddView(&log);
    pFrame->SendMessage(WM_COMMAND, ID_AUTOMATION_ARM_ALL, 0);
    EXPECT_FALSE(pTrack->GetProps().GetRecordArm());
    pFrame->SendMessage(WM_COMMAND, ID_AUTOMATION_DISARM_ALL, 0);
    // Starts at a value no count can have, so a call that writes nothing is noticed.
    LONG nArmed = -1;
    pAutomation->GetArmedCount(&nArmed);
    EXPECT_EQ(0, nArmed);
    // Arm all and disarm all each send one hint, and one for the whole song, not one for each
    // track.
    EXPECT_EQ((std::vector<intptr_t>{-1, -1}), log.objects);
    EXPECT_FALSE(update(ID_AUTOMATION_SNAPSHOT).bEnabled) << "nothing is armed";
    pDoc->RemoveView(&log);

    // Sets the flag the commands look at without starting the transport. It is cleared again
    // below, where playback must be offered once more.
    started.app.m_bPlaying = true;
    for (UINT nID : {ID_AUTOMATION_ARM_ALL, ID_AUTOMATION_DISARM_ALL, ID_AUTOMATION_PLAYBACK})
        EXPECT_FALSE(update(nID).bEnabled) << nID;
    started.app.m_bPlaying = false;
    EXPECT_TRUE(update(ID_AUTOMATION_PLAYBACK).bEnabled);
    pAutomation->Release();
    // With the modified mark removed, closing has no reason to ask about saving.
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}

// A snapshot takes each armed parameter's value as one node at the now time, the two envelopes'
// nodes in one undo step that one undo takes back; an unarmed parameter's envelope is left alone.
TEST(AutomationCommands, ASnapshotWritesANodeForEachArmedParameterInOneUndoStep)
{
    InitShellUiForTesting();
    // The undo step's name is checked below, so the texts of the undo actions are registered
    // before the program starts.
    RegisterUndoActionResources();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CSeq* pSeq = pDoc->GetSeq();
    CTrack* pTrack = CTrack::Create(pSeq, 1, 0);
    ASSERT_NE(nullptr, pTrack);
    pTrack->GetProps().SetPort(-1);
    struct CArmed
    {
        GUID paramId;
        bool bArmed;
    };
    const CArmed kParams[] = {{PARAMKIND_AudioVolume, true}, {PARAMKIND_AudioPan, true}, {PARAMKIND_AudioMute, false}};
    // Each envelope holds 0.2 until beat 8; the parameters take the value as the now time moves.
    constexpr double kValue = 0.2;
    for (const CArmed& p : kParams) {
        // One flat segment from tick 0 to 7680 (8 beats of 960 ticks). It has the same value at
        // both ends, so wherever the now time falls within it the parameter stands at 0.2.
        CStream* pStream = AddEnvelopeStream(pTrack, p.paramId, 0, {{0, 8 * 960, kShapeJump, kValue, kValue}});
        ASSERT_NE(nullptr, pStream);
        IParamConnection* pConnection = pStream->GetParamConnection();
        ASSERT_NE(nullptr, pConnection);
        IAutomationParam* pParam = nullptr;
        ASSERT_EQ(S_OK, pConnection->GetParam(&pParam));
        IAutomationParamLinks* pLinks = nullptr;
        // The arm switch sits on a second interface of the same parameter. Each of the three
        // pointers holds its own reference and is released separately.
        ASSERT_EQ(S_OK, pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)));
        pLinks->SetRecordArm(p.bArmed);
        pLinks->Release();
        pParam->Release();
        pConnection->Release();
    }
    // Beat 2, tick 1920, lies inside the segment, away from its first node at 0, so a new node
    // cannot be confused with the old one.
    CXTime now(pSeq->GetTimeBase(), 2 * 960);
    pSeq->SetNowTime(now);
    // Lets the parameters take over the envelope's value at the new time before the snapshot reads
    // them.
    PumpUiEvents();
    // The nodes of the track's envelope of each parameter: (ticks, value).
    const auto NodesOf = [&](REFGUID paramId) {
        std::vector<std::pair<LONGLONG, double>> nodes;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            IParamConnection* pConnection = streams.GetAt(i)->GetParamConnection();
            GUID id{};
            int nNumber = 0;
            // A stream may have no connection, so the pointer is tested before use. The id is
            // compared only if it could be read.
            const bool bThis = pConnection && SUCCEEDED(pConnection->GetParamId(&id, &nNumber)) && id == paramId;
            if (pConnection)
                pConnection->Release();
            // For a stream of another parameter the condition is false at once, so none of its
            // events are collected.
            for (int n = 0; bThis && n < streams.GetAt(i)->GetEventCount(); ++n) {
                CXTime at;
                const CEvent* pEvent = streams.GetAt(i)->GetEventAbsTime(n, at);
                // Events that are not envelope nodes give null here and are passed over.
                if (const CShapeEvent* pNode = pEvent ? pEvent->GetShapeEvent() : nullptr)
                    nodes.emplace_back(at.GetTicks(), pNode->m_dStartValue);
            }
        }
        return nodes;
    };
    const int nSteps = pDoc->GetUndoList().GetCount();

    started.app.GetMainFrame()->SendMessage(WM_COMMAND, ID_AUTOMATION_SNAPSHOT, 0);
    // Two parameters are armed, yet the count may grow by one only: both nodes belong to a single
    // step.
    EXPECT_EQ(nSteps + 1, pDoc->GetUndoList().GetCount());
    EXPECT_STREQ("AUTOMATION SNAPSHOT", pDoc->GetUndoList().GetUndoText().c_str());
    using CNodes = std::vector<std::pair<LONGLONG, double>>;
    for (const CArmed& p : kParams) {
        // Volume and pan must show nodes at 0 and 1920, both 0.2; mute, which is not armed, keeps
        // its single node at 0.
        const CNodes expected = p.bArmed ? CNodes{{0, kValue}, {now.GetTicks(), kValue}} : CNodes{{0, kValue}};
        EXPECT_EQ(expected, NodesOf(p.paramId)) << p.bArmed;
    }
    // One undo has to remove both new nodes; the loop below finds each envelope with its first
    // node only.
    pDoc->GetUndoList().Undo();
    for (const CArmed& p : kParams)
        EXPECT_EQ((CNodes{{0, kValue}}), NodesOf(p.paramId)) << p.bArmed;
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}

// Run/stop names what it will do and is checked while the graph runs; stopping counts a
// dropout that the status bar's display starts again from, starting catches the count up.
TEST(AudioEngineCommand, StopsAndStartsTheGraphCountingTheStopAsADropout)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    CSeq* pSeq = CTransport::GetPlaySequence();
    ASSERT_NE(nullptr, pSeq);
    CAudDocument* pAudDoc = pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pAudDoc);
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_TRUE(SUCCEEDED(pAudDoc->GetFilterGraph(&pGraph)));
    // Starts from a running graph with no dropout pending, whatever the program's start left
    // behind. The first command below therefore stops it.
    pGraph->Restart();
    pAudDoc->AcknowledgeDropouts();
    // The plain state object does not give the test the text, so this one keeps what the command's
    // update sets.
    struct CTextLog : CCommandUiState
    {
        using CCommandUiState::CCommandUiState;
        void SetText(LPCTSTR lpszText) override { strText = lpszText; }
        CString strText;
    };
    struct CStep
    {
        bool bRunsAfter;
        const char* pszText;
        bool bDropoutPending;
    };
    // The first command stops the graph: the text then offers to start it and a dropout is
    // pending. The second starts it again: the text offers to stop it and nothing is pending.
    const CStep steps[] = {{false, "Запустить Звук", true}, {true, "Остановить Звук", false}};
    for (const CStep& step : steps) {
        pFrame->SendMessage(WM_COMMAND, ID_AUDIO_ENGINE_RUN, 0);
        EXPECT_EQ(step.bRunsAfter, pGraph->GetState() == S_OK);
        // A dropout is pending while the running count and the acknowledged count differ; the
        // absolute numbers do not matter.
        EXPECT_EQ(step.bDropoutPending, pAudDoc->GetDropoutCount() != pAudDoc->GetAcknowledgedDropouts());
        CTextLog state(ID_AUDIO_ENGINE_RUN);
        state.DoUpdate(pFrame, FALSE);
        EXPECT_STREQ(step.pszText, state.strText);
        EXPECT_EQ(step.bRunsAfter ? 1 : 0, state.nChecked);
        EXPECT_TRUE(state.bEnabled);
    }
    pGraph->Release();
    EXPECT_EQ(0, started.Close());
}
