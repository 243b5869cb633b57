// The track view frame's envelope commands in the program: showing every envelope of one kind,
// and creating volume and pan envelopes for the current and selected tracks as one step.
#include <gtest/gtest.h>

#include <vector>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "automation/ParamConnectionTemplate.h"
#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/VirtualBusLink.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/MenuSteps.h"
#include "trackview/ui/TrackPropsHeaderView.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/resources.h"
#include "trackview/ui/tests/EnvelopeTestSteps.h"
#include "trackview/ui/tests/TrackViewProgramSuite.h"

namespace {

namespace P = EnvelopeParams;
namespace T = EnvelopeTargets;

constexpr int kReserved = 2047;
constexpr GUID kSomePlugInParam = {0x5EED0001, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}};

class TrackViewEnvelopeCommands : public CTrackViewProgramSuite
{
protected:
    static void SetUpTestSuite()
    {
        CTrackViewProgramSuite::SetUpTestSuite();
        // Audio ports feed the main buses counted down from -1.
        SetPortToVirtualBusLookup([](int nPort) { return nPort < 0 ? -1 - nPort : -1; });
    }
    static void TearDownTestSuite()
    {
        SetPortToVirtualBusLookup(nullptr);
        CTrackViewProgramSuite::TearDownTestSuite();
    }
    // Track 0 audio (port -1), 1 and 2 MIDI, 3 audio on the second bus, and the bus track;
    // nothing selected, track 0 current, nothing to undo.
    void SetUp() override
    {
        CTrackViewProgramSuite::SetUp();
        if (HasFatalFailure())
            return;
        MakeTracksOnPorts(m_pDoc, m_pFrame, {-1, 0, 1, -2}, true);
    }
    CTrack* Track(int n) const { return m_pDoc->GetSeq()->GetTrack(n); }
    CStream* AddEnvelope(CTrack* pTrack, REFGUID paramId, int nNumber, REFGUID type, bool bWithNode,
                         REFGUID category = ParamConnectionIds::kAnyCategory)
    {
        return AddHiddenEnvelope(pTrack, paramId, nNumber, type, bWithNode, category);
    }
    void Run(UINT nCommand)
    {
        m_pFrame->SendMessage(WM_COMMAND, nCommand, 0);
        PumpUiEvents();
    }
    int UndoSteps() const { return m_pDoc->GetUndoList().GetCount(); }
    CStream* Envelope(int nTrack, REFGUID paramId, int nNumber) const
    {
        return FindEnvelopeStream(Track(nTrack), paramId, nNumber);
    }

};

}  // namespace

