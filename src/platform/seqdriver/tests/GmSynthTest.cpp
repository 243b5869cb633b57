#include <gtest/gtest.h>
#include <fluidsynth.h>
#include <sndfile.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ProgramLog.h"
#include "platform/base/tests/EnvOverride.h"
#include "platform/seqdriver/GmSynth.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/SynthCapture.h"

namespace
{
double Rms(const std::vector<float>& samples, std::size_t nFrom, std::size_t nCount)
{
    double dSum = 0;
    for (std::size_t i = nFrom; i < nFrom + nCount; ++i)
        dSum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(dSum / static_cast<double>(nCount));
}

// The synth as the driver offers it, opened without live output so that it renders here.
TEST(GmSynth, ANoteSoundsAndDecaysAfterItsNoteOff)
{
    CSeqCoreOptions options;
    options.bSteppedClock = true;
    options.pszAlsaSequencer = nullptr;
    options.bSynthLive = false;
    CSeqCore core(options);
    const WORD wSynth = static_cast<WORD>(core.GetOutputDeviceCount() - 1);
    DWORD hSynth = 0;
    ASSERT_EQ(SEQ_OK, core.OpenOutput(&hSynth, wSynth));
    CGmSynth* pSynth = core.GetSynth();
    ASSERT_NE(nullptr, pSynth);
    EXPECT_FALSE(pSynth->IsLive());

    const int nHalf = CGmSynth::kSampleRate / 4;   // 250 ms
    std::vector<float> left(2 * nHalf), right(2 * nHalf);
    ASSERT_EQ(SEQ_OK, core.SendShortMsg(hSynth, 0x00007F3C90));   // note 60, velocity 127
    ASSERT_TRUE(pSynth->Render(left.data(), right.data(), nHalf));
    ASSERT_EQ(SEQ_OK, core.SendShortMsg(hSynth, 0x00003C80));
    ASSERT_TRUE(pSynth->Render(left.data() + nHalf, right.data() + nHalf, nHalf));

    const std::size_t nWindow = CGmSynth::kSampleRate / 20;   // 50 ms
    const double dHeld = Rms(left, nHalf - nWindow, nWindow);
    const double dEnd = Rms(left, 2 * nHalf - nWindow, nWindow);
    EXPECT_GT(dHeld, 1e-3);
    EXPECT_LT(dEnd, dHeld / 2);
    EXPECT_GT(Rms(right, nHalf - nWindow, nWindow), 1e-3);
}

// What the fluidsynth program lists as preset 000-000 of strFont: an independent reading.
std::string PresetZeroByTheFluidsynthProgram(const std::string& strFont)
{
    const std::string strCommand = "echo 'inst 1' | fluidsynth -n -a file -o audio.file.name=/dev/null -o synth.dynamic-sample-loading=1 '" + strFont + "' 2>/dev/null";
    FILE* pPipe = popen(strCommand.c_str(), "r");
    if (!pPipe)
        return "";
    std::string strOutput;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pPipe))
        strOutput += buffer;
    pclose(pPipe);
    const std::size_t nAt = strOutput.find("000-000 ");
    if (nAt == std::string::npos)
        return "";
    const std::size_t nEnd = strOutput.find('\n', nAt);
    return strOutput.substr(nAt + 8, nEnd - nAt - 8);
}

// A further file at bank 1 plays there, names its presets, and goes again; bank 2 without a
// file falls back to what FluidSynth finds, without failing.
TEST(GmSynth, BankFilesLoadAtTheirOffsetNameTheirPresetsAndUnload)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0)
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    CGmSynth synth(false, CGmSynth::DefaultSoundFont());
    EXPECT_FALSE(synth.LoadBankFile(1, CGmSynth::DefaultSoundFont()));   // never opened
    ASSERT_TRUE(synth.OpenOutput(0));
    EXPECT_FALSE(synth.LoadBankFile(1, "/nonexistent/none.sf2"));
    const std::string strNotAFont = testing::TempDir() + "not-a-font.sf2";
    FILE* pFile = fopen(strNotAFont.c_str(), "wb");
    ASSERT_NE(nullptr, pFile);
    fputs("RIFF not really", pFile);
    fclose(pFile);
    EXPECT_FALSE(synth.LoadBankFile(1, strNotAFont));
    EXPECT_FALSE(synth.HasBankFile(1));

    ASSERT_TRUE(synth.LoadBankFile(1, CGmSynth::DefaultSoundFont()));
    EXPECT_TRUE(synth.HasBankFile(1));
    EXPECT_FALSE(synth.HasBankFile(2));
    const std::string strPiano = synth.GetPresetName(1, 0);
    EXPECT_FALSE(strPiano.empty());
    EXPECT_EQ("", synth.GetPresetName(2, 0));
    const std::string strListed = PresetZeroByTheFluidsynthProgram(CGmSynth::DefaultSoundFont());
    if (!strListed.empty()) {
        EXPECT_EQ(strListed, strPiano);
    }

    const int nFrames = CGmSynth::kSampleRate / 4;
    std::vector<float> left(nFrames), right(nFrames);
    for (int nBank : {1, 2}) {
        SCOPED_TRACE(nBank);
        const BYTE select[] = {0xB0, 0x00, static_cast<BYTE>(nBank), 0xC0, 0x00, 0x90, 60, 127};
        ASSERT_TRUE(synth.Send(0, select, 3, 0, 0));
        ASSERT_TRUE(synth.Send(0, select + 3, 2, 0, 0));
        ASSERT_TRUE(synth.Send(0, select + 5, 3, 0, 0));
        ASSERT_TRUE(synth.Render(left.data(), right.data(), nFrames));
        EXPECT_GT(Rms(left, 0, left.size()), 1e-3);
        const BYTE off[] = {0x80, 60, 0};
        synth.Send(0, off, 3, 0, 0);
    }
    synth.UnloadBankFile(1);
    EXPECT_FALSE(synth.HasBankFile(1));
    EXPECT_EQ("", synth.GetPresetName(1, 0));
}

// The threads FluidSynth has made to free a font later, once no voice holds it.
int FontFreeingThreads()
{
    int nThreads = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string strName;
        std::getline(comm, strName);
        nThreads += strName == "timer";
    }
    return nThreads;
}

