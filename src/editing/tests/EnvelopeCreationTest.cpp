// Creating an envelope for a choice: the stream, its first node and one undoable step that
// takes the stream out of its track and brings it back connected.
#include <gtest/gtest.h>

#include "EnvelopeChecks.h"
#include "FakeDocument.h"
#include "automation/EnvelopeManager.h"
#include "automation/tests/AutomationSongKit.h"
#include "editing/EnvelopeAssignment.h"
#include "editing/EnvelopeCreation.h"
#include "editing/InsertTrackMidiConnection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoStreamActions.h"
#include "model/Clip.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"

namespace {

class EnvelopeCreation : public testing::Test
{
protected:
    EnvelopeCreation()
    {
        InstallUndoAutomation();
        RegisterUndoActionResources();
        m_pTrack = CTrack::Create(m_song.pSeq, 0);
        m_pTrack->GetProps().SetPort(0);
        m_choice.targetType = EnvelopeTargets::kTrack;
        m_choice.nTargetIndex = 0;
        m_choice.category = ParamConnectionIds::kAnyCategory;
        m_choice.paramId = EnvelopeParams::kController;
        m_choice.nParamNumber = 11;
    }
    ~EnvelopeCreation() override { RemoveUndoAutomation(); }

    CString LastStepName()
    {
        int nIndex = -1;
        return m_doc.m_undoList.GetUndoIndex(&nIndex) ? m_doc.m_undoList.GetAt(nIndex)->GetName() : CString();
    }

    CAutomationSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
    CTrack* m_pTrack = nullptr;
    CEnvelopeInfo m_choice;
};

// Without the linear option the first node is a jump at the stream's start holding the
// parameter's value; with it a ramp to the song's end.
TEST_F(EnvelopeCreation, TheFirstNodeOfATrackEnvelopeFollowsTheLinearOption)
{
    for (bool bLinear : {false, true}) {
        SCOPED_TRACE(bLinear);
        CUndoComposite composite(18314);
        CEnvelopeInfo choice = m_choice;
        choice.nParamNumber = bLinear ? 12 : 11;
        CStream* pStream = CreateEnvelope(&m_doc, m_pTrack, choice, &composite, bLinear);
        ASSERT_TRUE(pStream);
        EXPECT_EQ(pStream, choice.pStream);
        EXPECT_EQ(2, composite.GetCount());
        ASSERT_EQ(1, pStream->GetEventCount());
        const CShapeEvent* pNode = pStream->GetChild(0)->GetShapeEvent();
        ASSERT_TRUE(pNode);
        EXPECT_EQ(bLinear ? kShapeLinear : kShapeJump, pNode->m_nShape);
        EXPECT_EQ(pNode->m_dStartValue, pNode->m_dEndValue);
        EXPECT_TRUE(pStream->GetEnvelopeShown());
        EXPECT_EQ(pStream, FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, choice.nParamNumber));
    }
}

// One "Create Envelope" step: undo takes the stream out, redo brings it back bound to its
// parameter.
TEST_F(EnvelopeCreation, UndoRemovesTheStreamAndRedoBringsItBackConnected)
{
    CUndoComposite* pComposite = new CUndoComposite(18314);
    CStream* pStream = CreateEnvelope(&m_doc, m_pTrack, m_choice, pComposite, false);
    ASSERT_TRUE(pStream);
    ASSERT_TRUE(m_doc.m_undoList.Add(pComposite));
    EXPECT_STREQ("Create Envelope", pComposite->GetName().c_str());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pStream));
    ASSERT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_TRUE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_TRUE(IsEnvelopeConnected(pStream));
}

// Deleting is one "Delete Envelope" step; undo brings the stream back bound to its parameter.
TEST_F(EnvelopeCreation, DeletionIsOneStepAndUndoReconnects)
{
    CUndoComposite composite(18314);
    CStream* pStream = CreateEnvelope(&m_doc, m_pTrack, m_choice, &composite, false);
    ASSERT_TRUE(pStream);
    ASSERT_TRUE(DeleteEnvelope(&m_doc, pStream));
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_EQ(nullptr, FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, 11));
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_TRUE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_EQ(pStream, FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, 11));
    EXPECT_TRUE(IsEnvelopeConnected(pStream));
    // Deleted again, it lets its parameter go again.
    ASSERT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_FALSE(IsEnvelopeConnected(pStream));
}

