/*
 * Reduces an event's samples to one low/high entry per pixel and copies the entries to the caller.
 * Get compares the request with the job it holds; on a mismatch it drops that job, snapshots
 * regions and sources into a new one and runs MakePicture either inline or on the worker thread.
 * MakePicture walks the pixels in blocks through ReadFrames, then packs the extremes as integers.
 * A process-wide set of pending handles links the worker to IsReady: a handle enters before its
 * thread starts and leaves when the picture is finished or dropped.
 */
#include "platform/audioengine/AudWavePicture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"

// One picture: what it shows, the copy of the regions and sources it reads, and the entries.
// The worker writes entries and then bDone; readers look at entries only after seeing bDone.
struct CAudPictureJob
{
    LONGLONG nFrom = 0;
    LONGLONG nTo = 0;
    double dSamplesPerPixel = 0.0;
    int nPixels = 0;
    int nChannels = 1;
    std::vector<CAudRegion> regions;
    std::vector<std::shared_ptr<const CAudSource>> sources;   // per region; null reads silence
    std::vector<BYTE> entries;
    std::atomic<bool> bCancel{false};
    // Storing true publishes entries: a reader that loads true also sees all that the worker wrote
    // before it.
    std::atomic<bool> bDone{false};
    uintptr_t nHandle = 0;   // 0 for a picture made at once
};

namespace {

// Handles of pictures still in the making. A handle that is not here is ready (or was given
// up, which the caller also learns by asking for the picture again).
struct CPendingPictures
{
    std::mutex mutex;
    std::set<uintptr_t> handles;   // guarded by mutex
    uintptr_t nNext = 0;           // guarded by mutex
};

CPendingPictures& Pending()
{
    static CPendingPictures pending;
    return pending;
}

uintptr_t RegisterPicture()
{
    CPendingPictures& pending = Pending();
    std::lock_guard lock(pending.mutex);
    uintptr_t nHandle = ++pending.nNext;
    if (nHandle == 0)   // after a wrap, 0 stays the empty handle
        nHandle = ++pending.nNext;
    pending.handles.insert(nHandle);
    return nHandle;
}

void UnregisterPicture(uintptr_t nHandle)
{
    CPendingPictures& pending = Pending();
    std::lock_guard lock(pending.mutex);
    pending.handles.erase(nHandle);
}

// The channel count is compared as well as the position, because a region that differs in any of
// the four fields could draw differently.
bool SameRegions(const std::vector<CAudRegion>& a, const CAudEvent& event)
{
    if (static_cast<int>(a.size()) != event.GetRegionCount())
        return false;
    for (int i = 0; i < event.GetRegionCount(); ++i) {
        const CAudRegion& b = event.GetRegion(i);
        if (a[i].nSourceId != b.nSourceId || a[i].nSourceStart != b.nSourceStart ||
            a[i].nLength != b.nLength || a[i].nInterleave != b.nInterleave)
            return false;
    }
    return true;
}

// The first frame of pixel x.
LONGLONG PixelStart(const CAudPictureJob& job, int x)
{
    // Each start is computed from nFrom rather than added up, so rounding never accumulates. With
    // nFrom 100 and 2.5 samples per pixel, pixels 0, 1 and 2 start at 100, 102 and 105, so pixel 0
    // covers two frames and pixel 1 three.
    return job.nFrom + static_cast<LONGLONG>(std::floor(x * job.dSamplesPerPixel));
}

// Frames [nAt, nAt + nFrames) of the job's copy of the event in its channels; silence where no
// region or no samples lie.
void ReadFrames(const CAudPictureJob& job, LONGLONG nAt, LONGLONG nFrames, float* pOut)
{
    const int nChannels = job.nChannels;
    std::fill(pOut, pOut + nFrames * nChannels, 0.0f);
    const LONGLONG nEnd = nAt + nFrames;
    LONGLONG nRegionStart = 0;
    // Regions lie end to end, so a region's place in the event is the sum of the lengths before
    // it; the walk stops once that passes the wanted range.
    for (std::size_t r = 0; r < job.regions.size() && nRegionStart < nEnd; ++r) {
        const CAudRegion& region = job.regions[r];
        const LONGLONG nRegionEnd = nRegionStart + region.nLength;
        const CAudSource* pSource = job.sources[r].get();
        const LONGLONG nFirst = std::max(nAt, nRegionStart);
        const LONGLONG nLast = std::min(nEnd, nRegionEnd);
        if (pSource && nFirst < nLast) {
            // The overlap is cut again to the frames the source really has, and pTo moves forward
            // by whatever was cut at the front. For nAt 100 and a region starting at 120 with
            // source start 0, nFirst is 120 and writing begins at output frame 20. Frames beyond
            // the source's end keep the zeros filled in above.
            const LONGLONG nSourceFirst = std::max<LONGLONG>(0, region.nSourceStart + nFirst - nRegionStart);
            const LONGLONG nSourceLast = std::min(pSource->GetFrameCount(), region.nSourceStart + nLast - nRegionStart);
            float* pTo = pOut + (nFirst - nAt + nSourceFirst - (region.nSourceStart + nFirst - nRegionStart)) * nChannels;
            const float* pIn = pSource->samples.data() + nSourceFirst * pSource->nChannels;
            for (LONGLONG i = 0; i < nSourceLast - nSourceFirst; ++i) {
                if (pSource->nChannels == nChannels) {
                    for (int c = 0; c < nChannels; ++c)
                        pTo[i * nChannels + c] = pIn[i * nChannels + c];
                } else if (pSource->nChannels == 1) {
                    // A mono source goes to both channels of a stereo picture; in the branch
                    // below, a stereo source is averaged for a mono one. Both index exactly two
                    // channels, so they rely on counts of 1 or 2.
                    pTo[2 * i] = pTo[2 * i + 1] = pIn[i];
                } else {
                    pTo[i] = 0.5f * (pIn[2 * i] + pIn[2 * i + 1]);
                }
            }
        }
        nRegionStart = nRegionEnd;
    }
}

template <class T>
T Scaled(float f, double dScale)
{
    // Clamping is done in double, which holds both limits of a 32-bit integer exactly. With scale
    // 32768, 1.0 gives 32768 and is held to 32767, while -1.0 gives -32768 and fits.
    constexpr double dLow = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double dHigh = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(std::nearbyint(f * dScale), dLow, dHigh));
}

