#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

constexpr int kSongRate = 44100;
constexpr int kDeviceRate = 48000;
constexpr double kHz = 441.0;

struct CNewTimeLog : CAudTimeAdvise
{
    void OnStart(LONGLONG) override {}
    void OnNewTime(LONGLONG nSampleTime, LONGLONG) override { times.push_back(nSampleTime); }
    void OnStop() override {}
    std::vector<LONGLONG> times;
};

float Sine(LONGLONG nFrame, int nRate)
{
    return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * kHz * static_cast<double>(nFrame) / nRate));
}

// Sign changes of every nStep-th sample from nFirst on.
int CountZeroCrossings(const std::vector<float>& samples, std::size_t nFirst, std::size_t nStep)
{
    int nCrossings = 0;
    for (std::size_t i = nFirst + nStep; i < samples.size(); i += nStep)
        if ((samples[i - nStep] < 0.0f) != (samples[i] < 0.0f))
            ++nCrossings;
    return nCrossings;
}

// A device like a sound server that runs at one rate only: it starts at nAccepted alone (0:
// at none), names nNamed as the rate it supports, and plays a 441 Hz sine at its rate into
// both its inputs. The test runs it buffer by buffer and collects what it plays; *pnStarts
// counts the starts asked for (it outlives a device the streamer replaces).
class CRateDevice final : public CAudDevice
{
public:
    CRateDevice(int nAccepted, int nNamed, int* pnStarts)
        : m_nAccepted(nAccepted), m_nNamed(nNamed), m_pnStarts(pnStarts)
    {
    }

    BOOL Start(int nRate, int nFrames, IAudDeviceClient* pClient) override
    {
        ++*m_pnStarts;
        if (nRate != m_nAccepted)
            return FALSE;
        m_nFrames = nFrames;
        m_pClient = pClient;
        return TRUE;
    }
    void Stop() override { m_pClient = nullptr; }
    BOOL IsHardware() const override { return TRUE; }
    CAudDeviceInfo GetInfo() const override
    {
        CAudDeviceInfo info;
        info.strInputName = "Сервер";
        info.strOutputName = "Сервер";
        info.nInputs = 2;
        info.nOutputs = 2;
        return info;
    }
    int GetBufferFrames() const override { return m_pClient ? m_nFrames : 0; }
    int GetSupportedRate(int) const override { return m_nNamed; }

    // One buffer of the size the device started with.
    void RunBuffer()
    {
        std::vector<float> input;
        for (int i = 0; i < m_nFrames; ++i) {
            const float f = Sine(m_nFrame + i, m_nAccepted);
            input.insert(input.end(), {f, f});
        }
        std::vector<float> buffer(static_cast<std::size_t>(m_nFrames) * 2);
        m_pClient->Process(input.data(), buffer.data(), m_nFrames);
        output.insert(output.end(), buffer.begin(), buffer.end());
        m_nFrame += m_nFrames;
    }

    std::vector<float> output;          // stereo frames played

private:
    const int m_nAccepted;
    const int m_nNamed;
    int* const m_pnStarts;
    int m_nFrames = 0;
    LONGLONG m_nFrame = 0;
    IAudDeviceClient* m_pClient = nullptr;
};

