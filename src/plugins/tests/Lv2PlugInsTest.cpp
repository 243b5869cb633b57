// The LV2 plug-ins of the test bundle as the program finds and runs them: the scan sorts them
// by kind, gives each its URI's class id and writes the registry entries the managers list;
// the audio effects run in chains through the engine's block hook and keep their controls in
// their saved state. Effects with atom ports that carry no MIDI (the control input and notify
// output through which plug-ins talk with their own windows) are found, checked and run too:
// our own, and x42's equaliser and limiter where the machine has them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/MidiDataQueue.h"
#include "engine/MidiEventQueue.h"
#include "engine/PlxSoftSynth.h"
#include "fileio/tests/SeqPtr.h"
#include "engine/PlxMidiEffect.h"
#include "model/MidiFx.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/MediaParams.h"
#include "platform/base/Persist.h"
#include "platform/base/Registry.h"
#include "platform/base/Stream.h"
#include "platform/base/tests/EnvOverride.h"
#include "plugins/Lv2AudioEffect.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/MidiFxChain.h"
#include "plugins/MidiFxContext.h"
#include "plugins/PlugInChecks.h"
#include "plugins/PlugInManagers.h"
#include "plugins/PlugInRegistry.h"
#include "plugins/TrackPlugIns.h"
#include "plugins/tests/Lv2TestSupport.h"

namespace {

constexpr int kLv2Rate = 48000;

// The registry form of a class id.
CLSID ClassIdOf(const char* pszText)
{
    CLSID clsid;
    GuidFromString(pszText, clsid);
    return clsid;
}

// The name-based class ids of the test plug-ins' URIs, as any RFC 4122 tool computes them.
const CLSID kLv2Gain = ClassIdOf("{8A63C553-F567-5DF8-91C6-1B6BE7C9301E}");
const CLSID kLv2MonoGain = ClassIdOf("{5958BCF2-580F-5A96-82BF-83ED6FEA5A9D}");
const CLSID kLv2Delay = ClassIdOf("{408689C6-8C3F-5BE6-ADF6-3942774FAA8C}");
const CLSID kLv2Sine = ClassIdOf("{B1A0692A-4441-507B-A452-B59945DD0B48}");
const CLSID kLv2Transposer = ClassIdOf("{03CD3D70-DC1E-58E3-9BE1-151F09A52F40}");

bool KeyExists(HKEY hRoot, const std::string& strKey)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(hRoot, strKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

CFxInfo FxRecord(const CLSID& clsid, bool bBypassed = false)
{
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = clsid;
    info.bBypassed = bBypassed ? 1 : 0;
    return info;
}

// Interleaved stereo: a 1 kHz sine at half scale on both channels.
std::vector<float> Tone(int nFrames)
{
    std::vector<float> samples(2 * static_cast<size_t>(nFrames));
    for (int i = 0; i < nFrames; ++i)
        samples[2 * i] = samples[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * i / kLv2Rate));
    return samples;
}

double LevelDb(const std::vector<float>& samples)
{
    double dSum = 0;
    for (float f : samples)
        dSum += static_cast<double>(f) * f;
    return 10 * std::log10(dSum / samples.size());
}

class Lv2PlugInsTest : public ::testing::Test
{
protected:
    Lv2PlugInsTest()
    {
        m_world.LoadSystemPlugins();
        m_scan.Register();
    }

    CTestLv2Path m_path;
    CLv2World m_world;
    CLv2PlugInScan m_scan{m_world};
};

TEST_F(Lv2PlugInsTest, TheScanSortsPlugInsByKindUnderTheirUrisClassIds)
{
    struct Case
    {
        const char* pszUri;
        CLv2World::Kind kind;
        const CLSID* pClsid;
    };
    const Case cases[] = {
        {"urn:tonvale:lv2:test:gain", CLv2World::Kind::AudioEffect, &kLv2Gain},
        {"urn:tonvale:lv2:test:mono-gain", CLv2World::Kind::AudioEffect, &kLv2MonoGain},
        {"urn:tonvale:lv2:test:delay", CLv2World::Kind::AudioEffect, &kLv2Delay},
        {"urn:tonvale:lv2:test:sine", CLv2World::Kind::Instrument, &kLv2Sine},
        {"urn:tonvale:lv2:test:transposer", CLv2World::Kind::MidiEffect, &kLv2Transposer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszUri);
        const auto& entries = m_scan.GetEntries();
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.strUri == c.pszUri; });
        ASSERT_NE(entries.end(), it);
        EXPECT_EQ(c.kind, it->kind);
        EXPECT_EQ(*c.pClsid, it->clsid);
        char szName[128] = {};
        EXPECT_TRUE(GetUserTypeName(c.pClsid, szName, sizeof(szName)));
        EXPECT_EQ(it->strName, szName);
        EXPECT_EQ(c.kind == CLv2World::Kind::MidiEffect,
                  KeyExists(HKEY_LOCAL_MACHINE, std::string(kMidiFiltersKey) + "\\" + GuidToString(*c.pClsid)));
        EXPECT_EQ(c.kind == CLv2World::Kind::Instrument,
                  KeyExists(HKEY_CLASSES_ROOT, std::string(kSoftSynthsKey) + "\\" + GuidToString(*c.pClsid)));
    }
    // The MIDI sink has no output: nothing the host can make of it.
    for (const auto& entry : m_scan.GetEntries())
        EXPECT_NE("urn:tonvale:lv2:test:midi-sink", entry.strUri);

    m_scan.Unregister();
    for (const Case& c : cases) {
        void* pv = nullptr;
        EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(*c.pClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &pv));
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(*c.pClsid)));
    }
    EXPECT_EQ(0, GetMidiFilterCount());
    EXPECT_EQ(0, GetSoftSynthCount());
}

