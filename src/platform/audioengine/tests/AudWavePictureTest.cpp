#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

// A source holding the samples given, interleaved in nChannels.
int AddPictureSource(std::vector<float> samples, int nChannels)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = nChannels;
    pSource->nSampleRate = 44100;
    pSource->samples = std::move(samples);
    return CAudSourceStore::Add(pSource);
}

struct CMonoEntry
{
    LONG nLower;
    LONG nUpper;
};

struct CStereoEntry
{
    SHORT nLeftLower;
    SHORT nRightLower;
    SHORT nLeftUpper;
    SHORT nRightUpper;
};

template <class TEntry>
std::vector<TEntry> Picture(CAudEvent& event, LONGLONG nFrom, LONGLONG nTo, double dSpp, int nPixels)
{
    std::vector<TEntry> entries(nPixels);
    HANDLE hNotReady = nullptr;
    EXPECT_TRUE(event.GetWavePicture(nFrom, nTo, dSpp, entries.data(), nPixels, &hNotReady));
    EXPECT_EQ(nullptr, hNotReady);
    return entries;
}

// Waits for the picture thread to finish (it works without waiting on anything of ours).
void WaitUntilReady(HANDLE hPicture)
{
    while (!CAudEvent::IsPictureReady(hPicture))
        std::this_thread::yield();
}

// A long mono ramp of nFrames frames, a new source each time.
EventPtr MakeLongEvent(LONGLONG nFrames)
{
    std::vector<float> samples(static_cast<std::size_t>(nFrames));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 1000) / 1000.0f - 0.5f;
    EventPtr pEvent(CAudEvent::Create());
    pEvent->AddRegion({AddPictureSource(std::move(samples), 1), 0, nFrames, 1});
    return pEvent;
}

} // namespace

