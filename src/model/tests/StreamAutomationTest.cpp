#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "FakeParamConnection.h"
#include "FakeSeqAudBridge.h"
#include "foundation/ParamFormat.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "model/VirtualBusLink.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/base/TaskMem.h"

namespace {

constexpr GUID kTrackKind = {0xB7BDD963, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kClipKind = {0x6FA5C1CC, 0x1C8D, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kFxLoopKind = {0xB7BDD964, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kUnbound = {0xF35A36A3, 0x276D, 0x11D4, {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kBound = {0xB7BDD95F, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kMixer = {0xB7BDD966, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kAudioPan = {0xB7BDD950, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kOtherParam = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
constexpr GUID kSomeId = {0x55555555, 0x6666, 0x7777, {8, 8, 8, 8, 8, 8, 8, 8}};
constexpr LONGLONG kSecond = 10000000;

// The parameter the envelope automates; recording reads its value at the punches.
class CFakeParam final : public CUnknownImpl<IAutomationParam>
{
public:
    HRESULT BeginEdit() override { return S_OK; }
    HRESULT EndEdit() override { return S_OK; }
    HRESULT SetValue(LONG, double d) override { dValue = d; return S_OK; }
    HRESULT GetValue(double* p) override { *p = dValue; return S_OK; }
    HRESULT GetValueAt(LONGLONG, double* p) override { *p = dValue; return S_OK; }
    HRESULT GetState(LONG* p) override { *p = 0; return S_OK; }
    HRESULT SetState(LONG) override { return S_OK; }
    double dValue = 0.5;
};

// The envelope connection, unbound at first, handing out the parameter it automates.
class CFakeConnection final : public CBindingConnection
{
public:
    CFakeConnection() { kind = kUnbound; }
    HRESULT GetParam(IAutomationParam** pp) override
    {
        parameter.AddRef();
        *pp = &parameter;
        return S_OK;
    }

    CFakeParam parameter;
};

int g_nDetaches = 0;

// Installs the fake connection and the bus lookup for one test, and removes them again.
struct CHooks
{
    CHooks()
    {
        g_nDetaches = 0;
        CStream::SetEnvelopeConnectionFactory([](CStream*, IParamConnection** pp) -> HRESULT {
            *pp = new CFakeConnection;
            return S_OK;
        });
        CStream::SetEnvelopeConnectionDetach([](IParamConnection*) -> HRESULT {
            ++g_nDetaches;
            return S_OK;
        });
        SetPortToVirtualBusLookup([](int nPort) { return nPort < 0 ? -1 - nPort : -1; });
    }
    ~CHooks()
    {
        CStream::WriteRecordedEnvelopes();
        CStream::SetEnvelopeConnectionFactory(nullptr);
        CStream::SetEnvelopeConnectionDetach(nullptr);
        CStream::SetEnvelopeRecordedHook(nullptr);
        SetPortToVirtualBusLookup(nullptr);
    }
};

// A song with one track and one envelope stream on it.
struct CEnvelope
{
    CEnvelope() : pSeq(CSeq::Create()), pTrack(CTrack::Create(pSeq, 1))
    {
        pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetLength(Seconds(100.0));
    }
    ~CEnvelope() { CSeq::Destroy(pSeq); }
    CEnvelope(const CEnvelope&) = delete;
    CEnvelope& operator=(const CEnvelope&) = delete;

    ITimeConvert* Conv() const { return pTrack->GetTimeBase(); }
    CXTime Seconds(double d) const
    {
        CXTime time(Conv(), 0);
        time.SetSamples(std::llround(d * 1000000), 1000000);
        return time;
    }
    // A node from dStart lasting dDuration seconds (0: a jump).
    void AddNode(double dStart, double dDuration, double dFrom, double dTo, int nShape)
    {
        CShapeEvent node(Conv());
        node.m_start = Seconds(dStart);
        node.m_duration = Seconds(dDuration);
        node.m_dStartValue = dFrom;
        node.m_dEndValue = dTo;
        node.m_nShape = nShape;
        CEvent event;
        event.InitShape(&node);
        ASSERT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
    }
    // The connection, bound to the track's volume by the stream.
    CFakeConnection* Bind()
    {
        EXPECT_EQ(S_OK, pStream->AssignEnvelopeTarget(kTrackKind, 0, GUID_NULL, kOtherParam, 0,
                                                      kMixer, GUID_NULL));
        return Connection();
    }
    CFakeConnection* Connection()
    {
        IParamConnection* p = pStream->GetParamConnection();
        p->Release();
        return static_cast<CFakeConnection*>(p);
    }
    void SetRecordMode(LONG nMode)
    {
        IAutomationDoc* pDoc = nullptr;
        ASSERT_EQ(S_OK, pSeq->GetAudDocument()->GetAutomationDocument(&pDoc));
        ASSERT_EQ(S_OK, pDoc->SetRecordMode(nMode));
        pDoc->Release();
    }
    void MoveNow(double d) { pSeq->SetNowTime(Seconds(d)); }
    // Recording in touch mode begins with the transport's pass.
    void StartTouchPass()
    {
        Bind();
        SetRecordMode(0);
        ASSERT_EQ(S_OK, pStream->BeginEnvelopeRecording());
        pStream->PunchInEnvelope(0, 1);
    }
    // A user takes (bTouch) or lets go of the control at dSeconds, where it stands at dValue:
    // the punches of a control gesture.
    void Gesture(bool bTouch, double dSeconds, double dValue)
    {
        MoveNow(dSeconds);
        Connection()->parameter.dValue = dValue;
        const LONGLONG rt = std::llround(dSeconds * kSecond);
        if (bTouch)
            pStream->PunchInEnvelope(rt, 2);
        else
            pStream->PunchOutEnvelope(rt, 2);
    }
    // Records a value at a time, as the engine does while the transport runs.
    void Record(double dSeconds, double dValue)
    {
        MoveNow(dSeconds);
        pStream->RecordEnvelopeValue(dValue);
    }
    // The envelope's value at a time, and the query's result.
    double ValueAt(double dSeconds, HRESULT* pHr = nullptr)
    {
        LONGLONG rt = std::llround(dSeconds * kSecond);
        double dValue = -1.0;
        const HRESULT hr = pStream->GetEnvelopeValueAt(&rt, &dValue);
        if (pHr)
            *pHr = hr;
        return dValue;
    }

    // Checks the envelope's value at each {seconds, value} point.
    void ExpectCurve(std::initializer_list<std::pair<double, double>> points)
    {
        for (const auto& [dSeconds, dValue] : points) {
            SCOPED_TRACE(dSeconds);
            EXPECT_NEAR(dValue, ValueAt(dSeconds), 1e-6);
        }
    }

    CSeq* pSeq;
    CTrack* pTrack;
    CStream* pStream;
};

// A linear node from 1 s to 2 s rising from 0.2 to 0.8, and a jump to 0.5 at 3 s.
void AddTwoNodes(CEnvelope& env)
{
    env.AddNode(1.0, 1.0, 0.2, 0.8, kShapeLinear);
    env.AddNode(3.0, 0.0, 0.5, 0.5, kShapeJump);
}

TEST(StreamAutomation, ValueAtATime)
{
    CHooks hooks;
    CEnvelope env;
    AddTwoNodes(env);
    const struct
    {
        const char* szName;
        double dAsk;
        HRESULT hr;
        double dValue;
        double dFrom;   // seconds
    } kCases[] = {
        {"inside a linear node", 1.25, S_OK, 0.35, 1.25},
        {"on a jump", 3.0, S_OK, 0.5, 3.0},
        {"between nodes the last one holds", 2.5, S_OK, 0.8, 2.0},
        {"before the first node", 0.5, 1, 0.2, 1.0},
        {"past the last node", 4.0, 1, 0.2, 1.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        LONGLONG rt = std::llround(c.dAsk * kSecond);
        double dValue = -1.0;
        EXPECT_EQ(c.hr, env.pStream->GetEnvelopeValueAt(&rt, &dValue));
        EXPECT_NEAR(c.dValue, dValue, 1e-6);
        EXPECT_NEAR(c.dFrom, rt / double(kSecond), 1e-4);
    }
    LONGLONG rt = 0;
    double dValue = 0.0;
    EXPECT_EQ(E_POINTER, env.pStream->GetEnvelopeValueAt(nullptr, &dValue));
    EXPECT_EQ(E_POINTER, env.pStream->GetEnvelopeValueAt(&rt, nullptr));
}

TEST(StreamAutomation, AnEmptyEnvelopeAnswersZeroAtTwentyFourHours)
{
    CHooks hooks;
    CEnvelope env;
    LONGLONG rt = 5 * kSecond;
    double dValue = -1.0;
    EXPECT_EQ(2, env.pStream->GetEnvelopeValueAt(&rt, &dValue));
    EXPECT_EQ(0.0, dValue);
    EXPECT_EQ(864000000000LL, rt);
}

TEST(StreamAutomation, CurvesFollowTheirShapes)
{
    CHooks hooks;
    const double kPi = std::acos(-1.0);
    const struct { int nShape; double dWant; } kCases[] = {
        {kShapeLinear, 0.25},
        {kShapeSlowCurve, 0.0625},
        {kShapeFastCurve, 1.0 - 0.75 * 0.75},
        {kShapeSCurve, (1.0 + std::sin(-0.5 * kPi / 2)) / 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nShape);
        CEnvelope env;
        env.AddNode(0.0, 4.0, 0.0, 1.0, c.nShape);
        EXPECT_NEAR(c.dWant, env.ValueAt(1.0), 1e-6);
    }
}

TEST(StreamAutomation, SegmentsOfAWindow)
{
    CHooks hooks;
    CEnvelope env;
    env.AddNode(1.0, 1.0, 0.2, 0.8, kShapeLinear);
    env.AddNode(2.0, 1.0, 0.8, 0.4, kShapeLinear);
    // One record already in a one-record array: it grows, and the first record is kept.
    auto* pSegments = static_cast<MP_ENVELOPE_SEGMENT*>(CoTaskMemAlloc(sizeof(MP_ENVELOPE_SEGMENT)));
    pSegments[0] = MP_ENVELOPE_SEGMENT{7, 8, 0.0f, 0.0f, 1, 0};
    int nCount = 1;
    ASSERT_EQ(S_OK, env.pStream->GetEnvelopeSegments(0, 10 * kSecond, &nCount, &pSegments, 1));
    ASSERT_EQ(3, nCount);
    EXPECT_EQ(7, pSegments[0].rtStart);
    const LONGLONG rtSample = std::llround(kSecond / env.Conv()->GetSampleRate());
    // The two nodes meet on one sample: the first gives it up.
    EXPECT_EQ(1 * kSecond, pSegments[1].rtStart);
    EXPECT_NEAR(2 * kSecond - rtSample, pSegments[1].rtEnd, 1);
    EXPECT_EQ(2 * kSecond, pSegments[2].rtStart);
    EXPECT_EQ(3 * kSecond, pSegments[2].rtEnd);
    EXPECT_FLOAT_EQ(0.2f, pSegments[1].valStart);
    EXPECT_FLOAT_EQ(0.8f, pSegments[1].valEnd);
    EXPECT_EQ(DWORD(kShapeLinear), pSegments[2].iCurve);
    EXPECT_EQ(0u, pSegments[2].flags);

    // A window without nodes leaves the array alone and reports the records it holds.
    MP_ENVELOPE_SEGMENT* pKept = pSegments;
    nCount = 3;
    ASSERT_EQ(S_OK, env.pStream->GetEnvelopeSegments(5 * kSecond, 6 * kSecond, &nCount, &pSegments, 3));
    EXPECT_EQ(3, nCount);
    EXPECT_EQ(pKept, pSegments);
    EXPECT_EQ(2 * kSecond, pSegments[2].rtStart);
    CoTaskMemFree(pSegments);
}

TEST(StreamAutomation, BindingSetsTheTargetTheKindAsks)
{
    CHooks hooks;
    const struct
    {
        const char* szName;
        GUID kind;
        HRESULT hr;
        int nWantIndex;
        bool bClipId;
    } kCases[] = {
        {"track parameter", kTrackKind, S_OK, 1, false},
        {"clip parameter", kClipKind, S_OK, 9, true},
        {"effects loop parameter", kFxLoopKind, S_OK, 9, false},
        {"unknown kind", kSomeId, E_FAIL, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        CEnvelope env;
        EXPECT_EQ(c.hr, env.pStream->AssignEnvelopeTarget(c.kind, 9, kSomeId, kOtherParam, 3,
                                                          kMixer, kSomeId));
        CFakeConnection* p = env.Connection();
        EXPECT_FALSE(p->bEditing);
        if (FAILED(c.hr)) {
            EXPECT_EQ(kUnbound, p->kind);
            EXPECT_EQ(0, p->nConnects);
            continue;
        }
        EXPECT_EQ(kBound, p->kind);
        EXPECT_EQ(c.kind, p->type);
        EXPECT_EQ(c.nWantIndex, p->nIndex);
        EXPECT_EQ(c.bClipId ? env.pStream->GetClipGuid() : kSomeId, p->instance);
        EXPECT_EQ(kMixer, p->category);
        EXPECT_EQ(kOtherParam, p->param);
        EXPECT_EQ(3, p->nNumber);
        EXPECT_EQ(1, p->nConnects);
    }
}

TEST(StreamAutomation, ARefusingConnectionIsNotBound)
{
    CHooks hooks;
    CEnvelope env;
    env.Connection()->bRefuse = TRUE;
    EXPECT_EQ(E_FAIL, env.pStream->AssignEnvelopeTarget(kTrackKind, 0, GUID_NULL, kOtherParam, 0,
                                                        kMixer, GUID_NULL));
    EXPECT_EQ(kUnbound, env.Connection()->kind);
}

// A track feeding an audio bus binds its pan to that bus, unless it is archived.
TEST(StreamAutomation, BusParametersTakeTheBusOfTheOutputPort)
{
    CHooks hooks;
    const struct { const char* szName; int nPort; BOOL bArchived; int nWant; } kCases[] = {
        {"bus 2", -3, FALSE, 2},
        {"archived", -3, TRUE, 7},
        {"MIDI port", 4, FALSE, 7},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        CEnvelope env;
        env.pTrack->GetProps().SetPort(c.nPort);
        env.pTrack->GetProps().SetArchived(c.bArchived);
        ASSERT_EQ(S_OK, env.pStream->AssignEnvelopeTarget(kTrackKind, 0, GUID_NULL, kAudioPan, 7,
                                                          kMixer, GUID_NULL));
        EXPECT_EQ(c.nWant, env.Connection()->nNumber);
    }
}

// An effects loop's return level and balance take the number the loop gives them (the main bus
// it returns to), on a track that feeds an audio bus; other parameters and loops that do not
// exist keep the number.
TEST(StreamAutomation, LoopParametersTakeTheLoopsOutputBus)
{
    struct CLoopBridge final : CNullSeqAudBridge
    {
        // Made by the factory below for each song, so the song frees it.
        void Delete() override { delete this; }
        bool GetFxLoop(int nIndex, IFxLoop** ppLoop, IFxChain** ppChain) override
        {
            *ppLoop = nullptr;
            if (ppChain)
                *ppChain = nullptr;
            if (nIndex == 4) {
                // A loop that returns nowhere of its own numbers its return by bus 0.
                *ppLoop = new CAudFxLoop(IFxLoop::kHasChain);
                (*ppLoop)->SetOutputBus(3);
                return true;
            }
            IFxFactory* pFactory = nullptr;
            if (nIndex != 2 || !AudGetFxFactory(&pFactory))
                return false;
            pFactory->CreateFxLoop(ppLoop);
            pFactory->Release();
            (*ppLoop)->SetOutputBus(3);
            return true;
        }
    };
    SetSeqAudBridgeFactory([](CSeq*) -> ISeqAudBridge* { return new CLoopBridge; });
    CHooks hooks;
    const struct { const char* szName; int nLoop; GUID param; int nWant; } kCases[] = {
        {"level", 2, PARAMKIND_AudioVolume, 3},
        {"balance", 2, kAudioPan, 3},
        {"another parameter", 2, kOtherParam, 7},
        {"a loop that does not exist", 5, PARAMKIND_AudioVolume, 7},
        {"a loop without an output bus", 4, PARAMKIND_AudioVolume, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        CEnvelope env;
        env.pTrack->GetProps().SetPort(-1);
        ASSERT_EQ(S_OK, env.pStream->AssignEnvelopeTarget(kFxLoopKind, c.nLoop, GUID_NULL, c.param, 7,
                                                          kMixer, GUID_NULL));
        EXPECT_EQ(c.nWant, env.Connection()->nNumber);
    }
    SetSeqAudBridgeFactory(nullptr);
}

TEST(StreamAutomation, RebindingFollowsTheTrack)
{
    CHooks hooks;
    CEnvelope env;
    EXPECT_EQ(S_OK, env.pStream->RebindEnvelopeTarget());   // no connection yet
    CFakeConnection* p = env.Connection();
    EXPECT_EQ(S_FALSE, env.pStream->RebindEnvelopeTarget());   // not bound by a stream
    EXPECT_EQ(0, p->nConnects);

    env.pTrack->GetProps().SetPort(-2);
    ASSERT_EQ(S_OK, env.pStream->AssignEnvelopeTarget(kTrackKind, 0, GUID_NULL, kAudioPan, 0,
                                                      kMixer, GUID_NULL));
    EXPECT_EQ(1, p->nNumber);
    // The stale target of a renumbered track, and a port moved to another bus.
    p->nIndex = 12;
    env.pTrack->GetProps().SetPort(-5);
    EXPECT_EQ(S_OK, env.pStream->RebindEnvelopeTarget());
    EXPECT_EQ(1, p->nIndex);
    EXPECT_EQ(4, p->nNumber);
    EXPECT_EQ(kAudioPan, p->param);
    EXPECT_EQ(1, g_nDetaches);
    EXPECT_EQ(2, p->nConnects);
}

// The first node binds the envelope to its track again: a plug-in parameter's envelope keeps
// the plug-in instance it drives, one that was a clip's does not keep the clip's id.
TEST(StreamAutomation, RebindingOnTheFirstNodeKeepsAPlugInInstance)
{
    const GUID kInstance = {0x1234, 5, 6, {7}};
    const struct { const char* szName; GUID kind; GUID want; } kCases[] = {
        {"a track target", kTrackKind, kInstance},
        {"a clip target", kClipOwnerClass, GUID_NULL},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        CHooks hooks;
        CEnvelope env;
        ASSERT_EQ(S_OK, env.pStream->AssignEnvelopeTarget(kTrackKind, 0, kInstance, kOtherParam, 3, kMixer, GUID_NULL));
        CFakeConnection* p = env.Connection();
        p->type = c.kind;
        p->instance = kInstance;
        env.AddNode(0.0, 1.0, 0.5, 0.5, 1);
        EXPECT_EQ(kTrackKind, p->type);
        EXPECT_EQ(c.want, p->instance);
        EXPECT_EQ(1, p->nIndex);
    }
}

TEST(StreamAutomation, OnlyAnEnvelopeBoundToARecordableTargetRecords)
{
    CHooks hooks;
    {
        CEnvelope env;
        env.Connection();
        EXPECT_EQ(S_FALSE, env.pStream->BeginEnvelopeRecording());   // never bound
    }
    {
        CEnvelope env;
        env.pStream->AssignEnvelopeTarget(kClipKind, 0, GUID_NULL, kOtherParam, 0, kMixer, GUID_NULL);
        EXPECT_EQ(S_FALSE, env.pStream->BeginEnvelopeRecording());
    }
    CEnvelope env;
    env.Bind();
    EXPECT_EQ(S_FALSE, env.pStream->EndEnvelopeRecording());   // not recording
    ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
    EXPECT_EQ(S_FALSE, env.pStream->EndEnvelopeRecording());   // nothing recorded
}

// Recorded values reach the envelope only when the user-interface thread writes them.
TEST(StreamAutomation, PunchedValuesAreWrittenOnTheUserInterfaceThread)
{
    CHooks hooks;
    static int s_nReady = 0;
    s_nReady = 0;
    CStream::SetEnvelopeRecordedHook([] { ++s_nReady; });
    CEnvelope env;
    env.AddNode(0.0, 0.0, 0.1, 0.1, kShapeJump);
    env.AddNode(4.0, 0.0, 0.9, 0.9, kShapeJump);
    env.Bind();
    ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
    env.Record(0.5, 0.7);   // armed, not punched in: ignored
    env.pStream->PunchInEnvelope(1 * kSecond, 0);
    env.Record(1.0, 0.3);
    env.Record(1.0, 0.35);   // within one sample of the last value: dropped
    env.Record(2.0, 0.3);
    env.Record(3.0, 0.3);
    env.pStream->PunchOutEnvelope(3 * kSecond, 0);
    env.Record(3.5, 0.7);   // punched out
    EXPECT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
    EXPECT_EQ(1, s_nReady);
    EXPECT_EQ(2, env.pStream->GetEventCount());

    EXPECT_EQ(1, CStream::WriteRecordedEnvelopes());
    EXPECT_EQ(0, CStream::WriteRecordedEnvelopes());
    env.ExpectCurve({{0.5, 0.1}, {1.0, 0.3}, {2.5, 0.3}, {3.6, 0.3}, {4.0, 0.9}});
}

TEST(StreamAutomation, APunchOutWithinOneSampleOfThePunchInCancelsBoth)
{
    CHooks hooks;
    CEnvelope env;
    env.Bind();
    ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
    env.MoveNow(1.0);
    env.pStream->PunchInEnvelope(0, 1);
    env.pStream->PunchOutEnvelope(0, 1);
    EXPECT_EQ(S_FALSE, env.pStream->EndEnvelopeRecording());
    EXPECT_EQ(0, CStream::WriteRecordedEnvelopes());
    EXPECT_EQ(0, env.pStream->GetEventCount());
}

// A transport punch before recording is armed counts once recording begins, and one still open
// when recording ends is closed then.
TEST(StreamAutomation, APendingTransportPunchOpensAndClosesTheWindow)
{
    CHooks hooks;
    for (const LONG nMode : {0L, 1L}) {
        SCOPED_TRACE(nMode);
        CEnvelope env;
        env.Bind();
        env.SetRecordMode(nMode);
        env.Connection()->parameter.dValue = 0.6;
        env.pStream->PunchInEnvelope(0, 1);
        env.MoveNow(1.0);
        ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
        // A gesture opens the window in touch mode and the first touch does in overwrite.
        env.pStream->PunchInEnvelope(kSecond, 2);
        env.Record(2.0, 0.2);
        env.MoveNow(3.0);
        EXPECT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
        CStream::WriteRecordedEnvelopes();
        EXPECT_NEAR(0.6, env.ValueAt(1.0), 1e-6);
        EXPECT_NEAR(0.2, env.ValueAt(2.5), 1e-6);
    }
}

// Each pass of a loop becomes its own segment; the later pass replaces what the first wrote.
TEST(StreamAutomation, RecordingAcrossALoopWrap)
{
    CHooks hooks;
    CEnvelope env;
    env.Bind();
    const double dRate = env.Conv()->GetSampleRate();
    env.pSeq->GetAudDocument()->SetLoopRange(std::llround(1.0 * dRate), std::llround(3.0 * dRate));
    CAudTransport::m_lLoopFrom = std::llround(1.0 * dRate);
    CAudTransport::m_lLoopThru = std::llround(3.0 * dRate);
    ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
    env.pStream->PunchInEnvelope(0, 0);
    env.Record(1.5, 0.2);
    env.Record(2.5, 0.4);
    env.Record(1.2, 0.7);   // the loop wrapped
    env.Record(1.8, 0.7);
    EXPECT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
    CStream::WriteRecordedEnvelopes();
    CAudTransport::m_lLoopFrom = CAudTransport::m_lLoopThru = 0;
    env.ExpectCurve({{1.2, 0.7}, {1.5, 0.7}, {2.5, 0.7}});
}

// Mode 1 writes from the first touch; mode 2 keeps the last punch window, whatever the
// transport punches.
TEST(StreamAutomation, RecordModes)
{
    CHooks hooks;
    {
        SCOPED_TRACE("mode 1");
        CEnvelope env;
        env.AddNode(0.0, 0.0, 0.1, 0.1, kShapeJump);
        env.Bind();
        env.SetRecordMode(1);
        ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
        env.MoveNow(0.5);
        env.pStream->PunchInEnvelope(0, 1);   // the transport alone does not start writing
        env.Record(0.8, 0.9);
        env.Connection()->parameter.dValue = 0.4;
        env.MoveNow(1.0);
        env.pStream->PunchInEnvelope(0, 1 | 2);   // the first touch
        env.Record(2.0, 0.4);
        env.MoveNow(3.0);
        env.pStream->PunchOutEnvelope(3 * kSecond, 2);
        EXPECT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
        CStream::WriteRecordedEnvelopes();
        env.ExpectCurve({{0.8, 0.1}, {1.5, 0.4}, {2.5, 0.4}});
    }
    {
        SCOPED_TRACE("mode 2");
        CEnvelope env;
        env.AddNode(0.0, 0.0, 0.1, 0.1, kShapeJump);
        env.AddNode(2.5, 0.0, 0.5, 0.5, kShapeJump);
        env.Bind();
        env.SetRecordMode(2);
        ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
        env.pStream->PunchInEnvelope(1 * kSecond, 0);
        env.pStream->PunchOutEnvelope(2 * kSecond, 0);
        env.pStream->PunchInEnvelope(0, 1);   // keeps the window
        env.Record(0.5, 0.9);
        env.Record(1.2, 0.3);
        env.Record(1.6, 0.3);
        env.Record(2.2, 0.9);
        env.MoveNow(3.0);
        EXPECT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
        CStream::WriteRecordedEnvelopes();
        EXPECT_NEAR(0.1, env.ValueAt(0.5), 1e-6);
        EXPECT_NEAR(0.3, env.ValueAt(1.4), 1e-6);
        EXPECT_NEAR(0.3, env.ValueAt(2.2), 1e-6);   // the last value holds to the next node
        EXPECT_NEAR(0.5, env.ValueAt(2.5), 1e-6);
    }
}

// One pass over an envelope of a ramp (0.2 to 0.6 over 0..4 s) and a jump to 0.9 at 6 s, with a
// gesture from 2 s to 3 s setting 0.3 then 0.35. Touch mode writes only inside the gesture;
// overwrite writes from the gesture on; the punch window mode keeps only its window.
TEST(StreamAutomation, TouchModeWritesOnlyInsideTheGesture)
{
    CHooks hooks;
    struct CCase
    {
        const char* pszWhat;
        LONG nMode;
        std::vector<std::pair<double, double>> curve;
    };
    const CCase cases[] = {
        {"touch", 0, {{1.0, 0.3}, {1.9, 0.39}, {2.0, 0.3}, {2.6, 0.35}, {3.0, 0.5}, {3.5, 0.55},
                      {5.0, 0.6}, {6.0, 0.9}}},
        {"overwrite", 1, {{1.0, 0.3}, {1.9, 0.39}, {2.0, 0.3}, {2.6, 0.35}, {3.5, 0.35}, {7.0, 0.35}}},
        {"punch window", 2, {{1.0, 0.3}, {2.6, 0.35}, {3.2, 0.52}, {5.0, 0.6}, {6.0, 0.9}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CEnvelope env;
        env.AddNode(0.0, 4.0, 0.2, 0.6, kShapeLinear);
        env.AddNode(6.0, 0.0, 0.9, 0.9, kShapeJump);
        env.Bind();
        env.SetRecordMode(c.nMode);
        ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
        if (c.nMode == 2) {
            env.pStream->PunchInEnvelope(2 * kSecond - kSecond / 2, 0);
            env.pStream->PunchOutEnvelope(3 * kSecond + kSecond / 2, 0);
        }
        env.pStream->PunchInEnvelope(0, 1);
        env.Record(1.0, 0.7);   // a value outside any gesture
        env.MoveNow(2.0);
        env.Connection()->parameter.dValue = 0.3;
        env.pStream->PunchInEnvelope(2 * kSecond, 2);
        env.Record(2.0, 0.3);
        env.Record(2.5, 0.35);
        env.MoveNow(3.0);
        env.Connection()->parameter.dValue = 0.35;
        env.pStream->PunchOutEnvelope(3 * kSecond, 2);
        env.Record(5.0, 0.8);   // after the gesture
        env.MoveNow(8.0);
        env.pStream->PunchOutEnvelope(8 * kSecond, 1);
        EXPECT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
        CStream::WriteRecordedEnvelopes();
        for (const auto& [dSeconds, dValue] : c.curve) {
            SCOPED_TRACE(dSeconds);
            EXPECT_NEAR(dValue, env.ValueAt(dSeconds), 1e-6);
        }
    }
}

// In touch mode a gesture of one instant writes its last value there: a snapshot, or a drag
// whose values all come at one song time; two gestures write two windows.
TEST(StreamAutomation, TouchGesturesOfOneInstantAndSeveralGestures)
{
    CHooks hooks;
    CEnvelope env;
    env.AddNode(0.0, 0.0, 0.2, 0.2, kShapeJump);
    env.AddNode(5.0, 0.0, 0.6, 0.6, kShapeJump);
    env.Bind();
    env.SetRecordMode(0);
    ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
    env.pStream->PunchInEnvelope(0, 1);
    env.MoveNow(1.0);
    env.Connection()->parameter.dValue = 0.25;
    env.pStream->PunchInEnvelope(kSecond, 2);
    for (const double dValue : {0.1, 0.05, 0.15})
        env.Record(1.0, dValue);
    env.Connection()->parameter.dValue = 0.15;
    env.pStream->PunchOutEnvelope(kSecond, 2);
    env.MoveNow(3.0);
    env.Connection()->parameter.dValue = 0.5;
    env.pStream->PunchInEnvelope(3 * kSecond, 2);
    env.Record(3.5, 0.45);
    env.MoveNow(4.0);
    // Still held when the transport stops.
    env.pStream->PunchOutEnvelope(4 * kSecond, 1);
    EXPECT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
    CStream::WriteRecordedEnvelopes();
    // The second gesture ends at the stop and gives back what the first one left.
    env.ExpectCurve({{0.5, 0.2}, {1.0, 0.15}, {2.5, 0.15}, {3.2, 0.5}, {3.7, 0.45}, {4.5, 0.15}, {5.0, 0.6}});
}

// A gesture that starts exactly where a node ends writes its first value there when it
// differs from the node's end value (a first value equal to it is not written twice, see
// AWrittenRunKeepsTheCurveAroundIt).
TEST(StreamAutomation, AGestureStartingWhereANodeEndsKeepsItsFirstValue)
{
    CHooks hooks;
    CEnvelope env;
    env.AddNode(0.0, 2.0, 0.2, 0.4, kShapeLinear);
    env.AddNode(6.0, 0.0, 0.9, 0.9, kShapeJump);
    env.StartTouchPass();
    env.Gesture(true, 2.0, 0.4);   // where playback left the control
    env.Record(2.0, 0.8);          // the first move comes at the same instant
    env.Record(3.0, 0.8);
    env.Gesture(false, 4.0, 0.8);
    env.MoveNow(5.0);
    env.pStream->PunchOutEnvelope(5 * kSecond, 1);
    EXPECT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
    CStream::WriteRecordedEnvelopes();
    env.ExpectCurve({{1.0, 0.3}, {2.0, 0.8}, {2.5, 0.8}, {3.5, 0.8}, {4.5, 0.4}, {6.0, 0.9}});
}

// A snapshot is a gesture of one instant (what the automation document's snapshot tells each
// armed envelope). Inside a ramp it leaves the ramp whole when the ramp has the value there
// already; another value makes the ramp pass through it, its two parts keeping their ends.
TEST(StreamAutomation, ASnapshotInsideARampKeepsTheRampThroughTheValue)
{
    CHooks hooks;
    struct CCase
    {
        const char* pszWhat;
        double dValue;
        int nNodes;
        std::vector<std::pair<double, double>> curve;
    };
    const CCase cases[] = {
        {"the ramp's own value", 0.4, 1, {{1.0, 0.3}, {2.0, 0.4}, {3.0, 0.5}, {3.9, 0.59}}},
        {"another value", 0.8, 2, {{1.0, 0.5}, {2.0, 0.8}, {3.0, 0.7}, {3.9, 0.61}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CEnvelope env;
        env.AddNode(0.0, 4.0, 0.2, 0.6, kShapeLinear);
        env.Bind();
        env.SetRecordMode(0);
        ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
        env.Gesture(true, 2.0, c.dValue);
        env.pStream->RecordEnvelopeValue(c.dValue);
        env.Gesture(false, 2.0, c.dValue);
        EXPECT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
        CStream::WriteRecordedEnvelopes();
        EXPECT_EQ(c.nNodes, env.pStream->GetEventCount());
        for (const auto& [dSeconds, dValue] : c.curve) {
            SCOPED_TRACE(dSeconds);
            EXPECT_NEAR(dValue, env.ValueAt(dSeconds), 1e-6);
        }
    }
}

TEST(StreamAutomation, ADeletedStreamDropsItsWaitingRecording)
{
    CHooks hooks;
    CEnvelope env;
    env.Bind();
    ASSERT_EQ(S_OK, env.pStream->BeginEnvelopeRecording());
    env.pStream->PunchInEnvelope(0, 0);
    env.Record(1.0, 0.3);
    ASSERT_EQ(S_OK, env.pStream->EndEnvelopeRecording());
    CStream::Delete(env.pStream);
    EXPECT_EQ(0, CStream::WriteRecordedEnvelopes());
}

TEST(StreamAutomation, APointOutsideItsRangeStopsTheWrite)
{
    CHooks hooks;
    CEnvelope env;
    const CStream::NotifyData points[] = {
        {1 * kSecond, 0.3}, {2 * kSecond, 0.6}, {5 * kSecond, 0.9}};
    EXPECT_EQ(E_UNEXPECTED, env.pStream->WriteRecordedRun(points, 3, env.Seconds(1.0), env.Seconds(3.0)));
    EXPECT_EQ(2, env.pStream->GetEventCount());
    EXPECT_NEAR(0.3, env.ValueAt(1.0), 1e-6);
    EXPECT_NEAR(0.6, env.ValueAt(2.0), 1e-6);
}

// A run recorded over the middle of a segment leaves the curve on both sides as it was; its
// first value, the one the envelope had there, is not inserted again.
TEST(StreamAutomation, AWrittenRunKeepsTheCurveAroundIt)
{
    CHooks hooks;
    CEnvelope env;
    env.AddNode(0.0, 4.0, 0.0, 1.0, kShapeLinear);
    const CStream::NotifyData points[] = {{1 * kSecond, 0.25}, {2 * kSecond, 0.9}};
    ASSERT_EQ(S_OK, env.pStream->WriteRecordedRun(points, 2, env.Seconds(1.0), env.Seconds(3.0)));
    env.ExpectCurve({{0.5, 0.125}, {1.5, 0.25}, {2.0, 0.9}, {3.0, 0.75}, {3.5, 0.875}});
}

// Recorded envelopes always start at zero; the nodes they had keep their place in the song.
TEST(StreamAutomation, AWrittenRunMovesTheEnvelopeToStartAtZero)
{
    CHooks hooks;
    CEnvelope env;
    env.pStream->SetStart(env.Seconds(1.0));
    env.AddNode(0.0, 0.0, 0.4, 0.4, kShapeJump);
    env.AddNode(0.5, 0.0, 0.6, 0.6, kShapeJump);
    const CStream::NotifyData points[] = {{3 * kSecond, 0.8}};
    ASSERT_EQ(S_OK, env.pStream->WriteRecordedRun(points, 1, env.Seconds(3.0), env.Seconds(3.5)));
    EXPECT_TRUE(env.pStream->GetStart().IsZero());
    env.ExpectCurve({{1.0, 0.4}, {2.0, 0.6}, {3.4, 0.8}});
}

}  // namespace

// Reading an envelope of ten one-second ramps forward, backward, across several nodes at once
// and after a node was inserted in front gives each time the value of the node covering it:
// the node found last time is only where the search starts.
TEST(StreamAutomation, ValuesDoNotDependOnTheOrderTheyAreAskedIn)
{
    CHooks hooks;
    CEnvelope env;
    for (int i = 0; i < 10; ++i)
        env.AddNode(1.0 + i, 1.0, 0.1 * i, 0.1 * i + 0.05, kShapeLinear);
    auto want = [](double d) { return 0.1 * (std::floor(d) - 1) + 0.05 * (d - std::floor(d)); };
    const double times[] = {1.5, 2.25, 2.75, 6.5, 3.5, 10.5, 1.25, 9.75, 4.5};
    for (double d : times) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(want(d), env.ValueAt(d), 1e-6);
    }
    // A node in front: every index moves by one, the values stay.
    CShapeEvent node(env.Conv());
    node.m_start = env.Seconds(0.5);
    node.m_duration = env.Seconds(0.25);
    node.m_dStartValue = node.m_dEndValue = 0.9;
    node.m_nShape = kShapeLinear;
    CEvent event;
    event.InitShape(&node);
    ASSERT_TRUE(env.pStream->InsertEvent(0, event));
    for (double d : times) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(want(d), env.ValueAt(d), 1e-6);
    }
    EXPECT_NEAR(0.9, env.ValueAt(0.6), 1e-6);
}

namespace {

// One answer of the value query, with the time asked.
struct CAnswer
{
    LONGLONG rtAsked;
    HRESULT hr;
    double dValue;
    LONGLONG rtTime;
    bool operator==(const CAnswer&) const = default;
};

void PrintTo(const CAnswer& answer, std::ostream* pOut)
{
    *pOut << "at " << answer.rtAsked << ": " << answer.hr << ", " << answer.dValue << " from " << answer.rtTime;
}

// Reports the first answer that differs.
void ExpectSameAnswers(const std::vector<CAnswer>& expected, const std::vector<CAnswer>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    const auto [itExpected, itActual] = std::mismatch(expected.begin(), expected.end(), actual.begin());
    if (itExpected != expected.end()) {
        EXPECT_EQ(*itExpected, *itActual);
    }
}

// The envelope's answers every 1/64 second from half a second before zero to 9 s, as the
// stream gives them and as walking its nodes gives them.
std::vector<CAnswer> Answers(CStream& stream, bool bWalk)
{
    std::vector<CAnswer> answers;
    for (LONGLONG rt = -kSecond / 2; rt <= 9 * kSecond; rt += kSecond / 64) {
        CAnswer answer{rt, E_FAIL, -1.0, rt};
        answer.hr = bWalk ? stream.WalkEnvelopeValueAt(&answer.rtTime, &answer.dValue)
                          : stream.GetEnvelopeValueAt(&answer.rtTime, &answer.dValue);
        answers.push_back(answer);
    }
    return answers;
}

// Nodes of every shape with gaps between them, some in seconds (which keep their moments when
// the tempo changes) and one in ticks (which moves with it).
void AddNodesOfEveryKind(CEnvelope& env)
{
    env.AddNode(1.0, 1.0, 0.2, 0.8, kShapeLinear);
    env.AddNode(2.0, 0.5, 0.8, 0.1, kShapeSCurve);
    env.AddNode(3.0, 0.0, 0.5, 0.3, kShapeJump);   // a jump holds its start value
    env.AddNode(4.0, 1.0, 0.3, 0.9, kShapeSlowCurve);
    CShapeEvent node(env.Conv());
    node.m_start = CXTime(env.Conv(), 10 * 960);   // 6 s at the song's 100 BPM
    node.SetDuration(CXTime(env.Conv(), 960));
    node.m_nShape = kShapeFastCurve;
    node.m_dStartValue = 0.9;
    node.m_dEndValue = 0.4;
    CEvent event;
    event.InitShape(&node);
    ASSERT_TRUE(env.pStream->InsertEvent(env.pStream->GetEventCount(), event));
}

}  // namespace

// The stream answers from a table of its nodes' times; whatever changes those times, it gives
// to the bit what walking the nodes gives, at every time: inside each shape, on jumps, between
// nodes, before the first, past the last and outside the clip window.
TEST(StreamAutomation, TheNodeTableAnswersWhatTheWalkDoesAcrossEdits)
{
    CHooks hooks;
    CEnvelope env;
    AddNodesOfEveryKind(env);
    CStream& stream = *env.pStream;
    CTempoMap& tempo = *env.pSeq->GetTempoMap();
    const struct
    {
        const char* szChange;
        std::function<void()> change;
    } kChanges[] = {
        {"as made", [] {}},
        {"a node in front", [&] { env.AddNode(0.25, 0.25, 0.6, 0.7, kShapeLinear); }},
        {"a node's values replaced", [&] {
             CEvent event;
             stream.GetEventCopyAt(event, 1).GetShapeEvent()->m_dEndValue = 0.05;
             ASSERT_TRUE(stream.SetEventAt(1, event));
         }},
        {"a node removed", [&] { ASSERT_TRUE(stream.RemoveEvents(3, 1)); }},
        {"the window trimmed at its start", [&] { stream.SetOffset(env.Seconds(1.5)); }},
        {"the window ending inside a node", [&] { stream.SetLength(env.Seconds(5.0)); }},
        {"the window whole again", [&] {
             stream.SetOffset(env.Seconds(0.0));
             stream.SetLength(env.Seconds(100.0));
         }},
        {"a tempo change the song hears of", [&] {
             ASSERT_TRUE(tempo.AddTempo(env.pSeq, {.nTempo = 15000, .nTick = 960}, nullptr));
         }},
        {"a tempo rewritten in bulk", [&] {
             ASSERT_TRUE(tempo.SetEntry(0, {.nTempo = 7500, .nTick = 0}, nullptr));
             tempo.Recalc(nullptr, 0);
         }},
    };
    for (const auto& c : kChanges) {
        SCOPED_TRACE(c.szChange);
        c.change();
        const std::vector<CAnswer> walked = Answers(stream, true);
        ExpectSameAnswers(walked, Answers(stream, false));
        // Read once more, from where the last read left the search.
        ExpectSameAnswers(walked, Answers(stream, false));
    }
}

// Readers on several threads at once get the same answers: one that finds the table in use
// walks the nodes instead of waiting for it.
TEST(StreamAutomation, ReadersOnSeveralThreadsGetTheSameAnswers)
{
    CHooks hooks;
    CEnvelope env;
    AddNodesOfEveryKind(env);
    const std::vector<CAnswer> walked = Answers(*env.pStream, true);
    std::vector<std::vector<CAnswer>> read(4);
    std::vector<std::thread> readers;
    for (std::vector<CAnswer>& answers : read)
        readers.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                answers = Answers(*env.pStream, false);
        });
    for (std::thread& reader : readers)
        reader.join();
    for (const std::vector<CAnswer>& answers : read)
        ExpectSameAnswers(walked, answers);
}