// A bank file unloaded while its note sounds goes at once: the note is cut, no thread is left
// to free the file behind the synth's back, and the synth plays on from the font that stays.
TEST(GmSynth, ABankFileUnloadedWhileItsNoteSoundsGoesAtOnce)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0)
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    CGmSynth synth(false, CGmSynth::DefaultSoundFont());
    ASSERT_TRUE(synth.OpenOutput(0));
    ASSERT_TRUE(synth.LoadBankFile(1, CGmSynth::DefaultSoundFont()));
    const int nThreadsBefore = FontFreeingThreads();

    const BYTE play[] = {0xB0, 0x00, 0x01, 0xC0, 0x00, 0x90, 60, 127};
    ASSERT_TRUE(synth.Send(0, play, 3, 0, 0));
    ASSERT_TRUE(synth.Send(0, play + 3, 2, 0, 0));
    ASSERT_TRUE(synth.Send(0, play + 5, 3, 0, 0));
    const int nFrames = CGmSynth::kSampleRate / 10;
    std::vector<float> left(nFrames), right(nFrames);
    ASSERT_TRUE(synth.Render(left.data(), right.data(), nFrames));
    const double dPlaying = Rms(left, 0, left.size());
    ASSERT_GT(dPlaying, 1e-3);

    synth.UnloadBankFile(1);
    EXPECT_FALSE(synth.HasBankFile(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));   // such a thread names itself as it starts
    EXPECT_EQ(nThreadsBefore, FontFreeingThreads());
    ASSERT_TRUE(synth.Render(left.data(), right.data(), nFrames));
    EXPECT_LT(Rms(left, 0, left.size()), dPlaying / 10);

    const BYTE again[] = {0x90, 64, 127};
    ASSERT_TRUE(synth.Send(0, again, 3, 0, 0));
    ASSERT_TRUE(synth.Render(left.data(), right.data(), nFrames));
    EXPECT_GT(Rms(left, 0, left.size()), 1e-3);
}

TEST(GmSynth, WithoutItsSoundFontTheDeviceDoesNotOpen)
{
    CGmSynth synth(false, "/nonexistent/none.sf2");
    EXPECT_FALSE(synth.OpenOutput(0));
    float sample = 0;
    EXPECT_FALSE(synth.Render(&sample, &sample, 1));
}
}

