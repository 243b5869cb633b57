// The automation document while the transport runs: envelope playback and how often the other
// connections hear it, arming, what an armed envelope hears while recording in each record
// mode, and the snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "automation/ParamConnectionEnvelope.h"
#include "automation/tests/ProbeConnection.h"

namespace {

using namespace ParamConnectionIds;
using namespace ProbeIds;

constexpr LONGLONG kSecond = 10000000;

// What an envelope's stream heard while recording.
struct CHeard
{
    enum EWhat { kBegin, kPunchIn, kPunchOut, kValue, kEnd } what;
    LONGLONG rtTime = 0;
    DWORD dwFlags = 0;
    double dValue = 0.0;
    bool operator==(const CHeard&) const = default;
};

void PrintTo(const CHeard& h, std::ostream* os)
{
    *os << "{" << h.what << ", " << h.rtTime << ", " << h.dwFlags << ", " << h.dValue << "}";
}

// A stream whose envelope rises linearly from 0 at the song's start to 1 after two seconds
// (none when bEmpty), and which logs what recording tells it.
class CRampStream final : public CPCEDescendent
{
public:
    bool bEmpty = false;
    std::vector<CHeard> heard;

    HRESULT OnEnvelopeRestart(DWORD) override { return S_OK; }
    HRESULT OnEnvelopeSlot2(intptr_t) override { return S_OK; }
    HRESULT RecordEnvelopeValue(double dValue) override
    {
        heard.push_back({CHeard::kValue, 0, 0, dValue});
        return S_OK;
    }
    HRESULT OnEnvelopeFlush() override { return S_OK; }
    HRESULT OnEnvelopeSlot5(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    HRESULT OnEnvelopeSlot6(intptr_t, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    HRESULT GetEnvelopeValueAt(LONGLONG* pTime, double* pValue) override
    {
        if (bEmpty)
            return 2;
        *pValue = std::clamp(static_cast<double>(*pTime) / (2 * kSecond), 0.0, 1.0);
        return S_OK;
    }
    HRESULT OnEnvelopeSlot8() override { return S_OK; }
    HRESULT GetEnvelopeSegments(LONGLONG, LONGLONG, int* pCount, MP_ENVELOPE_SEGMENT**, int nExisting) override
    {
        *pCount = nExisting;
        return S_OK;
    }
    HRESULT OnEnvelopeSlot10(intptr_t) override { return S_OK; }
    HRESULT OnEnvelopeSlot11(intptr_t) override { return S_OK; }
    HRESULT BeginEnvelopeRecording() override
    {
        heard.push_back({CHeard::kBegin});
        return S_OK;
    }
    HRESULT PunchInEnvelope(LONGLONG rtTime, DWORD dwFlags) override
    {
        heard.push_back({CHeard::kPunchIn, rtTime, dwFlags});
        return S_OK;
    }
    HRESULT PunchOutEnvelope(LONGLONG rtTime, DWORD dwFlags) override
    {
        heard.push_back({CHeard::kPunchOut, rtTime, dwFlags});
        return S_OK;
    }
    HRESULT EndEnvelopeRecording() override
    {
        heard.push_back({CHeard::kEnd});
        return S_OK;
    }
    HRESULT OnEnvelopeSlot16(intptr_t, intptr_t) override { return S_OK; }
    HRESULT OnEnvelopeSlot17(intptr_t, intptr_t) override { return S_OK; }
};

// A connection that renders the envelope itself, as a track's MIDI output does; it counts the
// values it hears.
class CRenderingProbe final : public CQuietConnection<CRenderingProbe>
{
public:
    static CRenderingProbe* Make(IUnknown* pHost)
    {
        CRenderingProbe* p = nullptr;
        return SUCCEEDED(CreateInstance(pHost, nullptr, nullptr, &p)) ? p : nullptr;
    }
    HRESULT OnNotify(double) override
    {
        ++nHeard;
        return S_OK;
    }
    int nHeard = 0;

private:
    friend class CParamConnection<CRenderingProbe>;
    CRenderingProbe() = default;
    ~CRenderingProbe() override = default;
    bool RendersEnvelope() const override { return true; }
};

HRESULT TargetTrackVolume(IParamConnection* p, int nTrack)
{
    HRESULT hr = p->EnableEdit(TRUE);
    if (SUCCEEDED(hr))
        hr = p->SetKind(&kStripKind);
    if (SUCCEEDED(hr))
        hr = p->SetTarget(&kTrackType, nTrack, &GUID_NULL);
    if (SUCCEEDED(hr))
        hr = p->SetClass(&kAnyCategory, &GUID_NULL);
    if (SUCCEEDED(hr))
        hr = p->SetParamId(&kVolume, 0);
    p->EnableEdit(FALSE);
    return SUCCEEDED(hr) ? p->Connect() : hr;
}

// A track volume parameter (of track nTrack) with an envelope connection on a ramp stream and
// a probe, on one document.
struct CVolumeWithEnvelope
{
    CVolumeWithEnvelope(CAutomationDocHolder& doc, int nTrack) : pProbe(CProbeConnection::Make(doc.pDoc))
    {
        EXPECT_EQ(S_OK, CParamConnectionEnvelope::Create(doc.pDoc, &stream, &pEnvelope));
        EXPECT_EQ(S_OK, TargetTrackVolume(pEnvelope, nTrack));
        EXPECT_EQ(S_OK, TargetTrackVolume(pProbe.get(), nTrack));
    }
    ~CVolumeWithEnvelope()
    {
        if (IParamRegistrar* pHost = pProbe->GetHost()) {
            pHost->Unregister(pEnvelope);
            pHost->Release();
        }
        pEnvelope->Release();
    }
    IAutomationParamLinks* Links() { return pProbe->Links(); }
    IAutomationParam* Param()
    {
        IAutomationParam* pParam = nullptr;
        pProbe->GetParam(&pParam);
        pParam->Release();   // the connections keep it
        return pParam;
    }

    CRampStream stream;
    IParamConnection* pEnvelope = nullptr;
    ProbePtr pProbe;
};

CAudAutomationDoc* Ours(CAutomationDocHolder& doc)
{
    return static_cast<CAudAutomationDoc*>(doc.pDoc);
}

}   // namespace

// Playing every 10 ms over the two seconds of the ramp: the parameter follows the envelope at
// each step, the probe hears rising values about every 40 ms of song time, the connection that
// renders the envelope itself hears nothing; with playback state 2 the value stays put.
TEST(AutomationTransport, EnvelopesPlayIntoTheParameterAndThinnedToItsConnections)
{
    CAutomationDocHolder doc;
    CVolumeWithEnvelope volume(doc, 1);
    CRenderingProbe* pRenderer = CRenderingProbe::Make(doc.pDoc);
    ASSERT_EQ(S_OK, TargetTrackVolume(pRenderer, 1));

    ASSERT_EQ(S_OK, Ours(doc)->StartTransport(0, false));
    for (LONGLONG rt = 0; rt <= 2 * kSecond; rt += kSecond / 100) {
        ASSERT_EQ(S_OK, Ours(doc)->PlayEnvelopes(rt));
        double dValue = -1.0;
        volume.Param()->GetValue(&dValue);
        ASSERT_NEAR(static_cast<double>(rt) / (2 * kSecond), dValue, 1e-9);
    }
    Ours(doc)->StopTransport(2 * kSecond);
    const std::vector<double> heard = volume.pProbe->Heard();
    EXPECT_EQ(51u, heard.size());   // 0, 40 ms, ... 2 s
    for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_NEAR(heard[i - 1] + 0.02, heard[i], 1e-9);
    EXPECT_EQ(0, pRenderer->nHeard);
    EXPECT_TRUE(volume.stream.heard.empty());   // no envelope recorded

    // Playback off: the parameter keeps the value it is given.
    EXPECT_EQ(S_OK, doc.pDoc->SetPlaybackState(2));
    EXPECT_EQ(E_INVALIDARG, doc.pDoc->SetPlaybackState(0));
    LONG nState = 0;
    EXPECT_EQ(S_OK, doc.pDoc->GetPlaybackState(&nState));
    EXPECT_EQ(2, nState);
    volume.Param()->SetValue(0, 0.7);
    Ours(doc)->StartTransport(0, false);
    EXPECT_EQ(S_FALSE, Ours(doc)->PlayEnvelopes(kSecond));
    Ours(doc)->StopTransport(kSecond);
    double dValue = 0.0;
    volume.Param()->GetValue(&dValue);
    EXPECT_EQ(0.7, dValue);

    if (IParamRegistrar* pHost = pRenderer->GetHost()) {
        pHost->Unregister(pRenderer);
        pHost->Release();
    }
    pRenderer->Release();
}

// A user holding the control keeps its value; playback takes over when the gesture ends.
TEST(AutomationTransport, AHeldControlIsNotMovedByItsEnvelope)
{
    CAutomationDocHolder doc;
    CVolumeWithEnvelope volume(doc, 1);
    Ours(doc)->StartTransport(0, false);
    volume.Param()->BeginEdit();
    volume.Param()->SetValue(-1, 0.9);
    EXPECT_FALSE(CAudAutomationParam::From(volume.Param())->PlayEnvelope(kSecond));
    double dValue = 0.0;
    volume.Param()->GetValue(&dValue);
    EXPECT_EQ(0.9, dValue);
    volume.Param()->EndEdit();
    EXPECT_TRUE(CAudAutomationParam::From(volume.Param())->PlayEnvelope(kSecond));
    volume.Param()->GetValue(&dValue);
    EXPECT_EQ(0.5, dValue);
    Ours(doc)->StopTransport(kSecond);
}

// With its playback off (a control moved away from it) the parameter keeps its own value.
TEST(AutomationTransport, AParameterWithPlaybackOffIsNotMovedByItsEnvelope)
{
    CAutomationDocHolder doc;
    CVolumeWithEnvelope volume(doc, 1);
    CAudAutomationParam* pParam = CAudAutomationParam::From(volume.Param());
    Ours(doc)->StartTransport(0, false);
    volume.Param()->SetValue(-1, 0.9);
    EXPECT_EQ(S_OK, pParam->IsPlaybackEnabled());
    EXPECT_EQ(S_OK, pParam->SetPlaybackEnabled(FALSE));
    EXPECT_EQ(S_FALSE, pParam->SetPlaybackEnabled(FALSE));
    EXPECT_FALSE(pParam->PlayEnvelope(kSecond));
    double dValue = 0.0;
    volume.Param()->GetValue(&dValue);
    EXPECT_EQ(0.9, dValue);
    EXPECT_EQ(S_OK, pParam->SetPlaybackEnabled(TRUE));
    EXPECT_TRUE(pParam->PlayEnvelope(kSecond));
    volume.Param()->GetValue(&dValue);
    EXPECT_EQ(0.5, dValue);
    Ours(doc)->StopTransport(kSecond);
}

TEST(AutomationTransport, ArmAllAndDisarmAllChangeTheArmedCount)
{
    CAutomationDocHolder doc;
    CVolumeWithEnvelope first(doc, 1);
    CVolumeWithEnvelope second(doc, 2);
    LONG nArmed = -1;
    EXPECT_EQ(S_OK, doc.pDoc->GetArmedCount(&nArmed));
    EXPECT_EQ(0, nArmed);
    IAutomationParamLinks* pLinks = first.Links();
    EXPECT_EQ(S_OK, pLinks->SetRecordArm(TRUE));
    EXPECT_EQ(S_FALSE, pLinks->SetRecordArm(TRUE));
    doc.pDoc->GetArmedCount(&nArmed);
    EXPECT_EQ(1, nArmed);
    EXPECT_EQ(S_OK, doc.pDoc->SetAllArm(TRUE));
    doc.pDoc->GetArmedCount(&nArmed);
    EXPECT_EQ(2, nArmed);
    EXPECT_EQ(S_OK, doc.pDoc->SetAllArm(FALSE));
    doc.pDoc->GetArmedCount(&nArmed);
    EXPECT_EQ(0, nArmed);
    EXPECT_EQ(S_FALSE, pLinks->IsRecordArmed());
    pLinks->Release();
}

// One pass: start at 0, the envelope plays to 1 s, a gesture there sets 0.8, stop at 3 s; what
// the envelope's stream hears in each record mode, armed or not, recording or only playing.
TEST(AutomationTransport, AnArmedEnvelopeHearsTheRecordingPass)
{
    using H = CHeard;
    constexpr LONGLONG kIn = kSecond / 2;
    constexpr LONGLONG kOut = 5 * kSecond / 2;
    const std::vector<H> gesture = {{H::kPunchIn, kSecond, 2}, {H::kValue, 0, 0, 0.8},
                                    {H::kPunchOut, kSecond, 2}};
    auto pass = [&](std::vector<H> before) {
        before.insert(before.end(), gesture.begin(), gesture.end());
        before.push_back({H::kPunchOut, 3 * kSecond, 1});
        before.push_back({H::kEnd});
        return before;
    };
    struct CCase
    {
        const char* pszWhat;
        LONG nMode;
        bool bArmed;
        bool bRecord;
        std::vector<H> heard;
    };
    const CCase cases[] = {
        {"touch", 0, true, true, pass({{H::kBegin}, {H::kPunchIn, 0, 1}})},
        {"overwrite", 1, true, true, pass({{H::kBegin}, {H::kPunchIn, 0, 1}})},
        {"auto punch", 2, true, true,
         pass({{H::kBegin}, {H::kPunchIn, kIn, 0}, {H::kPunchOut, kOut, 0}, {H::kPunchIn, 0, 1}})},
        {"not armed", 0, false, true, {{H::kValue, 0, 0, 0.8}}},
        {"playing only", 0, true, false, {{H::kValue, 0, 0, 0.8}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CAutomationDocHolder doc;
        CVolumeWithEnvelope volume(doc, 1);
        ASSERT_EQ(S_OK, doc.pDoc->SetRecordMode(c.nMode));
        doc.pDoc->SetPunchIn(kIn);
        doc.pDoc->SetPunchOut(kOut);
        IAutomationParamLinks* pLinks = volume.Links();
        pLinks->SetRecordArm(c.bArmed);
        pLinks->Release();

        ASSERT_EQ(S_OK, Ours(doc)->StartTransport(0, c.bRecord));
        EXPECT_EQ(c.bRecord ? E_FAIL : S_OK, doc.pDoc->SetRecordMode(c.nMode));
        Ours(doc)->PlayEnvelopes(kSecond);
        volume.Param()->BeginEdit();
        volume.Param()->SetValue(-1, 0.8);
        volume.Param()->EndEdit();
        Ours(doc)->PlayEnvelopes(3 * kSecond);
        ASSERT_EQ(S_OK, Ours(doc)->StopTransport(3 * kSecond));
        EXPECT_EQ(S_FALSE, Ours(doc)->StopTransport(3 * kSecond));
        EXPECT_EQ(c.heard, volume.stream.heard);
    }
}

// A snapshot writes each armed parameter's value at the now time as one gesture; an unarmed
// one is left alone, and none is taken while the transport runs.
TEST(AutomationTransport, ASnapshotWritesEachArmedValueAtTheNowTime)
{
    using H = CHeard;
    CAutomationDocHolder doc;
    CVolumeWithEnvelope armed(doc, 1);
    CVolumeWithEnvelope unarmed(doc, 2);
    armed.Param()->SetValue(0, 0.25);
    unarmed.Param()->SetValue(0, 0.5);
    armed.stream.heard.clear();
    unarmed.stream.heard.clear();
    IAutomationParamLinks* pLinks = armed.Links();
    pLinks->SetRecordArm(TRUE);
    pLinks->Release();
    // The envelopes hold no nodes, so moving the now time leaves the values as they are.
    armed.stream.bEmpty = unarmed.stream.bEmpty = true;
    ASSERT_EQ(S_OK, Ours(doc)->OnNowMoved(0, 5 * kSecond));

    ASSERT_EQ(S_OK, doc.pDoc->Snapshot(1));
    const std::vector<H> want = {{H::kBegin},
                                 {H::kPunchIn, 5 * kSecond, 2},
                                 {H::kValue, 0, 0, 0.25},
                                 {H::kPunchOut, 5 * kSecond, 2},
                                 {H::kEnd}};
    EXPECT_EQ(want, armed.stream.heard);
    EXPECT_TRUE(unarmed.stream.heard.empty());

    Ours(doc)->StartTransport(0, false);
    EXPECT_EQ(E_FAIL, doc.pDoc->Snapshot(1));
    Ours(doc)->StopTransport(0);
}

TEST(AutomationTransport, TheRecordOptionAndPunchTimesReadBack)
{
    CAutomationDocHolder doc;
    LONG nOption = -1;
    LONGLONG rtIn = -1;
    LONGLONG rtOut = -1;
    EXPECT_EQ(S_OK, doc.pDoc->SetRecordOption(3));
    EXPECT_EQ(S_OK, doc.pDoc->SetPunchIn(7 * kSecond));
    EXPECT_EQ(S_OK, doc.pDoc->SetPunchOut(9 * kSecond));
    EXPECT_EQ(S_OK, doc.pDoc->GetRecordOption(&nOption));
    EXPECT_EQ(S_OK, doc.pDoc->GetPunchIn(&rtIn));
    EXPECT_EQ(S_OK, doc.pDoc->GetPunchOut(&rtOut));
    EXPECT_EQ(3, nOption);
    EXPECT_EQ(7 * kSecond, rtIn);
    EXPECT_EQ(9 * kSecond, rtOut);
    EXPECT_EQ(E_POINTER, doc.pDoc->GetPunchIn(nullptr));
}
