/*
 * Renders small documents to WAV files with AudRenderToFile and reads them back through
 * libsndfile, so the checks see what reached the disk. MakeSine builds a source in memory,
 * registers it with CAudSourceStore and wraps it in an event; a test places that event on a track,
 * renders a range and lets ReadSineLevels turn the samples into one level per channel. That
 * measure is exact just for whole periods, so tone, length and range have to be chosen together.
 * The last test renders an empty document and looks at the progress counts instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudProgress.h"
#include "platform/audioengine/AudRender.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

constexpr int kRenderRate = 48000;

// A mono sine of dHz at dDBFS peak, nFrames long, as an event.
EventPtr MakeSine(double dHz, double dDBFS, int nFrames)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = kRenderRate;
    // Twenty dB are a factor of ten in amplitude: -6 dBFS gives 10^(-0.3), about 0.501, and -12
    // dBFS about 0.251.
    const double dAmplitude = std::pow(10.0, dDBFS / 20.0);
    for (int k = 0; k < nFrames; ++k)
        pSource->samples.push_back(
            static_cast<float>(dAmplitude * std::sin(2.0 * std::numbers::pi * dHz * k / kRenderRate)));
    EventPtr pEvent(CAudEvent::Create());
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, 1});
    return pEvent;
}

// The peak level of each channel in dBFS, from the RMS of whole periods (a sine's peak is
// its RMS times the square root of 2); -inf for silence.
std::vector<double> ReadSineLevels(const std::string& strPath, SF_INFO& info)
{
    // The function returns a value, so a fatal ASSERT cannot be used here; a failed open is
    // recorded and gives an empty vector.
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
    EXPECT_NE(nullptr, pFile);
    if (!pFile)
        return {};
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(pFile, samples.data(), info.frames);
    sf_close(pFile);
    std::vector<double> levels;
    for (int c = 0; c < info.channels; ++c) {
        double dSum = 0.0;
        for (sf_count_t k = 0; k < info.frames; ++k)
            dSum += double(samples[k * info.channels + c]) * samples[k * info.channels + c];
        // Silence gives log10(0), which is -inf, while a file without frames gives 0/0, which is
        // NaN; callers must not compare the level of an empty range.
        levels.push_back(20.0 * std::log10(std::sqrt(2.0 * dSum / info.frames)));
    }
    return levels;
}

std::string TempPath(const char* pszName)
{
    // The variable has to be set before the tests run, because a std::string cannot be built from
    // a null pointer.
    return std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/" + pszName;
}

} // namespace

// A sine at -6 dBFS hard left and one at -12 dBFS hard right, both at unity volume; the
// second's trim either leaves it whole or halves it.
TEST(AudRender, TwoSinesKeepTheirLevelsPerChannel)
{
    struct CCase { const char* szName; double dTrimDB; double dRightDB; };
    // Halving the gain is 20 * log10(0.5) = -6.02 dB, so the second case expects -18.02 dBFS on
    // the right.
    const CCase kCases[] = {
        {"trim at 0 dB", 0.0, -12.0},
        {"trim halving the gain", 20.0 * std::log10(0.5), -12.0 + 20.0 * std::log10(0.5)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::unique_ptr<CAudDocument> pDoc = MakeDocument(kRenderRate);
        EventPtr pLeft = MakeSine(1000.0, -6.0, kRenderRate);
        EventPtr pRight = MakeSine(500.0, -12.0, kRenderRate);
        CAudTrack* pFirst = pDoc->GetTrack(0, TRUE);
        // The track is handed a raw pointer while pLeft goes on owning the event, so pLeft has to
        // live until the render is done.
        pFirst->Add(0, pLeft.get(), nullptr, nullptr, 0);
        pFirst->SetOutputChannel(0);
        pFirst->SetPan(0.0);
        CAudTrack* pSecond = pDoc->GetTrack(1, TRUE);
        pSecond->Add(0, pRight.get(), nullptr, nullptr, 0);
        pSecond->SetOutputChannel(0);
        pSecond->SetPan(1.0);
        pSecond->SetTrimDB(c.dTrimDB);

        const std::string strPath = TempPath("two-sines.wav");
        ASSERT_TRUE(AudRenderToFile(pDoc.get(), 0, kRenderRate, strPath.c_str(), nullptr));
        // libsndfile wants the format field zero before a file is opened for reading, hence the
        // braces.
        SF_INFO info{};
        const std::vector<double> levels = ReadSineLevels(strPath, info);
        EXPECT_EQ(kRenderRate, info.samplerate);
        EXPECT_EQ(kRenderRate, info.frames);
        EXPECT_EQ(SF_FORMAT_WAV | SF_FORMAT_FLOAT, info.format);
        ASSERT_EQ(2u, levels.size());
        EXPECT_NEAR(-6.0, levels[0], 0.1);
        EXPECT_NEAR(c.dRightDB, levels[1], 0.1);
    }
}

// Any range renders, also one starting before the song and one past its end.
TEST(AudRender, RangesGiveTheirFramesAndFailuresLeaveNoFile)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument(kRenderRate);
    // 4800 frames at 1 kHz are 100 whole periods; placed at 4800, the sine sounds from 4800 up to,
    // not including, 9600.
    EventPtr pSine = MakeSine(1000.0, -6.0, 4800);
    CAudTrack* pTrack = pDoc->GetTrack(0, TRUE);
    pTrack->Add(4800, pSine.get(), nullptr, nullptr, 0);
    pTrack->SetOutputChannel(0);

    struct CCase { const char* szName; LONGLONG nStart; LONGLONG nEnd; bool bSilent; };
    const CCase kCases[] = {
        {"the event alone", 4800, 9600, false},
        {"before the song", -4800, 0, true},
        {"past the end, several blocks", 9600, 30000, true},
        {"an empty range", 100, 100, true},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::string strPath = TempPath("range.wav");
        // The cases share one path, so the frame count below also shows that a render replaces the
        // earlier file rather than adding to it.
        ASSERT_TRUE(AudRenderToFile(pDoc.get(), c.nStart, c.nEnd, strPath.c_str(), nullptr));
        SF_INFO info{};
        const std::vector<double> levels = ReadSineLevels(strPath, info);
        EXPECT_EQ(c.nEnd - c.nStart, info.frames);
        if (!c.bSilent) {
            EXPECT_NEAR(-9.03, levels[0], 0.1);     // -6 dBFS mono at the centre
        } else if (info.frames > 0) {
            // One sample other than zero would make this level finite, so the check demands exact
            // silence.
            EXPECT_TRUE(std::isinf(levels[0]));
        }
    }

    const std::string strBad = TempPath("refused-render.wav");
    // Cleared first, so that the code read below cannot be left over from an earlier test.
    AudClearLastError();
    EXPECT_FALSE(AudRenderToFile(pDoc.get(), 10, 5, strBad.c_str(), nullptr));
    EXPECT_FALSE(AudRenderToFile(nullptr, 0, 5, strBad.c_str(), nullptr));
    EXPECT_EQ(AUD_ERR_WRITE, AudGetLastError());
    EXPECT_FALSE(AudRenderToFile(pDoc.get(), 0, 5, TempPath("no/such/x.wav").c_str(), nullptr));
    EXPECT_EQ(AUD_ERR_WRITE, AudGetLastError());
    EXPECT_FALSE(std::filesystem::exists(strBad));
}

// The progress hears of every block written.
TEST(AudRender, ProgressCountsTheBlocks)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument(kRenderRate);
    CAudProgress progress("render", TRUE);
    const std::string strPath = TempPath("progress.wav");
    ASSERT_TRUE(AudRenderToFile(pDoc.get(), 0, 10000, strPath.c_str(), &progress));
    // 10000 does not divide by three, so the blocks are not all of one length and a shorter one
    // still counts as a whole step.
    EXPECT_EQ(3, progress.GetTotal());
    EXPECT_EQ(3, progress.GetDone());
}
