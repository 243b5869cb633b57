// Off-line mixdown of the play document to files and events, and the render of one engine
// track into an event.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/tests/AudTestObjects.h"
#include "platform/base/TaskMem.h"

namespace {

// Renders a two-track document off line and checks the result against levels worked out by hand.
// The fixture makes the document the transport's play document, and the tests then follow one
// order: enable an output, set its format, name its files if any, run DoOfflineMixdown, then read
// back files and events. The enabled outputs and the play document are reached through static
// calls, not held by the fixture, so TearDown has to undo them before the next test. The final
// test needs none of this and renders a lone track.
constexpr int kMixRate = 8000;

// The frames of a WAV file, interleaved as float.
std::vector<float> ReadWave(const std::string& strPath, int* pnChannels = nullptr)
{
    // A file that can't be opened gives an empty vector and leaves *pnChannels as it was, so
    // callers start their count at 0 and a failed read shows up as a wrong channel count.
    SF_INFO info{};
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
    if (!pFile)
        return {};
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * info.channels);
    sf_readf_float(pFile, frames.data(), info.frames);
    sf_close(pFile);
    if (pnChannels)
        *pnChannels = info.channels;
    return frames;
}

float PeakDB(const std::vector<float>& samples, int nChannels, int nChannel)
{
    // Steps through one channel of the interleaved samples. With no samples, or only zeros, the
    // peak stays 0, which the tests expect AudLevelToDB to turn into exactly -1e30.
    float fPeak = 0.0f;
    for (std::size_t i = nChannel; i < samples.size(); i += nChannels)
        fPeak = std::max(fPeak, std::fabs(samples[i]));
    return AudLevelToDB(fPeak);
}

class AudMixdown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Output 2 is refused later because this device lacks it, so the hardware output checks
        // depend on the device set here.
        CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
        m_pDoc = MakeDocument(kMixRate);
        CAudTransport::SetPlayDocument(m_pDoc.get(), TRUE);
        // A mixdown runs from the transport's position to the end it is given. Starting at 0 with
        // an end of kMixRate gives 8000 frames, the full length of both sines.
        CAudTransport::SetPosition(0);
        // TONVALE_CONFIG_DIR must be set, since a std::string can't be built from a null pointer.
        m_strFolder = std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/mixdown";
        std::filesystem::create_directories(m_strFolder);
        // Track 1: a 500 Hz sine at -6 dBFS on bus 0, hard left; track 2: at -12 dBFS on bus 1,
        // in the centre (-3 dB each side).
        PlaceSine(1, 0, -6.0, 0.0);
        PlaceSine(2, 1, -12.0, 0.5);
    }

    void TearDown() override
    {
        // Switches off both kinds of output under each number, buses (TRUE) and hardware outputs
        // (FALSE), whichever the test enabled. Results are ignored, as many of these were never
        // on.
        for (int nOutput = 0; nOutput < 8; ++nOutput) {
            CAudChannels::EnableOfflineMixdown(nOutput, FALSE, TRUE);
            CAudChannels::EnableOfflineMixdown(nOutput, FALSE, FALSE);
        }
        // The play document is withdrawn here because m_pDoc is destroyed with the fixture, after
        // TearDown.
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
    }

    // Places one second of mono sine at frame 0 of a track. At 500 Hz and 8000 frames a second a
    // period is 16 frames and frame 4 falls on the crest, so the sampled peak equals dAmplitude. A
    // pan of 0.0 is hard left and 0.5 the centre.
    void PlaceSine(int nTrack, int nBus, double dDBFS, double dPan)
    {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nSampleRate = kMixRate;
        const double dAmplitude = std::pow(10.0, dDBFS / 20.0);
        for (int k = 0; k < kMixRate; ++k)
            pSource->samples.push_back(static_cast<float>(dAmplitude * std::sin(2.0 * std::numbers::pi * 500.0 * k / kMixRate)));
        EventPtr pEvent(CAudEvent::Create());
        pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, kMixRate, 1});
        CAudTrack* pTrack = m_pDoc->GetTrack(nTrack, TRUE);
        pTrack->SetOutputChannel(nBus);
        pTrack->SetPan(dPan);
        pTrack->Add(0, pEvent.get(), nullptr, nullptr, 0);
        // The fixture keeps its pointer to the event, so the event outlives this call and lasts
        // through the test.
        m_events.push_back(std::move(pEvent));
    }

    static CAudWaveFormat Format(WORD wTag, WORD nChannels, WORD nBits)
    {
        // Bits are rounded up to whole bytes: 24-bit stereo gives (24 + 7) / 8 = 3 bytes, times 2
        // channels = 6 a frame, and 48000 bytes a second. Tag 1 is integer PCM and tag 3 is IEEE
        // float.
        const WORD nAlign = static_cast<WORD>((nBits + 7) / 8 * nChannels);
        return {wTag, nChannels, kMixRate, static_cast<DWORD>(nAlign) * kMixRate, nAlign, nBits, 0};
    }

    std::string Path(const char* pszName) const { return m_strFolder + "/" + pszName; }

    std::unique_ptr<CAudDocument> m_pDoc;
    std::vector<EventPtr> m_events;
    std::string m_strFolder;
};

} // namespace

