// The audio devices on a JACK server with the dummy back end that the test starts: the devices
// listed through the program's one client, the stream opened as asked, the program's ports (and
// a connection made to them) kept through stops, played into and recorded from by a JACK client
// of the test, a gone device, a server that stops, and a live sound heard while the song stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <RtAudio.h>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudRtDevice.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/tests/AudSineEvents.h"
#include "platform/audioengine/tests/AudTestObjects.h"
#include "platform/base/LiveSound.h"
#include "platform/base/Profile.h"
#include "platform/audioengine/tests/JackDummyServer.h"

namespace {

constexpr double kPlayedHz = 1000.0;
constexpr double kHeardHz = 500.0;
// The program's ports, as the server names them.
const std::string kOutput1 = "Tonvale:Выход 1";
const std::string kOutput2 = "Tonvale:Выход 2";
const std::string kInput1 = "Tonvale:Вход 1";
const std::string kInput2 = "Tonvale:Вход 2";

// Plays a sine on every output and keeps what input 0 brings.
class CToneClient final : public IAudDeviceClient
{
public:
    explicit CToneClient(int nOutputs) : m_nOutputs(nOutputs) {}

    void Process(const float* pIn, float* pOut, int nFrames) override
    {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < nFrames; ++i) {
            const double dPhase = 2.0 * std::numbers::pi * kPlayedHz * static_cast<double>(m_nFrames + i) /
                                  CJackDummyServer::kRate;
            for (int c = 0; c < m_nOutputs; ++c)
                pOut[i * m_nOutputs + c] = static_cast<float>(0.5 * std::sin(dPhase));
            m_input.push_back(pIn[i * m_nInputs]);
        }
        m_nFrames += nFrames;
    }
    void OnDeviceDropout() override {}

    long Frames()
    {
        std::lock_guard lock(m_mutex);
        return m_nFrames;
    }
    std::vector<float> Input()
    {
        std::lock_guard lock(m_mutex);
        return m_input;
    }
    int m_nInputs = 2;

private:
    const int m_nOutputs;
    std::mutex m_mutex;
    long m_nFrames = 0;
    std::vector<float> m_input;
};

// Stops a device however the test ends, declared after its client so that the server's thread
// has stopped calling the client before the client goes.
class CStopOnExit
{
public:
    explicit CStopOnExit(CAudDevice& device) : m_device(device) {}
    ~CStopOnExit() { m_device.Stop(); }
    CStopOnExit(const CStopOnExit&) = delete;
    CStopOnExit& operator=(const CStopOnExit&) = delete;

private:
    CAudDevice& m_device;
};

// The samples from the first that sounds on: what came before the tone reached the port.
std::vector<float> FromFirstSound(const std::vector<float>& samples)
{
    const auto it = std::find_if(samples.begin(), samples.end(), [](float f) { return std::abs(f) > 0.05f; });
    return {it, samples.end()};
}

// Expects samples to hold a tone of dHz at fLevel.
void ExpectTone(const std::vector<float>& samples, float fLevel, double dHz, double dHzTolerance)
{
    EXPECT_NEAR(fLevel, PeakLevel(samples), 0.01f);
    EXPECT_NEAR(dHz, ToneFrequency(samples, CJackDummyServer::kRate), dHzTolerance);
}

template <class TPred>
bool WaitFor(TPred pred)
{
    for (int nTry = 0; nTry < 200 && !pred(); ++nTry)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pred();
}

class AudJackDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CJackDummyServer::IsAvailable())
            GTEST_SKIP() << "jackd is not installed";
        ASSERT_TRUE(m_server.Start());
        AudTakeDeviceNotice();
    }

    static std::unique_ptr<CAudDevice> OpenJack(const char* pszName, int nBits = 16, int nBuffers = 2)
    {
        CAudStreamRequest request;
        request.nBits = nBits;
        request.nBuffers = nBuffers;
        return AudCreateRtDevice(pszName, request);
    }

    CJackDummyServer m_server;
};

