/*
 * Measures the peak and the sum of squares of blocks of samples, gathers them in a slot per meter
 * and turns them into decibels when the meter is asked. The mixing side lists a document's active
 * slots, and what it publishes to a slot adds up there until a poll takes it away. The publisher
 * does not wait for a reader: what it cannot hand over at once it keeps for its next block. A
 * meter object owns its slot and the global list refers to it weakly, while a change count tells
 * the mixing side when to list anew.
 */
#include "platform/audioengine/AudMeter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/audioengine/AudDocument.h"

namespace {

// Far below anything AudLevelToDB computes: its cut-off of 1e-30 lies at -600 dB.
constexpr float kNoSignal = -1e30f;
constexpr int kMeterModes = kMeterPeak | kMeterRms | kMeterPeaksNotLatched;

bool IsTap(int nTap)
{
    switch (nTap) {
    case kTapTrackPreMixer:
    case kTapTrackPostMixer:
    case kTapTrackInput:
    case kTapBusPreMixer:
    case kTapBusPreFader:
    case kTapBusPostMixer:
    case kTapAuxOutput:
        return true;
    default:
        return false;
    }
}

// Counts the meters made, ended and set, for CAudMeters::GetChangeCount.
std::atomic<unsigned> g_nMeterChanges{0};

void CountMeterChange()
{
    // The release pairs with the acquire in GetChangeCount: whoever sees the new count also sees
    // the flags stored before it.
    g_nMeterChanges.fetch_add(1, std::memory_order_release);
}

// Every live slot; the meter objects own them, the list only finds them.
struct CMeterList
{
    std::mutex mutex;
    // Weak, so the list keeps no slot alive; entries whose slot has gone stay until the next
    // Create sweeps them out.
    std::vector<std::weak_ptr<CAudMeterSlot>> slots;

    static CMeterList& Get()
    {
        static CMeterList list;
        return list;
    }
};

class CAudVUMeter final : public CUnknownImpl<IVUMeter>
{
public:
    explicit CAudVUMeter(std::shared_ptr<CAudMeterSlot> pSlot, int nRate)
        : m_pSlot(std::move(pSlot)), m_nRate(nRate) {}

    HRESULT SetFlags(int nFlags) override
    {
        if (nFlags & ~kMeterModes)
            return E_INVALIDARG;
        // Switching off empties the slot too, so a meter switched on again does not begin with old
        // levels or peaks.
        if (nFlags == 0)
            m_pSlot->Clear();
        m_pSlot->SetFlags(nFlags);
        return S_OK;
    }
    HRESULT GetFlags(int* pnFlags) override
    {
        if (!pnFlags)
            return E_POINTER;
        *pnFlags = m_pSlot->GetFlags();
        return S_OK;
    }
    HRESULT SetThreshold(float fDB) override
    {
        std::lock_guard lock(m_mutex);
        // -20 dB is kept as 0.1. kNoSignal becomes exactly 0, which GetThreshold turns back into
        // kNoSignal.
        m_fThreshold = fDB == kNoSignal ? 0.0f : std::pow(10.0f, fDB * 0.05f);
        return S_OK;
    }
    HRESULT GetThreshold(float* pfDB) override
    {
        if (!pfDB)
            return E_POINTER;
        std::lock_guard lock(m_mutex);
        *pfDB = AudLevelToDB(m_fThreshold);
        return S_OK;
    }
    // The engine's meters hold their peaks until Reset: they take a hold time and a fall-back
    // rate for the interface's sake and use neither.
    HRESULT SetHoldTime(int) override { return S_OK; }
    HRESULT SetFallbackRate(int) override { return S_OK; }
    // Two channels of 32-bit samples make 8 bytes a frame, so 48000 Hz gives 384000 bytes a
    // second.
    HRESULT GetFormat(CAudWaveFormat* pFormat) override
    {
        if (!pFormat)
            return E_POINTER;
        *pFormat = {3, 2, static_cast<DWORD>(m_nRate), static_cast<DWORD>(m_nRate) * 8, 8, 32, 0};
        return S_OK;
    }
    HRESULT GetLevels(int nCount, CVULevel* pLevels) override
    {
        if (!pLevels)
            return E_INVALIDARG;
        const int nFlags = m_pSlot->GetFlags();
        if (nFlags == 0)
            return S_FALSE;
        CVULevel sides[2];
        // Polling empties the slot, so a second call before the next published block answers
        // S_FALSE; pLevels is filled all the same, with the held peak still in it unless the flags
        // ask for unlatched peaks.
        const bool bNew = m_pSlot->Poll(nFlags, sides);
        for (int j = 0; j < nCount; ++j)
            pLevels[j] = j < 2 ? sides[j] : CVULevel{};
        return bNew ? S_OK : S_FALSE;
    }
    HRESULT GetPeaks(int nCount, CVULevel* pLevels) override
    {
        if (!pLevels)
            return E_INVALIDARG;
        if (m_pSlot->GetFlags() == 0)
            return S_FALSE;
        float fPeaks[2];
        m_pSlot->GetHeldPeaks(fPeaks);
        for (int j = 0; j < nCount; ++j) {
            pLevels[j] = CVULevel{};
            if (j < 2) {
                pLevels[j].fLevel = AudLevelToDB(fPeaks[j]);
                pLevels[j].fLevel2 = 0.0f;
            }
        }
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_pSlot->Clear();
        return S_OK;
    }
    HRESULT ResetPeaks() override
    {
        m_pSlot->ResetPeaks();
        return S_OK;
    }

private:
    // Off before it goes, so that a mix listing its meters meanwhile leaves it out.
    ~CAudVUMeter() override { m_pSlot->SetFlags(0); }