// A song at 44.1 kHz as the play document, with the advise told the clock.
class AudDeviceRateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IAudFilterGraph* pGraph = nullptr;
        CAudFilterGraphFactory::Create(&pGraph);
        m_pDoc.reset(CAudDocument::Create(pGraph, nullptr, kSongRate, -1));
        pGraph->Release();
        CAudTransport::SetTimingCallbacks(&m_advise, 1, nullptr, 0, TRUE);
        CAudTransport::SetPlayDocument(m_pDoc.get(), TRUE);
        AudClearLastError();
    }

    void TearDown() override
    {
        CAudTransport::Stop(FALSE);
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudTransport::SetTimingCallbacks(nullptr, 0, nullptr, 0, TRUE);
        CAudStreamer::Get().SetDevice(nullptr);
    }

    CRateDevice& Install(int nAccepted, int nNamed)
    {
        m_nStarts = 0;
        auto pDevice = std::make_unique<CRateDevice>(nAccepted, nNamed, &m_nStarts);
        CRateDevice& device = *pDevice;
        CAudStreamer::Get().SetDevice(std::move(pDevice));
        return device;
    }

    // Runs nBuffers buffers of the device, pumping every tenth as the play thread does.
    static void Run(CRateDevice& device, int nBuffers)
    {
        for (int i = 0; i < nBuffers; ++i) {
            device.RunBuffer();
            if (i % 10 == 9) {
                ASSERT_TRUE(CAudTransport::PumpData());
            }
        }
    }

    int m_nStarts = 0;
    CNewTimeLog m_advise;
    std::unique_ptr<CAudDocument> m_pDoc;
    EventPtr m_pEvent;
};

} // namespace

// A device that runs at 48 kHz only plays a 44.1 kHz song resampled: one second of a 441 Hz
// sine lasts 48000 of its frames with 882 zero crossings, and the clock the transport reads
// counts song frames.
TEST_F(AudDeviceRateTest, SongPlaysAtItsPitchOnADeviceAtAnotherRate)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = 1;
    pSource->nSampleRate = kSongRate;
    for (int k = 0; k < kSongRate; ++k)
        pSource->samples.push_back(Sine(k, kSongRate));
    m_pEvent.reset(CAudEvent::Create());
    m_pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, kSongRate, 1});
    CAudTrack* pTrack = m_pDoc->GetTrack(1, TRUE);
    pTrack->SetOutputChannel(0);
    pTrack->SetPan(0.0);
    ASSERT_TRUE(pTrack->Add(kSongRate / 10, m_pEvent.get(), nullptr, nullptr, 0));

    CRateDevice& device = Install(kDeviceRate, kDeviceRate);
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    EXPECT_EQ(AUD_ERR_NONE, AudGetLastError());
    EXPECT_EQ(kSongRate, CAudStreamer::Get().GetSampleRate());
    Run(device, 75);                    // 1.5 s in buffers of 20 ms
    EXPECT_NEAR(1.5 * kSongRate, static_cast<double>(CAudTransport::GetPosition()), 1.0);
    ASSERT_EQ(75u, m_advise.times.size());
    EXPECT_NEAR(882.0, static_cast<double>(m_advise.times[0]), 1.0) << "20 ms of song frames";
    EXPECT_EQ(0, m_pDoc->GetDropoutCount());

    const std::vector<float>& out = device.output;
    ASSERT_EQ(2u * 75 * 960, out.size());
    std::size_t nFirst = 0;
    std::size_t nLast = 0;
    for (std::size_t n = 0; n < out.size() / 2; ++n)
        if (std::abs(out[2 * n]) > 0.02f) {
            nFirst = nFirst ? nFirst : n;
            nLast = n;
        }
    EXPECT_NEAR(4800.0, static_cast<double>(nFirst), 10.0);
    EXPECT_NEAR(static_cast<double>(kDeviceRate), static_cast<double>(nLast + 1 - nFirst), 20.0);
    std::vector<float> left;
    for (std::size_t n = nFirst; n <= nLast; ++n)
        left.push_back(out[2 * n]);
    EXPECT_NEAR(2 * kHz, CountZeroCrossings(left, 0, 1), 2.0);
}