// ALSA's and PulseAudio's devices as the library reports them; JACK's as the server lists its
// clients with audio ports, the program's own left out.
TEST_F(AudJackDeviceTest, ListsEachSystemsDevices)
{
    const CJackInterface plugged("tonvale-interface", 2);
    ASSERT_TRUE(plugged.IsOpen());
    // The program's own ports are there while a device on the server is.
    const std::unique_ptr<CAudDevice> pDevice = OpenJack("jack:system");
    ASSERT_TRUE(pDevice);
    ASSERT_EQ(4u, m_server.Ports("Tonvale:").size());
    const std::vector<CAudBackend> backends = AudGetRtBackends();
    auto listed = [&](const std::string& strName) {
        return std::any_of(backends.begin(), backends.end(),
                           [&](const CAudBackend& b) { return strName == static_cast<const char*>(b.strName); });
    };
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    for (RtAudio::Api api : apis) {
        if (api == RtAudio::RTAUDIO_DUMMY || api == RtAudio::UNIX_JACK)
            continue;
        RtAudio audio(api);
        audio.showWarnings(false);
        const std::string strSystem = RtAudio::getApiName(api);
        EXPECT_EQ(audio.getDeviceCount() > 0, listed(strSystem)) << strSystem;
        for (unsigned int nId = 0; nId < audio.getDeviceCount(); ++nId) {
            const RtAudio::DeviceInfo info = audio.getDeviceInfo(nId);
            if (info.probed && info.outputChannels + info.inputChannels > 0) {
                EXPECT_TRUE(listed(strSystem + kAudDeviceSeparator + info.name)) << info.name;
            }
        }
    }
    EXPECT_TRUE(listed("jack"));
    EXPECT_TRUE(listed("jack:system"));
    EXPECT_TRUE(listed("jack:tonvale-interface"));
    EXPECT_FALSE(listed("jack:Tonvale"));
    // The server's own probe has no ports.
    EXPECT_FALSE(listed("jack:tonvale-probe"));
    // The clients here close once the server has ended (JackDummyServer.h).
    m_server.Stop();
}

TEST_F(AudJackDeviceTest, StreamRunsAtTheServersRateBufferAndFormatWhateverIsAsked)
{
    struct CCase
    {
        int nBits;
        int nBuffers;
        int nFrames;
    };
    for (const CCase& c : {CCase{16, 2, 1024}, CCase{24, 4, 64}, CCase{20, 3, 256}}) {
        std::unique_ptr<CAudDevice> pDevice = OpenJack("jack:system", c.nBits, c.nBuffers);
        ASSERT_TRUE(pDevice);
        EXPECT_STREQ("system", pDevice->GetInfo().strOutputName);
        CToneClient client(pDevice->GetInfo().nOutputs);
        const CStopOnExit stopping(*pDevice);
        ASSERT_TRUE(pDevice->Start(CJackDummyServer::kRate, c.nFrames, &client));
        const CAudStreamFigures figures = pDevice->GetStreamFigures();
        EXPECT_EQ(CJackDummyServer::kRate, figures.nRate);
        EXPECT_EQ(CJackDummyServer::kBufferFrames, figures.nBufferFrames);
        EXPECT_EQ(CJackDummyServer::kBufferFrames, pDevice->GetBufferFrames());
        // The server's own format, which it takes from every client.
        EXPECT_EQ(32, figures.nBits);
        EXPECT_GE(figures.nLatencyFrames, 0);
        pDevice->Stop();
        EXPECT_EQ(0, pDevice->GetStreamFigures().nRate);
    }
}

// libjack ends its process thread by cancelling it, at any instruction, when the client is
// deactivated. A stop while the program works on a buffer lets that buffer end, instead of
// cutting it off with its locks held.
TEST_F(AudJackDeviceTest, AStopDuringABufferLetsTheBufferEnd)
{
    class CSlowClient final : public IAudDeviceClient
    {
    public:
        void Process(const float*, float*, int) override
        {
            if (m_bStarted.exchange(true))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            m_bFinished = true;
        }
        void OnDeviceDropout() override {}

        std::atomic<bool> m_bStarted{false};
        std::atomic<bool> m_bFinished{false};
    };
    std::unique_ptr<CAudDevice> pDevice = OpenJack("jack:system");
    ASSERT_TRUE(pDevice);
    CSlowClient client;
    const CStopOnExit stopping(*pDevice);
    ASSERT_TRUE(pDevice->Start(CJackDummyServer::kRate, CJackDummyServer::kBufferFrames, &client));
    ASSERT_TRUE(WaitFor([&] { return client.m_bStarted.load(); }));
    pDevice->Stop();
    EXPECT_TRUE(client.m_bFinished);
}