namespace
{
// The synth's 16-bit output is dithered: silence is a sample or two of noise.
constexpr int kDitherLevel = 2;

// The captured file's left channel, and its frame rate and length.
std::vector<short> ReadLeft(const std::string& strPath, SF_INFO& info)
{
    info = SF_INFO();
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
    std::vector<short> frames(static_cast<std::size_t>(info.frames) * info.channels);
    if (!pFile)
        return {};
    sf_readf_short(pFile, frames.data(), info.frames);
    sf_close(pFile);
    std::vector<short> left;
    for (std::size_t i = 0; i < frames.size(); i += static_cast<std::size_t>(info.channels))
        left.push_back(frames[i]);
    return left;
}

// The capture renders on the driver clock's timeline: a note sent 100 ms after Run starts at
// the file's sample for 100 ms, and the file ends at Stop, whatever the machine's own timing.
TEST(GmSynth, TheCaptureFilePlacesEachMessageAtItsDriverTime)
{
    const std::string strPath = ::testing::TempDir() + "gm_synth_capture.wav";
    std::remove(strPath.c_str());
    setenv("TONVALE_SYNTH_CAPTURE", strPath.c_str(), 1);
    CSeqCoreOptions options;
    options.bSteppedClock = true;
    options.pszAlsaSequencer = nullptr;
    options.bSynthLive = false;
    CSeqCore core(options);
    DWORD hSynth = 0;
    const bool bOpened = core.OpenOutput(&hSynth, static_cast<WORD>(core.GetOutputDeviceCount() - 1)) == SEQ_OK;
    unsetenv("TONVALE_SYNTH_CAPTURE");
    ASSERT_TRUE(bOpened);
    CSynthCapture* pCapture = core.GetSynth()->GetCapture();
    ASSERT_NE(nullptr, pCapture);

    core.Run(0);
    core.AdvanceClockForTesting(100000);
    ASSERT_EQ(SEQ_OK, core.SendShortMsg(hSynth, 0x007F4590));   // A4, velocity 127
    core.AdvanceClockForTesting(200000);
    ASSERT_EQ(SEQ_OK, core.SendShortMsg(hSynth, 0x00004580));
    core.AdvanceClockForTesting(1700000);
    core.Stop();
    pCapture->Flush();

    SF_INFO info;
    const std::vector<short> left = ReadLeft(strPath, info);
    EXPECT_EQ(CSynthCapture::kSampleRate, info.samplerate);
    EXPECT_EQ(2, info.channels);
    ASSERT_EQ(2 * CSynthCapture::kSampleRate, static_cast<int>(left.size()));
    const auto itFirst = std::find_if(left.begin(), left.end(), [](short s) { return std::abs(s) > kDitherLevel; });
    const long nOnset = itFirst - left.begin();
    // The synth takes a message at its next block of 64 frames.
    EXPECT_GE(nOnset, CSynthCapture::kSampleRate / 10);
    EXPECT_LT(nOnset, CSynthCapture::kSampleRate / 10 + 64 + 48);
    // Long after its release the note is gone.
    const auto itLoud = std::max_element(left.end() - CSynthCapture::kSampleRate / 10, left.end(),
                                         [](short a, short b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(*itLoud), kDitherLevel);
}

// The driver with the synth opened for capture into strPath.
class CCapturingDriver
{
public:
    explicit CCapturingDriver(const std::string& strPath) : m_core(Options())
    {
        std::remove(strPath.c_str());
        setenv("TONVALE_SYNTH_CAPTURE", strPath.c_str(), 1);
        bOpened = m_core.OpenOutput(&hSynth, static_cast<WORD>(m_core.GetOutputDeviceCount() - 1)) == SEQ_OK;
        unsetenv("TONVALE_SYNTH_CAPTURE");
        pCapture = bOpened ? m_core.GetSynth()->GetCapture() : nullptr;
    }
    CSeqCore& Core() { return m_core; }
    // Sends the short message at the driver's now time.
    void Send(std::initializer_list<BYTE> message)
    {
        DWORD dw = 0;
        int nShift = 0;
        for (BYTE b : message) {
            dw |= DWORD(b) << nShift;
            nShift += 8;
        }
        EXPECT_EQ(SEQ_OK, m_core.SendShortMsg(hSynth, dw));
    }
    void Advance(int nMs) { m_core.AdvanceClockForTesting(1000LL * nMs); }

    bool bOpened = false;
    DWORD hSynth = 0;
    CSynthCapture* pCapture = nullptr;

private:
    static CSeqCoreOptions Options()
    {
        CSeqCoreOptions options;
        options.bSteppedClock = true;
        options.pszAlsaSequencer = nullptr;
        options.bSynthLive = false;
        return options;
    }
    CSeqCore m_core;
};

// The release that sounds after Stop is kept until the synth falls silent, or cut off after
// two seconds; the next pass's file starts from silence, whatever rang before it.
TEST(GmSynth, TheCaptureKeepsTheReleaseAfterStopAndTheNextPassStartsSilent)
{
    const std::string strPath = ::testing::TempDir() + "gm_synth_release.wav";
    CCapturingDriver driver(strPath);
    ASSERT_TRUE(driver.bOpened);
    ASSERT_NE(nullptr, driver.pCapture);
    const int nStopFrames = CSynthCapture::kSampleRate * 3 / 10;   // Stop 300 ms after Run
    const int nCutFrames = nStopFrames + CSynthCapture::kMaxReleaseSeconds * CSynthCapture::kSampleRate;
    const struct
    {
        const char* pszName;
        BYTE nProgram;
        bool bNoteOffAtStop;
    } cases[] = {
        {"a piano note let go at Stop dies away", 0, true},
        {"an organ held through Stop is cut off", 19, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        driver.Send({0xC0, c.nProgram});
        driver.Core().Run(0);
        driver.Advance(100);
        driver.Send({0x90, 69, 127});
        driver.Advance(200);
        if (c.bNoteOffAtStop)
            driver.Send({0x80, 69, 0});
        driver.Core().Stop();
        driver.pCapture->Flush();

        SF_INFO info;
        const std::vector<short> left = ReadLeft(strPath, info);
        ASSERT_GT(static_cast<int>(left.size()), nStopFrames);
        const auto loudest = [&](int nFrom, int nTo) {
            return std::abs(*std::max_element(left.begin() + nFrom, left.begin() + nTo,
                                              [](short a, short b) { return std::abs(a) < std::abs(b); }));
        };
        EXPECT_GT(loudest(nStopFrames, std::min<int>(left.size(), nStopFrames + 480)), 16 * kDitherLevel)
            << "the sound goes on after Stop";
        if (c.bNoteOffAtStop) {
            EXPECT_LT(static_cast<int>(left.size()), nCutFrames);
            EXPECT_LE(loudest(static_cast<int>(left.size()) - 480, static_cast<int>(left.size())), 4 * kDitherLevel)
                << "the file ends where the release fell silent";
        } else {
            EXPECT_EQ(nCutFrames, static_cast<int>(left.size()));
        }

        // A pass with nothing in it.
        driver.Core().Run(0);
        driver.Advance(500);
        driver.Core().Stop();
        driver.pCapture->Flush();
        const std::vector<short> next = ReadLeft(strPath, info);
        ASSERT_EQ(CSynthCapture::kSampleRate / 2, static_cast<int>(next.size()));
        EXPECT_LE(std::abs(*std::max_element(next.begin(), next.end(),
                                             [](short a, short b) { return std::abs(a) < std::abs(b); })),
                  kDitherLevel);
    }
}
}

namespace
{
// A small SoundFont of its own, which the setup script installs beside the General MIDI one.
constexpr const char* kSecondSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// What FluidSynth itself renders at the capture's rate of bank 1, preset 0 (key 60 from 100 ms
// to 400 ms), with pszBank attached at bank 1 when given: 16-bit stereo, left channel.
std::vector<short> FluidRendersBankOne(const char* pszBank, int nFrames)
{
    fluid_settings_t* pSettings = new_fluid_settings();
    fluid_settings_setnum(pSettings, "synth.sample-rate", CSynthCapture::kSampleRate);
    fluid_synth_t* pSynth = new_fluid_synth(pSettings);
    fluid_synth_sfload(pSynth, CGmSynth::DefaultSoundFont(), 1);
    if (pszBank)
        fluid_synth_set_bank_offset(pSynth, fluid_synth_sfload(pSynth, pszBank, 1), 1);
    fluid_synth_cc(pSynth, 0, 0, 1);
    fluid_synth_program_change(pSynth, 0, 0);
    std::vector<short> frames(2 * static_cast<std::size_t>(nFrames));
    const int nOn = CSynthCapture::kSampleRate / 10;
    const int nOff = 4 * nOn;
    fluid_synth_write_s16(pSynth, nOn, frames.data(), 0, 2, frames.data(), 1, 2);
    fluid_synth_noteon(pSynth, 0, 60, 127);
    fluid_synth_write_s16(pSynth, nOff - nOn, frames.data() + 2 * nOn, 0, 2, frames.data() + 2 * nOn, 1, 2);
    fluid_synth_noteoff(pSynth, 0, 60);
    fluid_synth_write_s16(pSynth, nFrames - nOff, frames.data() + 2 * nOff, 0, 2, frames.data() + 2 * nOff, 1, 2);
    delete_fluid_synth(pSynth);
    delete_fluid_settings(pSettings);
    std::vector<short> left;
    for (std::size_t i = 0; i < frames.size(); i += 2)
        left.push_back(frames[i]);
    return left;
}

// The root of the mean square difference of the first nFrames of a and b, over b's.
double Difference(const std::vector<short>& a, const std::vector<short>& b, std::size_t nFrames)
{
    double dDiff = 0, dB = 0;
    for (std::size_t i = 0; i < nFrames; ++i) {
        dDiff += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
        dB += static_cast<double>(b[i]) * b[i];
    }
    return std::sqrt(dDiff / std::max(dB, 1.0));
}

// 16-bit samples of a rendered channel, as the file of a capture would hold them.
std::vector<short> ToShorts(const std::vector<float>& samples)
{
    std::vector<short> shorts;
    for (float f : samples)
        shorts.push_back(static_cast<short>(std::lround(32767.0f * std::clamp(f, -1.0f, 1.0f))));
    return shorts;
}

// What the synth opened off-line plays of key 60 on channel 0, with kSecondSoundFont attached
// at bank 1 first when bAttach, and the channel moved to bank 1 when bChooseBankOne: the left
// channel, as 16-bit samples.
std::vector<short> RenderChannelZero(bool bAttach, bool bChooseBankOne, int nFrames)
{
    CGmSynth synth(false, CGmSynth::DefaultSoundFont());
    EXPECT_TRUE(synth.OpenOutput(0));
    if (bAttach) {
        EXPECT_TRUE(synth.LoadBankFile(1, kSecondSoundFont));
    }
    std::vector<std::vector<BYTE>> messages{{0x90, 60, 100}};
    if (bChooseBankOne)
        messages.insert(messages.begin(), {{0xB0, 0x00, 0x01}, {0xC0, 0x00}});
    for (const std::vector<BYTE>& message : messages)
        EXPECT_TRUE(synth.Send(0, message.data(), message.size(), 0, 0));
    std::vector<float> left(nFrames), right(nFrames);
    EXPECT_TRUE(synth.Render(left.data(), right.data(), nFrames));
    return ToShorts(left);
}

// A bank file attached at bank 1 leaves the channels on bank 0 as they were: they play the main
// font's presets as before, not the file's, which a channel plays once it chooses bank 1.
TEST(GmSynth, ABankFileLeavesTheChannelsOfOtherBanksAsTheyWere)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0 || access(kSecondSoundFont, R_OK) != 0)
        GTEST_SKIP() << "the two SoundFonts are not installed";
    const int nFrames = CGmSynth::kSampleRate / 4;
    const std::vector<short> before = RenderChannelZero(false, false, nFrames);
    ASSERT_GT(Difference(RenderChannelZero(true, true, nFrames), before, nFrames), 0.5)
        << "the two fonts' pianos sound alike";
    EXPECT_LT(Difference(RenderChannelZero(true, false, nFrames), before, nFrames), 0.05);
}

// A preset of a bank file attached to the synth is captured as the synth plays it: with that
// file's sound, as FluidSynth renders the same bank, not the main font's.
TEST(GmSynth, TheCapturePlaysTheBankFilesTheSynthHas)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0 || access(kSecondSoundFont, R_OK) != 0)
        GTEST_SKIP() << "the two SoundFonts are not installed";
    const std::string strPath = ::testing::TempDir() + "gm_synth_bank.wav";
    CCapturingDriver driver(strPath);
    ASSERT_TRUE(driver.bOpened);
    ASSERT_NE(nullptr, driver.pCapture);
    ASSERT_TRUE(driver.Core().GetSynth()->LoadBankFile(1, kSecondSoundFont));
    driver.Send({0xB0, 0x00, 0x01});
    driver.Send({0xC0, 0x00});
    driver.Core().Run(0);
    driver.Advance(100);
    driver.Send({0x90, 60, 127});
    driver.Advance(300);
    driver.Send({0x80, 60, 0});
    driver.Advance(200);
    driver.Core().Stop();
    driver.pCapture->Flush();

    SF_INFO info;
    const std::vector<short> captured = ReadLeft(strPath, info);
    const std::size_t nCompared = CSynthCapture::kSampleRate * 6 / 10;
    ASSERT_GE(captured.size(), nCompared);
    const std::vector<short> bank = FluidRendersBankOne(kSecondSoundFont, static_cast<int>(nCompared));
    const std::vector<short> mainOnly = FluidRendersBankOne(nullptr, static_cast<int>(nCompared));
    ASSERT_GT(Difference(mainOnly, bank, nCompared), 0.5) << "the two fonts' pianos sound alike";
    EXPECT_LT(Difference(captured, bank, nCompared), 0.05);
}
}

