/*
 * Edits, reads, exports and describes audio events, each held as a list of regions that point into
 * shared sources, so an edit rewrites the list and copies no samples. Range insertions and
 * replacements go through Splice, which rebuilds the list, joins neighbours and refreshes the held
 * sources; cuts, merges and copies also end by refreshing them. Sample reads and the wave export
 * pull float blocks through AudAddEventFrames. The deferred-load bracket, the transient lists and
 * the live count are process-wide, not per event. Code that changes the region list must call
 * HoldSources afterwards, or the event may hold the wrong sources.
 */
#include "platform/audioengine/AudEvent.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"

namespace {

// The deferred-load bracket: whether one is open and the events waiting in it.
struct CDeferredLoad
{
    bool bOpen = false;
    // Holds plain pointers that own nothing, so an event must leave the set before it dies. Being
    // a set, it keeps an event marked twice only once.
    std::set<CAudEvent*> pending;
};

CDeferredLoad& Deferred()
{
    static CDeferredLoad deferred;
    return deferred;
}

// Transients by source, in source positions, sorted.
struct CTransient
{
    LONGLONG nPosition;
    float fStrength;
};

// Process-wide lists, made on first use. BuildTransientList relies on each list being sorted by
// position.
std::map<int, std::vector<CTransient>>& SourceTransients()
{
    static std::map<int, std::vector<CTransient>> transients;
    return transients;
}

// Bumped when the layout of the loop and stretch record changes.
constexpr DWORD kLoopRemixVersion = 1;

struct CLoopRemixRecord
{
    DWORD dwVersion;
    int bStretchable;
    int bTransposable;
    int nBeats;
    int nRefPitch;
    double dOrigBPM;
    double dFinePitch;
    double dUTicksPerSample;
    LONGLONG nRelStartUTicks;
};

// Copies the value in its native byte layout and moves p past it. Going through memcpy lets a
// value start at any offset in the buffer, aligned or not.
template <class T>
void Put(BYTE*& p, T value)
{
    std::memcpy(p, &value, sizeof value);
    p += sizeof value;
}

// The reverse of Put. Calls must name the same types in the same order as the writer, because the
// bytes carry no field marks.
template <class T>
T Take(const BYTE*& p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// Five 4-byte fields (the version and four ints) and four 8-byte ones (three doubles and a
// LONGLONG) make 52 bytes. A field added to the save and load code must be counted here too, or
// the local buffers are overrun.
constexpr UINT kLoopRemixBytes = 4 * 5 + 8 * 4;

// Reads frames [nFrom, nTo) of event into pOut as integers of full scale dScale, clipped to
// the type's range. Read in blocks, so a long range needs no float copy of its own.
template <class T>
BOOL ReadScaledFrames(const CAudEvent& event, LONGLONG nFrom, LONGLONG nTo, T* pOut, double dScale)
{
    // An empty range passes this test, skips the loop and answers TRUE with nothing written.
    if (!pOut || nTo < nFrom)
        return FALSE;
    const int nChannels = event.GetInterleave();
    constexpr LONGLONG kBlockFrames = 4096;
    std::vector<float> block(static_cast<std::size_t>(std::min(kBlockFrames, nTo - nFrom) * nChannels));
    constexpr double dLow = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double dHigh = static_cast<double>(std::numeric_limits<T>::max());
    // With 10000 frames to read, the passes take 4096, 4096 and 1808 frames.
    for (LONGLONG nAt = nFrom; nAt < nTo; nAt += kBlockFrames) {
        const int nFrames = static_cast<int>(std::min(kBlockFrames, nTo - nAt));
        // Cleared on every pass so that nothing of the previous block remains where the event has
        // no audio.
        std::fill(block.begin(), block.end(), 0.0f);
        AudAddEventFrames(event, nAt, nFrames, nChannels, block.data());
        // Rounding comes before clipping. For SHORT, a sample of 1.0 scales to 32768 and is held
        // at 32767, while -1.0 gives -32768, which fits.
        for (int i = 0; i < nFrames * nChannels; ++i)
            *pOut++ = static_cast<T>(std::clamp(std::nearbyint(block[i] * dScale), dLow, dHigh));
    }
    return TRUE;
}

std::atomic<int> g_nLive{0};

} // namespace

CAudEvent::CLiveCount::CLiveCount()
{
    ++g_nLive;
}

// A cloned event is one more live object, so copying counts up instead of taking anything from the
// source. Without this constructor, the clone's destructor would count down an event that was
// never counted.
CAudEvent::CLiveCount::CLiveCount(const CLiveCount&)
{
    ++g_nLive;
}

CAudEvent::CLiveCount::~CLiveCount()
{
    --g_nLive;
}

int CAudEvent::GetLiveCount()
{
    return g_nLive.load();
}

CAudEvent* CAudEvent::Create()
{
    return new (std::nothrow) CAudEvent;
}

CAudEvent* CAudEvent::CreateClone(const CAudEvent* pSource)
{
    if (!pSource)
        return Create();
    // The copy constructor duplicates the regions and settings but shares the sources, so no
    // samples are copied.
    CAudEvent* pClone = new (std::nothrow) CAudEvent(*pSource);
    return pClone;
}

void CAudEvent::Destroy(CAudEvent* pEvent)
{
    delete pEvent;
}

CAudEvent::~CAudEvent()
{
    // EndDeferLoadToMem writes through the pending pointers, so a destroyed event must not stay
    // among them. Erasing an event that is not pending does nothing.
    Deferred().pending.erase(this);
}

void CAudEvent::AddRegion(const CAudRegion& region)
{
    m_regions.push_back(region);
    HoldSources();
}

void CAudEvent::DeleteAll()
{
    m_regions.clear();
    m_sources.clear();
}

// Builds the new list fully before swapping it in, so a source shown both before and after an edit
// never loses this event's hold in between. Each source is looked up once however many regions
// show it. One that the store cannot give is left out, but its regions stay and keep their length.
void CAudEvent::HoldSources()
{
    std::vector<std::shared_ptr<const CAudSource>> held;
    std::set<int> ids;
    for (const CAudRegion& region : m_regions)
        if (ids.insert(region.nSourceId).second)
            if (auto pSource = CAudSourceStore::Hold(region.nSourceId))
                held.push_back(std::move(pSource));
    m_sources.swap(held);
}

LONGLONG CAudEvent::GetDuration() const
{
    LONGLONG nTotal = 0;
    for (const CAudRegion& region : m_regions)
        nTotal += region.nLength;
    return nTotal;
}

// An event without regions counts as mono.
int CAudEvent::GetInterleave() const
{
    for (const CAudRegion& region : m_regions)
        if (region.nInterleave == 2)
            return 2;
    return 1;
}

BOOL CAudEvent::GetWaveDataLong(LONGLONG nFrom, LONGLONG nTo, LONG* pBuffer) const
{
    return ReadScaledFrames(*this, nFrom, nTo, pBuffer, 2147483648.0);
}

BOOL CAudEvent::GetWaveDataShort(LONGLONG nFrom, LONGLONG nTo, SHORT* pBuffer) const
{
    return ReadScaledFrames(*this, nFrom, nTo, pBuffer, 32768.0);
}

BOOL CAudEvent::GetWavePicture(LONGLONG nFrom, LONGLONG nTo, double dSamplesPerPixel, void* pBuffer,
                               int nPixels, HANDLE* phNotReady)
{
    return m_pictures.Get(*this, nFrom, nTo, dSamplesPerPixel, pBuffer, nPixels, phNotReady);
}

// Walks the regions with a running start position and keeps what lies outside the cut. With one
// region of 100 samples, deleting 40 from 30 on gives nThru 70: the head keeps 30 samples, and the
// tail starts 70 further into the source with 30 left. A cut inside one region therefore turns it
// into two.
BOOL CAudEvent::Delete(LONGLONG nFrom, LONGLONG nCount)
{
    const LONGLONG nDuration = GetDuration();
    if (nFrom < 0 || nCount < 0 || nFrom > nDuration)
        return FALSE;
    const LONGLONG nThru = std::min(nDuration, nFrom + nCount);   // exclusive
    std::vector<CAudRegion> kept;
    LONGLONG nRegionStart = 0;
    for (const CAudRegion& region : m_regions) {
        const LONGLONG nRegionEnd = nRegionStart + region.nLength;
        if (nRegionEnd <= nFrom || nRegionStart >= nThru) {
            kept.push_back(region);
        } else {
            if (nRegionStart < nFrom) {                             // the part before the cut
                CAudRegion head = region;
                head.nLength = nFrom - nRegionStart;
                kept.push_back(head);
            }
            if (nRegionEnd > nThru) {                               // the part after it
                CAudRegion tail = region;
                tail.nSourceStart += nThru - nRegionStart;
                tail.nLength = nRegionEnd - nThru;
                kept.push_back(tail);
            }
        }
        nRegionStart = nRegionEnd;
    }
    m_regions.swap(kept);
    HoldSources();
    return TRUE;
}

BOOL CAudEvent::MergeAdjacentRegions(const CAudEvent* pOther)
{
    if (!pOther)
        return FALSE;
    // Inserting a vector's own range into itself is not allowed, since growing it can invalidate
    // the iterators being read; the copy makes merging an event with itself work.
    const std::vector<CAudRegion> appended = pOther->m_regions;     // pOther may be this
    m_regions.insert(m_regions.end(), appended.begin(), appended.end());
    JoinNeighbours();
    HoldSources();
    return TRUE;
}

// Works over the whole list, not just a new seam. A region of source 5 at 0 for 100 samples,
// followed by one at 100 for 50, becomes one of 150. As the last merged region grows, a chain of
// any length folds into one. Regions of the same source that leave a gap or stand in reverse order
// stay apart.
void CAudEvent::JoinNeighbours()
{
    std::vector<CAudRegion> merged;
    for (const CAudRegion& region : m_regions) {
        if (!merged.empty()) {
            CAudRegion& last = merged.back();
            if (last.nSourceId == region.nSourceId && last.nInterleave == region.nInterleave
                && last.nSourceStart + last.nLength == region.nSourceStart) {
                last.nLength += region.nLength;
                continue;
            }
        }
        merged.push_back(region);
    }
    m_regions.swap(merged);
}

// One region can feed both lists. Inserting at 40 into a region of 100 puts its first 40 samples
// in head, and in tail the other 60 with the source start moved on by 40. When nFrom equals nThru,
// nothing is removed.
BOOL CAudEvent::Splice(LONGLONG nFrom, LONGLONG nThru, const std::vector<CAudRegion>& inserted)
{
    if (nFrom < 0 || nThru < nFrom || nThru > GetDuration())
        return FALSE;
    std::vector<CAudRegion> head;
    std::vector<CAudRegion> tail;
    LONGLONG nRegionStart = 0;
    for (const CAudRegion& region : m_regions) {
        const LONGLONG nRegionEnd = nRegionStart + region.nLength;
        if (nRegionStart < nFrom) {
            CAudRegion part = region;
            part.nLength = std::min(nRegionEnd, nFrom) - nRegionStart;
            head.push_back(part);
        }
        if (nRegionEnd > nThru) {
            CAudRegion part = region;
            // Zero for a region that starts at or after nThru, which then goes to the tail whole.
            const LONGLONG nSkip = std::max<LONGLONG>(0, nThru - nRegionStart);
            part.nSourceStart += nSkip;
            part.nLength -= nSkip;
            tail.push_back(part);
        }
        nRegionStart = nRegionEnd;
    }
    head.insert(head.end(), inserted.begin(), inserted.end());
    head.insert(head.end(), tail.begin(), tail.end());
    m_regions.swap(head);
    JoinNeighbours();
    HoldSources();
    return TRUE;
}

BOOL CAudEvent::ReplaceRange(LONGLONG nFrom, LONGLONG nThru, std::shared_ptr<const CAudSource> pSource)
{
    // The range is checked before the source is added, so a refused call leaves nothing behind in
    // the store.
    if (!pSource || nFrom < 0 || nThru < nFrom || nThru > GetDuration())
        return FALSE;
    // Length and channels are read first because pSource is given away in the call to Add.
    const LONGLONG nFrames = pSource->GetFrameCount();
    const int nChannels = pSource->nChannels;
    const int nSourceId = CAudSourceStore::Add(std::move(pSource));
    if (nSourceId < 0)
        return FALSE;
    return Splice(nFrom, nThru, {{nSourceId, 0, nFrames, nChannels}});
}

BOOL CAudEvent::Paste(LONGLONG nAt, const CAudEvent* pOther)
{
    if (!pOther)
        return FALSE;
    const std::vector<CAudRegion> inserted = pOther->m_regions;     // pOther may be this
    // An empty range makes this a pure insertion; Splice also refuses a position outside the
    // event.
    return Splice(nAt, nAt, inserted);
}

BOOL CAudEvent::InsertSilence(LONGLONG nAt, LONGLONG nCount, int nInterleave, int nRate)
{
    // Tested before the zero count, so a bad position or channel count fails even when there is
    // nothing to insert, and before memory is taken for the samples.
    if (nCount < 0 || nAt < 0 || nAt > GetDuration() || (nInterleave != 1 && nInterleave != 2))
        return FALSE;
    if (nCount == 0)
        return TRUE;
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = nInterleave;
    pSource->nSampleRate = nRate;
    // One value per channel and frame: 1000 stereo frames take 2000 zeros.
    pSource->samples.assign(static_cast<std::size_t>(nCount) * nInterleave, 0.0f);
    return ReplaceRange(nAt, nAt, std::move(pSource));
}

void CAudEvent::copyData(const CAudEvent* pOther)
{
    // Copying from itself would change nothing, so it is left alone.
    if (!pOther || pOther == this)
        return;
    m_regions = pOther->m_regions;
    HoldSources();
}

BOOL CAudEvent::ExportRiffWave(const char* pszPath, int nInterleave, int nSampleRate) const
{
    if (!pszPath || nInterleave < 1 || nInterleave > 2 || nSampleRate <= 0)
        return FALSE;
    SF_INFO info{};
    info.samplerate = nSampleRate;
    info.channels = nInterleave;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* pFile = sf_open(pszPath, SFM_WRITE, &info);
    if (!pFile)
        return FALSE;
    constexpr sf_count_t kBlockFrames = 4096;
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * nInterleave));
    bool bOk = true;
    const LONGLONG nDuration = GetDuration();
    for (LONGLONG nFrom = 0; bOk && nFrom < nDuration; nFrom += kBlockFrames) {
        const sf_count_t nFrames = std::min<sf_count_t>(nDuration - nFrom, kBlockFrames);
        std::fill(block.begin(), block.end(), 0.0f);
        AudAddEventFrames(*this, nFrom, static_cast<int>(nFrames), nInterleave, block.data());
        bOk = sf_writef_float(pFile, block.data(), nFrames) == nFrames;
    }
    // The close stands first in the expression so that it runs even after a failed write; a failed
    // close also counts as failure.
    bOk = sf_close(pFile) == 0 && bOk;
    // Done after the close, so the file is no longer open here when it is removed.
    if (!bOk)
        std::remove(pszPath);
    return bOk;
}