// The program's client is the only one it opens on the server: the devices are listed through it
// and it stays through starts, stops, refused rates and devices made again; its ports, and a
// musician's connection to them, stay through the stops, which only end the sound.
TEST_F(AudJackDeviceTest, OneClientAndItsPortsStayAcrossListsStartsAndStops)
{
    CJackTestClient recorder;
    ASSERT_TRUE(recorder.IsOpen());
    for (int nDevice = 0; nDevice < 2; ++nDevice) {
        SCOPED_TRACE(nDevice);
        EXPECT_FALSE(AudGetRtBackends().empty());
        std::unique_ptr<CAudDevice> pDevice = OpenJack("jack:system");
        ASSERT_TRUE(pDevice);
        CToneClient client(pDevice->GetInfo().nOutputs);
        const CStopOnExit stopping(*pDevice);
        EXPECT_EQ(CJackDummyServer::kRate, pDevice->GetSupportedRate(44100));
        ASSERT_TRUE(pDevice->Start(CJackDummyServer::kRate, CJackDummyServer::kBufferFrames, &client));
        ASSERT_TRUE(recorder.Connect(kOutput1, "tonvale-test-client:in"));
        for (int nPlay = 0; nPlay < 2; ++nPlay) {
            SCOPED_TRACE(nPlay);
            pDevice->Stop();
            EXPECT_EQ(4u, m_server.Ports("Tonvale:").size());
            // The server shows a new connection from its next cycle on, which a loaded machine delays.
            const std::vector<std::string> both{"system:playback_1", "tonvale-test-client:in"};
            EXPECT_TRUE(WaitFor([&] {
                std::vector<std::string> connections = m_server.ConnectionsOf(kOutput1);
                std::sort(connections.begin(), connections.end());
                return connections == both;
            })) << "the program's and the musician's connections stay";
            EXPECT_FALSE(pDevice->Start(44100, CJackDummyServer::kBufferFrames, &client));
            EXPECT_EQ(0, pDevice->GetBufferFrames());
            ASSERT_TRUE(pDevice->Start(CJackDummyServer::kRate, CJackDummyServer::kBufferFrames, &client));
            const std::size_t nHeard = recorder.Recorded().size();
            EXPECT_TRUE(WaitFor([&] {
                const std::vector<float> recorded = recorder.Recorded();
                return PeakLevel({recorded.begin() + static_cast<long>(nHeard), recorded.end()}) > 0.25f;
            })) << "the recorder hears the next start";
        }
    }
    // A client that arrives after all of them marks the end of what the recorder will hear.
    const CJackInterface last("tonvale-last", 1);
    ASSERT_TRUE(last.IsOpen());
    ASSERT_TRUE(WaitFor([&] { return recorder.ArrivalsOf("tonvale-last") == 1; }));
    EXPECT_EQ(1, recorder.ArrivalsOf("Tonvale"));
    EXPECT_EQ(0, recorder.ArrivalsOf("RtApiJack"));
    // The clients here close once the server has ended (JackDummyServer.h).
    m_server.Stop();
}

TEST_F(AudJackDeviceTest, AnotherRateThanTheServersIsRefusedAndTheServersNamed)
{
    std::unique_ptr<CAudDevice> pDevice = OpenJack("jack:system");
    ASSERT_TRUE(pDevice);
    CToneClient client(pDevice->GetInfo().nOutputs);
    EXPECT_FALSE(pDevice->Start(44100, 256, &client));
    EXPECT_EQ(0, pDevice->GetBufferFrames());
    EXPECT_EQ(CJackDummyServer::kRate, pDevice->GetSupportedRate(44100));
}

TEST_F(AudJackDeviceTest, ProgramPortsArePlayedIntoAndRecordedFrom)
{
    std::unique_ptr<CAudDevice> pDevice = OpenJack("jack:system", 24);
    ASSERT_TRUE(pDevice);
    CToneClient client(pDevice->GetInfo().nOutputs);
    const CStopOnExit stopping(*pDevice);
    ASSERT_TRUE(pDevice->Start(CJackDummyServer::kRate, CJackDummyServer::kBufferFrames, &client));
    // Two outputs and two inputs of the dummy's "system", named as the program names its
    // channels, each connected to its own of the system's.
    std::vector<std::string> ports = m_server.Ports("Tonvale:");
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ((std::vector<std::string>{kInput1, kInput2, kOutput1, kOutput2}), ports);
    EXPECT_EQ(std::vector<std::string>{"system:playback_1"}, m_server.ConnectionsOf(kOutput1));
    EXPECT_EQ(std::vector<std::string>{"system:playback_2"}, m_server.ConnectionsOf(kOutput2));
    EXPECT_EQ(std::vector<std::string>{"system:capture_1"}, m_server.ConnectionsOf(kInput1));
    EXPECT_EQ(std::vector<std::string>{"system:capture_2"}, m_server.ConnectionsOf(kInput2));

    CJackTestClient listener;
    ASSERT_TRUE(listener.IsOpen());
    ASSERT_TRUE(listener.RecordFrom(kOutput1));
    ASSERT_TRUE(listener.PlayInto(kInput1, kHeardHz));
    ASSERT_TRUE(WaitFor([&] { return FromFirstSound(listener.Recorded()).size() >= CJackDummyServer::kRate / 4; }));
    ASSERT_TRUE(WaitFor([&] { return FromFirstSound(client.Input()).size() >= CJackDummyServer::kRate / 4; }));
    pDevice->Stop();

    ExpectTone(FromFirstSound(listener.Recorded()), 0.5f, kPlayedHz, 10.0);
    ExpectTone(FromFirstSound(client.Input()), 0.5f, kHeardHz, 10.0);
}

