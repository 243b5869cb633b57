/*
 * Drives the audio configuration through IAudConfig and checks it against AUD.INI and against the
 * devices the engine opens. Setters change the settings in memory, Commit writes them to the file,
 * and AudReloadSettings drops the memory and reads the file again; the tests lean on that order to
 * tell a stored value from a remembered one. The settings are shared by the whole process, so the
 * fixture clears them before and after each test. Driver indices count the drivers, device indices
 * just the enabled ones, and the two agree while no driver is disabled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/Profile.h"

namespace {

// Each test starts from an empty AUD.INI and leaves one behind for the tests after it.
class AudSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A null key deletes the whole section. The reload has to follow, or the engine would keep
        // the values it read before.
        WritePrivateProfileString("Aud", nullptr, nullptr, "AUD.INI");
        AudReloadSettings();
        ASSERT_EQ(S_OK, AudGetAudioConfig(&m_pConfig));
    }
    void TearDown() override
    {
        m_pConfig->Release();
        // Deleted before the reload, so that the next test starts from defaults and not from this
        // one's values.
        WritePrivateProfileString("Aud", nullptr, nullptr, "AUD.INI");
        AudReloadSettings();
    }
    // The index of the null device, which is the last driver. It is a driver index and serves as a
    // device index too while the drivers before it are enabled.
    int NullDriver()
    {
        int nCount = 0;
        EXPECT_EQ(S_OK, m_pConfig->GetOutputDriverCount(&nCount));
        return nCount - 1;
    }
    // Reads the file itself, past the engine's settings. The "?" default tells a missing key from
    // one with an empty value.
    std::string Ini(const char* pszKey)
    {
        char szValue[256] = {};
        GetPrivateProfileString("Aud", pszKey, "?", szValue, sizeof szValue, "AUD.INI");
        return szValue;
    }

    IAudConfig* m_pConfig = nullptr;
};

} // namespace

// The null device is the last driver on every machine, enabled, and a playback device.
TEST_F(AudSettingsTest, TheNullDeviceIsAlwaysADriver)
{
    const int nNull = NullDriver();
    ASSERT_GE(nNull, 0);
    char szName[256] = {};
    ASSERT_EQ(S_OK, m_pConfig->GetOutputDriverName(nNull, szName, sizeof szName));
    EXPECT_STREQ(AudGetBackends().back().strDescription, szName);
    int nDevices = 0;
    ASSERT_EQ(S_OK, m_pConfig->GetPlaybackDeviceCount(&nDevices));
    EXPECT_EQ(nNull + 1, nDevices);
    int nDriver = -1;
    ASSERT_EQ(S_OK, m_pConfig->GetPlaybackDeviceDriver(nDevices - 1, &nDriver));
    EXPECT_EQ(nNull, nDriver);
    // Starts at -2, which is neither a device nor the -1 for no device, so the 0 below must come
    // from the call.
    int nDevice = -2;
    ASSERT_EQ(S_OK, m_pConfig->GetPlaybackDevice(&nDevice));
    EXPECT_EQ(0, nDevice);
    // Device indices end at nDevices - 1, so the count is the first one refused.
    EXPECT_EQ(E_INVALIDARG, m_pConfig->GetPlaybackDeviceDriver(nDevices, &nDriver));
}

// Disabled drivers leave the device lists; the devices after them move up.
TEST_F(AudSettingsTest, DisabledDriversAreNoDevices)
{
    const int nNull = NullDriver();
    // The null device's driver index is valid here because nothing is disabled yet.
    ASSERT_EQ(S_OK, m_pConfig->SetPlaybackDevice(nNull));
    ASSERT_EQ(S_OK, m_pConfig->EnableOutputDriver(nNull, FALSE));
    int nDevice = 0;
    ASSERT_EQ(S_OK, m_pConfig->GetPlaybackDevice(&nDevice));
    EXPECT_EQ(-1, nDevice) << "the stored driver is no device while disabled";
    int nCount = -1;
    ASSERT_EQ(S_OK, m_pConfig->GetPlaybackDeviceCount(&nCount));
    // One device fewer than the nNull + 1 there were before.
    EXPECT_EQ(nNull, nCount);
    // Inputs and outputs are enabled separately, so the recording list needs its own call.
    ASSERT_EQ(S_OK, m_pConfig->EnableInputDriver(nNull, FALSE));
    ASSERT_EQ(S_OK, m_pConfig->GetRecordingDeviceCount(&nCount));
    EXPECT_EQ(nNull, nCount);
    ASSERT_EQ(S_OK, m_pConfig->EnableOutputDriver(nNull, TRUE));
    ASSERT_EQ(S_OK, m_pConfig->GetPlaybackDevice(&nDevice));
    // Disabling only hid the choice: once the driver is enabled again it is the playback device
    // without being set anew.
    EXPECT_EQ(nNull, nDevice);
    ASSERT_EQ(S_OK, m_pConfig->SetPlaybackDevice(-1));
    ASSERT_EQ(S_OK, m_pConfig->GetPlaybackDevice(&nDevice));
    EXPECT_EQ(-1, nDevice);
}

TEST_F(AudSettingsTest, ValuesOutOfRangeAreRefusedAndChangeNothing)
{
    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no std::function.
    struct CCase { const char* szName; HRESULT (*pfnSet)(IAudConfig*); };
    // Each row breaks one limit. The rate index is an example: the engine offers seven rates, so
    // the indices run from 0 to 6 and 7 is the first refused.
    const CCase kCases[] = {
        {"buses over the most", [](IAudConfig* p) { return p->SetBusCount(17); }},
        {"a rate not offered", [](IAudConfig* p) { return p->SetDefaultSampleRate(12345); }},
        {"file bits neither 16 nor 24", [](IAudConfig* p) { return p->SetFileBitDepth(20); }},
        {"one buffer", [](IAudConfig* p) { return p->SetDeviceBufferCount(0, 1); }},
        {"latency past the range", [](IAudConfig* p) { return p->SetDeviceLatency(0, 501); }},
        {"a device not there", [](IAudConfig* p) { return p->SetDeviceLatency(99, 20); }},
        {"access mode 3", [](IAudConfig* p) { return p->SetAccessMode(0, 3); }},
        {"stream format 5", [](IAudConfig* p) { return p->SetHighBitFormat(0, 5); }},
        {"DMA size below the range", [](IAudConfig* p) { return p->SetDmaBufferSize(0, 0, 16, FALSE, 1); }},
        {"DMA of 20 bits", [](IAudConfig* p) { return p->SetDmaBufferSize(0, 0, 20, FALSE, 256); }},
        {"rate index past the rates", [](IAudConfig* p) { return p->SetDmaBufferSize(0, 7, 16, FALSE, 256); }},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(E_INVALIDARG, c.pfnSet(m_pConfig));
    }
    // 8 buses and 20 ms are what an empty AUD.INI gives, so the refused 17 and 501 left no trace.
    int nValue = 0;
    ASSERT_EQ(S_OK, m_pConfig->GetBusCount(&nValue));
    EXPECT_EQ(8, nValue);
    ASSERT_EQ(S_OK, m_pConfig->GetDeviceLatency(0, &nValue));
    EXPECT_EQ(20, nValue);
    EXPECT_EQ(E_POINTER, m_pConfig->GetBusCount(nullptr));
}

// Commit writes the section in one replacement that keeps the keys others wrote into it, and
// a configuration read afresh gives back what was set.
TEST_F(AudSettingsTest, CommitWritesWhatANewReadingGivesBack)
{
    // A key none of the setters below touches, planted in the section to show that Commit keeps
    // it.
    ASSERT_TRUE(WritePrivateProfileString("Aud", "WaveFileDir", "/tmp/waves", "AUD.INI"));
    AudReloadSettings();
    const int nNull = NullDriver();
    // The bus count, rate and latency set here differ from the defaults the other tests show (8
    // buses, 44100 Hz, 20 ms), so one that Commit lost would read back wrong.
    ASSERT_EQ(S_OK, m_pConfig->SetPlaybackDevice(nNull));
    ASSERT_EQ(S_OK, m_pConfig->SetBusCount(3));
    ASSERT_EQ(S_OK, m_pConfig->SetMainCount(5));
    ASSERT_EQ(S_OK, m_pConfig->SetDefaultSampleRate(48000));
    ASSERT_EQ(S_OK, m_pConfig->SetDeviceBufferCount(nNull, 4));
    ASSERT_EQ(S_OK, m_pConfig->SetDeviceLatency(nNull, 77));
    ASSERT_EQ(S_OK, m_pConfig->SetInputMonitored(nNull, TRUE));
    ASSERT_EQ(S_OK, m_pConfig->SetDataFolder("/data/audio"));
    ASSERT_EQ(S_OK, m_pConfig->SetPictureFolder("/data/pictures"));
    ASSERT_EQ(S_OK, m_pConfig->SetWriteCaching(FALSE));
    // A negative size is accepted and has to come back unchanged, not clamped to 0.
    ASSERT_EQ(S_OK, m_pConfig->SetIoBufferKb(-5));
    ASSERT_EQ(S_OK, m_pConfig->SetCutTailsAtStop(TRUE));
    ASSERT_EQ(S_OK, m_pConfig->SetSyncMode(1));
    // DMA sizes are kept per device, rate index, bit depth and flag; index 2 is 44100 Hz in the
    // engine's list of rates.
    ASSERT_EQ(S_OK, m_pConfig->SetDmaBufferSize(nNull, 2, 24, TRUE, 1024));
    ASSERT_EQ(S_OK, m_pConfig->SetAccessMode(nNull, 1));
    ASSERT_EQ(S_OK, m_pConfig->SetHighBitFormat(nNull, 3));
    ASSERT_EQ(S_OK, m_pConfig->Commit());

    EXPECT_EQ("/tmp/waves", Ini("WaveFileDir"));
    // The device is stored by its backend's name, not by its index, so the entry does not depend
    // on the driver's place in the list.
    EXPECT_EQ(kAudNullBackend, Ini("Device"));
    EXPECT_EQ("3", Ini("AuxBusCount"));
    // From here the getters can answer only from what Commit wrote. The same m_pConfig serves on,
    // so it must look up the current settings and not a copy made when it was obtained.
    AudReloadSettings();
    int nValue = 0;
    BOOL bValue = FALSE;
    char szText[256] = {};
    ASSERT_EQ(S_OK, m_pConfig->GetPlaybackDevice(&nValue));
    EXPECT_EQ(nNull, nValue);
    ASSERT_EQ(S_OK, m_pConfig->GetBusCount(&nValue));
    EXPECT_EQ(3, nValue);
    ASSERT_EQ(S_OK, m_pConfig->GetMainCount(&nValue));
    EXPECT_EQ(5, nValue);
    ASSERT_EQ(S_OK, m_pConfig->GetDefaultSampleRate(&nValue));
    EXPECT_EQ(48000, nValue);
    EXPECT_EQ(48000, AudGetDefaultSampleRate());
    ASSERT_EQ(S_OK, m_pConfig->GetDeviceBufferCount(nNull, &nValue));
    EXPECT_EQ(4, nValue);
    ASSERT_EQ(S_OK, m_pConfig->GetDeviceLatency(nNull, &nValue));
    EXPECT_EQ(77, nValue);
    ASSERT_EQ(S_OK, m_pConfig->IsInputMonitored(nNull, &bValue));
    EXPECT_TRUE(bValue);
    ASSERT_EQ(S_OK, m_pConfig->GetDataFolder(szText, sizeof szText));
    EXPECT_STREQ("/data/audio", szText);
    ASSERT_EQ(S_OK, m_pConfig->GetPictureFolder(szText, sizeof szText));
    EXPECT_STREQ("/data/pictures", szText);
    ASSERT_EQ(S_OK, m_pConfig->GetWriteCaching(&bValue));
    EXPECT_FALSE(bValue);
    ASSERT_EQ(S_OK, m_pConfig->GetIoBufferKb(&nValue));
    EXPECT_EQ(-5, nValue);
    ASSERT_EQ(S_OK, m_pConfig->GetCutTailsAtStop(&bValue));
    EXPECT_TRUE(bValue);
    ASSERT_EQ(S_OK, m_pConfig->GetSyncMode(&nValue));
    EXPECT_EQ(1, nValue);
    ASSERT_EQ(S_OK, m_pConfig->GetDmaBufferSize(nNull, 2, 24, TRUE, &nValue));
    EXPECT_EQ(1024, nValue);
    // The same rate and depth with the other flag was never set and still has the default, so the
    // 1024 went into one entry only.
    ASSERT_EQ(S_OK, m_pConfig->GetDmaBufferSize(nNull, 2, 24, FALSE, &nValue));
    EXPECT_EQ(CAudSettings::kDefaultDmaFrames, nValue);
    ASSERT_EQ(S_OK, m_pConfig->GetAccessMode(nNull, &nValue));
    EXPECT_EQ(1, nValue);
    ASSERT_EQ(S_OK, m_pConfig->GetHighBitFormat(nNull, &nValue));
    EXPECT_EQ(3, nValue);
}

// The profiler stores the smallest DMA size the null device starts with at every rate.
TEST_F(AudSettingsTest, TheWaveProfilerKeepsWhatTheDeviceRuns)
{
    const int nNull = NullDriver();
    // Leaves the null device as the only enabled output driver when the profiler runs, so the
    // result does not depend on the machine's hardware.
    for (int i = 0; i < nNull; ++i)
        ASSERT_EQ(S_OK, m_pConfig->EnableOutputDriver(i, FALSE));
    // Starts from a size other than the smallest, so the value read below must have been written
    // by the profiler.
    ASSERT_EQ(S_OK, m_pConfig->SetDmaBufferSize(nNull, 0, 16, FALSE, 4096));
    ASSERT_EQ(S_OK, m_pConfig->RunWaveProfiler(nullptr));
    int nFrames = 0;
    ASSERT_EQ(S_OK, m_pConfig->GetDmaBufferSize(nNull, 0, 16, FALSE, &nFrames));
    EXPECT_EQ(CAudSettings::kMinDmaFrames, nFrames);
}

TEST_F(AudSettingsTest, TheRatesAreTheEnginesWithNewProjectsAtTheDefault)
{
    int nCount = 0;
    ASSERT_EQ(S_OK, m_pConfig->GetSampleRateCount(&nCount));
    // The caller provides the room: the count is asked first, then passed along as the capacity,
    // and nWritten tells how much was filled.
    std::vector<int> rates(static_cast<std::size_t>(nCount));
    int nWritten = 0;
    ASSERT_EQ(S_OK, m_pConfig->GetSampleRates(rates.data(), nCount, &nWritten));
    EXPECT_EQ(nCount, nWritten);
    // The order matters as well as the values, since the DMA settings name a rate by its index.
    EXPECT_EQ((std::vector<int>{22050, 32000, 44100, 48000, 88200, 96000, 192000}), rates);
    int nRate = 0;
    ASSERT_EQ(S_OK, m_pConfig->GetDefaultSampleRate(&nRate));
    EXPECT_EQ(44100, nRate);
}

// The transport asks its device for buffers of the playback device's mixing latency.
TEST_F(AudSettingsTest, TheDeviceBuffersAreThePlaybackLatency)
{
    ASSERT_EQ(S_OK, m_pConfig->SetDeviceLatency(0, 50));
    EXPECT_EQ(50, AudGetPlaybackLatencyMsec());
    int nBuffers = 0;
    int nMsec = 0;
    ASSERT_EQ(S_OK, m_pConfig->GetBufferFigures(&nBuffers, &nMsec));
    EXPECT_EQ(50, nMsec);
    auto pOwned = std::make_unique<CAudNullDevice>(false);
    // Kept before ownership moves to the streamer; it dangles once SetDevice(nullptr) below has
    // removed the device.
    CAudNullDevice* pDevice = pOwned.get();
    CAudStreamer::Get().SetDevice(std::move(pOwned));
    CAudStreamer::Get().Start(nullptr, 0, nullptr);
    // Without a document the default rate applies: 44100 * 50 / 1000 = 2205 frames.
    EXPECT_EQ(44100 * 50 / 1000, pDevice->GetBufferFrames());
    CAudStreamer::Get().Stop();
    CAudStreamer::Get().SetDevice(nullptr);
    // Device 0 still has its 50 ms, but with no playback device chosen the latency falls back to
    // 20.
    ASSERT_EQ(S_OK, m_pConfig->SetPlaybackDevice(-1));
    EXPECT_EQ(20, AudGetPlaybackLatencyMsec()) << "without a playback device";
}

// A driver whose profile asks for mono access opens with one output.
TEST_F(AudSettingsTest, MonoAccessOpensTheDeviceWithOneOutput)
{
    const int nNull = NullDriver();
    // Pairs of access mode and expected outputs: mode 1 opens one output, mode 2 opens both.
    for (const auto& [nMode, nOutputs] : {std::pair{1, 1}, std::pair{2, 2}}) {
        SCOPED_TRACE(nMode);
        ASSERT_EQ(S_OK, m_pConfig->SetAccessMode(nNull, nMode));
        // Each pass creates a new device, which takes the mode straight from the settings in
        // memory; no Commit or reload is needed in between.
        EXPECT_EQ(nOutputs, AudCreateDeviceFor(kAudNullBackend)->GetInfo().nOutputs);
    }
}