    // Shared, because a mix that has listed the slot may still publish to it after the meter is
    // released.
    const std::shared_ptr<CAudMeterSlot> m_pSlot;
    const int m_nRate;
    std::mutex m_mutex;             // guards m_fThreshold
    float m_fThreshold = 0.0f;      // linear, kept for GetThreshold
};

} // namespace

// The sign is ignored: 0.5 and -0.5 both give about -6.02 dB. The cut-off keeps log10 from zero,
// where it would give minus infinity.
float AudLevelToDB(double dLevel)
{
    const double dAbs = std::fabs(dLevel);
    return dAbs < 1e-30 ? kNoSignal : static_cast<float>(20.0 * std::log10(dAbs));
}

void CAudBlockLevels::Measure(const float* pIn, int nChannels, int nCount)
{
    // Two vectors of four lanes over the interleaved samples (even lanes left, odd right, for
    // stereo), in float within the block: a metered tap then costs about one more pass of the
    // mix. (The compiler would not vectorise the max and sum reductions by itself.)
    using Lanes = float __attribute__((vector_size(16)));
    using Bits = int __attribute__((vector_size(16)));
    constexpr int kLanes = 4;
    Lanes max[2] = {};
    Lanes sum[2] = {};
    const int nSamples = nCount * nChannels;
    int i = 0;
    // Each pass takes 8 samples, which are 4 stereo frames or 8 mono ones; fewer than 8 are left
    // for the loop below.
    for (; i + 2 * kLanes <= nSamples; i += 2 * kLanes)
        for (int h = 0; h < 2; ++h) {
            Lanes v;
            // Copied rather than read through a vector pointer, as pIn need not be aligned to 16
            // bytes.
            std::memcpy(&v, pIn + i + h * kLanes, sizeof v);
            // Clearing the sign bit of each lane gives the absolute value.
            const Lanes a = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(v) & 0x7FFFFFFF);
            max[h] = max[h] < a ? a : max[h];
            sum[h] += v * v;
        }
    // i is a multiple of 8 here, so j starting at 0 keeps even lanes left. With 5 stereo frames,
    // samples 8 and 9 go to lanes 0 and 1.
    for (int j = 0; i < nSamples; ++i, ++j) {
        Lanes& m = max[j / kLanes];
        Lanes& q = sum[j / kLanes];
        m[j % kLanes] = std::max(m[j % kLanes], std::fabs(pIn[i]));
        q[j % kLanes] += pIn[i] * pIn[i];
    }
    // Folds the eight lanes into the totals already held, so successive calls add up; mono puts
    // all of them in channel 0.
    for (int j = 0; j < 2 * kLanes; ++j) {
        const int c = nChannels == 1 ? 0 : j % 2;
        fPeak[c] = std::max(fPeak[c], max[j / kLanes][j % kLanes]);
        dSquares[c] += sum[j / kLanes][j % kLanes];
    }
    if (nChannels == 1) {
        fPeak[1] = fPeak[0];
        dSquares[1] = dSquares[0];
    }
    nFrames += nCount;
}

CAudBlockLevels CAudBlockLevels::Scaled(float fLeft, float fRight) const
{
    CAudBlockLevels scaled = *this;
    const float fGains[2] = {std::fabs(fLeft), std::fabs(fRight)};
    for (int c = 0; c < 2; ++c) {
        scaled.fPeak[c] *= fGains[c];
        // Squares grow with the square of the gain: at 0.5 the peak halves and the sum of squares
        // falls to a quarter.
        scaled.dSquares[c] *= static_cast<double>(fGains[c]) * fGains[c];
    }
    return scaled;
}

void CAudBlockLevels::Add(const CAudBlockLevels& other)
{
    for (int c = 0; c < 2; ++c) {
        fPeak[c] = std::max(fPeak[c], other.fPeak[c]);
        dSquares[c] += other.dSquares[c];
    }
    nFrames += other.nFrames;
}