namespace
{
// An organ: its note sounds at an even level for as long as it is held.
constexpr BYTE kOrgan = 19;
// A drum kit that the General MIDI SoundFont has beside its standard one.
constexpr BYTE kPowerKit = 16;

// A GS "use for rhythm part" message to the device GS modules answer to: the part that channel
// nChannel (0-15) plays becomes a drum part (nMap 1 or 2) or a melodic one again (nMap 0).
std::vector<BYTE> GsRhythmPart(int nChannel, BYTE nMap)
{
    // Parts 1-9 are channels 1-9, part 10 (written 0) channel 10, parts 11-16 channels 11-16.
    const int nPart = nChannel == 9 ? 0 : nChannel < 9 ? nChannel + 1 : nChannel;
    std::vector<BYTE> message{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, static_cast<BYTE>(0x10 | nPart), 0x15, nMap};
    int nSum = 0;
    for (std::size_t i = 5; i < message.size(); ++i)
        nSum += message[i];
    message.push_back(static_cast<BYTE>((128 - nSum % 128) % 128));
    message.push_back(0xF7);
    return message;
}
// Frames of a device buffer, as a JACK server might ask for.
constexpr int kDeviceFrames = 128;
// Buffers rendered at the least while the other thread works.
constexpr int kMinBuffers = 200;

// Sends a short message due a second ago, so that the device plays it at the next block it
// renders, whatever the time now.
void SendOverdue(CGmSynth& synth, std::initializer_list<BYTE> message)
{
    const std::vector<BYTE> bytes(message);
    ASSERT_TRUE(synth.Send(0, bytes.data(), bytes.size(), 0, 1000000));
}

// Messages for every channel but the held note's: volumes, wheels and now and then a program
// change, which also reads the new preset's samples.
void SendToTheOtherChannels(CGmSynth& synth)
{
    for (int i = 0; i < 20000; ++i) {
        const auto nChannel = static_cast<BYTE>(1 + i % 15);
        const auto nValue = static_cast<BYTE>(i & 0x7F);
        BYTE message[3] = {static_cast<BYTE>(0xB0 | nChannel), 7, nValue};
        std::size_t nLength = 3;
        if (i % 64 == 0) {
            message[0] = static_cast<BYTE>(0xC0 | nChannel);
            message[1] = static_cast<BYTE>(nValue % 8);
            nLength = 2;
        } else if (i % 2 == 0) {
            message[0] = static_cast<BYTE>(0xE0 | nChannel);
            message[2] = 0x40;
        }
        EXPECT_TRUE(synth.Send(0, message, nLength, 0, 0));
    }
}

// Further SoundFont files, each at a bank of its own.
void LoadBankFiles(CGmSynth& synth)
{
    for (int nBank = 1; nBank <= 4; ++nBank)
        EXPECT_TRUE(synth.LoadBankFile(nBank, kSecondSoundFont));
}

// The synth opened for live play, with the device's rate set and an organ note held on
// channel 0, sounding at its full level.
void HoldAnOrganNote(CGmSynth& synth)
{
    ASSERT_TRUE(synth.OpenOutput(0));
    synth.WaitForSynth();
    synth.SetDeviceRate(CGmSynth::kSampleRate);
    SendOverdue(synth, {0xC0, kOrgan});
    SendOverdue(synth, {0x90, 60, 100});
    synth.WaitForPresets();
}

// Renders one device buffer as the device's thread does; its level.
double RenderDeviceBuffer(CGmSynth& synth, std::vector<float>& buffer)
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    synth.AddTo(buffer.data(), 2, kDeviceFrames);
    return Rms(buffer, 0, buffer.size());
}

