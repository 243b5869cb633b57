// The slice markers of a loop and the cutting of its audio into one audio event per slice.
// Markers come from a grid of the slice division, from the transients the engine found and
// from the user; generated markers keep a least spacing from their neighbours, the user's
// markers are always kept, and the user's edits (disabled and moved generated markers) survive
// every rebuild until they are purged.
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/ResString.h"
#include "foundation/SaturatingCast.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/TimeForm.h"
#include "model/resources.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudProgress.h"

namespace {

// Stands for the time of a list with nothing left to merge. As the largest value it loses every
// std::min against a real time, so MergeMarkers needs no separate end test for each list.
constexpr LONGLONG kUsedUp = std::numeric_limits<LONGLONG>::max();
// The rebuild shows its progress only for this many markers and more.
constexpr int kProgressMarkerCount = 100;

CStreamLoopRemix::LoopMarker MakeMarker(int nKind, LONGLONG nTime, LONG nSamplePos, BOOL bDisabled,
                                        BOOL bMoved, LONGLONG nOrigTime)
{
    return {nKind, nTime, nSamplePos, bDisabled, bMoved, nOrigTime};
}

// Times that went through a truncating conversion can differ by one tick and still mean the same
// marker. Times 500 and 501 match, 500 and 502 do not.
bool IsWithinOneUTick(LONGLONG a, LONGLONG b)
{
    return a - b <= 1 && b - a <= 1;
}

}  // namespace

// The manager -----------------------------------------------------------------------------

void CStreamLoopRemix::CLoopMarkerManager::SetOwner(CStream* pOwner, CStreamLoopRemix* pRemix)
{
    m_pOwner = pOwner;
    m_pRemix = pRemix;
}

// Copies the markers and the working lists but binds them to the new stream and remix; keeping the
// back-pointers of the other manager would make later rebuilds cut the wrong stream.
void CStreamLoopRemix::CLoopMarkerManager::CopyFrom(const CLoopMarkerManager& other, CStream* pOwner,
                                                    CStreamLoopRemix* pRemix)
{
    SetOwner(pOwner, pRemix);
    m_nMinSpacing = other.m_nMinSpacing;
    m_slices = other.m_slices;
    m_disabled = other.m_disabled;
    m_grid = other.m_grid;
    m_transients = other.m_transients;
    m_user = other.m_user;
}

double CStreamLoopRemix::CLoopMarkerManager::UTicksPerSample() const
{
    // Without a remix the factor is 0, which the callers that divide by it test for first.
    return m_pRemix ? m_pRemix->GetUTicksPerSample() : 0.0;
}

LONGLONG CStreamLoopRemix::CLoopMarkerManager::SamplesToUTicks(LONG nSamples) const
{
    return static_cast<LONGLONG>(UTicksPerSample() * nSamples);
}

LONG CStreamLoopRemix::CLoopMarkerManager::UTicksToSamples(LONGLONG nUTicks) const
{
    const double dUTicksPerSample = UTicksPerSample();
    // Written as a negated comparison so that a NaN factor is refused along with zero and negative
    // ones, before the division.
    if (!(dUTicksPerSample > 0.0))
        return 0;
    // A time no sample position reaches (a damaged file's marker) is held to the range.
    return SaturatingCast<LONG>(static_cast<double>(nUTicks) / dUTicksPerSample);
}

// Inserts ahead of the first marker at or after nTime, which keeps m_slices in ascending order;
// the index searches and the backward cutting in RebuildSlices depend on that. With markers at 10
// and 20, adding 20 returns index 1 and moves the old one to 2. The sample position is derived
// here from the time.
int CStreamLoopRemix::CLoopMarkerManager::AddMarker(int nKind, LONGLONG nTime, BOOL bDisabled, BOOL bMoved,
                                                    LONGLONG nOrigTime)
{
    const auto it = std::find_if(m_slices.begin(), m_slices.end(),
                                 [nTime](const LoopMarker& m) { return m.nTime >= nTime; });
    const int nIndex = static_cast<int>(it - m_slices.begin());
    m_slices.insert(it, MakeMarker(nKind, nTime, UTicksToSamples(nTime), bDisabled, bMoved, nOrigTime));
    return nIndex;
}