// Each source separately: bus 0 and bus 1 to a file each, at their tracks' levels; the result
// events hold what the files hold.
TEST_F(AudMixdown, EachSourceGivesAFilePerBusAndEventsEqualToThem)
{
    const CAudWaveFormat format = Format(1, 2, 24);
    for (int nBus : {0, 1}) {
        ASSERT_TRUE(CAudChannels::EnableOfflineMixdown(nBus, TRUE, TRUE));
        ASSERT_TRUE(CAudChannels::SetOfflineMixdownFormat(&format, FALSE));
    }
    ASSERT_TRUE(CAudChannels::SetOfflineMixdownFiles(0, Path("bus0.wav").c_str(), nullptr));
    ASSERT_TRUE(CAudChannels::SetOfflineMixdownFiles(1, Path("bus1.wav").c_str(), nullptr));
    ASSERT_EQ(0, CAudChannels::DoOfflineMixdown(kMixRate, nullptr, 0, 0));

    struct CExpect { int nBus; const char* szFile; float fLeft; float fRight; };
    // Bus 1 carries the -12 dB sine from the centre, which costs 3.01 dB a side, hence -15.01 on
    // both. Bus 0 is hard left, so its right side must be true silence.
    const CExpect kExpected[] = {{0, "bus0.wav", -6.0f, -1e30f}, {1, "bus1.wav", -15.01f, -15.01f}};
    for (const CExpect& e : kExpected) {
        SCOPED_TRACE(e.szFile);
        int nChannels = 0;
        const std::vector<float> file = ReadWave(Path(e.szFile), &nChannels);
        ASSERT_EQ(2, nChannels);
        ASSERT_EQ(2u * kMixRate, file.size());
        EXPECT_NEAR(e.fLeft, PeakDB(file, 2, 0), 0.05);
        // Silence is a marker value rather than a measured level, so it is compared exactly and
        // without a tolerance.
        if (e.fRight < -1e29f)
            EXPECT_EQ(e.fRight, PeakDB(file, 2, 1));
        else
            EXPECT_NEAR(e.fRight, PeakDB(file, 2, 1), 0.05);

        CAudEvent* pLeft = nullptr;
        CAudEvent* pRight = nullptr;
        ASSERT_TRUE(CAudChannels::GetOfflineMixdownEvents(e.nBus, &pLeft, &pRight));
        // The caller owns the returned event, and EventPtr releases it even if a later assertion
        // leaves the test.
        EventPtr left(pLeft);
        // Without split stereo both sides are interleaved in the one left event.
        EXPECT_EQ(nullptr, pRight);
        ASSERT_EQ(kMixRate, left->GetDuration());
        std::vector<float> frames(2 * kMixRate, 0.0f);
        AudAddEventFrames(*left, 0, kMixRate, 2, frames.data());
        // Exact equality with a 24-bit file means the event carries the samples as rounded for the
        // file, not the finer floats of the mix.
        EXPECT_EQ(file, frames) << "frame for frame";

        LPSTR pszLeft = nullptr;
        LPSTR pszRight = nullptr;
        ASSERT_TRUE(CAudChannels::GetOfflineMixdownFiles(e.nBus, &pszLeft, &pszRight));
        EXPECT_EQ(Path(e.szFile), pszLeft);
        EXPECT_EQ(nullptr, pszRight);
        // The path strings belong to the caller. The right one is null here, so there is only one
        // to free.
        CoTaskMemFree(pszLeft);
    }
}