TEST_F(Lv2PlugInsTest, EachManagerListsItsKind)
{
    const std::vector<CAudioEffectSource> sources = GetAudioEffectSources(m_scan);
    ASSERT_TRUE(CAudioPlugInManager::Initialize());
    ASSERT_TRUE(CAudioPlugInManager::Enumerate(sources, sources));
    ASSERT_TRUE(CMidiPlugInManager::Initialize());
    ASSERT_TRUE(CMidiPlugInManager::Enumerate());
    ASSERT_TRUE(CSynthPlugInManager::Initialize());
    ASSERT_TRUE(CSynthPlugInManager::Enumerate());

    CAudioPlugInManager* pAudio = CAudioPlugInManager::GetInstance();
    ASSERT_EQ(3, pAudio->GetCount());
    for (const CLSID* pClsid : {&kLv2Gain, &kLv2MonoGain, &kLv2Delay}) {
        const CPlugIn* pPlugIn = pAudio->FindByClsid(*pClsid);
        ASSERT_NE(nullptr, pPlugIn);
        EXPECT_EQ(IID_IBaseFilter, pPlugIn->m_iid);
        EXPECT_TRUE(pPlugIn->m_bRealTime && pPlugIn->m_bOffLine);
    }
    EXPECT_EQ("Test", pAudio->GetAt(0)->GetName());   // "Test delay", "Test gain" and "Test mono gain" group
    EXPECT_EQ("delay", pAudio->GetAt(0)->m_strLabel);
    ASSERT_NE(nullptr, CMidiPlugInManager::GetInstance()->FindByClsid(kLv2Transposer));
    ASSERT_EQ(1, CSynthPlugInManager::GetInstance()->GetCount());
    EXPECT_EQ(kLv2Sine, CSynthPlugInManager::GetInstance()->GetAt(0)->m_clsid);

    CAudioPlugInManager::Shutdown();
    CMidiPlugInManager::Shutdown();
    CSynthPlugInManager::Shutdown();
}

// A bundle whose effect does not load is found by the scan but listed nowhere; the effects
// of the other bundles are listed as ever, the second time from the remembered checks.
TEST(Lv2PlugInsBroken, AnEffectThatDoesNotLoadIsLeftOutOfTheLists)
{
    const CBrokenLv2Bundle broken;
    CLv2World world;
    world.LoadSystemPlugins();
    CLv2PlugInScan scan(world);
    scan.Register();
    const std::vector<CAudioEffectSource> sources = GetAudioEffectSources(scan);
    ASSERT_EQ(4u, sources.size());
    for (int nStart = 0; nStart < 2; ++nStart) {
        SCOPED_TRACE(nStart);
        ASSERT_TRUE(CAudioPlugInManager::Initialize());
        ASSERT_TRUE(CAudioPlugInManager::Enumerate(sources, sources));
        CAudioPlugInManager* pAudio = CAudioPlugInManager::GetInstance();
        EXPECT_EQ(3, pAudio->GetCount());
        EXPECT_EQ(nullptr, pAudio->FindByClsid(Lv2ClassId(kBrokenLv2Uri)));
        for (const CLSID* pClsid : {&kLv2Gain, &kLv2MonoGain, &kLv2Delay}) {
            const CPlugIn* pPlugIn = pAudio->FindByClsid(*pClsid);
            ASSERT_NE(nullptr, pPlugIn);
            EXPECT_TRUE(pPlugIn->m_bRealTime && pPlugIn->m_bOffLine);
        }
        CAudioPlugInManager::Shutdown();
    }
}

// A second scan of an unchanged bundle takes the plug-ins' names and kinds from its records,
// not from their descriptions.
TEST_F(Lv2PlugInsTest, AnUnchangedBundleIsReadFromItsRecords)
{
    const auto gain = std::find_if(m_scan.GetEntries().begin(), m_scan.GetEntries().end(),
                                   [](const auto& e) { return e.clsid == kLv2Gain; });
    ASSERT_NE(m_scan.GetEntries().end(), gain);
    CPlugInChecks().RememberScan(kLv2Gain, gain->strStamp, static_cast<int>(CLv2World::Kind::AudioEffect), "Recorded gain");
    const size_t nEntries = m_scan.GetEntries().size();
    m_scan.Unregister();
    m_scan.Register();
    char szName[128] = {};
    ASSERT_TRUE(GetUserTypeName(&kLv2Gain, szName, sizeof(szName)));
    EXPECT_STREQ("Recorded gain", szName);
    EXPECT_EQ(nEntries, m_scan.GetEntries().size());
}

