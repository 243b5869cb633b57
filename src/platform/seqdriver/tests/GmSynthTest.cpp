#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/seqdriver/GmSynth.h"
#include "platform/seqdriver/SeqCore.h"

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

TEST(GmSynth, WithoutItsSoundFontTheDeviceDoesNotOpen)
{
    CGmSynth synth(false, "/nonexistent/none.sf2");
    EXPECT_FALSE(synth.OpenOutput(0));
    float sample = 0;
    EXPECT_FALSE(synth.Render(&sample, &sample, 1));
}
}
