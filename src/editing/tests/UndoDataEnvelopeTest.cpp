// What the undo data does to the envelope connections of a created envelope stream as it
// leaves and re-enters the song.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SongFixture.h"
#include "UndoDataFakes.h"
#include "editing/UndoDataAutomation.h"
#include "foundation/ParamFormat.h"
#include "model/DocParams.h"
#include "model/ShapeEvent.h"
#include "model/tests/FakeParamConnection.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/base/Unknown.h"

namespace {

constexpr GUID kBoundFamily = {0xB7BDD95F, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// The connection, the automation and the detach hook all write here, so one log shows the order of
// calls across them. It is global and outlives a test, so a test clears it before the phase it
// checks.
std::vector<std::string> g_log;

// An envelope connection bound to one parameter of a track, without a target object.
class CRecordingConnection final : public CNullParamConnection
{
public:
    CRecordingConnection(const GUID& param, int nNumber) : m_param(param), m_nNumber(nNumber) {}
    HRESULT GetTarget(GUID* pType, int* pIndex, GUID* pInstance) override
    {
        *pType = kTrackOwnerClass;
        *pIndex = 0;
        // Only the instance is optional; type and index are written without a check.
        if (pInstance)
            *pInstance = GUID_NULL;
        return S_OK;
    }
    HRESULT GetParamId(GUID* pParam, int* pNumber) override
    {
        *pParam = m_param;
        *pNumber = m_nNumber;
        return S_OK;
    }
    HRESULT EnableEdit(BOOL) override { return S_OK; }
    HRESULT Connect() override
    {
        g_log.push_back("rebind");
        return S_OK;
    }
    // Success without an object: S_FALSE passes a SUCCEEDED test, so a caller has to look at the
    // pointer as well.
    HRESULT GetParam(IAutomationParam** ppParam) override
    {
        *ppParam = nullptr;
        return S_FALSE;
    }

private:
    GUID m_param;
    int m_nNumber;
};

// A track automation set that finds every parameter and records what is taken from it.
class CRecordingAutomation final : public IUndoAutomation
{
public:
    HRESULT FindConnection(CTrack*, REFGUID, int, IUnknown** ppConnection, IUnknown** ppEnvelope) override
    {
        g_log.push_back(ppConnection ? "find connection" : "find envelope");
        // One call looks up one of the two. A non-null ppConnection wins and ppEnvelope stays
        // unwritten; otherwise ppEnvelope has to be valid.
        IUnknown*& pFound = ppConnection ? *ppConnection : *ppEnvelope;
        // This object's own address serves as a non-null marker; the two remove methods take it
        // without looking at it.
        pFound = reinterpret_cast<IUnknown*>(this);
        return S_OK;
    }
    HRESULT RemoveConnection(CTrack*, IUnknown*) override
    {
        g_log.push_back("remove connection");
        return S_OK;
    }
    HRESULT RemoveEnvelope(CTrack*, IUnknown*) override
    {
        g_log.push_back("remove envelope");
        return S_OK;
    }
};

// MakeConnection copies both values into the connection it makes, so a test sets them before
// Execute, and a later change does not reach a connection that already exists.
GUID g_param;
int g_nNumber = 0;

HRESULT MakeConnection(CStream*, IParamConnection** ppConnection)
{
    *ppConnection = new CRecordingConnection(g_param, g_nNumber);
    return S_OK;
}

HRESULT Detach(IParamConnection*)
{
    g_log.push_back("detach");
    return S_OK;
}

// Adds an envelope stream with one node to track 0.
class CCmdAddEnvelope final : public CCommand
{
public:
    UINT GetCommandId() override { return 33480; }
    BOOL DoIt(CSelection* pWorking) override
    {
        CTrack* pTrack = pWorking->GetSeq()->GetTrack(0);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        CShapeEvent node(pTrack->GetTimeBase());
        node.m_dStartValue = node.m_dEndValue = 0.5;
        node.m_nShape = 1;
        CEvent event;
        event.InitShape(&node);
        if (!pStream->InsertEvent(0, event))
            return FALSE;
        // The connection is not used here, so the reference that came with the pointer is given
        // back at once.
        pStream->GetParamConnection()->Release();
        AddCreatedStream(pStream);
        return TRUE;
    }
};

class UndoDataEnvelope : public ::testing::Test
{
protected:
    UndoDataEnvelope()
    {
        // CCmdAddEnvelope puts its stream on track 0, so that track has to exist before a test
        // executes the command.
        CTrack::Create(m_pSeq, 0);
        m_doc.SelectTracks({0});
        CStream::SetEnvelopeConnectionFactory(MakeConnection);
        CStream::SetEnvelopeConnectionDetach(Detach);
        SetUndoAutomation(&m_automation);
    }
    ~UndoDataEnvelope() override
    {
        // The hooks are global. Clearing them before the members are destroyed leaves none
        // pointing at m_automation and keeps the teardown of document and song out of the log.
        SetUndoAutomation(nullptr);
        CStream::SetEnvelopeConnectionDetach(nullptr);
        CStream::SetEnvelopeConnectionFactory(nullptr);
    }

    CSong m_song;
    CSeq* m_pSeq = m_song.pSeq;
    CFakeDocument m_doc{m_pSeq};
    CRecordingAutomation m_automation;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(UndoDataEnvelope, ACreatedEnvelopeLeavingTheSongWithdrawsItsParameter)
{
    // The comparison is exact, so the order counts too: the detach comes first, and each find
    // comes right before its own remove.
    const Log kWithdrawn = {"detach", "find connection", "remove connection", "find envelope",
                            "remove envelope"};
    struct CCase { const char* pszName; GUID param; int nNumber; Log undo; };
    // The channel sits from bit 24 up and the controller below it: (1 << 24) | 7 is 16777223,
    // controller 7 on the second channel. That one is withdrawn, while a plain 7, on the first
    // channel, is only detached.
    const CCase kCases[] = {
        {"controller 11", PARAMKIND_MidiController, 11, kWithdrawn},
        {"volume on the first channel", PARAMKIND_MidiController, 7, {"detach"}},
        {"reverb on the first channel", PARAMKIND_MidiController, 91, {"detach"}},
        {"volume on the second channel", PARAMKIND_MidiController, (1 << 24) | 7, kWithdrawn},
        {"pitch wheel", PARAMKIND_PitchWheel, 0, kWithdrawn},
        {"channel aftertouch", PARAMKIND_ChannelAftertouch, 0, kWithdrawn},
        {"MIDI mute", PARAMKIND_MidiMute, 0, {"detach"}},
        {"audio pan", PARAMKIND_AudioPan, 0, {"detach"}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        g_param = c.param;
        g_nNumber = c.nNumber;
        CCmdAddEnvelope command;
        ASSERT_TRUE(command.Execute(m_doc.GetSelection()));
        // Drops what Execute logged, so that the undo is compared alone.
        g_log.clear();
        ASSERT_TRUE(command.Undo());
        EXPECT_EQ(c.undo, g_log);
        g_log.clear();
        ASSERT_TRUE(command.Redo());
        // For these parameters redo neither calls Connect nor asks the automation for anything.
        EXPECT_TRUE(g_log.empty());
        // The next case starts without this envelope.
        ASSERT_TRUE(command.Undo());
    }
}

// The counterpart of the table above: with this parameter Connect runs once each time the stream
// enters, on Execute and on Redo alike, and leaving only detaches without a lookup in the
// automation.
TEST_F(UndoDataEnvelope, AnEnvelopeWithoutItsTargetIsBoundAgainOnEntering)
{
    g_param = kBoundFamily;
    g_nNumber = 3;
    g_log.clear();
    CCmdAddEnvelope command;
    ASSERT_TRUE(command.Execute(m_doc.GetSelection()));
    EXPECT_EQ((Log{"rebind"}), g_log);
    g_log.clear();
    ASSERT_TRUE(command.Undo());
    EXPECT_EQ((Log{"detach"}), g_log);
    g_log.clear();
    ASSERT_TRUE(command.Redo());
    EXPECT_EQ((Log{"rebind"}), g_log);
}
