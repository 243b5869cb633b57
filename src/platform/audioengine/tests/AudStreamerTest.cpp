#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudClockFollower.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

// A low rate keeps the one-second queue small.
constexpr int kStreamRate = 8000;

struct CAdviseLog : CAudTimeAdvise
{
    void OnStart(LONGLONG nSampleTime) override { starts.push_back(nSampleTime); }
    void OnNewTime(LONGLONG nSampleTime, LONGLONG) override { times.push_back(nSampleTime); }
    void OnStop() override { ++nStops; }
    std::vector<LONGLONG> starts;
    std::vector<LONGLONG> times;
    int nStops = 0;
};

// Sample k of the file the play test imports: a ramp that repeats every 1000 frames.
float FileSample(LONGLONG k)
{
    return static_cast<float>(k % 1000) / 1000.0f - 0.5f;
}

// The transport on an unpaced null device whose output the test collects, with a document at
// kStreamRate as its play document.
class AudStreamerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto pDevice = std::make_unique<CAudNullDevice>(false, [this](const float* pOut, int nFrames) {
            m_output.insert(m_output.end(), pOut, pOut + 2 * nFrames);
        });
        m_pDevice = pDevice.get();
        CAudStreamer::Get().SetDevice(std::move(pDevice));
        IAudFilterGraph* pGraph = nullptr;
        CAudFilterGraphFactory::Create(&pGraph);
        m_pDoc.reset(CAudDocument::Create(pGraph, nullptr, kStreamRate, -1));
        pGraph->Release();
        CAudTransport::SetTimingCallbacks(&m_advise, 1, nullptr, 0, TRUE);
        CAudTransport::SetPlayDocument(m_pDoc.get(), TRUE);
    }

    void TearDown() override
    {
        CAudTransport::Stop(FALSE);
        CAudTransport::DisableAutoPunch();
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudTransport::SetTimingCallbacks(nullptr, 0, nullptr, 0, TRUE);
        CAudStreamer::Get().SetDevice(nullptr);
    }

    // Places a mono float wave of nFrames ramp frames, imported from a file, at nSample on
    // track 1, hard left on bus 0.
    void PlaceRampFile(LONGLONG nSample, int nFrames)
    {
        const std::string strPath = std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/ramp.wav";
        std::vector<float> samples;
        for (int k = 0; k < nFrames; ++k)
            samples.push_back(FileSample(k));
        SF_INFO info{};
        info.samplerate = kStreamRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* pFile = sf_open(strPath.c_str(), SFM_WRITE, &info);
        ASSERT_NE(nullptr, pFile);
        ASSERT_EQ(nFrames, sf_writef_float(pFile, samples.data(), nFrames));
        ASSERT_EQ(0, sf_close(pFile));
        m_pEvent.reset(CAudEvent::Create());
        ASSERT_TRUE(m_pEvent->ImportRiffWave(strPath.c_str()));
        CAudTrack* pTrack = m_pDoc->GetTrack(1, TRUE);
        pTrack->SetOutputChannel(0);
        pTrack->SetPan(0.0);
        ASSERT_TRUE(pTrack->Add(nSample, m_pEvent.get(), nullptr, nullptr, 0));
    }

    CAudNullDevice* m_pDevice = nullptr;
    std::vector<float> m_output;            // stereo frames the device took
    CAdviseLog m_advise;
    std::unique_ptr<CAudDocument> m_pDoc;
    EventPtr m_pEvent;
};

// A device the test runs buffer by buffer, each with or without the lost frames a device
// reports; it offers what its info says, chooses buffers of its own size, and input c plays
// the constant (c + 1) / 10.
class CTestDevice final : public CAudDevice
{
public:
    CTestDevice(const CAudDeviceInfo& info, int nBufferFrames) : m_info(info), m_nOwnFrames(nBufferFrames) {}

    BOOL Start(int, int, IAudDeviceClient* pClient) override
    {
        m_pClient = pClient;
        return TRUE;
    }
    void Stop() override { m_pClient = nullptr; }
    BOOL IsHardware() const override { return TRUE; }
    CAudDeviceInfo GetInfo() const override { return m_info; }
    int GetBufferFrames() const override { return m_pClient ? m_nOwnFrames : 0; }

