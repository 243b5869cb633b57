// The undo step of automation recording: a pass recorded into an armed parameter's envelope
// becomes one step that gives the envelope back node for node, and its linked clip copy is
// never touched; a first recording makes one envelope stream per armed parameter, which undo
// takes out and redo brings back bound; a cancelled pass, or one with nothing armed, leaves the
// undo list alone; a snapshot's step has its own name.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "FakeDocument.h"
#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "automation/tests/ProbeConnection.h"
#include "editing/InsertTrackMidiConnection.h"
#include "editing/UndoAutomationRecord.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ParamFormat.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"

namespace {

constexpr LONGLONG kSecond = 10000000;

// A node as the song keeps it: absolute start, duration, shape and the two values.
using CNode = std::tuple<LONGLONG, LONGLONG, int, double, double>;

std::vector<CNode> Nodes(CStream* pStream)
{
    std::vector<CNode> nodes;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        LONGLONG nStart = 0;
        const CShapeEvent* pNode = pStream->GetEventAbsUTicks(i, &nStart)->GetShapeEvent();
        if (pNode)
            nodes.emplace_back(nStart, pNode->m_duration.GetTicks(), pNode->m_nShape, pNode->m_dStartValue,
                               pNode->m_dEndValue);
    }
    return nodes;
}

// The parameters pTrack's streams are bound to, one for each bound stream.
std::vector<IAutomationParam*> BoundParams(CTrack* pTrack)
{
    std::vector<IAutomationParam*> params;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (!pStream->HasParamConnection())
            continue;
        IParamConnection* pConnection = pStream->GetParamConnection();
        IAutomationParam* pParam = nullptr;
        if (pConnection->GetParam(&pParam) == S_OK && pParam) {
            params.push_back(pParam);
            pParam->Release();   // the connection keeps it
        }
        pConnection->Release();
    }
    return params;
}

class UndoAutomationRecord : public testing::Test
{
protected:
    UndoAutomationRecord()
    {
        InstallUndoAutomation();
        RegisterUndoActionResources();
        for (int nTrack : {0, 1}) {
            m_pTracks[nTrack] = CTrack::Create(m_song.pSeq, nTrack);
            m_pTracks[nTrack]->GetProps().SetPort(-1);
        }
    }
    ~UndoAutomationRecord() override
    {
        m_probes.clear();
        m_doc.m_undoList.Clear();
        RemoveUndoAutomation();
    }

    CAudAutomationDoc* Automation() { return static_cast<CAudAutomationDoc*>(m_song.pDoc); }

    // A control on track nTrack's parameter, as a strip has it; armed when bArm.
    IAutomationParam* Control(int nTrack, REFGUID paramId, bool bArm)
    {
        ProbePtr pProbe(CProbeConnection::Make(m_song.pDoc));
        EXPECT_EQ(S_OK, pProbe->Target(ParamConnectionIds::kStripKind, kTrackOwnerClass, nTrack,
                                       ParamConnectionIds::kAnyCategory, GUID_NULL, paramId, 0));
        EXPECT_EQ(S_OK, pProbe->Connect());
        IAutomationParamLinks* pLinks = pProbe->Links();
        pLinks->SetRecordArm(bArm);
        pLinks->Release();
        IAutomationParam* pParam = nullptr;
        pProbe->GetParam(&pParam);
        pParam->Release();   // the probe keeps it
        m_probes.push_back(std::move(pProbe));
        return pParam;
    }

    // A recording pass from 0 to 3 s: the user holds pParam from 1 s to 2 s, moving it to 0.9
    // and then 0.3; the recorded envelopes are written on this thread, as the shell does.
    void RecordGesture(IAutomationParam* pParam)
    {
        ASSERT_EQ(S_OK, Automation()->StartTransport(0, true));
        PlayTo(1.0);
        pParam->BeginEdit();
        pParam->SetValue(-1, 0.9);
        PlayTo(1.5);
        pParam->SetValue(-1, 0.3);
        PlayTo(2.0);
        pParam->EndEdit();
        PlayTo(3.0);
        Automation()->StopTransport(3 * kSecond);
        CStream::WriteRecordedEnvelopes();
    }

    // The song's now time and envelope playback at dSeconds.
    void PlayTo(double dSeconds)
    {
        CXTime now(m_song.pSeq->GetTimeServer(), 0);
        now.SetSamples(static_cast<LONGLONG>(dSeconds * kSecond), static_cast<int>(CXTime::kRefTimePerSecond));
        m_song.pSeq->SetNowTime(now);
        Automation()->PlayEnvelopes(now.GetRefTime());
    }

    CString LastStepName()
    {
        int nIndex = -1;
        return m_doc.m_undoList.GetUndoIndex(&nIndex) ? m_doc.m_undoList.GetAt(nIndex)->GetName() : CString();
    }

    CAutomationSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
    CTrack* m_pTracks[2] = {};
    std::vector<ProbePtr> m_probes;
};

}   // namespace