BOOL CAudEvent::ImportRiffWave(const char* pszPath)
{
    if (!pszPath)
        return FALSE;
    return AudImportAudioFile(pszPath, 0, this);
}

// Fields are packed one by one, so the file holds no struct padding. Their order is the file
// format and must match LoadLoopRemixProps. Name, offsets, patch and loop length are not part of
// the record.
BOOL CAudEvent::SaveLoopRemixProps(CFile& file) const
{
    BYTE bytes[kLoopRemixBytes];
    BYTE* p = bytes;
    Put<DWORD>(p, kLoopRemixVersion);
    Put<int>(p, m_bStretchable);
    Put<int>(p, m_bTransposable);
    Put<int>(p, m_nBeats);
    Put<int>(p, m_nRefPitch);
    Put<double>(p, m_dOrigBPM);
    Put<double>(p, m_dFinePitch);
    Put<double>(p, m_dUTicksPerSample);
    Put<LONGLONG>(p, m_nRelStartUTicks);
    try {
        file.Write(bytes, kLoopRemixBytes);
    } catch (CException* e) {
        // The exception is caught by pointer, so the handler has to dispose of it.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CAudEvent::LoadLoopRemixProps(CFile& file)
{
    BYTE bytes[kLoopRemixBytes];
    try {
        if (file.Read(bytes, kLoopRemixBytes) != kLoopRemixBytes)
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    const BYTE* p = bytes;
    // No setting is touched until the whole record is read and its version matches. After a
    // mismatch the file position still stands past the record's bytes.
    if (Take<DWORD>(p) != kLoopRemixVersion)
        return FALSE;
    m_bStretchable = Take<int>(p);
    m_bTransposable = Take<int>(p);
    m_nBeats = Take<int>(p);
    m_nRefPitch = Take<int>(p);
    m_dOrigBPM = Take<double>(p);
    m_dFinePitch = Take<double>(p);
    m_dUTicksPerSample = Take<double>(p);
    m_nRelStartUTicks = Take<LONGLONG>(p);
    return TRUE;
}

// Maps source positions to event positions. For a region starting at event sample 200 that shows
// source samples 1000 up to 1500, a transient at 1300 lands at 500, and one at 1500 is left out. A
// source shown by two regions is reported for both. Sorted lists and regions taken in order keep
// the result ascending.
BOOL CAudEvent::BuildTransientList(std::vector<LONGLONG>& positions,
                                   std::vector<float>& strengths) const
{
    positions.clear();
    strengths.clear();
    const std::map<int, std::vector<CTransient>>& sources = SourceTransients();
    LONGLONG nRegionStart = 0;
    for (const CAudRegion& region : m_regions) {
        const auto found = sources.find(region.nSourceId);
        if (found != sources.end()) {
            for (const CTransient& transient : found->second) {
                const LONGLONG nInRegion = transient.nPosition - region.nSourceStart;
                if (nInRegion >= 0 && nInRegion < region.nLength) {
                    positions.push_back(nRegionStart + nInRegion);
                    strengths.push_back(transient.fStrength);
                }
            }
        }
        nRegionStart += region.nLength;
    }
    return TRUE;
}

void CAudEvent::SetSourceTransients(int nSourceId, const std::vector<LONGLONG>& positions,
                                    const std::vector<float>& strengths)
{
    std::vector<CTransient>& transients = SourceTransients()[nSourceId];
    transients.clear();
    // Stops at the shorter array, so entries without a partner are dropped; empty arrays leave the
    // source with no transients.
    for (std::size_t i = 0; i < positions.size() && i < strengths.size(); ++i)
        transients.push_back({positions[i], strengths[i]});
    std::sort(transients.begin(), transients.end(),
              [](const CTransient& a, const CTransient& b) { return a.nPosition < b.nPosition; });
}

// Inside a bracket TRUE means only that the event is queued: IsLoadedToMem keeps its old answer
// until the bracket ends.
BOOL CAudEvent::LoadToMem()
{
    CDeferredLoad& deferred = Deferred();
    if (deferred.bOpen)
        deferred.pending.insert(this);
    else
        m_bLoaded = TRUE;
    return TRUE;
}

void CAudEvent::UnloadFromMem()
{
    // Also withdraws a queued load, or the end of the bracket would mark the event loaded again.
    Deferred().pending.erase(this);
    m_bLoaded = FALSE;
}

BOOL CAudEvent::BeginDeferLoadToMem()
{
    CDeferredLoad& deferred = Deferred();
    if (deferred.bOpen)
        return FALSE;
    deferred.bOpen = true;
    return TRUE;
}

BOOL CAudEvent::EndDeferLoadToMem()
{
    CDeferredLoad& deferred = Deferred();
    if (!deferred.bOpen)
        return FALSE;
    // The pointers are all valid here because the destructor takes dying events out of the set.
    for (CAudEvent* pEvent : deferred.pending)
        pEvent->m_bLoaded = TRUE;
    deferred.pending.clear();
    deferred.bOpen = false;
    return TRUE;
}

// Events already loaded before the bracket stay loaded. Without an open bracket this changes
// nothing.
void CAudEvent::AbortDeferLoadToMem()
{
    CDeferredLoad& deferred = Deferred();
    deferred.pending.clear();
    deferred.bOpen = false;
}