    void RunBuffer(bool bLostFrames)
    {
        std::vector<float> input;
        for (int i = 0; i < m_nOwnFrames; ++i)
            for (int c = 0; c < m_info.nInputs; ++c)
                input.push_back(static_cast<float>(c + 1) / 10);
        std::vector<float> output(static_cast<std::size_t>(m_nOwnFrames) * m_info.nOutputs);
        if (bLostFrames)
            m_pClient->OnDeviceDropout();
        m_pClient->Process(input.data(), output.data(), m_nOwnFrames);
    }

private:
    const CAudDeviceInfo m_info;
    const int m_nOwnFrames;
    IAudDeviceClient* m_pClient = nullptr;
};

// The sequencer's clock as it leads: a count of microseconds the test moves on.
struct CLeader : CAudTimeMaster
{
    DWORD GetClockCount() override { return dwCount; }
    DWORD GetClockPeriod() override { return 1; }
    DWORD GetClocksPerSec() override { return 1000000; }
    DWORD dwCount = 0xFFF00000;         // wraps past 32 bits within the first second
};

// Installs a CTestDevice of nInputs and nOutputs named "Карта" choosing buffers of
// nBufferFrames frames, and returns it.
CTestDevice& InstallTestDevice(int nInputs, int nOutputs, int nBufferFrames)
{
    CAudDeviceInfo info;
    info.strInputName = "Карта";
    info.strOutputName = "Карта";
    info.nInputs = nInputs;
    info.nOutputs = nOutputs;
    auto pDevice = std::make_unique<CTestDevice>(info, nBufferFrames);
    CTestDevice& device = *pDevice;
    CAudStreamer::Get().SetDevice(std::move(pDevice));
    return device;
}

} // namespace

// Each buffer the device reports it lost frames before counts as a dropout of the document
// playing, when the pump runs and, for one not yet counted, when playback stops.
TEST_F(AudStreamerTest, DropoutsTheDeviceReportsCountForTheDocument)
{
    CTestDevice& device = InstallTestDevice(2, 2, 160);
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    for (bool bLostFrames : {true, false, true})
        device.RunBuffer(bLostFrames);
    EXPECT_EQ(0, m_pDoc->GetDropoutCount()) << "counted by the pump, not on the device's thread";
    ASSERT_TRUE(CAudTransport::PumpData());
    EXPECT_EQ(2, m_pDoc->GetDropoutCount());
    device.RunBuffer(false);
    ASSERT_TRUE(CAudTransport::PumpData());
    EXPECT_EQ(2, m_pDoc->GetDropoutCount());
    device.RunBuffer(true);
    CAudTransport::Stop(FALSE);
    EXPECT_EQ(3, m_pDoc->GetDropoutCount());
}

// The meters: the mix's share of the audio's time, and how much of the one-second queue the
// device used up before each top-up; both 0 once stopped.
TEST_F(AudStreamerTest, MetersTellTheMixsTimeAndHowFarTheQueueRanDown)
{
    EXPECT_EQ(0.0f, AudGetProcessorMeter());
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    EXPECT_GT(AudGetProcessorMeter(), 0.0f);
    EXPECT_EQ(0.0f, AudGetDiskMeter()) << "the first pump fills a queue nobody used";
    m_pDevice->RunFrames(kStreamRate / 4);
    ASSERT_TRUE(CAudTransport::PumpData());
    EXPECT_NEAR(0.25f, AudGetDiskMeter(), 0.01f);
    ASSERT_TRUE(CAudTransport::PumpData());
    EXPECT_EQ(0.0f, AudGetDiskMeter());
    CAudTransport::Stop(FALSE);
    EXPECT_EQ(0.0f, AudGetProcessorMeter());
    EXPECT_EQ(0.0f, AudGetDiskMeter());
}