TEST_F(Lv2PlugInsTest, TheGainRunsInAChainAtItsSavedValueUnlessBypassed)
{
    struct Case
    {
        bool bBypassed;
        double dExpectedDb;
    };
    for (const Case& c : {Case{false, -6.0206}, Case{true, 0.0}}) {
        SCOPED_TRACE(c.bBypassed);
        CAudFxInsert* pInsert = new CAudFxInsert;
        IFxChain* pChain = pInsert->GetChain();
        const CFxInfo info = FxRecord(kLv2Gain, c.bBypassed);
        ASSERT_EQ(S_OK, pChain->Insert(0, &info));
        IUnknown* pGain = nullptr;
        ASSERT_TRUE(pChain->GetUnknown(0, &pGain));
        ASSERT_EQ(S_OK, LoadLv2State(pGain, Lv2ControlState(4, 0.5f)));
        pGain->Release();

        const std::vector<float> dry = Tone(kLv2Rate);
        std::vector<float> wet = dry;
        AudRunChain(pChain, wet.data(), kLv2Rate, kLv2Rate);
        EXPECT_NEAR(c.dExpectedDb, LevelDb(wet) - LevelDb(dry), 0.01);
        pInsert->Release();
    }
}

// A mono effect runs on each channel of a stereo block with one set of controls.
TEST_F(Lv2PlugInsTest, AMonoEffectRunsAsDualMonoWithLinkedControls)
{
    void* pv = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(kLv2MonoGain, nullptr, CLSCTX_INPROC_SERVER, IID_IFxBlockProcess, &pv));
    auto* pProcess = static_cast<IFxBlockProcess*>(pv);
    IMediaParams* pParams = nullptr;
    ASSERT_EQ(S_OK, pProcess->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pParams)));
    for (const float fGain : {1.0f, 0.5f}) {
        SCOPED_TRACE(fGain);
        ASSERT_EQ(S_OK, pParams->SetParam(0, fGain));
        std::vector<float> block(2000);
        for (size_t i = 0; i < block.size(); i += 2) {
            block[i] = 0.8f;
            block[i + 1] = -0.4f;
        }
        ASSERT_EQ(S_OK, pProcess->Process(block.data(), 1000, kLv2Rate));
        for (size_t i = 0; i < block.size(); i += 2) {
            ASSERT_FLOAT_EQ(0.8f * fGain, block[i]) << "left, frame " << i / 2;
            ASSERT_FLOAT_EQ(-0.4f * fGain, block[i + 1]) << "right, frame " << i / 2;
        }
    }
    pParams->Release();
    pProcess->Release();
}