// Fills the job's entries; false when it was cancelled on the way.
bool MakePicture(CAudPictureJob& job)
{
    const int nChannels = job.nChannels;
    std::vector<float> lower(static_cast<std::size_t>(job.nPixels) * nChannels, 0.0f);
    std::vector<float> upper(lower.size(), 0.0f);
    constexpr LONGLONG kBlockFrames = 16384;
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * nChannels));
    for (int x = 0; x < job.nPixels; ++x) {
        const LONGLONG nStart = PixelStart(job, x);
        // Each pixel inside the range covers at least one frame, even when zoomed in: at 0.25
        // samples per pixel, pixels 0 to 3 all show the first frame. The cut at nTo leaves pixels
        // beyond the range with no frames, so they keep zero extremes.
        const LONGLONG nEnd = std::min(job.nTo, std::max(PixelStart(job, x + 1), nStart + 1));
        float* pLow = &lower[static_cast<std::size_t>(x) * nChannels];
        float* pHigh = &upper[static_cast<std::size_t>(x) * nChannels];
        bool bFirst = true;
        for (LONGLONG nAt = nStart; nAt < nEnd; nAt += kBlockFrames) {
            // Checked once per block, so Reset waits for about one block of work at most. Relaxed
            // order is enough because the flag carries no other data.
            if (job.bCancel.load(std::memory_order_relaxed))
                return false;
            const LONGLONG nFrames = std::min(kBlockFrames, nEnd - nAt);
            ReadFrames(job, nAt, nFrames, block.data());
            for (int c = 0; c < nChannels; ++c) {
                // The first block seeds both extremes from a real sample. Starting from the stored
                // zero would give samples between 0.2 and 0.5 a false low of 0.
                float fLow = bFirst ? block[c] : pLow[c];
                float fHigh = bFirst ? block[c] : pHigh[c];
                for (LONGLONG i = 0; i < nFrames; ++i) {
                    const float f = block[i * nChannels + c];
                    fLow = std::min(fLow, f);
                    fHigh = std::max(fHigh, f);
                }
                pLow[c] = fLow;
                pHigh[c] = fHigh;
            }
            bFirst = false;
        }
    }
    job.entries.assign(static_cast<std::size_t>(job.nPixels) * CAudPictureCache::kEntryBytes, 0);
    BYTE* pEntry = job.entries.data();
    for (int x = 0; x < job.nPixels; ++x, pEntry += CAudPictureCache::kEntryBytes) {
        const std::size_t i = static_cast<std::size_t>(x) * nChannels;
        if (nChannels == 1) {
            const LONG values[2] = {Scaled<LONG>(lower[i], 2147483648.0), Scaled<LONG>(upper[i], 2147483648.0)};
            std::memcpy(pEntry, values, sizeof values);
        } else {
            // Both lows come first, then both highs, matching the mono order of low then high;
            // either layout fills the eight bytes of an entry.
            const SHORT values[4] = {Scaled<SHORT>(lower[i], 32768.0), Scaled<SHORT>(lower[i + 1], 32768.0),
                                     Scaled<SHORT>(upper[i], 32768.0), Scaled<SHORT>(upper[i + 1], 32768.0)};
            std::memcpy(pEntry, values, sizeof values);
        }
    }
    return true;
}

} // namespace

