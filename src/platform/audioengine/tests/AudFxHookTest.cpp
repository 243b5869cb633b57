// Effects sound in the mix where their chains sit: a track's inserts, an FX loop on its aux bus,
// an FX master on its main bus. Effects of the test's own, registered by class id, each lower
// exactly the stage they sit at, read at the meter taps around it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/tests/AudTestObjects.h"
#include "platform/base/Com.h"

namespace {

constexpr CLSID kGainClass = {0x4F1E0A01, 0x0001, 0x4000, {9, 8, 7, 6, 5, 4, 3, 2}};
constexpr CLSID kDelayClass = {0x4F1E0A01, 0x0002, 0x4000, {9, 8, 7, 6, 5, 4, 3, 2}};
constexpr CLSID kPassClass = {0x4F1E0A01, 0x0003, 0x4000, {9, 8, 7, 6, 5, 4, 3, 2}};
constexpr int kHookRate = 8000;
constexpr int kBlock = 400;

// Halves the signal: -6.02 dB.
class CHalfGain final : public CUnknownImpl<IFxBlockProcess>
{
public:
    HRESULT Process(float* pStereo, int nFrames, int) override
    {
        for (int i = 0; i < 2 * nFrames; ++i)
            pStereo[i] *= 0.5f;
        return S_OK;
    }
    HRESULT Reset() override { return S_OK; }
};

// Delays the signal by one block of kBlock frames: what it holds sounds in the next block.
class CBlockDelay final : public CUnknownImpl<IFxBlockProcess>
{
public:
    HRESULT Process(float* pStereo, int nFrames, int) override
    {
        m_held.resize(2 * static_cast<std::size_t>(nFrames), 0.0f);
        for (int i = 0; i < 2 * nFrames; ++i)
            std::swap(pStereo[i], m_held[i]);
        return S_OK;
    }
    HRESULT Reset() override
    {
        std::fill(m_held.begin(), m_held.end(), 0.0f);
        return S_OK;
    }

private:
    std::vector<float> m_held;
};

// An effect without the block interface: it passes the audio through.
class CNoProcess final : public CUnknownImpl<IUnknown>
{
};

CFxInfo Record(const CLSID& clsid, bool bBypassed = false)
{
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = clsid;
    info.bBypassed = bBypassed ? 1 : 0;
    return info;
}

// The taps the tests read, in this order.
const std::vector<std::pair<int, int>> kTaps = {
    {kTapTrackPreMixer, 1}, {kTapAuxOutput, 0}, {kTapBusPreMixer, 0}, {kTapBusPreFader, 0}};

class AudFxHook : public testing::Test
{
protected:
    AudFxHook()
    {
        Register<CHalfGain>(kGainClass);
        Register<CBlockDelay>(kDelayClass);
        Register<CNoProcess>(kPassClass);
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = kHookRate;
        pSource->samples.assign(2 * kBlock, 0.5f);
        m_pEvent.reset(CAudEvent::Create());
        m_pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, kBlock, 2});
    }
    ~AudFxHook() override
    {
        for (DWORD dwCookie : m_cookies)
            CoRevokeClassObject(dwCookie);
    }

    template <class Effect>
    void Register(const CLSID& clsid)
    {
        auto* pFactory = new CClassFactory<Effect>();
        DWORD dwCookie = 0;
        CoRegisterClassObject(clsid, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
        pFactory->Release();
        m_cookies.push_back(dwCookie);
    }

    // A song of one stereo track (kBlock frames at half scale from 0) on main bus 0 and, by a
    // pre-fader send at unity, on aux bus 0.
    std::unique_ptr<CAudDocument> MakeSong()
    {
        auto pDoc = MakeDocument(kHookRate);
        CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
        pTrack->SetOutputChannel(0);
        pTrack->SetUseAuxBus(0, TRUE);
        pTrack->SetSendLevel(0, 1.0);
        pTrack->Add(0, m_pEvent.get(), nullptr, nullptr, 0);
        return pDoc;
    }

    // The left side's peak (dB) at each of kTaps, mixing one block from nStart.
    static std::vector<float> ReadTaps(CAudDocument& doc, CAudMixer& mixer, LONGLONG nStart = 0)
    {
        std::vector<IVUMeter*> meters;
        for (auto [nTap, nId] : kTaps) {
            IVUMeter* pMeter = nullptr;
            CAudChannels::GetVUMeter(&doc, nTap, nId, &pMeter);
            pMeter->SetFlags(kMeterPeak);
            meters.push_back(pMeter);
        }
        std::vector<CAudMeterReading> readings;
        std::vector<float> out(2 * kBlock);
        mixer.Mix(nStart, kBlock, out.data(), &readings);
        std::vector<float> peaks;
        for (auto [nTap, nId] : kTaps) {
            float fPeak = -1e30f;
            for (const CAudMeterReading& reading : readings)
                if (reading.pSlot->GetTap() == nTap && reading.pSlot->GetId() == nId)
                    fPeak = AudLevelToDB(reading.levels.fPeak[0]);
            peaks.push_back(fPeak);
        }
        for (IVUMeter* pMeter : meters)
            pMeter->Release();
        return peaks;
    }

    std::vector<DWORD> m_cookies;
    EventPtr m_pEvent;
};

} // namespace