TEST_F(Lv2PlugInsTest, TheDelaysTailOutlastsItsInputUntilReset)
{
    void* pv = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(kLv2Delay, nullptr, CLSCTX_INPROC_SERVER, IID_IFxBlockProcess, &pv));
    auto* pDelay = static_cast<IFxBlockProcess*>(pv);
    // One click, then silence in blocks of 1,000 frames: the echo sounds 100 ms later, at the
    // control's default level of 0.5.
    std::vector<float> block(2000, 0.0f);
    block[0] = block[1] = 1.0f;
    ASSERT_EQ(S_OK, pDelay->Process(block.data(), 1000, kLv2Rate));
    EXPECT_EQ(1.0f, block[0]);
    std::vector<float> heard;
    for (int i = 0; i < 5; ++i) {
        std::fill(block.begin(), block.end(), 0.0f);
        pDelay->Process(block.data(), 1000, kLv2Rate);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    const int nEcho = kLv2Rate / 10 - 1000;   // frame 4,800 of the run, after the first block
    EXPECT_FLOAT_EQ(0.5f, heard[2 * nEcho]);
    EXPECT_FLOAT_EQ(0.5f, heard[2 * nEcho + 1]);
    EXPECT_EQ(1.0, std::count(heard.begin(), heard.end(), 0.5f) / 2.0);

    // After a reset the click is forgotten.
    std::fill(block.begin(), block.end(), 0.0f);
    block[0] = block[1] = 1.0f;
    pDelay->Process(block.data(), 1000, kLv2Rate);
    pDelay->Reset();
    heard.clear();
    for (int i = 0; i < 5; ++i) {
        std::fill(block.begin(), block.end(), 0.0f);
        pDelay->Process(block.data(), 1000, kLv2Rate);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    EXPECT_EQ(0, std::count_if(heard.begin(), heard.end(), [](float f) { return f != 0.0f; }));
    pDelay->Release();
}

TEST_F(Lv2PlugInsTest, TheSineInstrumentPlaysKey69At440Hz)
{
    void* pv = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(kLv2Sine, nullptr, CLSCTX_INPROC_SERVER, IID_IPlxSoftSynth, &pv));
    auto* pSynth = static_cast<IPlxSoftSynth*>(pv);
    ASSERT_EQ(S_OK, pSynth->QueryInterface(IID_IFxBlockProcess, &pv));
    auto* pProcess = static_cast<IFxBlockProcess*>(pv);
    CMidiDataQueue* pLive = new CMidiDataQueue;
    MidiDataItem note{0, 0x7F4590};   // note on, key 69, velocity 127
    pLive->Add(&note);
    ASSERT_EQ(S_OK, pSynth->TakeLive(-1, pLive));
    pLive->Release();

    // One second in blocks of 1,000 frames over a quiet signal the synth adds to.
    std::vector<float> rendered;
    for (int i = 0; i < kLv2Rate / 1000; ++i) {
        std::vector<float> block(2000, 0.0f);
        ASSERT_EQ(S_OK, pProcess->Process(block.data(), 1000, kLv2Rate));
        rendered.insert(rendered.end(), block.begin(), block.end());
    }
    // The frequency from the rising zero crossings of the left channel, first to last.
    std::vector<double> crossings;
    for (size_t i = 1; 2 * i < rendered.size(); ++i) {
        const float a = rendered[2 * (i - 1)];
        const float b = rendered[2 * i];
        if (a < 0 && b >= 0)
            crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
    ASSERT_GT(crossings.size(), 400u);
    const double dHz = (crossings.size() - 1) * kLv2Rate / (crossings.back() - crossings.front());
    EXPECT_NEAR(440.0, dHz, 0.1);
    EXPECT_FLOAT_EQ(rendered[0], rendered[1]);   // both sides
    EXPECT_EQ(S_FALSE, pSynth->IsDrumPatch(0, 0));
    pProcess->Release();
    pSynth->Release();
}

// The first frame of a rendering that sounds, and one past the last; -1 and -1 for silence.
std::pair<int, int> SoundingFrames(const std::vector<float>& rendered)
{
    int nFirst = -1;
    int nEnd = -1;
    for (size_t i = 0; 2 * i < rendered.size(); ++i) {
        if (std::abs(rendered[2 * i]) > 1e-6f) {
            if (nFirst < 0)
                nFirst = static_cast<int>(i);
            nEnd = static_cast<int>(i) + 1;
        }
    }
    return {nFirst, nEnd};
}

// A soft synth of the sine instrument playing a window of track 3 in time: the note sounds from
// its tick to its end in song time, counted from the play start, after a loop from the loop's
// end, and as the track's state has it; a stop ends it.
TEST_F(Lv2PlugInsTest, TheSineInstrumentPlaysWindowsInTimeAndByTheTracksState)
{
    SeqPtr pSong = NewSeq();
    CMidiFxContext* pProbe = new CMidiFxContext(pSong.get());
    // The frame of a tick at the song's tempo.
    const auto Frame = [&](LONG lTick) {
        return static_cast<int>(pProbe->TicksToMilliseconds(lTick) * kLv2Rate / 1000);
    };
    constexpr LONG kNoteTick = 480;
    constexpr LONG kNoteLength = 240;
    constexpr LONG kLoopEnd = 960;
    struct Case
    {
        const char* szName;
        std::vector<SoftSynthTrackState> states;
        bool bLoop;              // a loop from 0 to kLoopEnd went before the window
        bool bStopAtEighth;      // playback stops after an eighth of a second
        int nFirst, nEnd;        // the frames the note sounds in; -1 for none
        double dHz;
    };
    const int nNote = Frame(kNoteTick);
    const int nNoteEnd = Frame(kNoteTick + kNoteLength);
    const int nShift = Frame(kLoopEnd);
    const Case cases[] = {
        {"in time", {}, false, false, nNote + 1, nNoteEnd, 440.0},   // a note starts at phase 0
        {"an octave up", {{5, 3, 12, 0}}, false, false, nNote + 1, nNoteEnd, 880.0},
        {"another track's key offset", {{5, 4, 12, 0}}, false, false, nNote + 1, nNoteEnd, 440.0},
        {"muted", {{1, 3, 0x01, 0xFE}}, false, false, -1, -1, 0.0},
        {"muted, then not", {{1, 3, 0x01, 0xFE}, {1, 3, 0x00, 0xFF}}, false, false, nNote + 1, nNoteEnd, 440.0},
        {"after a loop", {}, true, false, nShift + nNote + 1, nShift + nNoteEnd, 440.0},
        {"stopped", {}, false, true, -1, -1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        void* pv = nullptr;
        ASSERT_EQ(S_OK, CoCreateInstance(kLv2Sine, nullptr, CLSCTX_INPROC_SERVER, IID_IPlxSoftSynth, &pv));
        auto* pSynth = static_cast<IPlxSoftSynth*>(pv);
        auto* pPlay = QuerySynthInterface<IPlxSoftSynthPlay>(pSynth);
        auto* pState = QuerySynthInterface<IPlxTrackState>(pSynth);
        auto* pProcess = QuerySynthInterface<IFxBlockProcess>(pSynth);
        ASSERT_TRUE(pPlay && pState && pProcess);
        ASSERT_EQ(S_OK, pSynth->AttachContext(static_cast<IPlxTempoMap*>(new CMidiFxContext(pSong.get()))));

        CMidiEventQueue window;
        CPlxEvent note;
        note.lTime = kNoteTick;
        note.dwType = kPlxNote;
        note.bData1 = 69;
        note.bData2 = 100;
        note.dwDuration = kNoteLength;
        ASSERT_EQ(S_OK, window.Add(note));
        EXPECT_EQ(S_FALSE, pPlay->TakeWindow(0, kLoopEnd - 1, 3, &window));   // before the start
        for (const SoftSynthTrackState& state : c.states)
            ASSERT_EQ(S_OK, pState->SetTrackState(&state));
        ASSERT_EQ(S_OK, pPlay->NotifyStart(0));
        if (c.bLoop) {
            ASSERT_EQ(S_OK, pPlay->NotifyLoop(0, kLoopEnd));
        }
        ASSERT_EQ(S_OK, pPlay->TakeWindow(0, kLoopEnd - 1, 3, &window));

        std::vector<float> rendered;
        for (int i = 0; i < 2 * kLv2Rate / 1000; ++i) {
            if (c.bStopAtEighth && i == kLv2Rate / 8000)
                pPlay->NotifyStop(0);
            std::vector<float> block(2000, 0.0f);
            ASSERT_EQ(S_OK, pProcess->Process(block.data(), 1000, kLv2Rate));
            rendered.insert(rendered.end(), block.begin(), block.end());
        }
        const auto [nFirst, nEnd] = SoundingFrames(rendered);
        EXPECT_EQ(c.nFirst, nFirst);
        EXPECT_EQ(c.nEnd, nEnd);
        if (nFirst >= 0) {
            EXPECT_NEAR(c.dHz, Lv2ToneFrequency(rendered, nFirst, nEnd, kLv2Rate), 0.5);
        }
        SoftSynthTrackState bad{6, 3, 0, 0};
        EXPECT_EQ(E_INVALIDARG, pState->SetTrackState(&bad));
        pSynth->DetachContext();
        pProcess->Release();
        pState->Release();
        pPlay->Release();
        pSynth->Release();
    }
    pProbe->Release();
}

TEST_F(Lv2PlugInsTest, ControlsAreDescribedAsParameters)
{
    void* pv = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(kLv2Gain, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaParamInfo, &pv));
    auto* pInfo = static_cast<IMediaParamInfo*>(pv);
    DWORD dwCount = 0;
    ASSERT_EQ(S_OK, pInfo->GetParamCount(&dwCount));
    ASSERT_EQ(1u, dwCount);
    MP_PARAMINFO param;
    ASSERT_EQ(S_OK, pInfo->GetParamInfo(0, &param));
    EXPECT_EQ(MPT_FLOAT, param.mpType);
    EXPECT_EQ(0.0f, param.mpdMinValue);
    EXPECT_EQ(2.0f, param.mpdMaxValue);
    EXPECT_EQ(1.0f, param.mpdNeutralValue);
    EXPECT_EQ(u"Gain", std::u16string(param.szLabel));
    EXPECT_EQ(u"coef", std::u16string(param.szUnitText));
    EXPECT_EQ(E_INVALIDARG, pInfo->GetParamInfo(1, &param));
    pInfo->Release();
}

TEST_F(Lv2PlugInsTest, ParameterValuesAreSetWithinTheirRangeAndSaved)
{
    struct Case
    {
        const CLSID* pClsid;
        BYTE nPort;
        float fSet;
        float fHeld;
    };
    // The gain's range is 0..2, the transposer's -24..24.
    const Case cases[] = {{&kLv2Gain, 4, 1.5f, 1.5f}, {&kLv2Gain, 4, 7.0f, 2.0f}, {&kLv2Gain, 4, -1.0f, 0.0f},
                          {&kLv2Transposer, 2, 30.0f, 24.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fSet);
        void* pv = nullptr;
        ASSERT_EQ(S_OK, CoCreateInstance(*c.pClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaParams, &pv));
        auto* pParams = static_cast<IMediaParams*>(pv);
        ASSERT_EQ(S_OK, pParams->SetParam(0, c.fSet));
        MP_DATA value = -5;
        ASSERT_EQ(S_OK, pParams->GetParam(0, &value));
        EXPECT_EQ(c.fHeld, value);
        EXPECT_EQ(E_INVALIDARG, pParams->SetParam(1, 0));
        EXPECT_EQ(E_INVALIDARG, pParams->GetParam(1, &value));
        IPersistStream* pPersist = nullptr;
        ASSERT_EQ(S_OK, pParams->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist)));
        EXPECT_EQ(S_OK, pPersist->IsDirty());
        EXPECT_EQ(Lv2ControlState(c.nPort, c.fHeld), SaveLv2State(pPersist));
        pPersist->Release();
        pParams->Release();
    }
}