// Both ends of the range count, and because the markers are sorted the first hit is the earliest
// one. The result is -1 when none lies in the range.
int CStreamLoopRemix::CLoopMarkerManager::FindMarkerInRange(LONGLONG nFrom, LONGLONG nTo) const
{
    for (int i = 0; i < GetMarkerCount(); ++i) {
        if (m_slices[i].nTime >= nFrom && m_slices[i].nTime <= nTo)
            return i;
    }
    return -1;
}

// The marker is taken out and added again as an enabled user marker, so its index may change and
// callers must look it up anew. A time of zero or less only takes it out.
BOOL CStreamLoopRemix::CLoopMarkerManager::MoveMarker(int nIndex, LONGLONG nTime)
{
    if (nIndex < 0 || nIndex >= GetMarkerCount())
        return FALSE;
    // A copy, not a reference, because the erase below would leave a reference pointing at another
    // marker.
    const LoopMarker marker = m_slices[nIndex];
    // A generated marker moved for the first time remembers where it was generated.
    const bool bFirstMove = marker.nKind == kGeneratedMarker && !marker.bMoved;
    const BOOL bMoved = bFirstMove ? TRUE : marker.bMoved;
    // Only the first move records the origin. A generated marker at 960 moved to 1000 and then to
    // 1100 still has 960 here, which is the time MergeMarkers must keep free.
    const LONGLONG nOrigTime = bFirstMove ? marker.nTime : marker.nOrigTime;
    m_slices.erase(m_slices.begin() + nIndex);
    if (nTime > 0)
        AddMarker(kUserMarker, nTime, FALSE, bMoved, nOrigTime);
    return TRUE;
}

BOOL CStreamLoopRemix::CLoopMarkerManager::SetMarkerDisabled(int nIndex, BOOL bDisabled)
{
    if (nIndex < 0 || nIndex >= GetMarkerCount())
        return FALSE;
    m_slices[nIndex].bDisabled = bDisabled;
    return TRUE;
}

BOOL CStreamLoopRemix::CLoopMarkerManager::RemoveMarker(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetMarkerCount())
        return FALSE;
    // A generated marker would come back with the next rebuild: it is kept, disabled.
    if (m_slices[nIndex].nKind == kGeneratedMarker)
        m_slices[nIndex].bDisabled = TRUE;
    else
        m_slices.erase(m_slices.begin() + nIndex);
    return TRUE;
}

// Drops moved and disabled markers from the current list, so the next rebuild finds no trace of
// them to collect and generates the markers afresh. User markers that were neither moved nor
// disabled stay.
void CStreamLoopRemix::CLoopMarkerManager::PurgeEdits()
{
    // Runs backwards so that an erase does not shift the markers still to be looked at.
    for (int i = GetMarkerCount() - 1; i >= 0; --i) {
        if (m_slices[i].bMoved || m_slices[i].bDisabled)
            m_slices.erase(m_slices.begin() + i);
    }
}

void CStreamLoopRemix::CLoopMarkerManager::CollectEdits()
{
    CollectUserMarkers();
    CollectDisabledMarkers();
}

// Takes its input from the result of the last merge, so it must run before MergeMarkers clears
// m_slices. The sample position is carried over, as the merge places user markers by it.
void CStreamLoopRemix::CLoopMarkerManager::CollectUserMarkers()
{
    m_user.clear();
    for (const LoopMarker& m : m_slices) {
        if (m.nKind == kUserMarker)
            m_user.push_back(MakeMarker(kUserMarker, m.nTime, m.nSamplePos, FALSE, m.bMoved, m.nOrigTime));
    }
}

// Like the user markers, these have to be gathered before the merge clears m_slices. The merge
// later matches them by time against the freshly generated ones.
void CStreamLoopRemix::CLoopMarkerManager::CollectDisabledMarkers()
{
    m_disabled.clear();
    for (const LoopMarker& m : m_slices) {
        if (m.bDisabled)
            m_disabled.push_back(MakeMarker(kGeneratedMarker, m.nTime, m.nSamplePos, TRUE, FALSE, kNoOrigTime));
    }
}