// The device's buffers, taken here as the audio device's thread takes them, while another
// thread reaches the synth: the held note sounds in every one. What the other thread holds
// may delay a message, never the sound.
TEST(GmSynth, AHeldNoteSoundsInEveryDeviceBufferWhileAnotherThreadReachesTheSynth)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0 || access(kSecondSoundFont, R_OK) != 0)
        GTEST_SKIP() << "the two SoundFonts are not installed";
    const struct
    {
        const char* pszName;
        void (*work)(CGmSynth&);
    } cases[] = {
        {"messages for the other channels", &SendToTheOtherChannels},
        {"bank files loading", &LoadBankFiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CGmSynth synth(true, CGmSynth::DefaultSoundFont());
        ASSERT_NO_FATAL_FAILURE(HoldAnOrganNote(synth));
        std::vector<float> buffer(2 * kDeviceFrames);
        for (int i = 0; i < 32; ++i)   // past the organ's attack
            RenderDeviceBuffer(synth, buffer);
        const double dHeld = RenderDeviceBuffer(synth, buffer);
        ASSERT_GT(dHeld, 1e-3);

        std::atomic<bool> bWorking{true};
        std::thread other([&] {
            c.work(synth);
            bWorking = false;
        });
        int nBuffers = 0;
        int nQuiet = 0;
        for (; bWorking || nBuffers < kMinBuffers; ++nBuffers)
            nQuiet += RenderDeviceBuffer(synth, buffer) < dHeld / 4;
        other.join();
        EXPECT_EQ(0, nQuiet) << "of " << nBuffers << " buffers";
    }
}

// The system calls of kind pszField ("syscr:" reads, "syscw:" writes) that thread nTid of this
// process has made, as the kernel counts them: a read of a file, from the disk or the page
// cache, or a write to standard error.
long IoCalls(pid_t nTid, const char* pszField)
{
    std::ifstream io("/proc/self/task/" + std::to_string(nTid) + "/io");
    for (std::string strLine; std::getline(io, strLine);)
        if (strLine.starts_with(pszField))
            return std::stol(strLine.substr(std::strlen(pszField)));
    ADD_FAILURE() << "the kernel does not count the thread's calls";
    return -1;
}

// The audio device's thread, rendering the synth's buffers one after another until it goes;
// the kernel's counts of what the thread did are read from here, while it renders.
class CDeviceThread
{
public:
    explicit CDeviceThread(CGmSynth& synth)
        : m_thread([this, &synth] {
              m_nTid = gettid();
              std::vector<float> buffer(2 * kDeviceFrames);
              for (; !m_bStop; ++m_nRendered) {
                  m_dLevel = RenderDeviceBuffer(synth, buffer);
                  m_dLoudest = std::max<double>(m_dLoudest, m_dLevel);
                  if (m_nFirstSounding < 0 && m_dLevel > kSoundingLevel)
                      m_nFirstSounding = m_nRendered.load();
              }
          })
    {
        RenderFurther(1);
    }
    ~CDeviceThread()
    {
        m_bStop = true;
        m_thread.join();
    }
    CDeviceThread(const CDeviceThread&) = delete;
    CDeviceThread& operator=(const CDeviceThread&) = delete;

    // Returns once the device has rendered nBuffers more.
    void RenderFurther(int nBuffers) const
    {
        for (const int nFrom = m_nRendered; m_nRendered < nFrom + nBuffers;)
            std::this_thread::yield();
    }
    // The buffers rendered so far, and the first of them in which anything sounded (-1: none).
    int Rendered() const { return m_nRendered; }
    int FirstSounding() const { return m_nFirstSounding; }
    // The level of the buffer rendered last, and of the loudest so far: the device renders
    // faster than it would play, so a short sound may have died away by the time it is looked at.
    double Level() const { return m_dLevel; }
    double Loudest() const { return m_dLoudest; }
    // Whether the thread sleeps now, as the kernel sees it: it never sleeps of itself, so it
    // waits for a lock another thread holds.
    bool IsAsleep() const
    {
        std::ifstream stat("/proc/self/task/" + std::to_string(m_nTid) + "/stat");
        const std::string strStat((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t nAfterName = strStat.rfind(')');
        return nAfterName != std::string::npos && strStat.compare(nAfterName, 3, ") S") == 0;
    }
    // The read and write system calls the thread has made (see IoCalls).
    long ReadCalls() const { return IoCalls(m_nTid, "syscr:"); }
    long WriteCalls() const { return IoCalls(m_nTid, "syscw:"); }
    pid_t Tid() const { return m_nTid; }

private:
    // Far below any note's level; the synth's silence is exactly zero.
    static constexpr double kSoundingLevel = 1e-5;

    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nRendered{0};
    std::atomic<int> m_nFirstSounding{-1};
    std::atomic<double> m_dLevel{0.0};
    std::atomic<double> m_dLoudest{0.0};   // written by the device's thread only
    std::atomic<pid_t> m_nTid{0};
    std::thread m_thread;
};

// A bank file whose note sounds is let go while the device's thread renders all along: it goes
// at once, as when nothing renders, and the synth plays on from the font that stays.
TEST(GmSynth, ABankFileLetGoWhileTheDeviceRendersGoesAtOnce)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0 || access(kSecondSoundFont, R_OK) != 0)
        GTEST_SKIP() << "the two SoundFonts are not installed";
    CGmSynth synth(true, CGmSynth::DefaultSoundFont());
    ASSERT_TRUE(synth.OpenOutput(0));
    synth.WaitForSynth();
    synth.SetDeviceRate(CGmSynth::kSampleRate);
    ASSERT_TRUE(synth.LoadBankFile(1, kSecondSoundFont));
    const int nThreadsBefore = FontFreeingThreads();

    CDeviceThread device(synth);
    SendOverdue(synth, {0xB0, 0x00, 0x01});
    SendOverdue(synth, {0xC0, 0x00});
    SendOverdue(synth, {0x90, 60, 127});
    synth.WaitForPresets();
    device.RenderFurther(4);
    EXPECT_GT(device.Level(), 1e-3) << "the bank file's note sounds";

