// Undo of MIDI envelopes in a track's live automation set: the insert action takes the
// envelope and its connection out of the set and puts them back, and an envelope stream that a
// command created and undo takes back withdraws its connection from the set.
#include <gtest/gtest.h>

#include <vector>

#include "FakeDocument.h"
#include "automation/ParamLinks.h"
#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/WrittenBytes.h"
#include "editing/InsertTrackMidiConnection.h"
#include "editing/UndoEventActions.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"

namespace {

Bytes SavedSong(CSeq* pSeq)
{
    return WrittenBytes([&](CMemFile& file) { EXPECT_EQ(kWfOk, pSeq->WriteFile(&file)); });
}

class TrackMidiEnvelopeUndo : public testing::Test
{
protected:
    TrackMidiEnvelopeUndo() { InstallUndoAutomation(); }
    ~TrackMidiEnvelopeUndo() override { RemoveUndoAutomation(); }

    CAutomationSong m_song;
};

// Adds an envelope stream for controller 11 of track 0 and, as the envelope tools do, an
// output connection for it to the track's automation set.
class CCmdAddMidiEnvelope final : public CCommand
{
public:
    explicit CCmdAddMidiEnvelope(CAutomationSong& song) : m_song(song) {}
    UINT GetCommandId() override { return 33480; }
    BOOL DoIt(CSelection* pWorking) override
    {
        CTrack* pTrack = pWorking->GetSeq()->GetTrack(0);
        CStream* pStream = CStream::Create(pTrack, 1, TRUE);
        CShapeEvent node(pTrack->GetTimeBase());
        node.m_dStartValue = node.m_dEndValue = 0.5;
        node.m_nShape = kShapeJump;
        CEvent event;
        event.InitShape(&node);
        if (!pStream->InsertEvent(0, event) ||
            FAILED(pStream->AssignEnvelopeTarget(kTrackTargetType, 0, GUID_NULL, PARAMKIND_MidiController, 11,
                                                 kMidiConnectionCategory, GUID_NULL)))
            return FALSE;
        CTrackMidiOutConnection* pOut = m_song.NewOutput(0, 11);
        const HRESULT hr = CAutomationSong::SetOf(pTrack)->AddOutput(pOut);
        pOut->Release();
        AddCreatedStream(pStream);
        return SUCCEEDED(hr);
    }

private:
    CAutomationSong& m_song;
};

}   // namespace

TEST_F(TrackMidiEnvelopeUndo, UndoTakesTheEnvelopeAndItsConnectionOutOfTheSet)
{
    RegisterUndoActionResources();
    CTrack* pTrack = CTrack::Create(m_song.pSeq, 0, 0);
    CTrackAutomationSet* pSet = CAutomationSong::SetOf(pTrack);
    CMidiInConnection* pEnvelope = m_song.NewInput(0, 11);
    CTrackMidiOutConnection* pConnection = m_song.NewOutput(0, 11);
    // The envelope tools make the parameter before the envelope is inserted; the automation
    // document keeps it.
    ASSERT_EQ(S_OK, pConnection->Connect());
    ASSERT_EQ(S_OK, DetachFromParam(pConnection));
    const Bytes before = SavedSong(m_song.pSeq);

    CInsertTrackMidiConnection* pAction = CInsertTrackMidiConnection::Create(pTrack, pEnvelope, pConnection);
    ASSERT_NE(nullptr, pAction);
    EXPECT_EQ(CString(LoadResString(nullptr, 17397)), pAction->GetName());
    pEnvelope->Release();
    pConnection->Release();
    auto Present = [&](bool bIn) {
        SCOPED_TRACE(bIn ? "in the set" : "out of the set");
        EXPECT_EQ(bIn ? 5 : 4, pSet->GetOutputCount());
        EXPECT_EQ(bIn ? 1 : 0, pSet->GetInputCount());
        EXPECT_EQ(!bIn, pConnection->IsSuspended() != FALSE);
        EXPECT_EQ(!bIn, pEnvelope->IsSuspended() != FALSE);
        EXPECT_EQ(bIn, pEnvelope->IsRegistered() != FALSE);
        EXPECT_EQ(bIn, HasParam(pConnection));
    };
    Present(true);
    EXPECT_NE(before, SavedSong(m_song.pSeq));

    ASSERT_TRUE(pAction->Undo());
    EXPECT_TRUE(pAction->IsUndone());
    Present(false);
    EXPECT_EQ(before, SavedSong(m_song.pSeq));
    EXPECT_FALSE(pAction->Undo());

    ASSERT_TRUE(pAction->Redo());
    Present(true);
    delete pAction;
    // The set keeps what it holds.
    EXPECT_EQ(5, pSet->GetOutputCount());
}

TEST_F(TrackMidiEnvelopeUndo, AnEnvelopeTakenBackByUndoLeavesNoConnectionInTheSet)
{
    CTrack::Create(m_song.pSeq, 0, 0);
    CFakeDocument doc(m_song.pSeq);
    doc.SelectTracks({0});
    CCmdAddMidiEnvelope command(m_song);
    ASSERT_TRUE(command.Execute(doc.GetSelection()));
    CTrack* pWithEnvelope = m_song.pSeq->GetTrack(0);
    CTrackMidiOutConnection* pFound = nullptr;
    ASSERT_EQ(S_OK, CAutomationSong::SetOf(pWithEnvelope)->FindConnection(PARAMKIND_MidiController, 11, &pFound,
                                                                          nullptr));

    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(S_FALSE, CAutomationSong::SetOf(pWithEnvelope)->FindConnection(PARAMKIND_MidiController, 11,
                                                                             &pFound, nullptr));
    EXPECT_EQ(nullptr, pFound);
    EXPECT_EQ(4, CAutomationSong::SetOf(pWithEnvelope)->GetOutputCount());
    EXPECT_EQ(S_FALSE, CAutomationSong::SetOf(m_song.pSeq->GetTrack(0))->FindConnection(PARAMKIND_MidiController,
                                                                                      11, &pFound, nullptr));
}
