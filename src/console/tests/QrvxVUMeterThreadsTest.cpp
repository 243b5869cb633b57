// The level meter's threads, built under ThreadSanitizer: the schedule thread reads levels in a
// loop while the user-interface thread changes the settings and resets, and the input thread
// stores new level reports in the source. The source here is the test's own, so that every
// lock the run takes is instrumented.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "console/QrvxVUMeter.h"
#include "platform/hwmixer/QrvxInterfaces.h"

namespace {

// Levels stored by one thread and read by another, as the system's copy keeps them.
class CReportedLevels final : public CUnknownImpl<IQrvxMeterSource>
{
public:
    // Every level is written under one lock, so a reader gets the levels of a single report and
    // never a mixture of two.
    void Store(float fLevel)
    {
        std::lock_guard lock(m_mutex);
        for (float& f : m_levels)
            f = fLevel;
    }
    HRESULT ReadLevels(int nCount, float* pfLevels, int* pnRead) override
    {
        std::lock_guard lock(m_mutex);
        // Copies no more than there are levels and tells the caller how many. The schedule thread
        // asks for four and gets three.
        const int n = std::min(nCount, static_cast<int>(m_levels.size()));
        std::copy_n(m_levels.begin(), n, pfLevels);
        if (pnRead)
            *pnRead = n;
        return S_OK;
    }
    // Needs no lock: the vector's size is fixed at construction, and Store changes the values
    // alone.
    HRESULT GetChannelCount(int* pn) override
    {
        *pn = static_cast<int>(m_levels.size());
        return S_OK;
    }
    // The rest of the interface answers E_NOTIMPL. This test needs just the levels and the channel
    // count from a source.
    HRESULT GetState(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetIndex(int*) override { return E_NOTIMPL; }
    HRESULT GetId(GUID*) override { return E_NOTIMPL; }
    HRESULT SetPan(float) override { return E_NOTIMPL; }
    HRESULT GetPan(float*) override { return E_NOTIMPL; }
    HRESULT GetVolumeRange(float*, float*) override { return E_NOTIMPL; }
    HRESULT GetVolume(float*) override { return E_NOTIMPL; }
    HRESULT SetVolume(float) override { return E_NOTIMPL; }
    HRESULT GetMute(int*) override { return E_NOTIMPL; }
    HRESULT SetMute(int) override { return E_NOTIMPL; }
    HRESULT GetPhase(int*) override { return E_NOTIMPL; }
    HRESULT SetPhase(int) override { return E_NOTIMPL; }
    HRESULT GetAttenuatorRange(float*, float*) override { return E_NOTIMPL; }
    HRESULT GetAttenuator(float*) override { return E_NOTIMPL; }
    HRESULT SetAttenuator(float) override { return E_NOTIMPL; }
    HRESULT SetMetering(BOOL) override { return E_NOTIMPL; }
    HRESULT GetMetering(BOOL*) override { return E_NOTIMPL; }

private:
    std::mutex m_mutex;
    // Three channels, one fewer than the schedule thread asks for, so the path for positions past
    // the channels runs as well.
    std::vector<float> m_levels = std::vector<float>(3, 0.0f);
};

// A system without properties: the meter falls back to 44100 Hz.
class CBareSystem final : public CUnknownImpl<IQrvxSystem>
{
public:
    HRESULT GetVersion(DWORD*) override { return E_NOTIMPL; }
    HRESULT EnumBuses(IEnumQrvxBuses**) override { return E_NOTIMPL; }
    HRESULT EnumChannels(IEnumQrvxChannels**) override { return E_NOTIMPL; }
    HRESULT EnumClockSources(IEnumQrvxClockSources**) override { return E_NOTIMPL; }
    HRESULT EnumPatchGroups(IEnumQrvxPatchGroups**) override { return E_NOTIMPL; }
    HRESULT GetChannelCount(int*) override { return E_NOTIMPL; }
    HRESULT GetBusCount(int*) override { return E_NOTIMPL; }
    HRESULT GetSampleRate(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetStatus(DWORD*) override { return E_NOTIMPL; }
    HRESULT EnumOutputs(IEnumQrvxIO**) override { return E_NOTIMPL; }
};

// What the loops read is not checked, because it depends on how the threads fall together. The
// test is about access to shared state, and a data race is what makes the instrumented run report
// an error.
TEST(QrvxVUMeterThreads, ReadingsSettingsAndReportsRunAtOnce)
{
    auto* pSystem = new CBareSystem;
    auto* pSource = new CReportedLevels;
    auto* pMeter = new CQrvxVUMeter(pSystem, pSource);
    CAudWaveFormat format = {};
    // Asserted before any thread starts. Leaving the test with a thread still running would
    // destroy a joinable std::thread, which ends the program.
    ASSERT_EQ(S_OK, pMeter->GetFormat(&format));
    EXPECT_EQ(44100u, format.nSamplesPerSec);
    // Atomic, because both threads read it while this one writes it. A plain bool would be a race
    // of the test's own.
    std::atomic<bool> bStop{false};
    std::thread schedule([&] {
        CVULevel levels[4];
        while (!bStop)
            pMeter->GetLevels(4, levels);
    });
    // The level climbs from 0 to 0.99 and starts over, so the readings keep changing.
    std::thread input([&] {
        for (int i = 0; !bStop; ++i)
            pSource->Store(static_cast<float>(i % 100) / 100.0f);
    });
    // The settings move at different periods, so their combinations vary over the 2000 rounds. The
    // rate runs from 1 to 50 and never reaches 0, which the meter refuses. Resets and peak
    // readings come every hundredth round, 20 times in all.
    for (int i = 0; i < 2000; ++i) {
        pMeter->SetThreshold(static_cast<float>(-(i % 60)));
        pMeter->SetHoldTime(i % 1000);
        pMeter->SetFallbackRate(1 + i % 50);
        pMeter->SetFlags(i % 3 == 0 ? 1 : 5);
        if (i % 100 == 0) {
            pMeter->Reset();
            CVULevel peaks[3];
            pMeter->GetPeaks(3, peaks);
        }
    }
    bStop = true;
    // Both threads use bare pointers and hold no references, so they must have ended before the
    // objects are released.
    schedule.join();
    input.join();
    pMeter->Release();
    pSource->Release();
    pSystem->Release();
}

}   // namespace