TEST_F(Lv2PlugInsTest, SavedStatesCarryTheControlValues)
{
    for (const CLSID* pClsid : {&kLv2Gain, &kLv2Transposer}) {
        SCOPED_TRACE(GuidToString(*pClsid));
        void* pv = nullptr;
        ASSERT_EQ(S_OK, CoCreateInstance(*pClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStream, &pv));
        auto* pFirst = static_cast<IPersistStream*>(pv);
        CLSID clsid = GUID_NULL;
        EXPECT_EQ(S_OK, pFirst->GetClassID(&clsid));
        EXPECT_EQ(*pClsid, clsid);
        const BYTE nPort = *pClsid == kLv2Gain ? 4 : 2;
        ASSERT_EQ(S_OK, LoadLv2State(pFirst, Lv2ControlState(nPort, 1.5f)));
        const std::vector<BYTE> saved = SaveLv2State(pFirst);
        EXPECT_EQ(Lv2ControlState(nPort, 1.5f), saved);

        ASSERT_EQ(S_OK, CoCreateInstance(*pClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStream, &pv));
        auto* pSecond = static_cast<IPersistStream*>(pv);
        EXPECT_NE(saved, SaveLv2State(pSecond));   // the default value
        ASSERT_EQ(S_OK, LoadLv2State(pSecond, saved));
        EXPECT_EQ(saved, SaveLv2State(pSecond));
        // A record naming a port that is no control, or cut short, changes nothing.
        for (const std::vector<BYTE>& bad : {Lv2ControlState(0, 0.25f), std::vector<BYTE>(saved.begin(), saved.end() - 1)})
            EXPECT_EQ(E_FAIL, LoadLv2State(pSecond, bad));
        EXPECT_EQ(saved, SaveLv2State(pSecond));
        pFirst->Release();
        pSecond->Release();
    }
}