TEST_F(AudJackDeviceTest, GoneDeviceOpensTheDefaultAndIsToldOnce)
{
    std::unique_ptr<CAudDevice> pDevice = OpenJack("jack:Unplugged Interface");
    ASSERT_TRUE(pDevice);
    EXPECT_STREQ("system", pDevice->GetInfo().strOutputName);
    const CString strText = AudTakeDeviceNotice();
    EXPECT_NE(nullptr, strstr(strText, "«Unplugged Interface»")) << static_cast<const char*>(strText);

    pDevice = OpenJack("jack:Unplugged Interface");
    ASSERT_TRUE(pDevice);
    EXPECT_TRUE(AudTakeDeviceNotice().IsEmpty());
}

TEST_F(AudJackDeviceTest, ServerThatStopsWhilePlayingIsFollowedWhenItReturns)
{
    std::unique_ptr<CAudDevice> pDevice = OpenJack("jack:system");
    ASSERT_TRUE(pDevice);
    CToneClient client(pDevice->GetInfo().nOutputs);
    const CStopOnExit stopping(*pDevice);
    ASSERT_TRUE(pDevice->Start(CJackDummyServer::kRate, CJackDummyServer::kBufferFrames, &client));
    ASSERT_TRUE(WaitFor([&] { return client.Frames() > 0; }));

    m_server.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long nFramesWhileGone = client.Frames();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(nFramesWhileGone, client.Frames());
    pDevice->Stop();

    ASSERT_TRUE(m_server.Start());
    ASSERT_TRUE(pDevice->Start(CJackDummyServer::kRate, CJackDummyServer::kBufferFrames, &client));
    EXPECT_TRUE(WaitFor([&] { return client.Frames() > nFramesWhileGone + CJackDummyServer::kRate / 10; }));
    pDevice->Stop();
}

// The audio options as the pages set them through the engine's configuration, with the
// configured device played through by the transport.
class AudJackConfiguredTest : public AudJackDeviceTest
{
protected:
    void TearDown() override { ResetTransportAndAudioOptions(); }

    // The driver the pages list under strShown, or -1.
    static int DriverShownAs(IAudConfig* pConfig, const std::string& strShown)
    {
        int nCount = 0;
        EXPECT_EQ(S_OK, pConfig->GetOutputDriverCount(&nCount));
        for (int nDriver = 0; nDriver < nCount; ++nDriver) {
            char szName[256] = {};
            EXPECT_EQ(S_OK, pConfig->GetOutputDriverName(nDriver, szName, sizeof szName));
            if (strShown == szName)
                return nDriver;
        }
        return -1;
    }

    // The device number of the JACK server's "system" (every driver is enabled, so device and
    // driver numbers agree), or -1.
    static int JackSystemDevice(IAudConfig* pConfig)
    {
        for (const CAudBackend& backend : AudGetBackends())
            if (backend.strName == "jack:system")
                return DriverShownAs(pConfig, static_cast<const char*>(backend.strDescription));
        return -1;
    }

    // Chooses the JACK server's "system" as the playback and recording device, as the pages do,
    // with its input monitored or not.
    static void ChooseJackSystem(bool bMonitored)
    {
        AudReloadSettings();
        IAudConfig* pConfig = nullptr;
        ASSERT_EQ(S_OK, AudGetAudioConfig(&pConfig));
        const int nDevice = JackSystemDevice(pConfig);
        ASSERT_GE(nDevice, 0);
        EXPECT_EQ(S_OK, pConfig->SetPlaybackDevice(nDevice));
        EXPECT_EQ(S_OK, pConfig->SetRecordingDevice(nDevice));
        EXPECT_EQ(S_OK, pConfig->SetInputMonitored(nDevice, bMonitored));
        EXPECT_EQ(S_OK, pConfig->Commit());
        pConfig->Release();
        CAudStreamer::Get().SetDevice(nullptr);
    }

