// An envelope recording that ends on an engine thread reaches its envelope on the
// user-interface thread, and the project playing it is told.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <utility>

#include "engine/Transport.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/tests/FakeParamConnection.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/base/MessageBox.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "ShellUiTestSupport.h"

namespace {

constexpr GUID kTrackKind = {0xB7BDD963, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kMixer = {0xB7BDD966, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kUnbound = {0xF35A36A3, 0x276D, 0x11D4, {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kSomeParam = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
// Punch times count 10,000,000 units to the second, so 3 * kSecond falls on the same moment as the
// run's last point at 3.0 s.
constexpr LONGLONG kSecond = 10000000;

// The parameter the envelope automates; recording reads its value at the punches.
class CFakeParam final : public CUnknownImpl<IAutomationParam>
{
public:
    HRESULT BeginEdit() override { return S_OK; }
    HRESULT EndEdit() override { return S_OK; }
    HRESULT SetValue(LONG, double) override { return S_OK; }
    // The value is fixed at 0.5, which none of the recorded points (0.3, 0.6, 0.9) has.
    HRESULT GetValue(double* p) override { *p = 0.5; return S_OK; }
    HRESULT GetValueAt(LONGLONG, double* p) override { *p = 0.5; return S_OK; }
    HRESULT GetState(LONG* p) override { *p = 0; return S_OK; }
    HRESULT SetState(LONG) override { return S_OK; }
};

class CFakeConnection final : public CBindingConnection
{
public:
    CFakeConnection() { kind = kUnbound; }
    HRESULT GetParam(IAutomationParam** pp) override
    {
        // The caller receives a reference of its own to release. The object is a member, so its
        // storage lasts only as long as this connection.
        parameter.AddRef();
        *pp = &parameter;
        return S_OK;
    }
    CFakeParam parameter;
};

struct CFakeConnections
{
    CFakeConnections()
    {
        // The factory is static, shared by every stream, so it must be in place before a stream is
        // given its envelope target. The destructor clears it again for later tests.
        CStream::SetEnvelopeConnectionFactory([](CStream*, IParamConnection** pp) -> HRESULT {
            *pp = new CFakeConnection;
            return S_OK;
        });
    }
    ~CFakeConnections() { CStream::SetEnvelopeConnectionFactory(nullptr); }
};

} // namespace

TEST(RecordedEnvelopes, ARecordingEndedOnAnEngineThreadIsWrittenOnTheUserInterfaceThread)
{
    InitShellUiForTesting();
    // Declared before the application, so it is destroyed after it: the factory stays installed
    // until the program has shut down.
    CFakeConnections connections;
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CSeq* pSeq = pDoc->GetSeq();
    ASSERT_EQ(1, CTransport::SetPlaySequence(pSeq, 1));

    CStream* pStream = CStream::Create(CTrack::Create(pSeq, 1), 0, TRUE);
    ASSERT_NE(nullptr, pStream);
    ASSERT_EQ(S_OK, pStream->AssignEnvelopeTarget(kTrackKind, 0, GUID_NULL, kSomeParam, 0, kMixer, GUID_NULL));
    ASSERT_EQ(S_OK, pStream->BeginEnvelopeRecording());
    pStream->PunchInEnvelope(1 * kSecond, 0);
    const std::initializer_list<std::pair<double, double>> kRun = {{1.0, 0.3}, {2.0, 0.6}, {3.0, 0.9}};
    for (const auto& [dSeconds, dValue] : kRun) {
        CXTime now(pStream->GetTimeBase(), 0);
        // The time is given as samples at 1,000,000 per second: 2.0 s becomes sample 2000000.
        now.SetSamples(std::llround(dSeconds * 1000000), 1000000);
        // RecordEnvelopeValue takes no time, so the song's now time has to be moved to the point
        // first.
        pSeq->SetNowTime(now);
        pStream->RecordEnvelopeValue(dValue);
    }
    pStream->PunchOutEnvelope(3 * kSecond, 0);
    // Cleared after the setup has changed the song, so that the flag found at the end can only
    // come from finishing the recording.
    pDoc->SetModifiedFlag(FALSE);

    std::thread engine([pStream] { EXPECT_EQ(S_OK, pStream->EndEnvelopeRecording()); });
    // Joining first makes the count below safe to read from this thread; no messages have been
    // pumped yet, so the events must still be absent.
    engine.join();
    EXPECT_EQ(0, pStream->GetEventCount()) << "nothing is written on the engine's thread";
    // Handles what the engine thread left for this thread; the events and the modified flag are
    // expected only after it.
    PumpUiEvents();
    EXPECT_GT(pStream->GetEventCount(), 0);
    EXPECT_TRUE(pDoc->IsModified());

    // The recording is unsaved: Close without saving.
    boxes.AddAnswer(IDNO);
    // The project is modified by now, so closing asks about saving and takes the answer queued
    // above.
    EXPECT_EQ(0, started.Close());
}