// Split stereo gives a left and a right file; mono folds the sides; a hardware output hears
// every bus routed to it.
TEST_F(AudMixdown, SplitMonoAndHardwareOutputs)
{
    const CAudWaveFormat stereo = Format(3, 2, 32);
    ASSERT_TRUE(CAudChannels::EnableOfflineMixdown(0, TRUE, TRUE));
    // TRUE asks for split stereo: the format still says two channels, but each file and each event
    // then holds one.
    ASSERT_TRUE(CAudChannels::SetOfflineMixdownFormat(&stereo, TRUE));
    ASSERT_TRUE(CAudChannels::SetOfflineMixdownFiles(0, Path("left.wav").c_str(), Path("right.wav").c_str()));
    ASSERT_EQ(0, CAudChannels::DoOfflineMixdown(kMixRate, nullptr, 0, 0));
    int nChannels = 0;
    const std::vector<float> left = ReadWave(Path("left.wav"), &nChannels);
    EXPECT_EQ(1, nChannels);
    EXPECT_NEAR(-6.0f, PeakDB(left, 1, 0), 0.05);
    EXPECT_EQ(-1e30f, PeakDB(ReadWave(Path("right.wav")), 1, 0)) << "the track is hard left";
    CAudEvent* pLeft = nullptr;
    CAudEvent* pRight = nullptr;
    ASSERT_TRUE(CAudChannels::GetOfflineMixdownEvents(0, &pLeft, &pRight));
    // Both events get an owner before the raw pointers are used again for the second mixdown
    // below.
    EventPtr leftEvent(pLeft);
    EventPtr rightEvent(pRight);
    ASSERT_NE(nullptr, pRight);
    EXPECT_EQ(1, pLeft->GetInterleave());

    // Not each source: hardware output 0, mono, as events only.
    const CAudWaveFormat mono = Format(1, 1, 16);
    ASSERT_TRUE(CAudChannels::EnableOfflineMixdown(0, TRUE, FALSE));
    ASSERT_TRUE(CAudChannels::SetOfflineMixdownFormat(&mono, FALSE));
    ASSERT_EQ(0, CAudChannels::DoOfflineMixdown(kMixRate, nullptr, 0, 0));
    ASSERT_TRUE(CAudChannels::GetOfflineMixdownEvents(0, &pLeft, &pRight));
    EventPtr outputEvent(pLeft);
    EXPECT_EQ(nullptr, pRight);
    std::vector<float> frames(kMixRate, 0.0f);
    AudAddEventFrames(*outputEvent, 0, kMixRate, 1, frames.data());
    // Both buses sound on outputs 0 and 1: the mean of the left sine and the centred one twice.
    const double dExpected = 0.5 * (std::pow(10.0, -6.0 / 20) + 2 * std::pow(10.0, -15.0103 / 20));
    // Both sines start at phase zero with the same frequency, so their crests meet and the
    // amplitudes add. Left is 0.501 + 0.178, right is 0.178, and their mean is about 0.428, or
    // -7.37 dB.
    EXPECT_NEAR(AudLevelToDB(dExpected), PeakDB(frames, 1, 0), 0.05);
    LPSTR pszLeft = nullptr;
    EXPECT_FALSE(CAudChannels::GetOfflineMixdownFiles(0, &pszLeft, nullptr)) << "no file was written";
}

// Bad settings are refused by the setters at once, while a path that can't be written is accepted
// and fails only when the mixdown runs.
TEST_F(AudMixdown, RefusalsAndFailuresLeaveNoFile)
{
    const CAudWaveFormat format = Format(1, 2, 16);
    EXPECT_FALSE(CAudChannels::EnableOfflineMixdown(8, TRUE, TRUE)) << "a bus the document lacks";
    EXPECT_FALSE(CAudChannels::EnableOfflineMixdown(2, TRUE, FALSE)) << "an output the device lacks";
    const CAudWaveFormat odd[] = {Format(1, 2, 8), Format(3, 2, 16), Format(1, 3, 16)};
    // In turn: 8-bit PCM, float at 16 bits, and three channels.
    for (const CAudWaveFormat& f : odd)
        EXPECT_FALSE(CAudChannels::SetOfflineMixdownFormat(&f, FALSE));
    CAudWaveFormat otherRate = format;
    otherRate.nSamplesPerSec = 44100;
    EXPECT_FALSE(CAudChannels::SetOfflineMixdownFormat(&otherRate, FALSE));
    EXPECT_FALSE(CAudChannels::SetOfflineMixdownFiles(0, "x.wav", nullptr)) << "not enabled";

    ASSERT_TRUE(CAudChannels::EnableOfflineMixdown(0, TRUE, TRUE));
    ASSERT_TRUE(CAudChannels::EnableOfflineMixdown(1, TRUE, TRUE));
    ASSERT_TRUE(CAudChannels::SetOfflineMixdownFormat(&format, FALSE));
    ASSERT_TRUE(CAudChannels::SetOfflineMixdownFiles(0, Path("kept-not.wav").c_str(), nullptr));
    // SetUp creates only the mixdown folder, so this file can't be opened. Bus 0 has a good path,
    // and its file must still be gone after the failure.
    ASSERT_TRUE(CAudChannels::SetOfflineMixdownFiles(1, Path("no/such/folder.wav").c_str(), nullptr));
    // Clears whatever the refusals above may have recorded, so the code read below comes from the
    // mixdown.
    AudClearLastError();
    EXPECT_LT(CAudChannels::DoOfflineMixdown(kMixRate, nullptr, 0, 0), 0);
    EXPECT_EQ(AUD_ERR_WRITE, AudGetLastError());
    EXPECT_FALSE(std::filesystem::exists(Path("kept-not.wav"))) << "no file left";
    CAudEvent* pLeft = nullptr;
    EXPECT_FALSE(CAudChannels::GetOfflineMixdownEvents(0, &pLeft, nullptr));
    // Position and end are both 0, an empty range, which counts as a failure and not as an empty
    // result.
    EXPECT_LT(CAudChannels::DoOfflineMixdown(0, nullptr, 0, 0), 0) << "an end at the position";
}

