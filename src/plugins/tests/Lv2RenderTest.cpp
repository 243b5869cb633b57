// LV2 effects in songs: rendered off-line in an audio track's insert chain, and kept with their
// control values in the work file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sndfile.h>

#include "automation/ParamLinks.h"
#include "automation/QuietParamConnection.h"
#include "fileio/SongFile.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/MidiFx.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudRender.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/tests/AudTestObjects.h"
#include "platform/audioengine/DocParamCollection.h"
#include "plugins/EffectAutomation.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/MidiFxContext.h"
#include "plugins/tests/Lv2TestSupport.h"

namespace {

constexpr int kSongRate = 48000;

// The bytes effect nIndex of the chain saves.
Bytes StateOf(IFxChain* pChain, int nIndex)
{
    IUnknown* pEffect = nullptr;
    if (!pChain || !pChain->GetUnknown(nIndex, &pEffect))
        return {};
    Bytes bytes = SaveLv2State(pEffect);
    pEffect->Release();
    return bytes;
}

// Sets control port nPort of effect nIndex of the chain.
void SetControlOf(IFxChain* pChain, int nIndex, DWORD nPort, float fValue)
{
    IUnknown* pEffect = nullptr;
    ASSERT_TRUE(pChain->GetUnknown(nIndex, &pEffect));
    EXPECT_EQ(S_OK, LoadLv2State(pEffect, Lv2ControlState(nPort, fValue)));
    pEffect->Release();
}

// The RMS level (dB) of both channels over frames [nFrom, nTo) of a rendered file.
double RenderedLevel(const std::vector<float>& samples, int nFrom, int nTo)
{
    double dSum = 0;
    for (int i = 2 * nFrom; i < 2 * nTo; ++i)
        dSum += static_cast<double>(samples[i]) * samples[i];
    return 10 * std::log10(dSum / (2.0 * (nTo - nFrom)) + 1e-30);
}

// An envelope of one step: dBefore until rtStep, then dAfter until rtEnd, its last node.
class CStepEnvelope final : public CQuietConnection<CStepEnvelope, IParamConnectionEnvelope>
{
public:
    CStepEnvelope(double dBefore, double dAfter, LONGLONG rtStep, LONGLONG rtEnd)
        : m_dBefore(dBefore), m_dAfter(dAfter), m_rtStep(rtStep), m_rtEnd(rtEnd)
    {
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IParamConnectionEnvelope && ppv) {
            *ppv = static_cast<IParamConnectionEnvelope*>(this);
            AddRef();
            return S_OK;
        }
        return CQuietConnection::QueryInterface(riid, ppv);
    }
    HRESULT GetSegments(LONGLONG, LONGLONG, int* pCount, MP_ENVELOPE_SEGMENT**, int nExisting) override
    {
        *pCount = nExisting;
        return S_OK;
    }
    HRESULT GetValueAt(LONGLONG* pTime, double* pValue) override
    {
        *pValue = *pTime < m_rtStep ? m_dBefore : m_dAfter;
        return *pTime <= m_rtEnd ? S_OK : S_FALSE;
    }

private:
    friend class CParamConnection<CStepEnvelope, IParamConnectionEnvelope>;

    double m_dBefore, m_dAfter;
    LONGLONG m_rtStep, m_rtEnd;
};

class Lv2Render : public testing::Test
{
protected:
    Lv2Render()
    {
        m_world.LoadSystemPlugins();
        m_scan.Register();
    }