    // A document at the server's rate whose track 1 plays a sine of kPlayedHz for nFrames from
    // sample nAt on the first output, the event kept by the test.
    std::unique_ptr<CAudDocument> MakeSongOfSine(int nFrames, LONGLONG nAt = 0)
    {
        std::unique_ptr<CAudDocument> pDoc = MakeSineDocument(CJackDummyServer::kRate);
        m_pSine.reset(MakeSineEvent(kPlayedHz, -6.0, CJackDummyServer::kRate, nFrames));
        CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
        pTrack->SetOutputChannel(0);
        pTrack->SetPan(0.0);
        EXPECT_TRUE(pTrack->Add(nAt, m_pSine.get(), nullptr, nullptr, 0));
        return pDoc;
    }

    // The play thread's part while pred waits: keeps the queue filled. FALSE when pred did not
    // come true within three seconds; pred is asked until it first answers true.
    template <class TPred>
    static bool PumpUntil(TPred pred)
    {
        for (int nTry = 0; nTry < 300; ++nTry) {
            if (pred())
                return true;
            CAudTransport::PumpData();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Plays the song of the sine from its start: the program's ports are there, and the sine is
    // heard at the first of them.
    void ExpectTheSongHeardAtTheNextPlay()
    {
        CAudTransport::PreRoll(0);
        CAudTransport::Start();
        EXPECT_EQ(4u, m_server.Ports("Tonvale:").size());
        CJackTestClient listener;
        ASSERT_TRUE(listener.RecordFrom(kOutput1));
        EXPECT_TRUE(PumpUntil([&] { return FromFirstSound(listener.Recorded()).size() >= CJackDummyServer::kRate / 4; }));
        CAudTransport::Stop(FALSE);
        EXPECT_NEAR(kPlayedHz, ToneFrequency(FromFirstSound(listener.Recorded()), CJackDummyServer::kRate), 10.0);
    }

    EventPtr m_pSine;
};

TEST_F(AudJackConfiguredTest, PagesListTheDevicesAndTheChosenOneIsOpenedAsSet)
{
    AudReloadSettings();
    IAudConfig* pConfig = nullptr;
    ASSERT_EQ(S_OK, AudGetAudioConfig(&pConfig));
    for (const CAudBackend& backend : AudGetBackends())
        EXPECT_GE(DriverShownAs(pConfig, static_cast<const char*>(backend.strDescription)), 0)
            << static_cast<const char*>(backend.strDescription);
    const int nDevice = JackSystemDevice(pConfig);
    ASSERT_GE(nDevice, 0);
    ASSERT_EQ(S_OK, pConfig->SetPlaybackDevice(nDevice));
    ASSERT_EQ(S_OK, pConfig->SetRecordingDevice(nDevice));
    ASSERT_EQ(S_OK, pConfig->SetDriverBitDepth(24));
    ASSERT_EQ(S_OK, pConfig->SetDeviceBufferCount(nDevice, 3));
    ASSERT_EQ(S_OK, pConfig->SetDeviceLatency(nDevice, 10));
    ASSERT_EQ(S_OK, pConfig->Commit());
    pConfig->Release();
    char szSaved[64] = {};
    GetPrivateProfileString("Aud", "Device", "", szSaved, sizeof szSaved, "AUD.INI");
    EXPECT_STREQ("jack:system", szSaved);

    std::unique_ptr<CAudDevice> pDevice = AudCreateDevice();
    CToneClient client(pDevice->GetInfo().nOutputs);
    const CStopOnExit stopping(*pDevice);
    ASSERT_TRUE(pDevice->Start(CJackDummyServer::kRate, CJackDummyServer::kRate / 100, &client));
    const CAudStreamFigures figures = pDevice->GetStreamFigures();
    EXPECT_EQ(CJackDummyServer::kRate, figures.nRate);
    // 24 bits asked, float taken: the server takes nothing else from its clients.
    EXPECT_EQ(32, figures.nBits);
    // 10 ms asked, the server's 256 frames taken: JACK sets the buffer length.
    EXPECT_EQ(CJackDummyServer::kBufferFrames, figures.nBufferFrames);
    EXPECT_EQ(4u, m_server.Ports("Tonvale:").size());
}

TEST_F(AudJackConfiguredTest, SongWithAnAudioTrackPlaysIntoTheProgramsPorts)
{
    ASSERT_TRUE(WritePrivateProfileString("Aud", "Device", "jack:system", "AUD.INI"));
    AudReloadSettings();
    constexpr int kSongFrames = CJackDummyServer::kRate / 2;
    // The sine begins after the time the listener takes to connect on a loaded machine.
    constexpr int kLeadIn = CJackDummyServer::kRate / 2;
    std::unique_ptr<CAudDocument> pDoc = MakeSongOfSine(kSongFrames, kLeadIn);
    CAudStreamer::Get().SetDevice(nullptr);
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);

    CJackTestClient listener;
    ASSERT_TRUE(listener.IsOpen());
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    ASSERT_TRUE(listener.RecordFrom(kOutput1));
    // Until the song has been played out.
    PumpUntil([&] { return CAudTransport::GetPosition() >= kLeadIn + kSongFrames + CJackDummyServer::kRate / 4; });
    CAudTransport::Stop(FALSE);

    const std::vector<float> recorded = listener.Recorded();
    std::size_t nFirst = recorded.size();
    std::size_t nLast = 0;
    for (std::size_t i = 0; i < recorded.size(); ++i)
        if (std::abs(recorded[i]) > 0.05f) {
            nFirst = std::min(nFirst, i);
            nLast = i;
        }
    ASSERT_LT(nFirst, recorded.size()) << "silence";
    // The song's length counts the frames of the buffers the listener took: cycles it missed
    // on a loaded machine lie between them as silence, which the program did not play.
    const std::vector<bool> taken = listener.TakenFrames();
    const auto nHeardFrames = std::count(taken.begin() + static_cast<long>(nFirst), taken.begin() + static_cast<long>(nLast + 1), true);
    // Give or take the buffers the loaded machine drops.
    EXPECT_NEAR(static_cast<double>(kSongFrames), static_cast<double>(nHeardFrames), kSongFrames / 10.0);
    const std::vector<float> heard(recorded.begin() + static_cast<long>(nFirst), recorded.begin() + static_cast<long>(nLast));
    EXPECT_NEAR(kPlayedHz, ToneFrequency(heard, CJackDummyServer::kRate), 10.0);
}

TEST_F(AudJackConfiguredTest, ServerThatStopsWhilePlayingIsToldOnceTheClockGoesOnAndTheNextPlaySounds)
{
    ASSERT_TRUE(WritePrivateProfileString("Aud", "Device", "jack:system", "AUD.INI"));
    AudReloadSettings();
    std::unique_ptr<CAudDocument> pDoc = MakeSongOfSine(10 * CJackDummyServer::kRate);
    CAudStreamer::Get().SetDevice(nullptr);
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    ASSERT_EQ(4u, m_server.Ports("Tonvale:").size());

    m_server.Stop();
    CString strNotice;
    ASSERT_TRUE(WaitFor([&] {
        CAudStreamer::Get().FollowLostDevice();
        if (strNotice.IsEmpty())
            strNotice = AudTakeDeviceNotice();
        return !strNotice.IsEmpty();
    }));
    EXPECT_NE(nullptr, strstr(strNotice, "«system»")) << static_cast<const char*>(strNotice);
    CAudStreamer::Get().FollowLostDevice();
    EXPECT_TRUE(AudTakeDeviceNotice().IsEmpty()) << "told once";
    // The clock goes on without the server, for what follows it.
    const LONGLONG nThen = CAudTransport::GetPosition();
    EXPECT_TRUE(WaitFor([&] { return CAudTransport::GetPosition() > nThen + CJackDummyServer::kRate / 10; }));
    CAudTransport::Stop(FALSE);

    ASSERT_TRUE(m_server.Start());
    ExpectTheSongHeardAtTheNextPlay();
}

TEST_F(AudJackConfiguredTest, ToneIntoTheProgramsInputIsRecordedAndHeardThroughTheMonitoredTrack)
{
    ChooseJackSystem(true);
    std::unique_ptr<CAudDocument> pDoc = MakeSineDocument(CJackDummyServer::kRate);
    ASSERT_TRUE(pDoc);
    CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
    pTrack->SetOutputChannel(0);
    pTrack->SetInputChannel(0);
    pTrack->SetArm(TRUE);
    pTrack->SetPan(0.0);
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);