    synth.UnloadBankFile(1);
    EXPECT_FALSE(synth.HasBankFile(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));   // such a thread names itself as it starts
    EXPECT_EQ(nThreadsBefore, FontFreeingThreads());
    SendOverdue(synth, {0x90, 64, 127});
    device.RenderFurther(4);
    EXPECT_GT(device.Level(), 1e-3) << "a note of the main font sounds after";
}

// Program changes sent while the device renders reach the synth's channels on the device's
// thread, yet that thread never reads a SoundFont: the presets' samples are in memory before the
// changes reach it, whatever the programs, banks and channels, however many come at once, when a
// program comes back after another, and on a channel that a GS message made a drum part or a
// melodic one.
TEST(GmSynth, ProgramChangesDuringPlaybackNeverReadTheDiskOnTheDeviceThread)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0 || access(kSecondSoundFont, R_OK) != 0)
        GTEST_SKIP() << "the two SoundFonts are not installed";
    using CMessages = std::vector<std::vector<BYTE>>;
    const struct
    {
        const char* pszName;
        CMessages messages;
    } cases[] = {
        {"a program on each of several channels",
         {{0xC1, 10}, {0x91, 60, 100}, {0xC2, 24}, {0x92, 64, 100}, {0xC3, 40}, {0x93, 67, 100}}},
        {"programs one after another on a channel", {{0xC1, 56}, {0xC1, 57}, {0xC1, 58}, {0x91, 60, 100}}},
        {"the drum channel's kits", {{0xC9, 8}, {0x99, 38, 100}, {0xC9, 16}, {0x99, 40, 100}}},
        {"a bank file's presets", {{0xB2, 0x00, 0x01}, {0xC2, 5}, {0x92, 60, 100}, {0xB9, 0x00, 0x01}, {0xC9, 0}, {0x99, 36, 100}}},
        {"a program that comes back after another", {{0xC1, 70}, {0xC1, 71}, {0xC1, 70}, {0x91, 60, 100}}},
        {"a channel made a drum part", {GsRhythmPart(1, 1), {0xC1, kPowerKit}, {0x91, 38, 100}}},
        {"the drum channel made a melodic part",
         {GsRhythmPart(9, 0), {0xB9, 0x00, 0x00}, {0xC9, kOrgan}, {0x99, 60, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CGmSynth synth(true, CGmSynth::DefaultSoundFont());
        ASSERT_TRUE(synth.OpenOutput(0));
        synth.WaitForSynth();
        synth.SetDeviceRate(CGmSynth::kSampleRate);
        ASSERT_TRUE(synth.LoadBankFile(1, kSecondSoundFont));
        CDeviceThread device(synth);
        device.RenderFurther(4);
        const long nReadsBefore = device.ReadCalls();

        for (const std::vector<BYTE>& message : c.messages)
            ASSERT_TRUE(synth.Send(0, message.data(), message.size(), 0, 1000000));
        synth.WaitForPresets();
        device.RenderFurther(8);
        EXPECT_GT(device.Loudest(), 1e-3) << "the notes of the programs chosen sound";
        EXPECT_EQ(nReadsBefore, device.ReadCalls());
    }
}

// A bank file loads while the device renders and messages keep arriving for it: the device
// renders on all through the load, the messages waiting for the file, rather than waiting with
// them; it is never seen asleep meanwhile.
TEST(GmSynth, TheDeviceRendersOnWhileABankFileLoadsAndMessagesArrive)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0)
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    CGmSynth synth(true, CGmSynth::DefaultSoundFont());
    ASSERT_TRUE(synth.OpenOutput(0));
    synth.WaitForSynth();
    synth.SetDeviceRate(CGmSynth::kSampleRate);
    CDeviceThread device(synth);
    std::atomic<bool> bLoading{true};
    std::thread sender([&] {
        for (int i = 0; bLoading; ++i) {
            const BYTE volume[] = {0xB1, 7, static_cast<BYTE>(i & 0x7F)};
            synth.Send(0, volume, sizeof volume, 0, 1000000);
            device.RenderFurther(1);
        }
    });
    int nLooks = 0;
    int nAsleep = 0;
    std::thread watcher([&] {
        for (; bLoading; ++nLooks)
            nAsleep += device.IsAsleep();
    });
    device.RenderFurther(4);

    for (int nBank = 1; nBank <= 2; ++nBank)
        EXPECT_TRUE(synth.LoadBankFile(nBank, CGmSynth::DefaultSoundFont()));
    bLoading = false;
    sender.join();
    watcher.join();
    EXPECT_EQ(0, nAsleep) << "of " << nLooks << " looks";
}
}