TEST_F(Lv2PlugInsTest, ChainEntriesBelongToTheManagerOfTheirKind)
{
    ASSERT_TRUE(CMidiPlugInManager::Initialize());
    ASSERT_TRUE(CAudioPlugInManager::Initialize());
    ASSERT_TRUE(CSynthPlugInManager::Initialize());
    CSeq* pSeq = CSeq::Create();
    auto* pInsert = new CMidiFxInsert(pSeq);
    const CFxInfo info = FxRecord(kLv2Transposer);
    ASSERT_EQ(S_OK, pInsert->GetChain()->Insert(0, &info));
    CFxInfo read;
    ASSERT_TRUE(pInsert->GetChain()->GetInfo(0, &read));
    EXPECT_EQ(kLv2Transposer, read.clsid);
    EXPECT_STREQ("Test transposer", read.szName);
    EXPECT_EQ(CMidiPlugInManager::GetInstance(), GetPlugInManagerForChainEntry(pInsert->GetChain(), 0));
    EXPECT_EQ(nullptr, GetPlugInManagerForChainEntry(pInsert->GetChain(), 1));
    pInsert->Release();
    CSeq::Destroy(pSeq);

    CAudFxInsert* pAudio = new CAudFxInsert;
    const CFxInfo gain = FxRecord(kLv2Gain);
    ASSERT_EQ(S_OK, pAudio->GetChain()->Insert(0, &gain));
    const CFxInfo sine = FxRecord(kLv2Sine);
    ASSERT_EQ(S_OK, pAudio->GetChain()->Insert(1, &sine));
    EXPECT_EQ(CAudioPlugInManager::GetInstance(), GetPlugInManagerForChainEntry(pAudio->GetChain(), 0));
    EXPECT_EQ(CSynthPlugInManager::GetInstance(), GetPlugInManagerForChainEntry(pAudio->GetChain(), 1));
    pAudio->Release();
    CMidiPlugInManager::Shutdown();
    CAudioPlugInManager::Shutdown();
    CSynthPlugInManager::Shutdown();
}