    CJackTestClient musician;
    ASSERT_TRUE(musician.IsOpen());
    CAudTransport::BeginStartRecord();
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    ASSERT_TRUE(CAudTransport::IsRecording());
    ASSERT_TRUE(musician.PlayInto(kInput1, kHeardHz));
    ASSERT_TRUE(musician.RecordFrom(kOutput1));
    EXPECT_TRUE(PumpUntil([&] { return FromFirstSound(musician.Recorded()).size() >= CJackDummyServer::kRate / 2; }));
    CAudTransport::Stop(FALSE);

    CAudTrack taken;
    ASSERT_EQ(1, CAudChannels::GetRecordEvents(0, &taken));
    const EventPtr pTake(taken.GetEvent(0));
    ASSERT_EQ(1, pTake->GetRegionCount());
    const std::shared_ptr<const CAudSource> pSource = CAudSourceStore::Find(pTake->GetRegion(0).nSourceId);
    ASSERT_TRUE(pSource);
    const std::vector<float> recorded = FromFirstSound(pSource->samples);
    ASSERT_GE(recorded.size(), static_cast<std::size_t>(CJackDummyServer::kRate / 4)) << "the take is silent";
    ExpectTone(recorded, 0.5f, kHeardHz, 5.0);
    // Monitored: the musician hears the input back on the track's output, hard left at unity.
    ExpectTone(FromFirstSound(musician.Recorded()), 0.5f, kHeardHz, 5.0);
}