// Each pixel holds the lowest and highest sample of its frames; frames outside the event and
// past the request read as silence or are not seen.
TEST(AudWavePicture, MonoPixelsHoldTheirFramesExtremes)
{
    const int nSource = AddPictureSource({0.5f, -0.25f, 0.125f, 0.75f, -1.0f, 0.0f, 0.25f, 0.25f}, 1);
    EventPtr pEvent(CAudEvent::Create());
    pEvent->AddRegion({nSource, 0, 8, 1});
    struct CCase { const char* szName; LONGLONG nFrom; LONGLONG nTo; double dSpp; int nPixels;
                   std::vector<std::pair<double, double>> expected; };
    const CCase kCases[] = {
        {"two frames a pixel", 0, 8, 2.0, 4, {{-0.25, 0.5}, {0.125, 0.75}, {-1.0, 0.0}, {0.25, 0.25}}},
        {"one and a half frames a pixel", 0, 8, 1.5, 4, {{0.5, 0.5}, {-0.25, 0.125}, {0.75, 0.75}, {-1.0, 0.0}}},
        {"from a later frame", 3, 8, 2.0, 2, {{-1.0, 0.75}, {0.0, 0.25}}},
        {"past the event reads silence", 6, 12, 2.0, 3, {{0.25, 0.25}, {0.0, 0.0}, {0.0, 0.0}}},
        {"a pixel stops at the request's end", 0, 3, 2.0, 2, {{-0.25, 0.5}, {0.125, 0.125}}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const auto entries = Picture<CMonoEntry>(*pEvent, c.nFrom, c.nTo, c.dSpp, c.nPixels);
        for (int x = 0; x < c.nPixels; ++x) {
            SCOPED_TRACE(x);
            EXPECT_EQ(static_cast<LONG>(std::min(c.expected[x].first * 2147483648.0, 2147483647.0)), entries[x].nLower);
            EXPECT_EQ(static_cast<LONG>(std::min(c.expected[x].second * 2147483648.0, 2147483647.0)), entries[x].nUpper);
        }
    }
}

// Stereo entries keep the channels apart; a mono region of a stereo event shows on both sides.
TEST(AudWavePicture, StereoEntriesKeepBothChannels)
{
    const int nStereo = AddPictureSource({0.5f, -0.5f, -0.25f, 0.25f}, 2);
    const int nMono = AddPictureSource({0.125f, -0.125f}, 1);
    EventPtr pEvent(CAudEvent::Create());
    pEvent->AddRegion({nStereo, 0, 2, 2});
    pEvent->AddRegion({nMono, 0, 2, 1});
    const auto entries = Picture<CStereoEntry>(*pEvent, 0, 4, 2.0, 2);
    EXPECT_EQ(-8192, entries[0].nLeftLower);
    EXPECT_EQ(-16384, entries[0].nRightLower);
    EXPECT_EQ(16384, entries[0].nLeftUpper);
    EXPECT_EQ(8192, entries[0].nRightUpper);
    EXPECT_EQ(-4096, entries[1].nLeftLower);
    EXPECT_EQ(-4096, entries[1].nRightLower);
    EXPECT_EQ(4096, entries[1].nLeftUpper);
    EXPECT_EQ(4096, entries[1].nRightUpper);
}

TEST(AudWavePicture, BadRequestsFailWithoutAHandle)
{
    EventPtr pEvent = MakeEvent(100);
    std::vector<CMonoEntry> entries(10);
    struct CCase { const char* szName; LONGLONG nFrom; LONGLONG nTo; double dSpp; int nPixels; void* pBuffer; };
    const CCase kCases[] = {
        {"no buffer", 0, 100, 10.0, 10, nullptr},
        {"no pixels", 0, 100, 10.0, 0, entries.data()},
        {"an empty range", 50, 50, 10.0, 10, entries.data()},
        {"a negative start", -1, 100, 10.0, 10, entries.data()},
        {"no samples per pixel", 0, 100, 0.0, 10, entries.data()},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        HANDLE hNotReady = reinterpret_cast<HANDLE>(1);
        EXPECT_FALSE(pEvent->GetWavePicture(c.nFrom, c.nTo, c.dSpp, c.pBuffer, c.nPixels, &hNotReady));
        EXPECT_EQ(nullptr, hNotReady);
    }
}

// A long picture is made in the background: not ready at once, ready later, then the same as
// the extremes of the raw reads; asked again it comes at once.
TEST(AudWavePicture, LongPictureIsReadyLaterAndKept)
{
    const LONGLONG nFrames = CAudPictureCache::kBackgroundFrames * 2;
    EventPtr pEvent = MakeLongEvent(nFrames);
    constexpr int kPixels = 64;
    const double dSpp = static_cast<double>(nFrames) / kPixels;
    std::vector<CMonoEntry> entries(kPixels);
    HANDLE hNotReady = nullptr;
    ASSERT_FALSE(pEvent->GetWavePicture(0, nFrames, dSpp, entries.data(), kPixels, &hNotReady));
    ASSERT_NE(nullptr, hNotReady);
    WaitUntilReady(hNotReady);
    ASSERT_TRUE(pEvent->GetWavePicture(0, nFrames, dSpp, entries.data(), kPixels, &hNotReady));
    EXPECT_EQ(nullptr, hNotReady);
    std::vector<LONG> raw(static_cast<std::size_t>(nFrames));
    ASSERT_TRUE(pEvent->GetWaveDataLong(0, nFrames, raw.data()));
    for (int x = 0; x < kPixels; x += 21) {
        SCOPED_TRACE(x);
        const auto first = raw.begin() + static_cast<LONGLONG>(x * dSpp);
        const auto last = raw.begin() + static_cast<LONGLONG>((x + 1) * dSpp);
        EXPECT_EQ(*std::min_element(first, last), entries[x].nLower);
        EXPECT_EQ(*std::max_element(first, last), entries[x].nUpper);
    }
    // A change of the event's audio makes the picture anew.
    ASSERT_TRUE(pEvent->Delete(0, 1000));
    EXPECT_FALSE(pEvent->GetWavePicture(0, nFrames - 1000, dSpp, entries.data(), kPixels, &hNotReady));
    EXPECT_NE(nullptr, hNotReady);
}

// An event ended, or asked for another picture, while its picture is made stops the thread
// and frees everything; the handle then counts as ready, so a waiting view asks again.
TEST(AudWavePicture, EndingTheEventDuringThePictureFreesIt)
{
    const int nLiveBefore = CAudEvent::GetLiveCount();
    for (int nRound = 0; nRound < 3; ++nRound) {
        SCOPED_TRACE(nRound);
        EventPtr pEvent = MakeLongEvent(CAudPictureCache::kBackgroundFrames * 4);
        const LONGLONG nFrames = pEvent->GetDuration();
        std::vector<CMonoEntry> entries(100);
        HANDLE hFirst = nullptr;
        EXPECT_FALSE(pEvent->GetWavePicture(0, nFrames, nFrames / 100.0, entries.data(), 100, &hFirst));
        HANDLE hSecond = nullptr;
        EXPECT_FALSE(pEvent->GetWavePicture(0, nFrames, nFrames / 50.0, entries.data(), 50, &hSecond));
        EXPECT_TRUE(CAudEvent::IsPictureReady(hFirst));
        pEvent.reset();
        EXPECT_TRUE(CAudEvent::IsPictureReady(hSecond));
    }
    EXPECT_EQ(nLiveBefore, CAudEvent::GetLiveCount());
}

// A clone makes its own pictures: the original's thread is not shared.
TEST(AudWavePicture, CloneMakesItsOwnPicture)
{
    EventPtr pEvent = MakeLongEvent(CAudPictureCache::kBackgroundFrames * 2);
    std::vector<CMonoEntry> entries(16);
    HANDLE hNotReady = nullptr;
    EXPECT_FALSE(pEvent->GetWavePicture(0, pEvent->GetDuration(), 1.0e5, entries.data(), 16, &hNotReady));
    EventPtr pClone(CAudEvent::CreateClone(pEvent.get()));
    pEvent.reset();
    HANDLE hClone = nullptr;
    EXPECT_FALSE(pClone->GetWavePicture(0, pClone->GetDuration(), 1.0e5, entries.data(), 16, &hClone));
    WaitUntilReady(hClone);
    EXPECT_TRUE(pClone->GetWavePicture(0, pClone->GetDuration(), 1.0e5, entries.data(), 16, &hClone));
}