    // A song whose audio track 1 plays nClip frames of a 1 kHz stereo tone at half scale from 0,
    // its insert chain holding the plug-in strEffect (none when empty), bypassed or not, with
    // control port 4 at fControl; rendered from 0 to nEnd and read back.
    // prepare, when given, sees the document and the chain before the render.
    std::vector<float> Render(const std::string& strEffect, bool bBypassed, float fControl, int nClip, int nEnd,
                              const std::function<void(CAudDocument&, IFxChain*)>& prepare = {})
    {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = kSongRate;
        for (int k = 0; k < nClip; ++k) {
            const float f = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * k / kSongRate));
            pSource->samples.push_back(f);
            pSource->samples.push_back(f);
        }
        EventPtr pEvent(CAudEvent::Create());
        pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nClip, 2});
        auto pDoc = MakeDocument(kSongRate);
        CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
        pTrack->SetOutputChannel(0);
        pTrack->Add(0, pEvent.get(), nullptr, nullptr, 0);
        if (!strEffect.empty()) {
            IFxChain* pChain = pDoc->GetFxInsert(1, TRUE)->GetChain();
            CFxInfo info;
            info.dwVersion = 2;
            info.clsid = Lv2ClassId("urn:tonvale:lv2:test:" + strEffect);
            info.bBypassed = bBypassed ? 1 : 0;
            EXPECT_EQ(S_OK, pChain->Insert(0, &info));
            SetControlOf(pChain, 0, 4, fControl);
            if (prepare)
                prepare(*pDoc, pChain);
        }
        const std::string strPath = std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/lv2-render.wav";
        EXPECT_TRUE(AudRenderToFile(pDoc.get(), 0, nEnd, strPath.c_str(), nullptr));
        SF_INFO info = {};
        SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
        std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
        if (pFile) {
            sf_readf_float(pFile, samples.data(), info.frames);
            sf_close(pFile);
        }
        EXPECT_EQ(2, info.channels);
        EXPECT_EQ(nEnd, info.frames);
        pDoc.reset();   // the track lets go of the event first
        return samples;
    }

    CTestLv2Path m_path;
    CLv2World m_world;
    CLv2PlugInScan m_scan{m_world};
};

TEST_F(Lv2Render, TheGainRendersAtItsControlUnlessBypassed)
{
    const double dDry = RenderedLevel(Render("", false, 0, kSongRate, kSongRate), 0, kSongRate);
    struct Case
    {
        bool bBypassed;
        double dChangeDb;
    };
    for (const Case& c : {Case{false, 20 * std::log10(0.5)}, Case{true, 0.0}}) {
        SCOPED_TRACE(c.bBypassed);
        const std::vector<float> wet = Render("gain", c.bBypassed, 0.5f, kSongRate, kSongRate);
        EXPECT_NEAR(c.dChangeDb, RenderedLevel(wet, 0, kSongRate) - dDry, 0.01);
    }
}

// An envelope drawn for the gain's control on track 1 moves it while the song renders: the
// control at 1 (parameter 0.5) for the first half second, then at 0.5 (parameter 0.25).
TEST_F(Lv2Render, AnEnvelopeMovesTheGainsControlAsTheSongRenders)
{
    InstallEffectAutomation();
    const double dDry = RenderedLevel(Render("", false, 0, kSongRate, kSongRate), 0, kSongRate);
    CStepEnvelope* pEnvelope = nullptr;
    const std::vector<float> wet = Render("gain", false, 2.0f, kSongRate, kSongRate, [&](CAudDocument& doc, IFxChain* pChain) {
        CFxInfo info;
        ASSERT_TRUE(pChain->GetInfo(0, &info));
        CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(&doc);
        ASSERT_EQ(S_OK, CStepEnvelope::CreateInstance(static_cast<IAutomationDoc*>(pAutomation), nullptr, nullptr,
                                                      &pEnvelope, 0.5, 0.25, 5000000LL, 10000000LL));
        pAutomation->Release();
        const GUID kind = ParamConnectionIds::EngineId(0xB7BDD95F);
        ASSERT_EQ(S_OK, pEnvelope->EnableEdit(TRUE));
        pEnvelope->SetKind(&kind);
        pEnvelope->SetTarget(&kTrackOwnerClass, 1, &info.instanceId);
        pEnvelope->SetClass(&ParamConnectionIds::kPlugInCategory, &info.clsid);
        pEnvelope->SetParamId(&ParamConnectionIds::kPlugInParam, 0);
        ASSERT_EQ(S_OK, pEnvelope->EnableEdit(FALSE));
        ASSERT_EQ(S_OK, pEnvelope->Connect());
    });
    AudSetFxAutomationFactory(nullptr);
    ASSERT_NE(nullptr, pEnvelope);
    // The parameter holds the envelope it plays and the envelope its parameter: the envelope is
    // detached, as the program detaches one that goes, so both are freed.
    EXPECT_EQ(S_OK, DetachFromParam(pEnvelope));
    pEnvelope->Release();
    // A block's control holds for the whole block: the blocks around the step are left out.
    const int nHalf = kSongRate / 2;
    EXPECT_NEAR(0.0, RenderedLevel(wet, 0, nHalf - 4096) - dDry, 0.01);
    EXPECT_NEAR(20 * std::log10(0.5), RenderedLevel(wet, nHalf + 4096, kSongRate) - dDry, 0.01);
}