TEST_F(AudJackConfiguredTest, ChosenInterfaceThatIsGoneIsStoodInForAndPlayedIntoWhenItIsBack)
{
    constexpr const char* kChosen = "jack:tonvale-interface";
    ASSERT_TRUE(WritePrivateProfileString("Aud", "Device", kChosen, "AUD.INI"));
    AudReloadSettings();
    CAudStreamer::Get().SetDevice(nullptr);
    std::unique_ptr<CAudDocument> pDoc = MakeSongOfSine(CJackDummyServer::kRate);
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    auto playedInto = [this] {
        CAudTransport::PreRoll(0);
        CAudTransport::Start();
        std::vector<std::string> connections = m_server.ConnectionsOf(kOutput1);
        CAudTransport::Stop(FALSE);
        return connections;
    };
    EXPECT_EQ(std::vector<std::string>{"system:playback_1"}, playedInto());
    EXPECT_NE(nullptr, strstr(AudTakeDeviceNotice(), "«tonvale-interface»"));
    EXPECT_EQ(std::vector<std::string>{"system:playback_1"}, playedInto());
    EXPECT_TRUE(AudTakeDeviceNotice().IsEmpty()) << "told once";
    char szSaved[64] = {};
    GetPrivateProfileString("Aud", "Device", "", szSaved, sizeof szSaved, "AUD.INI");
    EXPECT_STREQ(kChosen, szSaved);

    const CJackInterface plugged("tonvale-interface", 2);
    ASSERT_TRUE(plugged.IsOpen());
    EXPECT_EQ(std::vector<std::string>{"tonvale-interface:playback_1"}, playedInto());
    EXPECT_TRUE(AudTakeDeviceNotice().IsEmpty());
}

TEST_F(AudJackConfiguredTest, ServerThatComesBackWhilePlayingIsPlayedIntoAgain)
{
    ChooseJackSystem(false);
    std::unique_ptr<CAudDocument> pDoc = MakeSongOfSine(20 * CJackDummyServer::kRate);
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    ASSERT_EQ(4u, m_server.Ports("Tonvale:").size());

    m_server.Stop();
    ASSERT_TRUE(PumpUntil([&] {
        CAudStreamer::Get().FollowLostDevice();
        return !AudTakeDeviceNotice().IsEmpty();
    }));
    ASSERT_TRUE(m_server.Start());
    // The status bar's idle update finds the server back within the retry's interval.
    ASSERT_TRUE(PumpUntil([&] {
        CAudStreamer::Get().FollowLostDevice();
        return m_server.Ports("Tonvale:").size() == 4u;
    }));
    EXPECT_TRUE(AudTakeDeviceNotice().IsEmpty());
    EXPECT_TRUE(AudTakeDeviceBack()) << "the notice goes";
    CJackTestClient listener;
    ASSERT_TRUE(listener.RecordFrom(kOutput1));
    EXPECT_TRUE(PumpUntil([&] { return FromFirstSound(listener.Recorded()).size() >= CJackDummyServer::kRate / 4; }));
    CAudTransport::Stop(FALSE);
    const std::vector<float> heard = FromFirstSound(listener.Recorded());
    EXPECT_NEAR(kPlayedHz, ToneFrequency(heard, CJackDummyServer::kRate), 10.0);
}

// A sound made as it is heard, as the built-in synth is: a sine of kHeardHz at a quarter of full
// scale on every channel, at the rate the device is said to run at, while it is wanted.
class CSineLiveSound final : public ILiveSound
{
public:
    void SetDeviceRate(int nRate) override { m_nRate = nRate; }
    void AddTo(float* pOut, int nChannels, int nFrames) override
    {
        const int nRate = m_nRate;
        if (nRate <= 0)
            return;
        for (int i = 0; i < nFrames; ++i, ++m_nFrame) {
            const auto f = static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * kHeardHz * static_cast<double>(m_nFrame) / nRate));
            for (int c = 0; c < nChannels; ++c)
                pOut[i * nChannels + c] += f;
        }
    }
    bool IsWanted() const override { return m_bWanted; }

    std::atomic<bool> m_bWanted{true};
    std::atomic<int> m_nRate{0};

