#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "trackview/WavePictureWaitList.h"

namespace {

struct CWaitHost : CWavePictureWaitList::IHost
{
    void StartWaitTimer(UINT nId, UINT nPeriodMs) override
    {
        ++nStarts;
        nTimerId = nId;
        nPeriod = nPeriodMs;
    }
    void StopWaitTimer(UINT nId) override
    {
        ++nStops;
        nTimerId = nId;
    }
    void InvalidateRow(int nRow) override { invalidated.push_back(nRow); }
    bool IsRefreshHeldBack() override { return bHeldBack; }

    int nStarts = 0;
    int nStops = 0;
    UINT nTimerId = 0;
    UINT nPeriod = 0;
    std::vector<int> invalidated;
    bool bHeldBack = false;
};

struct CEventEnd
{
    void operator()(CAudEvent* p) const { CAudEvent::Destroy(p); }
};

// A long event whose picture the engine makes in the background, and that picture's handle.
struct CPictureInTheMaking
{
    CPictureInTheMaking()
    {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nSampleRate = 44100;
        pSource->samples.assign(static_cast<std::size_t>(CAudPictureCache::kBackgroundFrames * 2), 0.25f);
        pEvent.reset(CAudEvent::Create());
        pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, CAudPictureCache::kBackgroundFrames * 2, 1});
        std::vector<BYTE> entries(8 * 100);
        const LONGLONG nFrames = pEvent->GetDuration();
        EXPECT_FALSE(pEvent->GetWavePicture(0, nFrames, nFrames / 100.0, entries.data(), 100, &hNotReady));
    }
    // The engine's thread finishes without waiting on anything of ours.
    void WaitUntilReady() const
    {
        while (!CAudEvent::IsPictureReady(hNotReady))
            std::this_thread::yield();
    }
    std::unique_ptr<CAudEvent, CEventEnd> pEvent;
    HANDLE hNotReady = nullptr;
};

} // namespace

// A row waits until every picture of it is ready; then it alone is invalidated, and the timer
// stops when no row is left.
TEST(WavePictureWaitList, RowsRedrawWhenAllTheirPicturesAreReady)
{
    CWaitHost host;
    CWavePictureWaitList list(host);
    CPictureInTheMaking picture;
    ASSERT_NE(nullptr, picture.hNotReady);
    list.Add(3, nullptr);
    list.Add(3, picture.hNotReady);
    list.Add(5, nullptr);
    EXPECT_EQ(1, host.nStarts);
    EXPECT_EQ(2u, host.nTimerId);
    EXPECT_EQ(200u, host.nPeriod);
    if (!CAudEvent::IsPictureReady(picture.hNotReady)) {
        list.OnTimer();
        EXPECT_EQ(std::vector<int>{5}, host.invalidated);
        EXPECT_TRUE(list.IsWaiting(3));
        EXPECT_TRUE(list.IsTimerRunning());
        EXPECT_EQ(0, host.nStops);
    }
    picture.WaitUntilReady();
    host.invalidated.clear();
    list.OnTimer();
    EXPECT_TRUE(std::vector<int>{3} == host.invalidated || std::vector<int>({3, 5}) == host.invalidated);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.IsTimerRunning());
    EXPECT_EQ(1, host.nStops);
    // A new wait starts the timer again.
    list.Add(1, nullptr);
    EXPECT_EQ(2, host.nStarts);
}

// While the transport plays and waveforms are not refreshed, a tick changes nothing.
TEST(WavePictureWaitList, NothingRefreshesWhileHeldBack)
{
    CWaitHost host;
    CWavePictureWaitList list(host);
    list.Add(0, nullptr);
    host.bHeldBack = true;
    list.OnTimer();
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_TRUE(list.IsWaiting(0));
    EXPECT_TRUE(list.IsTimerRunning());
    host.bHeldBack = false;
    list.OnTimer();
    EXPECT_EQ(std::vector<int>{0}, host.invalidated);
    EXPECT_FALSE(list.IsTimerRunning());
}