TEST_F(UndoAutomationRecord, ARecordedPassIsOneStepThatGivesTheEnvelopeBack)
{
    CStream* pEnvelope = AddEnvelopeStream(m_pTracks[0], PARAMKIND_AudioVolume, 0,
                                           {{0, 7680, kShapeLinear, 0.5, 0.5}});
    ASSERT_NE(nullptr, pEnvelope);
    // A clip copy linked to the envelope.
    CStream* pLinked = CStream::Create(m_pTracks[0], 1, TRUE);
    ASSERT_TRUE(pLinked->ShareEventsOf(pEnvelope));
    const std::vector<CNode> before = Nodes(pEnvelope);
    IAutomationParam* pParam = m_pTracks[0]->GetAudioVolumeParam();
    pParam->Release();   // the envelope keeps it
    IAutomationParamLinks* pLinks = nullptr;
    ASSERT_EQ(S_OK, pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)));
    pLinks->SetRecordArm(TRUE);
    pLinks->Release();

    CUndoAutomationRecord* pRecord = new CUndoAutomationRecord;
    ASSERT_EQ(1, pRecord->Begin(&m_doc, FALSE));
    RecordGesture(pParam);
    const std::vector<CNode> after = Nodes(pEnvelope);
    EXPECT_NE(before, after);
    EXPECT_EQ(before, Nodes(pLinked));
    const int nSteps = m_doc.m_undoList.GetCount();
    ASSERT_FALSE(pRecord->End(FALSE));
    EXPECT_EQ(nSteps + 1, m_doc.m_undoList.GetCount());
    EXPECT_STREQ("Automation Record", LastStepName().c_str());

    // Either way the envelope stays bound to its parameter.
    const std::vector<IAutomationParam*> bound = {pParam};
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(before, Nodes(pEnvelope));
    EXPECT_EQ(before, Nodes(pLinked));
    EXPECT_EQ(bound, BoundParams(m_pTracks[0]));
    ASSERT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_EQ(after, Nodes(pEnvelope));
    EXPECT_EQ(before, Nodes(pLinked));
    EXPECT_EQ(bound, BoundParams(m_pTracks[0]));
}

// Two armed volumes without envelopes and an unarmed pan, recorded from the first touch: each
// volume gets an envelope stream bound to it as the pass begins; the touched one keeps it, the
// other loses it as nothing was written; undo takes the envelope out and redo brings it back.
TEST_F(UndoAutomationRecord, AFirstRecordingMakesOneEnvelopePerRecordedParameter)
{
    IAutomationParam* pVolume0 = Control(0, PARAMKIND_AudioVolume, true);
    IAutomationParam* pVolume1 = Control(1, PARAMKIND_AudioVolume, true);
    Control(0, PARAMKIND_AudioPan, false);
    const std::vector<IAutomationParam*> want0 = {pVolume0};
    const std::vector<IAutomationParam*> want1 = {pVolume1};
    ASSERT_EQ(S_OK, m_song.pDoc->SetRecordMode(1));

    CUndoAutomationRecord* pRecord = new CUndoAutomationRecord;
    ASSERT_EQ(1, pRecord->Begin(&m_doc, FALSE));
    EXPECT_EQ(want0, BoundParams(m_pTracks[0]));
    EXPECT_EQ(want1, BoundParams(m_pTracks[1]));
    RecordGesture(pVolume0);
    ASSERT_FALSE(pRecord->End(FALSE));
    EXPECT_EQ(want0, BoundParams(m_pTracks[0]));
    EXPECT_TRUE(BoundParams(m_pTracks[1]).empty());
    EXPECT_EQ(1, m_pTracks[1]->GetStreamArray().GetCount() + m_pTracks[0]->GetStreamArray().GetCount());

    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_TRUE(BoundParams(m_pTracks[0]).empty());
    EXPECT_EQ(0, m_pTracks[0]->GetStreamArray().GetCount());
    ASSERT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_EQ(want0, BoundParams(m_pTracks[0]));
    EXPECT_TRUE(BoundParams(m_pTracks[1]).empty());
}

// A cancelled pass and a pass with nothing armed are left to their owner to delete.
TEST_F(UndoAutomationRecord, ACancelledOrEmptyPassStaysOffTheUndoList)
{
    Control(0, PARAMKIND_AudioVolume, false);
    CUndoAutomationRecord empty;
    EXPECT_EQ(0, empty.Begin(&m_doc, FALSE));
    EXPECT_TRUE(empty.End(FALSE));

    ASSERT_EQ(S_OK, m_song.pDoc->SetAllArm(TRUE));
    CUndoAutomationRecord cancelled;
    ASSERT_EQ(1, cancelled.Begin(&m_doc, FALSE));
    EXPECT_TRUE(cancelled.End(TRUE));
    EXPECT_EQ(0, m_doc.m_undoList.GetCount());
}