// The engine's inputs and outputs are the device's channels, named after it; the
// configuration reports its outputs and, while it plays, the buffers it chose. Recording
// takes every input the device has.
TEST_F(AudStreamerTest, InputsOutputsAndBuffersAreTheDevices)
{
    CTestDevice& device = InstallTestDevice(4, 6, 256);
    EXPECT_EQ(4, CAudChannels::GetInputCount());
    EXPECT_EQ(6, CAudChannels::GetOutputCount());
    struct CNameCase { int nChannel; const char* szInput; const char* szOutput; };
    const CNameCase kNames[] = {{0, "Карта, вход 1", "Карта, выход 1"}, {3, "Карта, вход 4", "Карта, выход 4"},
                                {5, "", "Карта, выход 6"}, {6, "", ""}, {-1, "", ""}};
    for (const CNameCase& c : kNames) {
        SCOPED_TRACE(c.nChannel);
        EXPECT_EQ(CString(c.szInput), CAudChannels::GetInputDescription(c.nChannel));
        EXPECT_EQ(CString(c.szOutput), CAudChannels::GetOutputDescription(c.nChannel));
    }
    IAudConfig* pConfig = nullptr;
    ASSERT_EQ(S_OK, AudGetAudioConfig(&pConfig));
    EXPECT_EQ(6, pConfig->GetHardwareOutputCount());
    int nBuffers = 0;
    int nMsec = 0;
    ASSERT_EQ(S_OK, pConfig->GetBufferFigures(&nBuffers, &nMsec));
    EXPECT_EQ(20, nMsec) << "before it starts, the buffers it will be asked for";

    CAudTrack* pTrack = m_pDoc->GetTrack(2, TRUE);
    pTrack->SetArm(TRUE);
    pTrack->SetInputChannel(3);
    CAudTransport::PreRoll(0);
    CAudTransport::BeginStartRecord();
    CAudTransport::Start();
    ASSERT_EQ(S_OK, pConfig->GetBufferFigures(&nBuffers, &nMsec));
    EXPECT_EQ(32, nMsec) << "256 frames at 8 kHz";
    device.RunBuffer(false);
    CAudTransport::Stop(FALSE);
    ASSERT_EQ(S_OK, pConfig->GetBufferFigures(&nBuffers, &nMsec));
    EXPECT_EQ(20, nMsec);
    pConfig->Release();

    CAudTrack taken;
    ASSERT_EQ(1, CAudChannels::GetRecordEvents(3, &taken));
    EventPtr pRecorded(taken.GetEvent(0));
    ASSERT_EQ(256, pRecorded->GetDuration());
    std::vector<float> samples(256, 0.0f);
    AudAddEventFrames(*pRecorded, 0, 256, 1, samples.data());
    EXPECT_FLOAT_EQ(0.4f, samples[0]);
    EXPECT_FLOAT_EQ(0.4f, samples[255]);
    taken.RemoveAll();
}

// While the sequencer's clock leads, 0.5% faster or slower than the device, the audio follows
// it: after ten seconds within two frames of where it stands, without a step that differs
// from the device's buffer by more than the follower's range, and still playing the mix
// without dropouts.
TEST_F(AudStreamerTest, AudioFollowsALeadingClockThatDrifts)
{
    PlaceRampFile(0, 12 * kStreamRate);
    for (double dSpeed : {1.005, 0.995}) {
        SCOPED_TRACE(dSpeed);
        CLeader leader;
        CAudTransport::SetTimingCallbacks(nullptr, 0, &leader, 1, TRUE);
        CAudTransport::PreRoll(1000);
        CAudTransport::Start();
        double dClocks = 0.0;
        LONGLONG nLast = CAudTransport::GetPosition();
        LONGLONG nLargestStepError = 0;
        float fLoudest = 0.0f;
        for (int nBuffer = 0; nBuffer < 10 * kStreamRate / 160; ++nBuffer) {
            m_output.clear();
            m_pDevice->RunFrames(160);
            dClocks += 20000.0 * dSpeed;
            leader.dwCount = 0xFFF00000u + static_cast<DWORD>(std::llround(dClocks));
            const LONGLONG nPosition = CAudTransport::GetPosition();
            nLargestStepError = std::max<LONGLONG>(nLargestStepError, std::abs(nPosition - nLast - 160));
            nLast = nPosition;
            if (nBuffer >= 9 * kStreamRate / 160)
                for (float f : m_output)
                    fLoudest = std::max(fLoudest, std::abs(f));
            if (nBuffer % 10 == 0) {
                ASSERT_TRUE(CAudTransport::PumpData());
            }
        }
        const double dLeader = 1000 + dClocks * kStreamRate / 1e6;
        EXPECT_NEAR(dLeader, static_cast<double>(CAudTransport::GetPosition()), 2.0);
        EXPECT_LE(nLargestStepError, 160 * CAudClockFollower::kMaxDeviation + 1);
        EXPECT_GT(fLoudest, 0.4f) << "the last second still plays the ramp";
        EXPECT_EQ(0, m_pDoc->GetDropoutCount());
        CAudTransport::Stop(FALSE);
    }
}