// A -6 dB effect behind an effect that does not process blocks, at each place a chain sits:
// the taps after it fall by 6 dB, those before it and beside it stay.
TEST_F(AudFxHook, EachChainLowersExactlyItsStage)
{
    using Place = std::function<IFxChain*(CAudDocument&)>;
    constexpr float k6 = -6.02f;
    constexpr float k12 = -12.04f;
    struct CCase { const char* szName; Place place; bool bBypassed; float fTrack, fAux, fBusPre, fBusPost; };
    const CCase kCases[] = {
        {"no effect", nullptr, false, k6, k6, k6, k6},
        {"track insert, after the trim", [](CAudDocument& d) { return d.GetFxInsert(1, TRUE)->GetChain(); },
         false, k12, k12, k12, k12},
        {"FX loop, before the return", [](CAudDocument& d) { return d.GetFxLoop(0)->GetChain(); },
         false, k6, k12, k6, k6},
        {"FX master, before the fader", [](CAudDocument& d) { return d.GetFxMaster(0)->GetChain(); },
         false, k6, k6, k6, k12},
        {"a bypassed effect passes", [](CAudDocument& d) { return d.GetFxMaster(0)->GetChain(); },
         true, k6, k6, k6, k6},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        auto pDoc = MakeSong();
        if (c.place) {
            IFxChain* pChain = c.place(*pDoc);
            const CFxInfo pass = Record(kPassClass);
            const CFxInfo gain = Record(kGainClass, c.bBypassed);
            ASSERT_EQ(S_OK, pChain->Insert(0, &pass));
            ASSERT_EQ(S_OK, pChain->Insert(1, &gain));
        }
        CAudMixer mixer(*pDoc);
        const std::vector<float> peaks = ReadTaps(*pDoc, mixer);
        EXPECT_NEAR(c.fTrack, peaks[0], 0.01) << "track pre-mixer";
        EXPECT_NEAR(c.fAux, peaks[1], 0.01) << "aux output";
        EXPECT_NEAR(c.fBusPre, peaks[2], 0.01) << "bus pre-mixer";
        EXPECT_NEAR(c.fBusPost, peaks[3], 0.01) << "bus pre-fader";
    }
}

// A delay's tail sounds after the track ends, until the graph's Reset clears it.
TEST_F(AudFxHook, GraphResetClearsAnEffectsTail)
{
    auto pDoc = MakeSong();
    const CFxInfo delay = Record(kDelayClass);
    ASSERT_EQ(S_OK, pDoc->GetFxMaster(0)->GetChain()->Insert(0, &delay));
    CAudMixer mixer(*pDoc);
    EXPECT_EQ(-1e30f, ReadTaps(*pDoc, mixer, 0)[3]) << "held back a block";
    EXPECT_NEAR(-6.02f, ReadTaps(*pDoc, mixer, kBlock)[3], 0.01) << "the tail after the track";
    ReadTaps(*pDoc, mixer, 0);
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_EQ(S_OK, pDoc->GetFilterGraph(&pGraph));
    EXPECT_EQ(S_OK, pGraph->Reset());
    pGraph->Release();
    EXPECT_EQ(-1e30f, ReadTaps(*pDoc, mixer, kBlock)[3]) << "no tail after the reset";
}