// The instruments' pump runs before each block; its failure stops the mixdown with its code.
TEST_F(AudMixdown, ThePumpRunsBeforeEachBlock)
{
    struct CPump final : IAudSynthPump
    {
        HRESULT Pump(LONGLONG nSample, int nFrames, LONGLONG nLead) override
        {
            blocks.push_back(nSample);
            EXPECT_EQ(64, nLead);
            // Fails the first block that reaches past nFailAt. The initial value is far beyond the
            // ranges used here, so the first run never fails.
            return nSample + nFrames >= nFailAt ? E_OUTOFMEMORY : S_OK;
        }
        std::vector<LONGLONG> blocks;
        LONGLONG nFailAt = 1LL << 40;
    } pump;
    const CAudWaveFormat format = Format(3, 2, 32);
    ASSERT_TRUE(CAudChannels::EnableOfflineMixdown(0, TRUE, TRUE));
    ASSERT_TRUE(CAudChannels::SetOfflineMixdownFormat(&format, FALSE));
    CAudTransport::SetPosition(1000);
    ASSERT_EQ(0, CAudChannels::DoOfflineMixdown(10000, &pump, 64, 0));
    // Blocks are 4096 frames and counted from the transport's position, not from 0. The last one
    // starts at 9192 with only 808 frames left before 10000.
    EXPECT_EQ((std::vector<LONGLONG>{1000, 5096, 9192}), pump.blocks);
    pump.blocks.clear();
    // A block from 1000 ends at 5096 and passes; the next would end at 9192, past 6000, and fails.
    pump.nFailAt = 6000;
    EXPECT_EQ(static_cast<int>(E_OUTOFMEMORY), CAudChannels::DoOfflineMixdown(10000, &pump, 64, 0));
}

// A track of two overlapping events rendered into one: the overlap sums them, or plays the
// later one alone.
TEST(AudTrackMixdown, OverlappingEventsSumOrTakeTurns)
{
    // Constant events make each frame's expected value plain, and 0.25, 0.5 and their sum are
    // exact in binary, so the checks below can use equality.
    auto makeConstant = [](float fValue, int nFrames) {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nSampleRate = kMixRate;
        pSource->samples.assign(nFrames, fValue);
        EventPtr pEvent(CAudEvent::Create());
        pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, 1});
        return pEvent;
    };
    EventPtr pFirst = makeConstant(0.25f, 100);
    EventPtr pSecond = makeConstant(0.5f, 100);
    CAudTrack track;
    track.Add(0, pFirst.get(), nullptr, nullptr, 0);
    // The first event covers frames 0 to 99 and the second 50 to 149. Frames 10, 75 and 140
    // therefore probe the first alone, the overlap and the second alone.
    track.Add(50, pSecond.get(), nullptr, nullptr, 0);
    struct CCase { int nMode; float fOverlap; };
    for (const CCase& c : {CCase{CAudTrack::kMixdownMix, 0.75f}, CCase{CAudTrack::kMixdownOneAtATime, 0.5f}}) {
        SCOPED_TRACE(c.nMode);
        EventPtr pInto(CAudEvent::Create());
        ASSERT_TRUE(track.Mixdown(pInto.get(), 0, 150, c.nMode));
        ASSERT_EQ(150, pInto->GetDuration());
        std::vector<float> frames(150, 0.0f);
        AudAddEventFrames(*pInto, 0, 150, 1, frames.data());
        EXPECT_EQ(0.25f, frames[10]);
        EXPECT_EQ(c.fOverlap, frames[75]);
        EXPECT_EQ(0.5f, frames[140]);
    }
    EventPtr pInto(CAudEvent::Create());
    // Start and end are equal, so there is nothing to render and the call is refused.
    EXPECT_FALSE(track.Mixdown(pInto.get(), 100, 100, CAudTrack::kMixdownMix));
    track.RemoveAll();
}