// The clock is the count of frames the device took; each buffer tells the advise where it is.
TEST_F(AudStreamerTest, ClockAdvancesWithTheFramesTheDeviceTakes)
{
    CAudTransport::PreRoll(1000);
    CAudTransport::Start();
    m_pDevice->RunFrames(400);          // buffers of 160 frames (20 ms)
    EXPECT_EQ(1400, CAudTransport::GetPosition());
    EXPECT_EQ((std::vector<LONGLONG>{1000}), m_advise.starts);
    EXPECT_EQ((std::vector<LONGLONG>{1160, 1320, 1400}), m_advise.times);
    CAudTransport::Stop(FALSE);
    m_pDevice->RunFrames(400);          // a stopped device takes nothing
    EXPECT_EQ(1400, CAudTransport::GetPosition());
    EXPECT_EQ(1, m_advise.nStops);
}

// At the loop's end the clock jumps back to its start, which is what the sequencer follows.
TEST_F(AudStreamerTest, ClockWrapsAtTheLoop)
{
    CAudTransport::EnableLoopPlay(100, 500);
    CAudTransport::PreRoll(400);
    CAudTransport::Start();
    m_pDevice->RunFrames(320);
    EXPECT_EQ((std::vector<LONGLONG>{160, 320}), m_advise.times);
    CAudTransport::DisableLoopPlay();
}

// The paced null device keeps real time by itself, as on a machine without audio hardware.
TEST(AudStreamer, PacedNullDeviceMovesTheClockOnItsOwn)
{
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(true));
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CAudTransport::GetPosition() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CAudTransport::Stop(FALSE);
    EXPECT_GT(CAudTransport::GetPosition(), 0);
    CAudStreamer::Get().SetDevice(nullptr);
}

// A file played through the mixer reaches the device sample for sample; the part of a buffer
// the pump had not mixed plays silence, counts as one dropout of the document, and the mix then
// skips it to stay with the clock.
TEST_F(AudStreamerTest, PlaysAFileThroughTheMixerToTheDevice)
{
    constexpr int kFileFrames = 3 * kStreamRate;
    PlaceRampFile(200, kFileFrames);
    CAudTransport::PreRoll(0);
    CAudTransport::Start();             // mixes the first second ahead
    m_pDevice->RunFrames(kStreamRate + 800);
    ASSERT_EQ(2u * (kStreamRate + 800), m_output.size());
    for (LONGLONG n = 0; n < kStreamRate + 800; ++n) {
        const float fExpected = n >= 200 && n < kStreamRate ? FileSample(n - 200) : 0.0f;
        ASSERT_FLOAT_EQ(fExpected, m_output[2 * n]) << "frame " << n;
        ASSERT_FLOAT_EQ(0.0f, m_output[2 * n + 1]) << "frame " << n;
    }
    m_output.clear();
    EXPECT_EQ(0, m_pDoc->GetDropoutCount());
    ASSERT_TRUE(CAudTransport::PumpData());
    EXPECT_EQ(1, m_pDoc->GetDropoutCount());
    m_pDevice->RunFrames(1000);
    for (LONGLONG n = 0; n < 1000; ++n)
        ASSERT_FLOAT_EQ(FileSample(kStreamRate + 800 + n - 200), m_output[2 * n]) << "frame " << n;
    EXPECT_TRUE(CAudTransport::IsMoreAudioRemaining());
    ASSERT_TRUE(CAudTransport::PumpData());
    EXPECT_EQ(1, m_pDoc->GetDropoutCount()) << "a mix in time is no dropout";
    m_pDoc->AcknowledgeDropouts();
    EXPECT_EQ(1, m_pDoc->GetAcknowledgedDropouts());
}