void CStreamLoopRemix::CLoopMarkerManager::BuildGridMarkers()
{
    m_grid.clear();
    const int nDivision = m_pRemix ? m_pRemix->m_nSliceDivision : 0;
    if (nDivision <= 0)
        return;
    const double dBeats = static_cast<int>(m_pRemix->m_nBeats);
    // The number of slices in the loop: division 3 gives one per beat, and each step up doubles
    // it. Four beats with division 4 make 8 slices.
    const double a = dBeats * std::pow(2.0, nDivision - 3);
    const int n = static_cast<int>(a);
    // The loop start and end get no marker, so 8 slices need the 7 markers between them. Adding
    // 0.5 rounds each time to the nearest tick.
    for (int i = 1; i < n; ++i) {
        const LONGLONG nTime = static_cast<LONGLONG>(dBeats * kUTicksPerQuarter * i / a + 0.5);
        m_grid.push_back(MakeMarker(kGeneratedMarker, nTime, UTicksToSamples(nTime), FALSE, FALSE, kNoOrigTime));
    }
}

void CStreamLoopRemix::CLoopMarkerManager::BuildTransientMarkers()
{
    m_transients.clear();
    if (!m_pRemix)
        return;
    // A higher sensitivity lowers the bar: at 30 a transient needs a strength above 70, at 100
    // anything above 0 passes.
    const float fThreshold = static_cast<float>(100 - m_pRemix->m_nSensitivity);
    for (const TransStruct& t : m_pRemix->m_transients) {
        if (t.fStrength > fThreshold)
            m_transients.push_back(
                MakeMarker(kGeneratedMarker, SamplesToUTicks(t.nSamplePos), t.nSamplePos, FALSE, FALSE, kNoOrigTime));
    }
}

// Merges the three lists by walking one cursor through each and taking the earliest time left, so
// each list has to be in ascending time order. User markers go in unconditionally; a generated one
// must pass the spacing test and then the checks for moved and disabled markers.
void CStreamLoopRemix::CLoopMarkerManager::MergeMarkers()
{
    int nRate = CAudDocument::kDefaultSampleRate;
    if (CSeq* pSeq = m_pOwner ? m_pOwner->GetSeq() : nullptr)
        nRate = pSeq->GetSampleRate();
    // The least spacing is a fifteenth of a second expressed in ticks; at 44100 samples per second
    // that is the length of 2940 samples.
    const LONGLONG nSpacing = static_cast<LONG>(UTicksPerSample() * nRate * (1.0 / 15.0));

    m_slices.clear();
    std::size_t g = 0;
    std::size_t t = 0;
    std::size_t u = 0;
    // Starting just before zero makes the loop start count as a neighbour, so a generated marker
    // too close to it is dropped as well.
    LONGLONG nLast = -1;
    for (;;) {
        const LONGLONG G = g < m_grid.size() ? m_grid[g].nTime : kUsedUp;
        const LONGLONG Tr = t < m_transients.size() ? SamplesToUTicks(m_transients[t].nSamplePos) : kUsedUp;
        // The time is worked out again from the sample position, so a user marker stays on the
        // same spot of the audio when the number of ticks per sample has changed since it was
        // stored.
        const LONGLONG U = u < m_user.size() ? SamplesToUTicks(m_user[u].nSamplePos) : kUsedUp;
        if (G == kUsedUp && Tr == kUsedUp && U == kUsedUp)
            break;
        LONGLONG w = std::min(G, Tr);
        // On a tie the user marker wins. The generated marker at the same time comes up next and
        // fails the spacing test, as its distance from nLast is 0.
        if (U <= w)
            w = U;
        if (U == w) {
            AddMarker(kUserMarker, U, FALSE, m_user[u].bMoved, m_user[u].nOrigTime);
            nLast = U;
            ++u;
            continue;
        }
        // On equal times the grid marker comes first; the transient follows and is dropped
        // for being too close.
        if (G == w)
            ++g;
        else
            ++t;
        // Looks both ways, so a generated marker also yields to a user marker still to come. With
        // a spacing of 100, the last marker at 1000 and the next user marker at 1500, times 1080
        // and 1450 are dropped and 1200 is kept.
        if (w - nLast <= nSpacing || U - w <= nSpacing)
            continue;
        // A generated marker the user moved away stays away.
        const bool bMovedAway = std::any_of(m_user.begin(), m_user.end(), [w](const LoopMarker& m) {
            return m.bMoved && IsWithinOneUTick(m.nOrigTime, w);
        });
        if (bMovedAway)
            continue;
        // One the user disabled comes back disabled, at its own time.
        const auto disabled = std::find_if(m_disabled.begin(), m_disabled.end(),
                                           [w](const LoopMarker& m) { return IsWithinOneUTick(m.nTime, w); });
        if (disabled != m_disabled.end()) {
            // nLast is left alone, so a disabled marker does not push out the generated marker
            // that follows it.
            AddMarker(kGeneratedMarker, disabled->nTime, TRUE, FALSE, kNoOrigTime);
            continue;
        }
        AddMarker(kGeneratedMarker, w, FALSE, FALSE, kNoOrigTime);
        nLast = w;
    }
}