private:
    long m_nFrame = 0;      // the device thread's
};

// The streamer renders the sound only while it is set.
class CLiveSoundSet
{
public:
    explicit CLiveSoundSet(ILiveSound& sound) { CAudStreamer::Get().SetLiveSound(&sound); }
    ~CLiveSoundSet() { CAudStreamer::Get().SetLiveSound(nullptr); }
    CLiveSoundSet(const CLiveSoundSet&) = delete;
    CLiveSoundSet& operator=(const CLiveSoundSet&) = delete;
};

// While the song stands, the device runs for a live sound that wants to be heard, at the
// server's rate; a server that stops meanwhile is said once and looked for again, and once it is
// back the sound is heard again and the notice goes; a sound no longer wanted lets the device go.
TEST_F(AudJackConfiguredTest, ALiveSoundIsHeardWhileTheSongStandsAndAgainWhenTheServerIsBack)
{
    ChooseJackSystem(false);
    CSineLiveSound sound;
    const CLiveSoundSet set(sound);
    auto heard = [] {
        CJackTestClient listener;
        EXPECT_TRUE(listener.RecordFrom(kOutput1));
        EXPECT_TRUE(PumpUntil([&] { return FromFirstSound(listener.Recorded()).size() >= CJackDummyServer::kRate / 4; }));
        return FromFirstSound(listener.Recorded());
    };
    ASSERT_TRUE(PumpUntil([this] {
        CAudStreamer::Get().FollowLostDevice();
        return m_server.Ports("Tonvale:").size() == 4u;
    }));
    EXPECT_EQ(CJackDummyServer::kRate, sound.m_nRate);
    ExpectTone(heard(), 0.25f, kHeardHz, 5.0);
    EXPECT_FALSE(CAudTransport::IsPlaying());

    m_server.Stop();
    CString strNotice;
    ASSERT_TRUE(PumpUntil([&] {
        CAudStreamer::Get().FollowLostDevice();
        strNotice = AudTakeDeviceNotice();
        return !strNotice.IsEmpty();
    }));
    EXPECT_NE(nullptr, strstr(strNotice, "«system»")) << static_cast<const char*>(strNotice);
    ASSERT_TRUE(m_server.Start());
    // Looked for again at idle, within the retry's interval.
    ASSERT_TRUE(PumpUntil([this] {
        CAudStreamer::Get().FollowLostDevice();
        return m_server.Ports("Tonvale:").size() == 4u;
    }));
    EXPECT_TRUE(AudTakeDeviceBack()) << "the notice goes";
    ExpectTone(heard(), 0.25f, kHeardHz, 5.0);

    // The ports stay, silent.
    sound.m_bWanted = false;
    CAudStreamer::Get().FollowLostDevice();
    EXPECT_EQ(4u, m_server.Ports("Tonvale:").size());
    CJackTestClient listener;
    ASSERT_TRUE(listener.RecordFrom(kOutput1));
    ASSERT_TRUE(WaitFor([&] { return listener.Recorded().size() >= CJackDummyServer::kRate / 4; }));
    EXPECT_EQ(0.0f, PeakLevel(listener.Recorded()));
}

// A server stopped while the song stands and started again is played into at the next play;
// a play while it is gone goes on in silence and looks for it.
TEST_F(AudJackConfiguredTest, ServerStoppedWhileTheSongStandsIsPlayedIntoAtTheNextPlay)
{
    ChooseJackSystem(false);
    std::unique_ptr<CAudDocument> pDoc = MakeSongOfSine(10 * CJackDummyServer::kRate);
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    auto play = [] {
        CAudTransport::PreRoll(0);
        CAudTransport::Start();
    };
    play();
    ASSERT_EQ(4u, m_server.Ports("Tonvale:").size());
    CAudTransport::Stop(FALSE);

    m_server.Stop();
    play();
    const LONGLONG nThen = CAudTransport::GetPosition();
    EXPECT_TRUE(WaitFor([&] { return CAudTransport::GetPosition() > nThen + CJackDummyServer::kRate / 10; }))
        << "the clock goes on in silence";
    CAudTransport::Stop(FALSE);

    ASSERT_TRUE(m_server.Start());
    ExpectTheSongHeardAtTheNextPlay();
}


} // namespace