// Scrubbing plays one stretch of the document from each scrubbed place and then silence, the
// position following only what was heard; a muted track is not heard; playing ends a scrub.
TEST_F(AudStreamerTest, ScrubbingPlaysAStretchFromEachPlace)
{
    constexpr int kStretch = kStreamRate / CAudStreamer::kScrubStretchDivisor;
    PlaceRampFile(200, 3 * kStreamRate);
    CAudTransport::EnableScrubbing(TRUE, 4000);
    EXPECT_TRUE(CAudTransport::IsScrubbing());
    m_pDevice->RunFrames(2 * kStretch);
    ASSERT_EQ(4u * kStretch, m_output.size());
    for (LONGLONG n = 0; n < 2 * kStretch; ++n)
        ASSERT_FLOAT_EQ(n < kStretch ? FileSample(4000 + n - 200) : 0.0f, m_output[2 * n]) << "frame " << n;
    EXPECT_EQ(4000 + kStretch, CAudTransport::GetPosition());
    EXPECT_TRUE(CAudTransport::PumpData());
    EXPECT_EQ(0, m_pDoc->GetDropoutCount());

    m_output.clear();
    CAudTransport::ScrubTo(10000);
    EXPECT_EQ(10000, CAudTransport::GetPosition());
    m_pDevice->RunFrames(kStretch / 2);
    for (LONGLONG n = 0; n < kStretch / 2; ++n)
        ASSERT_FLOAT_EQ(FileSample(10000 + n - 200), m_output[2 * n]) << "frame " << n;

    m_pDoc->GetTrack(1, FALSE)->SetMute(TRUE);
    m_output.clear();
    CAudTransport::ScrubTo(6000);
    m_pDevice->RunFrames(kStretch);
    EXPECT_TRUE(std::all_of(m_output.begin(), m_output.end(), [](float f) { return f == 0.0f; }));
    m_pDoc->GetTrack(1, FALSE)->SetMute(FALSE);

    CAudTransport::EnableScrubbing(FALSE, 0);
    EXPECT_FALSE(CAudTransport::IsScrubbing());
    EXPECT_EQ(6000 + kStretch, CAudTransport::GetPosition());
    // Playback started over a scrub begins where it was put, not where the scrub stood.
    CAudTransport::EnableScrubbing(TRUE, 100);
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    EXPECT_FALSE(CAudTransport::IsScrubbing());
    EXPECT_EQ(0, CAudTransport::GetPosition());
    CAudTransport::EnableScrubbing(TRUE, 100);
    EXPECT_FALSE(CAudTransport::IsScrubbing()) << "no scrub while playing";
    CAudTransport::Stop(FALSE);
}

// Recording an armed input gives one event at the sample the recording began, holding what
// the input played; an input no armed track records from gives nothing.
TEST_F(AudStreamerTest, RecordsTheTestInputIntoANewSource)
{
    CAudTrack* pTrack = m_pDoc->GetTrack(3, TRUE);
    pTrack->SetArm(TRUE);
    pTrack->SetInputChannel(1);
    CAudTransport::PreRoll(500);
    CAudTransport::Start();
    m_pDevice->RunFrames(1000);
    ASSERT_TRUE(CAudTransport::StartRecord());
    m_pDevice->RunFrames(2 * kStreamRate);
    ASSERT_TRUE(CAudTransport::PumpData());
    m_pDevice->RunFrames(100);
    CAudTransport::Stop(FALSE);
    EXPECT_FALSE(CAudTransport::IsRecording());

    CAudTrack taken;
    EXPECT_EQ(0, CAudChannels::GetRecordEvents(0, &taken));
    ASSERT_EQ(1, CAudChannels::GetRecordEvents(1, &taken));
    EventPtr pRecorded(taken.GetEvent(0));
    EXPECT_EQ(1500, taken.GetEventSample(0));
    constexpr int kFrames = 2 * kStreamRate + 100;
    ASSERT_EQ(kFrames, pRecorded->GetDuration());
    std::vector<float> samples(kFrames, 0.0f);
    AudAddEventFrames(*pRecorded, 0, kFrames, 1, samples.data());
    for (int k = 0; k < kFrames; ++k)
        ASSERT_FLOAT_EQ(CAudNullDevice::TestSignal(1, 1000 + k, kStreamRate), samples[k]) << "frame " << k;
    taken.RemoveAll();
}