// Gathers the user's edits from the old list, generates and merges the new markers, then joins the
// audio back together and cuts it at each enabled marker. The edits must be collected first,
// because the merge replaces the list they are read from.
void CStreamLoopRemix::CLoopMarkerManager::RebuildSlices()
{
    if (!m_pOwner || !m_pRemix)
        return;
    CollectUserMarkers();
    CollectDisabledMarkers();
    BuildGridMarkers();
    BuildTransientMarkers();
    MergeMarkers();

    // Cut only the first pass: the repetitions are copied from it again afterwards.
    const CXTime length = m_pOwner->GetLength();
    const bool bStretched = m_pOwner->IsLoopStretched() != FALSE;
    if (bStretched)
        m_pOwner->SetLength(UTicksTime(m_pOwner->GetTimeBase(), m_pRemix->GetLoopLength()));
    // Earlier cuts are undone first, so that the new ones start from joined audio and old slice
    // borders do not survive.
    m_pRemix->MergeSlices();

    CAudProgress progress(LoadResString(nullptr, IDS_UPDATING_SLICE_MARKERS), FALSE);
    const double dUTicksPerSample = UTicksPerSample();
    const int nCount = GetMarkerCount();
    // From the last marker back, each cut falls into the first event, which still holds the
    // audio from the loop start to the previous cut. A loop without a stretch factor has no
    // sample positions to cut at.
    for (int j = nCount - 1, k = 0; dUTicksPerSample > 0.0 && j >= 0; --j, ++k) {
        if (nCount > kProgressMarkerCount)
            progress.Update(k, nCount);
        const LoopMarker& marker = m_slices[j];
        if (marker.bDisabled)
            continue;
        // Converts the marker's loop time into a position in the source audio: 1200 ticks at 2.5
        // ticks per sample is sample 480.
        const LONGLONG nSource = static_cast<LONGLONG>(static_cast<double>(marker.nTime) / dUTicksPerSample);
        LONGLONG nStart = 0;
        LONGLONG nOffset = 0;
        const int i = m_pRemix->FindSourcePosition(0, nSource, nStart, nOffset);
        // An offset of 0 means an event already begins there, and -1 means the marker lies beyond
        // the audio; neither needs a cut.
        if (i != -1 && nOffset != 0)
            m_pRemix->SplitAudioEventAt(i, nStart + nOffset, marker.nTime);
    }
    // The splits add their slices at the end of the list, latest first, so the events have to be
    // put back in time order.
    m_pOwner->SortEvents();
    if (bStretched)
        m_pOwner->SetLength(length);
    m_pRemix->ApplyToAudioEvents();
}

// Cutting and joining the audio ----------------------------------------------------------