namespace
{
// A percussive program, whose note has died away long before an organ's would.
constexpr BYTE kWoodblock = 115;

// The synth opened for live play, with the device's rate set.
void OpenLive(CGmSynth& synth)
{
    ASSERT_TRUE(synth.OpenOutput(0));
    synth.WaitForSynth();
    synth.SetDeviceRate(CGmSynth::kSampleRate);
}

// Runs work on a thread of its own, as the driver's sending thread; the read system calls that
// thread made meanwhile.
long ReadCallsOfASender(const std::function<void()>& work)
{
    std::atomic<pid_t> nTid{0};
    std::atomic<int> nStep{0};   // 1: counted before, 2: worked, 3: counted after
    const auto waitFor = [&](int nWanted) {
        while (nStep < nWanted)
            std::this_thread::yield();
    };
    std::thread sender([&] {
        nTid = gettid();
        waitFor(1);
        work();
        nStep = 2;
        waitFor(3);
    });
    while (nTid == 0)
        std::this_thread::yield();
    const long nBefore = IoCalls(nTid, "syscr:");
    nStep = 1;
    waitFor(2);
    const long nAfter = IoCalls(nTid, "syscr:");
    nStep = 3;
    sender.join();
    return nAfter - nBefore;
}

// A program change whose preset is not in memory yet, sent while the device plays, leaves the
// reading of its samples to the synth: the sender reads nothing and goes on at once. What the
// channel is sent after it waits for it, and what reaches every channel waits behind both: an
// organ note sent after the change to the organ holds on at its level long after the piano
// the channel had would have faded, a note after a further change plays the short woodblock, and
// a GM reset after the note silences it.
TEST(GmSynth, AProgramChangeWhosePresetIsNotInMemoryNeverHoldsUpItsSender)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0)
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    const struct
    {
        const char* pszName;
        std::vector<std::vector<BYTE>> messages;
        bool bSounds;   // over a second later
    } cases[] = {
        {"the note after the change plays the new program", {{0xC1, kOrgan}, {0x91, 60, 100}}, true},
        {"the note after two changes plays the second", {{0xC1, kOrgan}, {0xC1, kWoodblock}, {0x91, 60, 100}}, false},
        {"a GM reset after the note silences it", {{0xC1, kOrgan}, {0x91, 60, 100}, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CGmSynth synth(true, CGmSynth::DefaultSoundFont());
        ASSERT_NO_FATAL_FAILURE(OpenLive(synth));
        CDeviceThread device(synth);
        const long nReads = ReadCallsOfASender([&] {
            for (const std::vector<BYTE>& message : c.messages)
                EXPECT_TRUE(synth.Send(0, message.data(), message.size(), 0, 1000000));
            SendOverdue(synth, {0xB2, 7, 100});   // another channel's, which needs no preset
        });
        EXPECT_EQ(0, nReads) << "the sender read the SoundFont";

        synth.WaitForPresets();
        device.RenderFurther(400);   // over a second of sound
        // Over a second on the organ still sounds above 1e-2, a piano near 3e-3; the woodblock
        // and a note a reset let go leave no more than a reverberation's tail, below 1e-4.
        if (c.bSounds) {
            EXPECT_GT(device.Level(), 1e-3);
        } else {
            EXPECT_LT(device.Level(), 3e-4);
        }
    }
}

// Programs of the General MIDI SoundFont whose samples take tens of milliseconds each to read.
constexpr BYTE kLargePrograms[] = {17, 29, 41, 42, 44, 52, 66, 67};

// While the loader reads the samples of program changes' presets, the other channels play on: a
// note sent to another channel as the reading goes on sounds within a buffer or two, where the
// device renders thousands before the samples are all read. Counted in the buffers the device
// renders (as fast as it can), not in time.
TEST(GmSynth, AnotherChannelsNoteSoundsAtOnceWhileAProgramChangesPresetIsRead)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0)
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    CGmSynth synth(true, CGmSynth::DefaultSoundFont());
    ASSERT_NO_FATAL_FAILURE(OpenLive(synth));
    synth.WaitForPresets();
    CDeviceThread device(synth);
    for (BYTE nProgram : kLargePrograms)
        SendOverdue(synth, {0xC1, nProgram});
    device.RenderFurther(200);   // the loader is well into the first preset
    const int nSent = device.Rendered();
    SendOverdue(synth, {0x92, 60, 100});
    synth.WaitForPresets();
    const int nWhileRead = device.Rendered() - nSent;
    device.RenderFurther(4);
    const int nBeforeTheNote = device.FirstSounding() - nSent;
    ASSERT_GE(nBeforeTheNote, 0);
    EXPECT_LT(8 * nBeforeTheNote, nWhileRead) << nBeforeTheNote << " buffers before the note, " << nWhileRead
                                              << " while the presets were read on";
}

// FluidSynth's word, at its debug level, of the samples it frees: the threads that freed them.
class CSampleFrees
{
public:
    CSampleFrees() { m_previous = fluid_set_log_function(FLUID_DBG, &Record, this); }
    ~CSampleFrees() { fluid_set_log_function(FLUID_DBG, m_previous, nullptr); }
    CSampleFrees(const CSampleFrees&) = delete;
    CSampleFrees& operator=(const CSampleFrees&) = delete;

    int On(pid_t nTid)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count(m_threads.begin(), m_threads.end(), nTid));
    }

private:
    static void Record(int, const char* pszMessage, void* pData)
    {
        auto* pThis = static_cast<CSampleFrees*>(pData);
        if (std::strncmp(pszMessage, "Unloading sample", 16) != 0)
            return;
        const std::lock_guard<std::mutex> lock(pThis->m_mutex);
        pThis->m_threads.push_back(gettid());
    }

    fluid_log_function_t m_previous = nullptr;
    std::mutex m_mutex;
    std::vector<pid_t> m_threads;
};

// The presets that the channels choose at a reset (the synth's start, a GM reset, a bank file
// come) keep their samples in memory as the presets the program changes choose do: when the
// device's thread applies a program change that leaves the last channel on one, it frees
// nothing.
TEST(GmSynth, PresetsChosenAtAResetAreNeverFreedOnTheDeviceThread)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0 || access(kSecondSoundFont, R_OK) != 0)
        GTEST_SKIP() << "the two SoundFonts are not installed";
    using CMessages = std::vector<std::vector<BYTE>>;
    CMessages everyChannelLeavesThePiano{{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}};
    for (BYTE nChannel = 0; nChannel < 16; ++nChannel)
        everyChannelLeavesThePiano.push_back({static_cast<BYTE>(0xC0 | nChannel), nChannel == 9 ? BYTE(16) : kOrgan});
    const struct
    {
        const char* pszName;
        CMessages before;            // sent and waited for before the bank file comes, if any
        bool bLoadBankFile;
        CMessages messages;
    } cases[] = {
        {"the drum channel leaves the kit it had as the synth started", {}, false, {{0xC9, 16}}},
        {"every channel leaves the piano of a GM reset", {}, false, everyChannelLeavesThePiano},
        {"a channel leaves the preset it chose as a bank file came", {{0xB2, 0x00, 0x01}}, true, {{0xC2, kOrgan}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CGmSynth synth(true, CGmSynth::DefaultSoundFont());
        ASSERT_NO_FATAL_FAILURE(OpenLive(synth));
        CDeviceThread device(synth);
        for (const std::vector<BYTE>& message : c.before)
            ASSERT_TRUE(synth.Send(0, message.data(), message.size(), 0, 1000000));
        synth.WaitForPresets();
        if (c.bLoadBankFile) {
            ASSERT_TRUE(synth.LoadBankFile(1, kSecondSoundFont));
        }

        CSampleFrees frees;
        for (const std::vector<BYTE>& message : c.messages)
            ASSERT_TRUE(synth.Send(0, message.data(), message.size(), 0, 1000000));
        synth.WaitForPresets();
        device.RenderFurther(8);
        EXPECT_EQ(0, frees.On(device.Tid()));
    }
}

// Standard error made a file for the life of the object.
class CStandardErrorToFile
{
public:
    explicit CStandardErrorToFile(const std::string& strPath)
    {
        std::fflush(stderr);
        m_nSaved = dup(STDERR_FILENO);
        const int nFile = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(nFile, STDERR_FILENO);
        close(nFile);
    }
    ~CStandardErrorToFile()
    {
        std::fflush(stderr);
        dup2(m_nSaved, STDERR_FILENO);
        close(m_nSaved);
    }
    CStandardErrorToFile(const CStandardErrorToFile&) = delete;
    CStandardErrorToFile& operator=(const CStandardErrorToFile&) = delete;

private:
    int m_nSaved = -1;
};

// With the program's log on, what FluidSynth says as the device's thread applies program
// changes reaches the log, written there by another thread: the device's never waits to write
// to standard error.
TEST(GmSynth, FluidSynthsLinesReachTheLogWithoutTheDeviceThreadWritingThem)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0)
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    const CEnvOverride log("TONVALE_LOG", "1");
    const std::string strPath = ::testing::TempDir() + "gm_synth_log.txt";
    long nDeviceWrites = 0;
    {
        const CStandardErrorToFile standardError(strPath);
        CGmSynth synth(true, CGmSynth::DefaultSoundFont());
        ASSERT_NO_FATAL_FAILURE(OpenLive(synth));
        CDeviceThread device(synth);
        const long nBefore = device.WriteCalls();
        SendOverdue(synth, {0xC1, kOrgan});
        SendOverdue(synth, {0xC1, kWoodblock});
        synth.WaitForPresets();
        device.RenderFurther(8);
        nDeviceWrites = device.WriteCalls() - nBefore;
        FlushProgramLog();
    }
    EXPECT_EQ(0, nDeviceWrites);
    std::ifstream file(strPath);
    const std::string strLog((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, strLog.find("tonvale: FluidSynth: Deselected preset")) << strLog;
}
}