// Recording over the loop's end gives one take per pass: the first from where the recording
// began, each later one from the loop's start.
TEST_F(AudStreamerTest, RecordingOverTheLoopGivesATakePerPass)
{
    CAudTrack* pTrack = m_pDoc->GetTrack(1, TRUE);
    pTrack->SetArm(TRUE);
    pTrack->SetInputChannel(0);
    CAudTransport::EnableLoopPlay(1000, 2000);
    CAudTransport::PreRoll(1500);
    CAudTransport::BeginStartRecord();
    CAudTransport::Start();
    m_pDevice->RunFrames(2500);         // buffers of 160 do not end at the loop's end
    CAudTransport::Stop(FALSE);
    CAudTransport::DisableLoopPlay();

    CAudTrack taken;
    ASSERT_EQ(3, CAudChannels::GetRecordEvents(0, &taken));
    struct CTakeCase { LONGLONG nSample; LONGLONG nFrames; LONGLONG nFirstFrame; };
    // In the order they sound: the two later passes first, in the order they were recorded.
    const CTakeCase kTakes[] = {{1000, 1000, 500}, {1000, 1000, 1500}, {1500, 500, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CAudEvent& event = *taken.GetEvent(i);
        EXPECT_EQ(kTakes[i].nSample, taken.GetEventSample(i));
        ASSERT_EQ(kTakes[i].nFrames, event.GetDuration());
        std::vector<float> samples(kTakes[i].nFrames, 0.0f);
        AudAddEventFrames(event, 0, static_cast<int>(kTakes[i].nFrames), 1, samples.data());
        for (LONGLONG k : {LONGLONG{0}, kTakes[i].nFrames - 1})
            EXPECT_FLOAT_EQ(CAudNullDevice::TestSignal(0, kTakes[i].nFirstFrame + k, kStreamRate), samples[k]);
    }
    std::vector<CAudEvent*> events;
    for (int i = 0; i < taken.GetEventCount(); ++i)
        events.push_back(taken.GetEvent(i));
    taken.RemoveAll();
    for (CAudEvent* pEvent : events)
        CAudEvent::Destroy(pEvent);
}

namespace {

// A recorded event as the input handed it over: where it sits and its frames.
struct CRecordedTake
{
    LONGLONG nSample;
    std::vector<float> frames;
};

// Takes (and destroys) the events recorded on nInput, in the order they sound.
std::vector<CRecordedTake> TakeRecorded(int nInput)
{
    CAudTrack taken;
    CAudChannels::GetRecordEvents(nInput, &taken);
    std::vector<CRecordedTake> takes;
    for (int i = 0; i < taken.GetEventCount(); ++i) {
        EventPtr pEvent(taken.GetEvent(i));
        CRecordedTake take{taken.GetEventSample(i), std::vector<float>(static_cast<size_t>(pEvent->GetDuration()), 0.0f)};
        AudAddEventFrames(*pEvent, 0, static_cast<int>(take.frames.size()), 1, take.frames.data());
        takes.push_back(std::move(take));
    }
    taken.RemoveAll();
    return takes;
}

// Every frame of take is input 0's test signal from device frame nFirstFrame on.
void ExpectInputZeroFrom(const CRecordedTake& take, LONGLONG nFirstFrame)
{
    for (size_t k = 0; k < take.frames.size(); ++k)
        ASSERT_FLOAT_EQ(CAudNullDevice::TestSignal(0, nFirstFrame + static_cast<LONGLONG>(k), kStreamRate), take.frames[k])
            << "frame " << k;
}

} // namespace

// A pass from sample 1000 to 4000 under each punch window keeps exactly what the inputs
// captured inside it, where it was captured; a window that misses the pass (or is empty)
// records nothing, and without auto-punch the whole pass is kept.
TEST_F(AudStreamerTest, AutoPunchKeepsOnlyThePassInsideTheWindow)
{
    CAudTrack* pTrack = m_pDoc->GetTrack(1, TRUE);
    pTrack->SetArm(TRUE);
    pTrack->SetInputChannel(0);
    struct CPunchCase
    {
        const char* pszName;
        bool bPunch;
        LONGLONG nIn, nOut;
        int nTakes;
        LONGLONG nSample, nFrames, nFirstFrame;
    };
    const CPunchCase kCases[] = {
        {"no auto-punch", false, 1500, 2500, 1, 1000, 3000, 0},
        {"window in the middle", true, 1500, 2500, 1, 1500, 1000, 500},
        {"window over the start", true, 0, 1200, 1, 1000, 200, 0},
        {"window over the end", true, 3500, 9000, 1, 3500, 500, 2500},
        {"window around the pass", true, 500, 5000, 1, 1000, 3000, 0},
        {"window after the pass", true, 5000, 6000, 0, 0, 0, 0},
        {"window ending where the pass begins", true, 0, 1000, 0, 0, 0, 0},
        {"empty window", true, 2000, 2000, 0, 0, 0, 0},
        {"punch-out before punch-in", true, 2500, 1500, 0, 0, 0, 0},
    };
    for (const CPunchCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        if (c.bPunch)
            CAudTransport::EnableAutoPunch(c.nIn, c.nOut);
        else
            CAudTransport::DisableAutoPunch();
        CAudTransport::PreRoll(1000);
        CAudTransport::BeginStartRecord();
        CAudTransport::Start();
        m_pDevice->RunFrames(3000);
        CAudTransport::Stop(FALSE);
        const std::vector<CRecordedTake> takes = TakeRecorded(0);
        ASSERT_EQ(static_cast<size_t>(c.nTakes), takes.size());
        if (c.nTakes == 0)
            continue;
        EXPECT_EQ(c.nSample, takes[0].nSample);
        ASSERT_EQ(static_cast<size_t>(c.nFrames), takes[0].frames.size());
        ExpectInputZeroFrom(takes[0], c.nFirstFrame);
    }
}

// Recording over the loop under auto-punch: every pass is cut to the window the same way.
TEST_F(AudStreamerTest, AutoPunchCutsEveryLoopPass)
{
    CAudTrack* pTrack = m_pDoc->GetTrack(1, TRUE);
    pTrack->SetArm(TRUE);
    pTrack->SetInputChannel(0);
    CAudTransport::EnableLoopPlay(1000, 2000);
    CAudTransport::EnableAutoPunch(1200, 1800);
    CAudTransport::PreRoll(1500);
    CAudTransport::BeginStartRecord();
    CAudTransport::Start();
    m_pDevice->RunFrames(2500);         // passes 1500-2000, 1000-2000, 1000-2000
    CAudTransport::Stop(FALSE);
    CAudTransport::DisableLoopPlay();

    const std::vector<CRecordedTake> takes = TakeRecorded(0);
    ASSERT_EQ(3u, takes.size());
    struct CTakeCase { LONGLONG nSample; LONGLONG nFrames; LONGLONG nFirstFrame; };
    // In the order they sound: the two later passes first, in the order they were recorded.
    const CTakeCase kTakes[] = {{1200, 600, 700}, {1200, 600, 1700}, {1500, 300, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kTakes[i].nSample, takes[static_cast<size_t>(i)].nSample);
        ASSERT_EQ(static_cast<size_t>(kTakes[i].nFrames), takes[static_cast<size_t>(i)].frames.size());
        ExpectInputZeroFrom(takes[static_cast<size_t>(i)], kTakes[i].nFirstFrame);
    }
}
