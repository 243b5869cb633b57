// Making a MIDI envelope on a track: the envelope and the output connection that sends its
// message in one undo step, none for the track's own controllers, a message when the envelope
// exists, and an envelope without connection when the connection cannot be inserted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDocument.h"
#include "automation/EnvelopeManager.h"
#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/WrittenBytes.h"
#include "editing/EnvelopeCreation.h"
#include "editing/InsertTrackMidiConnection.h"
#include "editing/MidiEnvelopeCreation.h"
#include "editing/UndoEventActions.h"
#include "fileio/WorkFileStatus.h"
#include "model/Stream.h"
#include "model/ITrackAutomationSet.h"
#include "platform/base/MessageBox.h"

namespace {

namespace P = EnvelopeParams;
using M = CMidiEnvelopeMessage;

std::vector<UINT> g_boxes;

class MidiEnvelopeCreation : public testing::Test
{
protected:
    MidiEnvelopeCreation()
    {
        InstallUndoAutomation();
        RegisterUndoActionResources();
        RegisterMidiEnvelopeResources();
        g_boxes.clear();
        SetMessageBoxPresenter([](const CMessageBoxCall& call) {
            g_boxes.push_back(call.nIDPrompt);
            return IDOK;
        });
        m_pTrack = CTrack::Create(m_song.pSeq, 0);
        m_pTrack->GetProps().SetPort(0);
    }
    ~MidiEnvelopeCreation() override
    {
        SetMessageBoxPresenter(nullptr);
        RemoveUndoAutomation();
    }

    CTrackAutomationSet* Set() const { return CAutomationSong::SetOf(m_pTrack); }
    // The track's output connection to the parameter, or null.
    CTrackMidiOutConnection* Output(REFGUID paramId, int nNumber) const
    {
        CTrackMidiOutConnection* pOutput = nullptr;
        Set()->FindConnection(paramId, nNumber, &pOutput, nullptr);
        return pOutput;
    }
    Bytes SavedSong() const
    {
        return WrittenBytes([&](CMemFile& file) { EXPECT_EQ(kWfOk, m_song.pSeq->WriteFile(&file)); });
    }

    CAutomationSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
    CTrack* m_pTrack = nullptr;
};

}   // namespace