// Each show command marks exactly the envelopes of its kinds shown and repaints both data panes.
TEST_F(TrackViewEnvelopeCommands, ShowCommandsShowExactlyTheirKinds)
{
    const struct
    {
        int nTrack;
        GUID paramId;
        int nNumber;
        GUID type;
        GUID category = ParamConnectionIds::kAnyCategory;
    } kEnvelopes[] = {
        {0, P::kVolume, 0, T::kTrack},   {0, P::kPan, 0, T::kTrack},          {1, P::kController, 7, T::kTrack},
        {1, P::kController, 10, T::kTrack}, {1, P::kController, 11, T::kTrack}, {0, P::kAuxLevel, 0, T::kTrack},
        {0, P::kAuxBalance, 1, T::kTrack}, {kReserved, P::kGain, 0, T::kAuxBus}, {kReserved, P::kBalance, 0, T::kAuxBus},
        {kReserved, P::kVolume, 0, T::kAuxBus}, {kReserved, P::kPan, 0, T::kAuxBus}, {0, P::kAudioMute, 0, T::kTrack},
        {1, P::kMidiMute, 0, T::kTrack},
        // A plug-in's parameter, told by its category.
        {0, kSomePlugInParam, 3, T::kTrack, ParamConnectionIds::kPlugInCategory},
    };
    const struct
    {
        UINT nCommand;
        std::vector<bool> shown;   // per envelope above
    } kCases[] = {
        {ID_TV_SHOW_VOLUME_ENVELOPES, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {ID_TV_SHOW_PAN_ENVELOPES, {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {ID_TV_SHOW_AUX_ENVELOPES, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
        {ID_TV_SHOW_MUTE_ENVELOPES, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
        {ID_TV_SHOW_MIDI_ENVELOPES, {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {ID_TV_SHOW_PLUGIN_ENVELOPES, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    std::vector<CStream*> streams;
    for (const auto& e : kEnvelopes)
        streams.push_back(AddEnvelope(Track(e.nTrack), e.paramId, e.nNumber, e.type, true, e.category));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nCommand);
        for (CStream* pStream : streams)
            pStream->SetEnvelopeShown(FALSE);
        for (int row : {1, 2})
            m_pFrame->GetPane(row, 1)->ValidateRect(nullptr);
        Run(c.nCommand);
        for (size_t i = 0; i < streams.size(); ++i)
            EXPECT_EQ(c.shown[i], streams[i]->GetEnvelopeShown() != FALSE) << i;
    }
    EXPECT_EQ(0, UndoSteps()) << "showing changes nothing to undo";
}

TEST_F(TrackViewEnvelopeCommands, ShowCommandsRepaintTheClipsAndBusDataPanes)
{
    for (int row : {1, 2}) {
        m_pFrame->GetPane(row, 1)->MoveWindow(CRect(0, 0, 200, 50));
        m_pFrame->GetPane(row, 1)->ValidateRect(nullptr);
    }
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_SHOW_VOLUME_ENVELOPES, 0);
    for (int row : {1, 2}) {
        CRect rc;
        EXPECT_TRUE(m_pFrame->GetPane(row, 1)->GetUpdateRect(&rc)) << row;
    }
}

// Pan for the current MIDI track... and the selected reserved track and audio tracks: controller
// 10 for MIDI and the bus track, the audio pan of the track's bus for audio, one step.
TEST_F(TrackViewEnvelopeCommands, CreatingGivesEachTrackItsKindOfEnvelopeInOneStep)
{
    m_pDoc->SetCurrentItem(1, FALSE);
    for (int n : {0, 3, kReserved})
        m_pDoc->GetCommandSelection()->SelectTrack(n, TRUE);
    PumpUiEvents();
    ASSERT_EQ(1, m_pDoc->GetCurrentItem());
    Run(ID_TV_CREATE_PAN_ENVELOPES);
    ASSERT_EQ(1, UndoSteps());
    EXPECT_STREQ("Create Envelope", m_pDoc->GetUndoList().GetAt(0)->GetName());
    EXPECT_NE(nullptr, Envelope(0, P::kPan, 0)) << "the first audio bus is number 0";
    EXPECT_NE(nullptr, Envelope(1, P::kController, 10));
    EXPECT_EQ(nullptr, Envelope(2, P::kController, 10)) << "neither current nor selected";
    EXPECT_NE(nullptr, Envelope(3, P::kPan, 1));
    EXPECT_NE(nullptr, Envelope(kReserved, P::kController, 10));
    EXPECT_TRUE(Envelope(3, P::kPan, 1)->GetEnvelopeShown());

    m_pDoc->GetUndoList().Undo();
    for (int n : {0, 3})
        EXPECT_EQ(nullptr, Envelope(n, P::kPan, n == 0 ? 0 : 1)) << n;
    EXPECT_EQ(nullptr, Envelope(1, P::kController, 10));
}

// Track 0 gets one; track 1's envelope with nodes is shown and ends the walk, so track 2 gets
// none; an envelope without events counts as missing.
TEST_F(TrackViewEnvelopeCommands, TheFirstTrackWithAnEnvelopeOfNodesEndsTheWalk)
{
    for (int n : {1, 2})
        m_pDoc->GetCommandSelection()->SelectTrack(n, TRUE);
    CStream* pEmpty = AddEnvelope(Track(0), P::kVolume, 0, T::kTrack, false);
    CStream* pFull = AddEnvelope(Track(1), P::kController, 7, T::kTrack, true);
    Run(ID_TV_CREATE_VOLUME_ENVELOPES);
    ASSERT_EQ(1, UndoSteps());
    // The empty envelope counts as missing: a new one with its first node stands beside it.
    std::vector<CStream*> made;
    for (int i = 0; i < Track(0)->GetStreamArray().GetCount(); ++i)
        if (CStream* pStream = Track(0)->GetStreamArray().GetAt(i); pStream->HasParamConnection() && pStream != pEmpty)
            made.push_back(pStream);
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(1, made[0]->GetEventCount());
    EXPECT_EQ(0, pEmpty->GetEventCount());
    EXPECT_TRUE(pFull->GetEnvelopeShown());
    EXPECT_EQ(1, pFull->GetEventCount()) << "the existing envelope is left as it is";
    EXPECT_EQ(nullptr, Envelope(2, P::kController, 7)) << "the walk ended at track 1";
}

TEST_F(TrackViewEnvelopeCommands, NothingCreatedLeavesTheUndoListAlone)
{
    CStream* pFull = AddEnvelope(Track(0), P::kVolume, 0, T::kTrack, true);
    CView* pClips = m_pFrame->GetPane(1, 1);
    PumpUiEvents();
    pClips->ValidateRect(nullptr);
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_CREATE_VOLUME_ENVELOPES, 0);
    EXPECT_EQ(0, UndoSteps());
    EXPECT_TRUE(pFull->GetEnvelopeShown());
    CRect rcUpdate;
    EXPECT_TRUE(pClips->GetUpdateRect(&rcUpdate)) << "the track's row is repainted";
    PumpUiEvents();

    // With no track at all the commands are disabled.
    CSeq* pSeq = m_pDoc->GetSeq();
    for (int n = 0; n <= kReserved; ++n)
        if (CTrack* pTrack = pSeq->GetTrack(n))
            CTrack::Delete(pTrack);
    m_pDoc->RebuildTrackDict();
    bool bEnabled = true;
    struct CProbe : CCmdUI
    {
        bool* pEnabled;
        void Enable(BOOL bOn) override { *pEnabled = bOn != FALSE; }
    } probe;
    probe.pEnabled = &bEnabled;
    probe.m_nID = ID_TV_CREATE_VOLUME_ENVELOPES;
    probe.DoUpdate(m_pFrame, FALSE);
    EXPECT_FALSE(bEnabled);
}

// The header's envelope arrow opens the frame's envelope commands.
TEST_F(TrackViewEnvelopeCommands, TheHeadersEnvelopeMenuReachesTheFrame)
{
    CStream* pVolume = AddEnvelope(Track(0), P::kVolume, 0, T::kTrack, true);
    ChooseWhenShown(ID_TV_SHOW_VOLUME_ENVELOPES);
    m_pFrame->GetHeader()->SendMessage(WM_COMMAND, ID_TV_ENVELOPE_OPTIONS, 0);
    PumpUiEvents();
    EXPECT_TRUE(pVolume->GetEnvelopeShown());

    ChooseWhenShown(ID_TV_CREATE_PAN_ENVELOPES);
    m_pFrame->GetHeader()->SendMessage(WM_COMMAND, ID_TV_ENVELOPE_OPTIONS, 0);
    PumpUiEvents();
    EXPECT_NE(nullptr, Envelope(0, P::kPan, 0));
    EXPECT_EQ(1, UndoSteps());
}