// A clip's volume envelope covers the clip's window with one ramp at 101/127.
TEST_F(EnvelopeCreation, AClipVolumeEnvelopeCoversTheClipsWindow)
{
    m_pTrack->GetProps().SetPort(-1);
    CStream* pAudio = CStream::Create(m_pTrack, 1, TRUE);
    ASSERT_TRUE(pAudio);
    IClip* pClip = nullptr;
    ASSERT_EQ(S_OK, CreateClip(&pClip));
    ASSERT_EQ(S_OK, pAudio->SetClip(pClip));
    pClip->Release();
    ASSERT_EQ(S_OK, pAudio->SetOwnStart(CXTime(pAudio->GetTimeBase(), 480)));
    pAudio->SetLength(CXTime(pAudio->GetTimeBase(), 960));
    CEnvelopeInfo choice;
    choice.targetType = EnvelopeTargets::kClip;
    choice.targetInstance = pAudio->GetClipGuid();
    choice.category = ParamConnectionIds::kAnyCategory;
    choice.paramId = EnvelopeParams::kVolume;
    CUndoComposite composite(18314);
    CStream* pStream = CreateEnvelope(&m_doc, m_pTrack, choice, &composite, false);
    ASSERT_TRUE(pStream);
    EXPECT_EQ(pAudio->GetClipGuid(), pStream->GetClipGuid());
    ASSERT_EQ(1, pStream->GetEventCount());
    const CShapeEvent* pNode = pStream->GetChild(0)->GetShapeEvent();
    ASSERT_TRUE(pNode);
    EXPECT_EQ(kShapeLinear, pNode->m_nShape);
    EXPECT_DOUBLE_EQ(101.0 / 127.0, pNode->m_dStartValue);
    EXPECT_DOUBLE_EQ(101.0 / 127.0, pNode->m_dEndValue);
    CXTime clipFrom;
    CXTime clipThru;
    pAudio->GetTimeRange(clipFrom, clipThru, 1);
    CXTime nodeFrom;
    CXTime nodeThru;
    pStream->GetTimeRange(nodeFrom, nodeThru, 0);
    EXPECT_EQ(clipFrom.GetTicks(), nodeFrom.GetTicks());
    EXPECT_EQ(clipThru.GetTicks(), nodeThru.GetTicks());
    EXPECT_LT(clipFrom.GetTicks(), clipThru.GetTicks());
}

// The picker's choices for a plug-in: a wanted parameter gets an envelope in its colour, an
// unwanted one loses its envelope in one undoable step.
TEST_F(EnvelopeCreation, PlugInPicksCreateColourAndDeleteEnvelopes)
{
    // The plug-in instance the parameter belongs to.
    const GUID kInstance = {0x1234, 5, 6, {7}};
    const CPlugInEntry entry{EnvelopeTargets::kTrack, 0, {8, 8, 8, {8}}, kInstance, "Gain 1"};
    const GUID kParam = EnvelopeParams::kPlugInCategory;
    std::vector<CPlugInPick> picks{{kParam, 3, kInstance, true, false, RGB(10, 20, 30), "Gain:1 Level"}};
    ASSERT_TRUE(ApplyPlugInPicks(&m_doc, m_pTrack, entry, picks, false));
    CStream* pStream = FindEnvelopeStream(m_pTrack, kParam, 3, &kInstance);
    ASSERT_TRUE(pStream);
    EXPECT_EQ(RGB(10, 20, 30), pStream->GetClipColor());
    EXPECT_EQ(1, pStream->GetEventCount());
    EXPECT_STREQ("Create Envelope", LastStepName().c_str());

    picks[0].bEnvelopeWanted = false;
    ASSERT_TRUE(ApplyPlugInPicks(&m_doc, m_pTrack, entry, picks, false));
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_STREQ("Delete Envelope", LastStepName().c_str());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_TRUE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_TRUE(IsEnvelopeConnected(pStream));
}