int CStreamLoopRemix::FindSourcePosition(int nFirst, LONGLONG nSource, LONGLONG& nStart, LONGLONG& nOffset) const
{
    ITimeConvert* pConverter = m_pOwner->GetTimeBase();
    // Treats the audio events from nFirst on as laid end to end. With durations 1000 and 500,
    // source position 1200 falls in the second event, at offset 200. nStart then receives that
    // event's own start in samples, which need not equal the sum of the durations before it.
    LONGLONG nSum = 0;
    const int nCount = m_pOwner->GetAudioEventCount();
    for (int i = std::max(nFirst, 0); i < nCount; ++i) {
        const CEvent* pEvent = m_pOwner->GetChild(i);
        const CAudEvent* pAudio = pEvent->GetAudEvent();
        if (!pAudio)
            continue;
        const LONGLONG nDuration = pAudio->GetDuration();
        nSum += nDuration;
        if (nSource < nSum) {
            nStart = pEvent->GetTime(pConverter).GetSamples(nullptr, 0);
            nOffset = nSource - (nSum - nDuration);
            return i;
        }
    }
    return -1;
}

// Cuts one event in two by making two copies of it and deleting the opposite part from each.
// nSplit is in absolute samples and must lie strictly inside the event, so that neither part is
// empty. The stream itself is not changed until both copies are ready.
BOOL CStreamLoopRemix::SplitAudioEventAt(int nIndex, LONGLONG nSplit, LONGLONG nSliceTime)
{
    if (nIndex < 0 || nIndex >= m_pOwner->GetEventCount())
        return FALSE;
    const CEvent* pEvent = m_pOwner->GetChild(nIndex);
    const CAudEvent* pAudio = pEvent->GetAudEvent();
    if (!pAudio)
        return FALSE;
    const LONGLONG nStart = pEvent->GetTime(m_pOwner->GetTimeBase()).GetSamples(nullptr, 0);
    const LONGLONG nDuration = pAudio->GetDuration();
    if (nSplit <= nStart || nSplit >= nStart + nDuration)
        return FALSE;
    CEvent head(*pEvent);
    CEvent tail;
    tail.InitAudio(pAudio);
    if (!head.GetAudEvent() || !tail.GetAudEvent())
        return FALSE;
    // The slice plays as loud as the audio it was cut from.
    tail.SetVelocity(pEvent->GetVelocity());
    tail.GetAudEvent()->SetRelStartUTicks(nSliceTime);
    // For an event starting at 1000 and split at 1300, the head gives up everything from its
    // sample 300 on and the tail gives up its first 300.
    if (!head.GetAudEvent()->Delete(nSplit - nStart, nDuration) || !tail.GetAudEvent()->Delete(0, nSplit - nStart))
        return FALSE;
    if (!m_pOwner->ReplaceEvent(nIndex, head))
        return FALSE;
    tail.SetTimeUTicks(nSliceTime);
    // Added at the end so that the indices of the existing events stay valid while RebuildSlices
    // goes on cutting; the caller sorts afterwards.
    return m_pOwner->InsertEvent(m_pOwner->GetEventCount(), tail);
}

BOOL CStreamLoopRemix::MergeSliceWithPrevious(int nIndex)
{
    if (nIndex < 1 || nIndex >= m_pOwner->GetEventCount())
        return FALSE;
    CEvent merged;
    m_pOwner->GetEventAbs(merged, nIndex - 1);
    const CAudEvent* pNext = m_pOwner->GetChild(nIndex)->GetAudEvent();
    // pNext points into the stream's list, so its regions are joined to the copy before the two
    // events are removed.
    if (merged.GetAudEvent() && pNext)
        merged.GetAudEvent()->MergeAdjacentRegions(pNext);
    if (!m_pOwner->RemoveEvents(nIndex - 1, 2))
        return FALSE;
    // GetEventAbs gave an absolute time, while stored events count from the stream's start. With
    // the start at 500, an event at 700 goes back in at 200.
    CXTime time = merged.GetTime(m_pOwner->GetTimeBase());
    time.SubtractInPlace(m_pOwner->GetStart());
    merged.SetTime(time);
    return m_pOwner->InsertEvent(nIndex - 1, merged);
}

// Goes from the last event to the first, so everything gathers in event 0: of A, B and C, first C
// joins B, then the result joins A.
BOOL CStreamLoopRemix::MergeSlices()
{
    for (int i = m_pOwner->GetAudioEventCount() - 1; i >= 1; --i)
        MergeSliceWithPrevious(i);
    return TRUE;
}