// The envelope manager learns a track's plug-ins from its chain: an audio track's insert effects
// and a MIDI track's MIDI effects, in order, with their parameters' labels.
TEST_F(Lv2PlugInsTest, ATracksPlugInsComeFromItsChainWithTheirParameterLabels)
{
    InstallMidiFxFactory();
    SeqPtr pSong = NewSeq();
    CTrack* pAudioTrack = CTrack::Create(pSong.get(), 1);
    CTrack* pMidiTrack = CTrack::Create(pSong.get(), 2);
    CTrack* pBareTrack = CTrack::Create(pSong.get(), 3);
    ASSERT_TRUE(pAudioTrack && pMidiTrack && pBareTrack);
    pAudioTrack->GetProps().SetPort(-1);   // an audio track
    pMidiTrack->GetProps().SetPort(0);
    IFxChain* pAudioChain = pSong->GetAudDocument()->GetFxInsert(1, TRUE)->GetChain();
    for (const CLSID& clsid : {kLv2Delay, kLv2Gain}) {
        const CFxInfo info = FxRecord(clsid);
        ASSERT_EQ(S_OK, pAudioChain->Insert(pAudioChain->GetCount(), &info));
    }
    IFxInsert* pMidiInsert = nullptr;
    IFxChain* pMidiChain = nullptr;
    ASSERT_TRUE(pSong->FindMidiFxInsert(2, &pMidiInsert, &pMidiChain, TRUE));
    pMidiInsert->Release();
    const CFxInfo transposer = FxRecord(kLv2Transposer);
    ASSERT_EQ(S_OK, pMidiChain->Insert(0, &transposer));

    struct Case
    {
        CTrack* pTrack;
        std::vector<std::pair<CLSID, std::string>> plugIns;   // class id and "name: label"
    };
    const Case cases[] = {
        {pAudioTrack, {{kLv2Delay, "Test delay: Mix"}, {kLv2Gain, "Test gain: Gain"}}},
        {pMidiTrack, {{kLv2Transposer, "Test transposer: Amount"}}},
        {pBareTrack, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pTrack->GetNumber());
        std::vector<CTrackPlugIn> listed;
        ListTrackPlugIns(c.pTrack, listed);
        std::vector<std::pair<CLSID, std::string>> seen;
        for (const CTrackPlugIn& plugIn : listed) {
            CString strLabel;
            ASSERT_TRUE(plugIn.pInfo);
            ASSERT_EQ(1, plugIn.pInfo->GetParamCount());
            ASSERT_TRUE(plugIn.pInfo->GetParamLabel(0, strLabel));
            EXPECT_FALSE(plugIn.pInfo->GetParamLabel(1, strLabel));
            seen.emplace_back(plugIn.classId, std::string(plugIn.strName.c_str()) + ": " + strLabel.c_str());
        }
        EXPECT_EQ(c.plugIns, seen);
    }
    pSong.reset();
    CMidiFxFactory::Install(nullptr, nullptr);
}

constexpr const char* kAtomGainUri = "urn:tonvale:lv2:test:atom-gain";
constexpr const char* kNeedyGainUri = "urn:tonvale:lv2:test:needy-gain";

// The audio manager's list after the check of the given effects of the scan (the engine runs
// each on a block of silence).
std::vector<CLSID> ListedAudioEffects(const CLv2PlugInScan& scan, const std::vector<std::string>& uris)
{
    std::vector<CAudioEffectSource> sources = GetAudioEffectSources(scan);
    std::erase_if(sources, [&](const CAudioEffectSource& source) {
        return std::none_of(uris.begin(), uris.end(),
                            [&](const std::string& strUri) { return Lv2ClassId(strUri) == source.clsid; });
    });
    std::vector<CLSID> listed;
    if (!CAudioPlugInManager::Initialize() || !CAudioPlugInManager::Enumerate(sources, sources))
        return listed;
    CAudioPlugInManager* pAudio = CAudioPlugInManager::GetInstance();
    for (int i = 0; i < pAudio->GetCount(); ++i)
        listed.push_back(pAudio->GetAt(i)->m_clsid);
    CAudioPlugInManager::Shutdown();
    return listed;
}

// A second of tone through the effect in a chain: the level it changed the tone by, in dB.
// False in *pbRan when the chain would not take it or it gave samples that are no numbers.
double ChainChangesToneBy(const CLSID& clsid, bool* pbRan)
{
    CAudFxInsert* pInsert = new CAudFxInsert;
    IFxChain* pChain = pInsert->GetChain();
    const CFxInfo info = FxRecord(clsid);
    *pbRan = pChain->Insert(0, &info) == S_OK;
    const std::vector<float> dry = Tone(kLv2Rate);
    std::vector<float> wet = dry;
    if (*pbRan)
        AudRunChain(pChain, wet.data(), kLv2Rate, kLv2Rate);
    pInsert->Release();
    *pbRan = *pbRan && std::all_of(wet.begin(), wet.end(), [](float f) { return std::isfinite(f); });
    return LevelDb(wet) - LevelDb(dry);
}