namespace
{
// A message sent at a frame of the rendering.
struct CTimedMessage
{
    int nFrame;
    std::vector<BYTE> bytes;
};

// What the synth opened off-line plays of the messages over nFrames: the left channel.
std::vector<short> SynthRenders(const std::vector<CTimedMessage>& messages, int nFrames)
{
    CGmSynth synth(false, CGmSynth::DefaultSoundFont());
    EXPECT_TRUE(synth.OpenOutput(0));
    std::vector<float> left(nFrames), right(nFrames);
    int nDone = 0;
    for (const CTimedMessage& message : messages) {
        EXPECT_TRUE(synth.Render(left.data() + nDone, right.data() + nDone, message.nFrame - nDone));
        nDone = message.nFrame;
        EXPECT_TRUE(synth.Send(0, message.bytes.data(), message.bytes.size(), 0, 0));
    }
    EXPECT_TRUE(synth.Render(left.data() + nDone, right.data() + nDone, nFrames - nDone));
    return ToShorts(left);
}

// What FluidSynth itself renders of the same messages, taken as its own MIDI input takes them,
// as a device with nDeviceId: the left channel.
std::vector<short> FluidRenders(const std::vector<CTimedMessage>& messages, int nFrames, int nDeviceId)
{
    fluid_settings_t* pSettings = new_fluid_settings();
    fluid_settings_setnum(pSettings, "synth.sample-rate", CGmSynth::kSampleRate);
    fluid_settings_setint(pSettings, "synth.device-id", nDeviceId);
    fluid_settings_setint(pSettings, "synth.dynamic-sample-loading", 1);   // the sound is the same, the start quicker
    fluid_synth_t* pSynth = new_fluid_synth(pSettings);
    fluid_synth_sfload(pSynth, CGmSynth::DefaultSoundFont(), 1);
    std::vector<float> left(nFrames), right(nFrames);
    int nDone = 0;
    for (const CTimedMessage& message : messages) {
        fluid_synth_write_float(pSynth, message.nFrame - nDone, left.data() + nDone, 0, 1, right.data() + nDone, 0, 1);
        nDone = message.nFrame;
        const std::vector<BYTE>& b = message.bytes;
        if (b.front() == 0xF0) {
            fluid_synth_sysex(pSynth, reinterpret_cast<const char*>(b.data() + 1), static_cast<int>(b.size() - 2),
                              nullptr, nullptr, nullptr, 0);
            continue;
        }
        fluid_midi_event_t* pEvent = new_fluid_midi_event();
        fluid_midi_event_set_type(pEvent, b[0] & 0xF0);
        fluid_midi_event_set_channel(pEvent, b[0] & 0x0F);
        fluid_midi_event_set_key(pEvent, b[1]);   // the first data byte, whatever the kind
        fluid_midi_event_set_velocity(pEvent, b.size() > 2 ? b[2] : 0);
        fluid_synth_handle_midi_event(pSynth, pEvent);
        delete_fluid_midi_event(pEvent);
    }
    fluid_synth_write_float(pSynth, nFrames - nDone, left.data() + nDone, 0, 1, right.data() + nDone, 0, 1);
    delete_fluid_synth(pSynth);
    delete_fluid_settings(pSettings);
    return ToShorts(left);
}

// GS messages sent to the device GS modules answer to take effect as FluidSynth renders them
// from such a device, where a device of another id would have left them unheard: a drum part's
// channel plays the kit its program chooses, and the GS reset ends a held note.
TEST(GmSynth, GsMessagesToTheGsDeviceSoundAsFluidSynthRendersThem)
{
    if (access(CGmSynth::DefaultSoundFont(), R_OK) != 0)
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    constexpr int kGsDeviceId = 0x10;
    constexpr int kBlock = 64;
    const int nFrames = 256 * kBlock;   // over a third of a second
    const struct
    {
        const char* pszName;
        std::vector<CTimedMessage> messages;
    } cases[] = {
        {"a drum part plays the kit its program chooses",
         {{0, GsRhythmPart(1, 1)}, {0, {0xC1, kPowerKit}}, {0, {0x91, 38, 127}}}},
        {"the GS reset ends a held note",
         {{0, {0xC0, kOrgan}},
          {0, {0x90, 60, 127}},
          {64 * kBlock, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::vector<short> fluid = FluidRenders(c.messages, nFrames, kGsDeviceId);
        ASSERT_GT(Difference(FluidRenders(c.messages, nFrames, 0), fluid, nFrames), 0.5)
            << "the message changes nothing";
        EXPECT_LT(Difference(SynthRenders(c.messages, nFrames), fluid, nFrames), 0.05);
    }
}
}