TEST_F(EnvelopeCreation, NothingIsMadeWithoutATrack)
{
    CUndoComposite composite(18314);
    EXPECT_EQ(nullptr, CreateEnvelope(&m_doc, nullptr, m_choice, &composite, false));
    EXPECT_EQ(0, composite.GetCount());
}

}   // namespace

namespace {

// The assign menu: the envelope's own parameter changes nothing, another moves the envelope
// there in one "Assign Envelope" step, and the MIDI item or an unknown id are refused.
TEST_F(EnvelopeCreation, AssigningToAnotherParameterIsOneStep)
{
    CUndoComposite composite(18314);
    CStream* pStream = CreateEnvelope(&m_doc, m_pTrack, m_choice, &composite, false);
    ASSERT_TRUE(pStream);
    // A second node past the first, which the other envelope's first node does not cover.
    CShapeEvent node(pStream->GetTimeBase());
    node.m_start = CXTime(pStream->GetTimeBase(), 480);
    node.m_nShape = kShapeJump;
    node.m_dStartValue = node.m_dEndValue = 0.25;
    CEvent event;
    event.InitShape(&node);
    ASSERT_TRUE(pStream->InsertEvent(1, event));
    CEnvelopeInfo other = m_choice;
    other.nParamNumber = 12;
    CUndoComposite otherComposite(18314);
    ASSERT_TRUE(CreateEnvelope(&m_doc, m_pTrack, other, &otherComposite, false));
    CEnvelopeManager manager(m_song.pSeq);
    std::vector<CEnvelopeMenuItem> items;
    ASSERT_EQ(S_OK, manager.BuildAssignMenu(pStream, CEnvelopeManager::kFirstMenuId, items));
    UINT nOwn = 0;
    UINT nOther = 0;
    for (const CEnvelopeMenuItem& item : items) {
        CEnvelopeInfo choice;
        ASSERT_TRUE(manager.GetChoice(item.nId, choice));
        if (choice.paramId == EnvelopeParams::kController && choice.nParamNumber == 11)
            nOwn = item.nId;
        if (choice.paramId == EnvelopeParams::kController && choice.nParamNumber == 12)
            nOther = item.nId;
    }
    ASSERT_NE(0u, nOwn);
    ASSERT_NE(0u, nOther);
    const int nSteps = m_doc.m_undoList.GetCount();
    EXPECT_FALSE(AssignEnvelope(&m_doc, manager, CEnvelopeManager::kMidiEnvelopeCommand, pStream));
    EXPECT_FALSE(AssignEnvelope(&m_doc, manager, manager.GetEndId(), pStream));
    EXPECT_TRUE(AssignEnvelope(&m_doc, manager, nOwn, pStream));
    EXPECT_EQ(nSteps, m_doc.m_undoList.GetCount());
    EXPECT_TRUE(IsStreamInTrack(m_pTrack, pStream));

    CStream* pOther = FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, 12);
    EXPECT_TRUE(AssignEnvelope(&m_doc, manager, nOther, pStream));
    EXPECT_EQ(nSteps + 1, m_doc.m_undoList.GetCount());
    EXPECT_STREQ("Assign Envelope", LastStepName().c_str());
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_EQ(nullptr, FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, 11));
    CStream* pMerged = FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, 12);
    ASSERT_TRUE(pMerged);
    EXPECT_EQ(2, pMerged->GetEventCount());
    EXPECT_TRUE(IsEnvelopeConnected(pMerged));
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_TRUE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_TRUE(IsEnvelopeConnected(pStream));
    EXPECT_EQ(pOther, FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, 12));
    EXPECT_EQ(1, pOther->GetEventCount());
    EXPECT_TRUE(IsEnvelopeConnected(pOther));
    ASSERT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_EQ(pMerged, FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, 12));
    EXPECT_TRUE(IsEnvelopeConnected(pMerged));
}

}   // namespace