TEST_F(Lv2Render, TheDelaysTailIsRenderedPastTheClip)
{
    // A clip of 200 ms; the echo, 100 ms later at the control's level, outlasts it by 100 ms.
    const int nClip = kSongRate / 5;
    const int nTail = kSongRate / 10;
    const std::vector<float> dry = Render("", false, 0, nClip, kSongRate / 2);
    const std::vector<float> wet = Render("delay", false, 0.5f, nClip, kSongRate / 2);
    const double dTone = RenderedLevel(dry, 0, nClip);
    EXPECT_LT(RenderedLevel(dry, nClip, nClip + nTail), -200);
    EXPECT_NEAR(dTone + 20 * std::log10(0.5), RenderedLevel(wet, nClip, nClip + nTail), 0.01);
    EXPECT_LT(RenderedLevel(wet, nClip + nTail, kSongRate / 2), -200);
}

TEST_F(Lv2Render, ChainsKeepTheirEffectsAndControlsInTheWorkFile)
{
    InstallSongFileLink();   // songs are read and written through the file library, as the program does
    InstallMidiFxFactory();
    SeqPtr pSong = NewSeq();
    pSong->SetFileKind(0);
    ASSERT_NE(nullptr, CTrack::Create(pSong.get(), 1));
    ASSERT_NE(nullptr, CTrack::Create(pSong.get(), 2));
    CFxInfo gain;
    gain.dwVersion = 2;
    gain.clsid = Lv2ClassId("urn:tonvale:lv2:test:gain");
    IFxChain* pAudioChain = pSong->GetAudDocument()->GetFxInsert(1, TRUE)->GetChain();
    ASSERT_EQ(S_OK, pAudioChain->Insert(0, &gain));
    SetControlOf(pAudioChain, 0, 4, 0.25f);
    CFxInfo transposer;
    transposer.dwVersion = 2;
    transposer.clsid = Lv2ClassId("urn:tonvale:lv2:test:transposer");
    IFxInsert* pMidiInsert = nullptr;
    IFxChain* pMidiChain = nullptr;
    ASSERT_TRUE(pSong->FindMidiFxInsert(2, &pMidiInsert, &pMidiChain, TRUE));
    pMidiInsert->Release();
    ASSERT_EQ(S_OK, pMidiChain->Insert(0, &transposer));
    SetControlOf(pMidiChain, 0, 2, 7.0f);

    int nStatus = 0;
    const Bytes saved = SaveBytes(pSong.get(), &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), saved));
    IFxChain* pLoadedAudio = pLoaded->GetAudDocument()->GetFxInsert(1, FALSE)->GetChain();
    ASSERT_EQ(1, pLoadedAudio->GetCount());
    EXPECT_EQ(StateOf(pAudioChain, 0), StateOf(pLoadedAudio, 0));
    IFxChain* pLoadedMidi = nullptr;
    ASSERT_TRUE(pLoaded->FindMidiFxInsert(2, &pMidiInsert, &pLoadedMidi, FALSE));
    pMidiInsert->Release();
    ASSERT_EQ(1, pLoadedMidi->GetCount());
    EXPECT_EQ(StateOf(pMidiChain, 0), StateOf(pLoadedMidi, 0));
    EXPECT_EQ(saved, SaveBytes(pLoaded.get()));

    pLoaded.reset();
    pSong.reset();
    CMidiFxFactory::Install(nullptr, nullptr);
}

} // namespace