// Each message names its parameter, the channel in the top byte; kinds without a number take
// none, and what is out of range names nothing.
TEST(MidiEnvelopeParam, TheMessageNamesItsParameter)
{
    struct CCase
    {
        const char* szName;
        M message;
        BOOL bValid;
        GUID paramId;
        int nNumber;
    };
    const CCase kCases[] = {
        {"wheel ignores the number", {M::kWheel, 99, 3}, TRUE, P::kWheel, 0x03000000},
        {"aftertouch", {M::kAftertouch, 0, 0}, TRUE, P::kAftertouch, 0},
        {"controller 7 on channel 2", {M::kController, 7, 2}, TRUE, P::kController, 0x02000007},
        {"RPN", {M::kRpn, 300, 15}, TRUE, P::kRpn, 0x0F00012C},
        {"NRPN", {M::kNrpn, 5, 1}, TRUE, P::kNrpn, 0x01000005},
        {"unknown kind", {6, 7, 0}, FALSE, GUID_NULL, 0},
        {"unreadable number", {M::kController, -1, 0}, FALSE, GUID_NULL, 0},
        {"all channels", {M::kController, 7, -1}, FALSE, GUID_NULL, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        GUID paramId = GUID_NULL;
        int nNumber = 0;
        EXPECT_EQ(c.bValid, GetMidiEnvelopeParam(c.message, paramId, nNumber));
        EXPECT_EQ(c.paramId, paramId);
        EXPECT_EQ(c.nNumber, nNumber);
    }
}

// The track's own volume on the first channel gets no connection of its own; on another channel
// the same controller gets one sending controller 7 on that channel; an RPN sends kind 2 with
// its number.
TEST_F(MidiEnvelopeCreation, ConnectionsFollowTheMessage)
{
    struct CCase
    {
        const char* szName;
        M message;
        bool bConnected;
        LONG nKind;
    };
    const CCase kCases[] = {
        {"controller 7 on channel 0", {M::kController, 7, 0}, false, 0},
        {"controller 10 on channel 0", {M::kController, 10, 0}, false, 0},
        {"controller 7 on channel 2", {M::kController, 7, 2}, true, 0},
        {"controller 74", {M::kController, 74, 0}, true, 0},
        {"RPN 300", {M::kRpn, 300, 0}, true, 2},
        {"NRPN 5", {M::kNrpn, 5, 0}, true, 1},
        {"wheel", {M::kWheel, 0, 4}, true, 6},
        {"aftertouch", {M::kAftertouch, 0, 0}, true, 9},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const int nOutputs = Set()->GetOutputCount();
        const int nSteps = m_doc.m_undoList.GetCount();
        CStream* pStream = CreateMidiEnvelope(&m_doc, m_pTrack, c.message);
        ASSERT_NE(nullptr, pStream);
        EXPECT_TRUE(pStream->GetEnvelopeShown());
        EXPECT_EQ(1, pStream->GetEventCount());
        EXPECT_EQ(nSteps + 1, m_doc.m_undoList.GetCount());
        EXPECT_EQ(nOutputs + (c.bConnected ? 1 : 0), Set()->GetOutputCount());
        if (!c.bConnected)
            continue;
        CTrackMidiOutConnection* pOutput = Set()->GetOutputAt(Set()->GetOutputCount() - 1);
        const CMidiConnectionRecord record = pOutput->GetMessageRecord();
        EXPECT_EQ(c.nKind, record.nMsgType);
        EXPECT_EQ(c.message.nChannel, record.nChannel);
        // The message's number sits where its kind reads it.
        EXPECT_EQ(1, pOutput->MatchesParamType());
        EXPECT_EQ(0, m_pTrack->GetNumber());
    }
    EXPECT_TRUE(g_boxes.empty());
}

// A second envelope of the same message says so and changes nothing.
TEST_F(MidiEnvelopeCreation, AnExistingEnvelopeOfTheMessageIsRefused)
{
    ASSERT_NE(nullptr, CreateMidiEnvelope(&m_doc, m_pTrack, {M::kController, 7, 2}));
    const Bytes before = SavedSong();
    const int nSteps = m_doc.m_undoList.GetCount();
    EXPECT_EQ(nullptr, CreateMidiEnvelope(&m_doc, m_pTrack, {M::kController, 7, 2}));
    EXPECT_EQ(std::vector<UINT>{157}, g_boxes);
    EXPECT_EQ(nSteps, m_doc.m_undoList.GetCount());
    EXPECT_EQ(before, SavedSong());
}

// Deleting an envelope keeps its connection; making the envelope again uses that connection
// instead of adding a second one that would send and save every value twice.
TEST_F(MidiEnvelopeCreation, RecreatedEnvelopeKeepsOneConnection)
{
    CStream* pFirst = CreateMidiEnvelope(&m_doc, m_pTrack, {M::kController, 74, 0});
    ASSERT_NE(nullptr, pFirst);
    const int nOutputs = Set()->GetOutputCount();
    ASSERT_TRUE(DeleteEnvelope(&m_doc, pFirst));
    ASSERT_NE(nullptr, Output(P::kController, 74));

    ASSERT_NE(nullptr, CreateMidiEnvelope(&m_doc, m_pTrack, {M::kController, 74, 0}));
    EXPECT_EQ(nOutputs, Set()->GetOutputCount());
    EXPECT_TRUE(g_boxes.empty());
}

// Undo takes the envelope and its connection out and redo brings both back; undo again leaves
// the work file as the first undo did. (The parameter the envelope made stays in the
// automation document, as it does for every envelope, so that redo finds it again.)
TEST_F(MidiEnvelopeCreation, OneStepUndoesAndRedoesEnvelopeAndConnection)
{
    const int nOutputs = Set()->GetOutputCount();
    ASSERT_NE(nullptr, CreateMidiEnvelope(&m_doc, m_pTrack, {M::kController, 7, 2}));
    ASSERT_EQ(1, m_doc.m_undoList.GetCount());
    EXPECT_STREQ("Create Envelope", m_doc.m_undoList.GetAt(0)->GetName().c_str());

    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(nullptr, FindEnvelopeStream(m_pTrack, P::kController, 0x02000007));
    EXPECT_EQ(nOutputs, Set()->GetOutputCount());
    EXPECT_EQ(nullptr, Output(P::kController, 0x02000007));
    const Bytes undone = SavedSong();

    ASSERT_TRUE(m_doc.m_undoList.Redo());
    CStream* pStream = FindEnvelopeStream(m_pTrack, P::kController, 0x02000007);
    ASSERT_NE(nullptr, pStream);
    EXPECT_EQ(1, pStream->GetEventCount());
    EXPECT_NE(nullptr, Output(P::kController, 0x02000007));
    EXPECT_NE(undone, SavedSong());

    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(undone, SavedSong());
}

// A track whose connections cannot be inserted (it has no automation set) still gets its
// envelope, in its step, after "Out of memory.".
TEST_F(MidiEnvelopeCreation, WithoutTheConnectionTheEnvelopeStillComes)
{
    const TrackAutomationSetFactory pfnSets = GetTrackAutomationSetFactory();
    SetTrackAutomationSetFactory(nullptr);
    CTrack* pBare = CTrack::Create(m_song.pSeq, 1);
    SetTrackAutomationSetFactory(pfnSets);
    ASSERT_NE(nullptr, pBare);
    pBare->GetProps().SetPort(0);

    CStream* pStream = CreateMidiEnvelope(&m_doc, pBare, {M::kController, 74, 0});
    ASSERT_NE(nullptr, pStream);
    EXPECT_EQ(std::vector<UINT>{17146}, g_boxes);
    EXPECT_EQ(1, pStream->GetEventCount());
    ASSERT_EQ(1, m_doc.m_undoList.GetCount());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(nullptr, FindEnvelopeStream(pBare, P::kController, 74));
}
