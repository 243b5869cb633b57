#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
}