// Nothing is copied from the other cache: the assigned event may show different regions, so its
// old picture is dropped and the next Get builds one.
CAudPictureCache& CAudPictureCache::operator=(const CAudPictureCache& other)
{
    if (this != &other)
        Reset();
    return *this;
}

CAudPictureCache::~CAudPictureCache()
{
    Reset();
}

void CAudPictureCache::Reset()
{
    if (!m_pJob)
        return;
    // The order matters: cancel first so the join is short, and join before m_worker can be
    // assigned again, since assigning to a joinable std::thread ends the program. A cancelled
    // worker leaves its handle registered, so it is removed here; erasing one already gone does
    // nothing.
    m_pJob->bCancel = true;
    if (m_worker.joinable())
        m_worker.join();
    if (m_pJob->nHandle != 0)
        UnregisterPicture(m_pJob->nHandle);
    m_pJob.reset();
}

BOOL CAudPictureCache::IsReady(HANDLE hPicture)
{
    if (!hPicture)
        return TRUE;
    CPendingPictures& pending = Pending();
    std::lock_guard lock(pending.mutex);
    return pending.handles.count(reinterpret_cast<uintptr_t>(hPicture)) == 0;
}

BOOL CAudPictureCache::Get(const CAudEvent& event, LONGLONG nFrom, LONGLONG nTo, double dSamplesPerPixel,
                           void* pBuffer, int nPixels, HANDLE* phNotReady)
{
    // Cleared before the checks, so FALSE with a null handle means refused arguments and FALSE
    // with a handle means a picture still to come.
    if (phNotReady)
        *phNotReady = nullptr;
    if (!pBuffer || nPixels <= 0 || nFrom < 0 || nTo <= nFrom || !(dSamplesPerPixel > 0.0))
        return FALSE;
    const std::size_t nBytes = static_cast<std::size_t>(nPixels) * kEntryBytes;
    const bool bSame = m_pJob && m_pJob->nFrom == nFrom && m_pJob->nTo == nTo &&
                       m_pJob->dSamplesPerPixel == dSamplesPerPixel && m_pJob->nPixels == nPixels &&
                       m_pJob->nChannels == event.GetInterleave() && SameRegions(m_pJob->regions, event);
    bool bStartedNow = false;
    if (!bSame) {
        Reset();
        auto pJob = std::make_shared<CAudPictureJob>();
        pJob->nFrom = nFrom;
        pJob->nTo = nTo;
        pJob->dSamplesPerPixel = dSamplesPerPixel;
        pJob->nPixels = nPixels;
        pJob->nChannels = event.GetInterleave();
        for (int i = 0; i < event.GetRegionCount(); ++i) {
            pJob->regions.push_back(event.GetRegion(i));
            // Looked up here on the calling thread, so the worker needs neither the event nor the
            // store.
            pJob->sources.push_back(CAudSourceStore::Find(event.GetRegion(i).nSourceId));
        }
        m_pJob = pJob;
        // Counts the frames the pixels really cover, not the whole range. With 10,000,000 frames
        // in range, 500 pixels at 1000 samples each need 500,000 and are made at once; at 4000
        // each they need 2,000,000 and go to the worker.
        const LONGLONG nFrames = std::min(nTo, PixelStart(*pJob, nPixels)) - nFrom;
        bool bStarted = false;
        if (nFrames > kBackgroundFrames) {
            // Registered before the thread exists; otherwise a quick worker could unregister first
            // and leave a handle that never turns ready.
            pJob->nHandle = RegisterPicture();
            try {
                m_worker = std::thread([pJob] {
                    if (MakePicture(*pJob)) {
                        // Set before the handle is released, so a caller that sees IsReady turn
                        // true finds the finished picture in its next Get.
                        pJob->bDone = true;
                        UnregisterPicture(pJob->nHandle);
                    }
                });
                bStarted = true;
            } catch (const std::system_error&) {
                // No thread to be had: the picture is made here instead.
                UnregisterPicture(pJob->nHandle);
                pJob->nHandle = 0;
            }
        }
        if (!bStarted) {
            // The result needs no check: the job is new and Reset runs on this same thread, so
            // nothing can cancel it meanwhile.
            MakePicture(*pJob);
            pJob->bDone = true;
        }
        bStartedNow = bStarted;
    }
    // A picture made in the background always comes later, even when the worker was quick:
    // callers plan on the answer they get for a picture of that size.
    if (bStartedNow || !m_pJob->bDone) {
        if (phNotReady)
            *phNotReady = reinterpret_cast<HANDLE>(m_pJob->nHandle);
        return FALSE;
    }
    std::memcpy(pBuffer, m_pJob->entries.data(), nBytes);
    return TRUE;
}