TEST_F(UndoAutomationRecord, ASnapshotStepHasItsOwnName)
{
    struct CCase
    {
        BOOL bSnapshot;
        const char* pszName;
    };
    for (const CCase& c : {CCase{FALSE, "Automation Record"}, CCase{TRUE, "AUTOMATION SNAPSHOT"}}) {
        SCOPED_TRACE(c.pszName);
        Control(0, PARAMKIND_AudioVolume, true);
        CUndoAutomationRecord* pRecord = new CUndoAutomationRecord;
        ASSERT_EQ(1, pRecord->Begin(&m_doc, c.bSnapshot));
        ASSERT_FALSE(pRecord->End(FALSE));
        EXPECT_STREQ(c.pszName, LastStepName().c_str());
    }
}

// A snapshot of one parameter writes into its envelope alone, at the now time, as one step
// and gives the armed set back as it found it; one that cannot run (the transport runs) files
// nothing and gives the set back too.
TEST_F(UndoAutomationRecord, ASnapshotOfOneParameterLeavesTheArmedSetAsItFoundIt)
{
    CStream* pEnvelope = AddEnvelopeStream(m_pTracks[1], PARAMKIND_AudioVolume, 0,
                                           {{0, 7680, kShapeLinear, 0.2, 0.6}});
    ASSERT_NE(nullptr, pEnvelope);
    IAutomationParam* pTarget = m_pTracks[1]->GetAudioVolumeParam();
    pTarget->Release();   // the envelope keeps it
    IAutomationParam* pArmed = Control(0, PARAMKIND_AudioVolume, true);
    const auto links = [](IAutomationParam* pParam) {
        IAutomationParamLinks* pLinks = nullptr;
        EXPECT_EQ(S_OK, pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)));
        pLinks->Release();   // the parameter keeps it
        return pLinks;
    };
    PlayTo(1.0);
    const std::vector<CNode> before = Nodes(pEnvelope);

    ASSERT_EQ(S_OK, SnapshotOneParam(&m_doc, links(pTarget)));
    CStream::WriteRecordedEnvelopes();
    // The ramp has the parameter's value at the now time already: it stays whole.
    const std::vector<CNode> after = Nodes(pEnvelope);
    EXPECT_EQ(before, after);
    EXPECT_STREQ("AUTOMATION SNAPSHOT", LastStepName().c_str());
    EXPECT_TRUE(BoundParams(m_pTracks[0]).empty()) << "the armed parameter wrote nothing";
    EXPECT_EQ(S_OK, links(pArmed)->IsRecordArmed());
    EXPECT_EQ(S_FALSE, links(pTarget)->IsRecordArmed());

    const int nSteps = m_doc.m_undoList.GetCount();
    ASSERT_EQ(S_OK, Automation()->StartTransport(0, false));
    EXPECT_TRUE(FAILED(SnapshotOneParam(&m_doc, links(pTarget))));
    Automation()->StopTransport(0);
    EXPECT_EQ(nSteps, m_doc.m_undoList.GetCount());
    EXPECT_EQ(S_OK, links(pArmed)->IsRecordArmed());
    EXPECT_EQ(S_FALSE, links(pTarget)->IsRecordArmed());
    EXPECT_EQ(after, Nodes(pEnvelope));
}

// A snapshot of a parameter without an envelope writes its value into the envelope the step
// made for it before the step closes: the envelope stays in the song with its node, and one
// undo takes it out again.
TEST_F(UndoAutomationRecord, ASnapshotKeepsTheEnvelopeItMadeWithItsNodeInEveryRecordMode)
{
    IAutomationParam* pArmed = Control(0, PARAMKIND_AudioVolume, true);
    IAutomationParamLinks* pLinks = nullptr;
    ASSERT_EQ(S_OK, pArmed->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)));
    pArmed->SetValue(0, 0.4);
    PlayTo(1.0);

    // Touch, latch and overwrite: the record mode shapes passes, not the one value a snapshot takes.
    for (LONG nMode : {0, 1, 2}) {
        SCOPED_TRACE(nMode);
        ASSERT_EQ(S_OK, Automation()->SetRecordMode(nMode));
        ASSERT_EQ(S_OK, SnapshotOneParam(&m_doc, pLinks));
        ASSERT_EQ(1u, BoundParams(m_pTracks[0]).size());
        CStream* pEnvelope = m_pTracks[0]->GetStreamArray().GetAt(0);
        const std::vector<CNode> nodes = Nodes(pEnvelope);
        ASSERT_EQ(1u, nodes.size());
        EXPECT_DOUBLE_EQ(0.4, std::get<3>(nodes[0]));
        EXPECT_STREQ("AUTOMATION SNAPSHOT", LastStepName().c_str());

        m_doc.m_undoList.Undo();
        EXPECT_TRUE(BoundParams(m_pTracks[0]).empty());
    }
    pLinks->Release();
}