// Our effect with a control input and a notify output is listed, checked and run like any
// other: it plays only when both ports are wired as atom sequences of the room it asks for,
// and then halves the tone (its gain's default). Its twin, requiring a feature the host does
// not give, is left out and named in the log with that feature.
TEST(Lv2AtomPorts, AnEffectWithAtomPortsIsListedAndChangesTheSound)
{
    const CEnvOverride path("LV2_PATH", TestLv2AtomPath().c_str());
    const CEnvOverride log("TONVALE_LOG", "1");
    CLv2World world;
    world.LoadSystemPlugins();
    CLv2PlugInScan scan(world);
    testing::internal::CaptureStderr();
    scan.Register();
    const std::string strLog = testing::internal::GetCapturedStderr();
    const auto& entries = scan.GetEntries();
    const auto it = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.strUri == kAtomGainUri; });
    ASSERT_NE(entries.end(), it);
    EXPECT_EQ(CLv2World::Kind::AudioEffect, it->kind);
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [](const auto& e) { return e.strUri == kNeedyGainUri; }));
    EXPECT_NE(std::string::npos, strLog.find(kNeedyGainUri)) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("urn:tonvale:lv2:test:feature:absent")) << strLog;

    const std::vector<CLSID> listed = ListedAudioEffects(scan, {kAtomGainUri});
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), Lv2ClassId(kAtomGainUri)));
    bool bRan = false;
    EXPECT_NEAR(-6.0206, ChainChangesToneBy(Lv2ClassId(kAtomGainUri), &bRan), 0.01);
    EXPECT_TRUE(bRan);
}

// A window's atom message waits for the plug-in only when it is for an atom input and fits in
// the room kept for messages; a plug-in that answers nothing leaves nothing for its window.
TEST(Lv2AtomPorts, AWindowsMessageIsTakenOnlyForAnAtomInputAndWithinItsRoom)
{
    const CEnvOverride path("LV2_PATH", TestLv2AtomPath().c_str());
    CLv2World world;
    world.LoadSystemPlugins();
    IUnknown* pEffect = nullptr;
    ASSERT_EQ(S_OK, CreateLv2RunnerObject<CLv2AudioEffect>(world, kAtomGainUri, CLv2World::Kind::AudioEffect,
                                                           IID_IUnknown, reinterpret_cast<void**>(&pEffect)));
    ILv2PlugInUi* pUi = nullptr;
    ASSERT_EQ(S_OK, pEffect->QueryInterface(IID_ILv2PlugInUi, reinterpret_cast<void**>(&pUi)));
    const LV2_Atom_Int number = {{sizeof(int32_t), world.Map(LV2_ATOM__Int)}, 7};
    std::vector<uint64_t> huge((CLv2Controls::kRelayBytes + 64) / sizeof(uint64_t), 0);
    auto* pHuge = reinterpret_cast<LV2_Atom*>(huge.data());
    *pHuge = {static_cast<uint32_t>(CLv2Controls::kRelayBytes), world.Map(LV2_ATOM__Chunk)};
    struct CCase
    {
        const char* pszName;
        unsigned nPort;
        const LV2_Atom* pAtom;
        bool bTaken;
    };
    for (const CCase& c : {CCase{"the control input", 0, &number.atom, true},
                           CCase{"the notify output", 1, &number.atom, false},
                           CCase{"the gain, a control value", 6, &number.atom, false},
                           CCase{"a port past the last", 9, &number.atom, false},
                           CCase{"more than the room", 0, pHuge, false}}) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.bTaken, pUi->PostWindowMessage(c.nPort, *c.pAtom));
    }
    IFxBlockProcess* pBlocks = nullptr;
    ASSERT_EQ(S_OK, pEffect->QueryInterface(IID_IFxBlockProcess, reinterpret_cast<void**>(&pBlocks)));
    std::vector<float> block(2 * 64, 0.1f);
    EXPECT_EQ(S_OK, pBlocks->Process(block.data(), 64, kLv2Rate));
    EXPECT_TRUE(pUi->TakePlugInMessages().empty());
    pBlocks->Release();
    pUi->Release();
    pEffect->Release();
}

// x42's equaliser and limiter, among the plug-ins most used that talk with their windows through
// atom ports, are offered and run on a block.
TEST(Lv2AtomPorts, InstalledEqualiserAndLimiterAreOfferedAndRun)
{
    const std::string strSystem = "/usr/lib/lv2";
    if (access((strSystem + "/fil4.lv2/manifest.ttl").c_str(), R_OK) != 0 ||
        access((strSystem + "/dpl.lv2/manifest.ttl").c_str(), R_OK) != 0)
        GTEST_SKIP() << "x42-plugins is not installed";
    const CEnvOverride path("LV2_PATH", strSystem.c_str());
    CLv2World world;
    world.LoadSystemPlugins();
    CLv2PlugInScan scan(world);
    scan.Register();
    const std::vector<std::string> uris = {"http://gareus.org/oss/lv2/fil4#stereo", "http://gareus.org/oss/lv2/fil4#mono",
                                           "http://gareus.org/oss/lv2/dpl#stereo", "http://gareus.org/oss/lv2/dpl#mono"};
    const std::vector<CLSID> listed = ListedAudioEffects(scan, uris);
    for (const std::string& strUri : uris) {
        SCOPED_TRACE(strUri);
        EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), Lv2ClassId(strUri)));
        bool bRan = false;
        const double dChange = ChainChangesToneBy(Lv2ClassId(strUri), &bRan);
        EXPECT_TRUE(bRan);
        EXPECT_GT(dChange, -60.0) << "the tone went through";
    }
}

}   // namespace