// With the sequencer's clock leading 0.5% fast or slow, a song on a 48 kHz device follows it in
// song frames: after five seconds within two frames of where it stands.
TEST_F(AudDeviceRateTest, FollowsALeadingClockOnADeviceAtAnotherRate)
{
    struct CLeader : CAudTimeMaster
    {
        DWORD GetClockCount() override { return dwCount; }
        DWORD GetClockPeriod() override { return 1; }
        DWORD GetClocksPerSec() override { return 1000000; }
        DWORD dwCount = 0;
    };
    for (double dSpeed : {1.005, 0.995}) {
        SCOPED_TRACE(dSpeed);
        CLeader leader;
        CAudTransport::SetTimingCallbacks(nullptr, 0, &leader, 1, TRUE);
        CRateDevice& device = Install(kDeviceRate, kDeviceRate);
        CAudTransport::PreRoll(0);
        CAudTransport::Start();
        double dClocks = 0.0;
        for (int nBuffer = 0; nBuffer < 250; ++nBuffer) {
            device.RunBuffer();
            dClocks += 20000.0 * dSpeed;
            leader.dwCount = static_cast<DWORD>(std::llround(dClocks));
            if (nBuffer % 10 == 9) {
                ASSERT_TRUE(CAudTransport::PumpData());
            }
        }
        EXPECT_NEAR(dClocks * kSongRate / 1e6, static_cast<double>(CAudTransport::GetPosition()), 2.0);
        EXPECT_EQ(0, m_pDoc->GetDropoutCount());
        CAudTransport::Stop(FALSE);
    }
}

// Two seconds recorded from a 48 kHz device arrive as two seconds at the song's 44.1 kHz,
// holding the same 441 Hz tone.
TEST_F(AudDeviceRateTest, RecordingIsResampledToTheSongsRate)
{
    CAudTrack* pTrack = m_pDoc->GetTrack(2, TRUE);
    pTrack->SetArm(TRUE);
    pTrack->SetInputChannel(0);
    CRateDevice& device = Install(kDeviceRate, kDeviceRate);
    CAudTransport::PreRoll(0);
    CAudTransport::BeginStartRecord();
    CAudTransport::Start();
    Run(device, 100);                   // 2 s
    CAudTransport::Stop(FALSE);

    CAudTrack taken;
    ASSERT_EQ(1, CAudChannels::GetRecordEvents(0, &taken));
    EventPtr pRecorded(taken.GetEvent(0));
    EXPECT_EQ(0, taken.GetEventSample(0));
    const LONGLONG nFrames = pRecorded->GetDuration();
    EXPECT_NEAR(2.0 * kSongRate, static_cast<double>(nFrames), 3.0);
    std::vector<float> samples(static_cast<std::size_t>(nFrames), 0.0f);
    AudAddEventFrames(*pRecorded, 0, static_cast<int>(nFrames), 1, samples.data());
    EXPECT_NEAR(4 * kHz, CountZeroCrossings(samples, 0, 1), 2.0);
    // Away from the edges the tone is the one played, sample for sample at the song's rate.
    for (LONGLONG k : {LONGLONG{1000}, LONGLONG{44100}, LONGLONG{80000}}) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(Sine(k, kSongRate), samples[static_cast<std::size_t>(k)], 0.01);
    }
    taken.RemoveAll();
}

// A device that will start neither at the song's rate nor at the one it names is replaced by
// the null device, so the clock runs, and the last error names the device and the rate.
TEST_F(AudDeviceRateTest, DeviceRefusingEveryRateFallsBackAndSaysSo)
{
    struct CCase { const char* szName; int nNamed; int nStarts; };
    const CCase kCases[] = {{"names a rate", kDeviceRate, 2}, {"names none", 0, 1}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        AudClearLastError();
        Install(0, c.nNamed);
        CAudTransport::PreRoll(0);
        CAudTransport::Start();
        EXPECT_EQ(c.nStarts, m_nStarts);
        CString strText;
        EXPECT_EQ(AUD_ERR_DEVICE, AudGetLastError(nullptr, nullptr, &strText));
        EXPECT_NE(std::string::npos, std::string(strText).find("«Сервер»")) << strText;
        EXPECT_NE(std::string::npos, std::string(strText).find("44100 Гц")) << strText;
        EXPECT_TRUE(CAudStreamer::Get().IsRunning());
        EXPECT_EQ(CString("Вход 1"), CAudChannels::GetInputDescription(0)) << "the null device's";
        CAudTransport::Stop(FALSE);
    }
}