void CAudMeterSlot::Publish(const CAudBlockLevels& levels)
{
    // The cheap load spares the exchange while nothing is to be dropped. m_kept is used here
    // without a lock, so a slot must be published to from one thread at a time.
    if (m_bDropKept.load(std::memory_order_relaxed) && m_bDropKept.exchange(false, std::memory_order_acquire))
        m_kept = {};
    m_kept.Add(levels);
    // If a reader holds the lock, the levels stay in m_kept and go out with a later block, so no
    // peak or frame is lost.
    std::unique_lock lock(m_shared, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    m_published.Add(m_kept);
    m_kept = {};
}

bool CAudMeterSlot::Poll(int nFlags, CVULevel* pLevels)
{
    std::lock_guard lock(m_shared);
    const CAudBlockLevels levels = m_published;
    m_published = {};
    for (int c = 0; c < 2; ++c) {
        // Held peaks rise here, as levels are taken, so GetHeldPeaks does not show a peak that is
        // published but not yet polled.
        m_fHeld[c] = std::max(m_fHeld[c], levels.fPeak[c]);
        CVULevel& level = pLevels[c];
        level = CVULevel{};
        if (levels.nFrames > 0) {
            if (nFlags & kMeterPeak)
                level.fLevel = AudLevelToDB(levels.fPeak[c]);
            // Four frames at 0.5 sum to 1.0; divided by 4 and rooted that is 0.5 again, about
            // -6.02 dB.
            if (nFlags & kMeterRms)
                level.fLevel2 = AudLevelToDB(std::sqrt(levels.dSquares[c] / levels.nFrames));
        }
        level.fPeak = AudLevelToDB((nFlags & kMeterPeaksNotLatched) ? levels.fPeak[c] : m_fHeld[c]);
    }
    return levels.nFrames > 0;
}

void CAudMeterSlot::GetHeldPeaks(float* pfPeaks)
{
    std::lock_guard lock(m_shared);
    pfPeaks[0] = m_fHeld[0];
    pfPeaks[1] = m_fHeld[1];
}

// Published levels not yet polled stay, and their peak is held again at the next Poll.
void CAudMeterSlot::ResetPeaks()
{
    std::lock_guard lock(m_shared);
    m_fHeld[0] = m_fHeld[1] = 0.0f;
}

void CAudMeterSlot::Clear()
{
    std::lock_guard lock(m_shared);
    m_published = {};
    m_fHeld[0] = m_fHeld[1] = 0.0f;
    // m_kept belongs to the publishing thread, so it is not touched here; the flag has the next
    // Publish drop it.
    m_bDropKept.store(true, std::memory_order_release);
}

HRESULT CAudMeters::Create(const CAudDocument* pDoc, int nTap, int nId, IVUMeter** ppMeter)
{
    if (!ppMeter)
        return E_POINTER;
    *ppMeter = nullptr;
    if (!pDoc)
        return E_POINTER;
    if (!IsTap(nTap))
        return E_INVALIDARG;
    auto pSlot = std::make_shared<CAudMeterSlot>(pDoc, nTap, nId);
    *ppMeter = new (std::nothrow) CAudVUMeter(pSlot, pDoc->GetSampleRate());
    if (!*ppMeter)
        return E_OUTOFMEMORY;
    CMeterList& list = CMeterList::Get();
    std::lock_guard lock(list.mutex);
    std::erase_if(list.slots, [](const std::weak_ptr<CAudMeterSlot>& p) { return p.expired(); });
    list.slots.push_back(pSlot);
    // Counted once the slot is in the list, so that a caller who sees the new count finds it
    // there.
    CountMeterChange();
    return S_OK;
}

// The shared pointers handed out keep the slots alive after the list's lock is released.
void CAudMeters::GetActive(const CAudDocument* pDoc, std::vector<std::shared_ptr<CAudMeterSlot>>& active)
{
    active.clear();
    CMeterList& list = CMeterList::Get();
    std::lock_guard lock(list.mutex);
    for (const std::weak_ptr<CAudMeterSlot>& p : list.slots)
        if (auto pSlot = p.lock(); pSlot && pSlot->GetDocument() == pDoc && pSlot->GetFlags() != 0)
            active.push_back(std::move(pSlot));
}

unsigned CAudMeters::GetChangeCount()
{
    return g_nMeterChanges.load(std::memory_order_acquire);
}

void CAudMeterSlot::SetFlags(int nFlags)
{
    m_nFlags.store(nFlags, std::memory_order_relaxed);
    CountMeterChange();
}

void CAudMeters::ResetAll(const CAudDocument* pDoc)
{
    std::vector<std::shared_ptr<CAudMeterSlot>> slots;
    {
        CMeterList& list = CMeterList::Get();
        std::lock_guard lock(list.mutex);
        for (const std::weak_ptr<CAudMeterSlot>& p : list.slots)
            if (auto pSlot = p.lock(); pSlot && pSlot->GetDocument() == pDoc)
                slots.push_back(std::move(pSlot));
    }
    // Cleared after the list's lock is released, so that the list is not held while waiting for a
    // slot's own lock. Meters switched off are cleared too.
    for (const auto& pSlot : slots)
        pSlot->Clear();
}