namespace {

// A new envelope asks the running audio graph to be made anew; a graph that stands is left
// alone.
TEST_F(EnvelopeCreation, ARunningGraphIsAskedToRebuild)
{
    CAudDocument* pAudDoc = m_song.pSeq->GetAudDocument();
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_EQ(S_OK, pAudDoc->GetFilterGraph(&pGraph));
    int nNumber = 20;
    for (const bool bRunning : {false, true}) {
        SCOPED_TRACE(bRunning);
        ASSERT_EQ(S_OK, pGraph->Rebuild(pAudDoc));
        if (bRunning) {
            ASSERT_EQ(S_OK, pGraph->Restart());
        }
        ASSERT_EQ(S_FALSE, pGraph->IsRebuildNeeded());
        CUndoComposite composite(18314);
        CEnvelopeInfo choice = m_choice;
        choice.nParamNumber = nNumber++;
        ASSERT_TRUE(CreateEnvelope(&m_doc, m_pTrack, choice, &composite, false));
        EXPECT_EQ(bRunning ? S_OK : S_FALSE, pGraph->IsRebuildNeeded());
    }
    pGraph->Release();
}

}   // namespace

namespace {

// To a parameter without an envelope: a new envelope starts with a node at time 0 holding the
// parameter's value and takes the moved nodes; undo gives back the moved envelope and no other.
TEST_F(EnvelopeCreation, AssigningToAParameterWithoutAnEnvelopeMakesOne)
{
    CUndoComposite composite(18314);
    CStream* pStream = CreateEnvelope(&m_doc, m_pTrack, m_choice, &composite, false);
    ASSERT_TRUE(pStream);
    CShapeEvent node(pStream->GetTimeBase());
    node.m_start = CXTime(pStream->GetTimeBase(), 480);
    node.m_nShape = kShapeJump;
    node.m_dStartValue = node.m_dEndValue = 0.25;
    CEvent event;
    event.InitShape(&node);
    ASSERT_TRUE(pStream->InsertEvent(1, event));
    CEnvelopeManager manager(m_song.pSeq);
    std::vector<CEnvelopeMenuItem> items;
    ASSERT_EQ(S_OK, manager.BuildAssignMenu(pStream, CEnvelopeManager::kFirstMenuId, items));
    // The first other controller the menu offers, which has no envelope.
    UINT nTarget = 0;
    int nNumber = -1;
    for (const CEnvelopeMenuItem& item : items) {
        CEnvelopeInfo choice;
        if (nTarget == 0 && manager.GetChoice(item.nId, choice) && choice.paramId == EnvelopeParams::kController &&
            choice.nParamNumber != m_choice.nParamNumber) {
            nTarget = item.nId;
            nNumber = choice.nParamNumber;
        }
    }
    ASSERT_NE(0u, nTarget);
    ASSERT_EQ(nullptr, FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, nNumber));
    ASSERT_TRUE(AssignEnvelope(&m_doc, manager, nTarget, pStream));
    CStream* pTarget = FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, nNumber);
    ASSERT_NE(nullptr, pTarget);
    EXPECT_FALSE(IsStreamInTrack(m_pTrack, pStream));
    ASSERT_GE(pTarget->GetEventCount(), 2);
    CEvent first;
    pTarget->GetEventAbs(first, 0);
    EXPECT_EQ(0, first.GetTickTime());
    LONGLONG rtTime = CXTime(pTarget->GetTimeBase(), 480).GetRefTime();
    double dValue = -1.0;
    pTarget->GetEnvelopeValueAt(&rtTime, &dValue);
    EXPECT_DOUBLE_EQ(0.25, dValue);
    EXPECT_TRUE(IsEnvelopeConnected(pTarget));
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_TRUE(IsStreamInTrack(m_pTrack, pStream));
    EXPECT_EQ(2, pStream->GetEventCount());
    EXPECT_EQ(nullptr, FindEnvelopeStream(m_pTrack, EnvelopeParams::kController, nNumber));
}

}   // namespace
