/*
 * Stores marker times as raw words in the marker's own kind and converts them to uticks whenever
 * times are compared; SetMarkerTime is the way back. IndexAtTime is a binary search over the
 * converted times, and AddMarker, FindMarker, CutRange and PasteRange rest on it, so the vector
 * has to be in time order before they run. SetCount, and SetMarker without a resort, can break
 * that order; Sort restores it.
 */
#include "model/MarkerList.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <utility>

#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "model/TimeRules.h"
#include "model/TimeServer.h"

namespace {

LONGLONG TimeWords(const CMarkerList::Marker& marker)
{
    return static_cast<LONGLONG>((static_cast<ULONGLONG>(marker.dwTimeHigh) << 32) | marker.dwTimeLow);
}

void SetTimeWords(CMarkerList::Marker& marker, LONGLONG nValue)
{
    marker.dwTimeLow = static_cast<DWORD>(static_cast<ULONGLONG>(nValue));
    marker.dwTimeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(nValue) >> 32);
}

}   // namespace

// Compares the stored words, not the moment they stand for: a sample marker and a musical marker
// at the same instant differ.
bool CMarkerList::Marker::operator==(const Marker& other) const
{
    return nTimeKind == other.nTimeKind && dwTimeLow == other.dwTimeLow && dwTimeHigh == other.dwTimeHigh &&
           nPitch == other.nPitch && strName.Compare(other.strName) == 0;
}

CMarkerList::CMarkerList(ITimeServer* pServer) : m_pServer(pServer)
{
}

std::unique_ptr<CMarkerList> CMarkerList::Create(ITimeServer* pServer)
{
    std::unique_ptr<CMarkerList> pList(new (std::nothrow) CMarkerList(pServer));
    if (pList) {
        // Pitches count from A, where C is 3, so key 0 gives 3; key -5 gives -2, which wraps to
        // 10.
        int nKeyPitch = pServer->GetMeterMap()->GetEntry(0).nKey + 3;
        if (nKeyPitch < 0)
            nKeyPitch += 12;
        pList->m_nKeyPitch = nKeyPitch;
    }
    return pList;
}

std::unique_ptr<CMarkerList> CMarkerList::Duplicate(ITimeServer* pServer) const
{
    try {
        std::unique_ptr<CMarkerList> pList(new CMarkerList(pServer));
        pList->m_markers = m_markers;
        pList->m_nKeyPitch = m_nKeyPitch;
        return pList;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The time words move unconverted, so frame and sample markers are afterwards read through the
// server of the list they arrive in.
void CMarkerList::Swap(CMarkerList& other)
{
    m_markers.swap(other.m_markers);
    std::swap(m_nNameLetter, other.m_nNameLetter);
    std::swap(m_nNameCounter, other.m_nNameCounter);
    std::swap(m_nKeyPitch, other.m_nKeyPitch);
}

void CMarkerList::RemoveAll()
{
    m_markers.clear();
    m_markers.shrink_to_fit();
}

BOOL CMarkerList::SetCount(int n)
{
    if (n <= 0) {
        RemoveAll();
        return TRUE;
    }
    try {
        // Added entries are musical markers at time 0 placed at the end, so the caller has to fill
        // them in and sort before using the searches.
        m_markers.resize(n);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CMarkerList::IsDifferent(const CMarkerList& other) const
{
    return m_markers == other.m_markers ? FALSE : TRUE;
}

int CMarkerList::WholeRate() const
{
    return static_cast<int>(m_pServer->GetSampleRate());
}

LONGLONG CMarkerList::GetMarkerUTicks(const Marker& marker) const
{
    switch (marker.nTimeKind) {
    case kTimeFrames: {
        // The frame count is signed, hence the cast of the low word alone. Reference time is in
        // units of 100 ns: 10,000,000 of them times 0.0000001 is 1 second.
        const LONGLONG nRefTime = m_pServer->GetTempoMap()->FramesToRefTime(static_cast<int>(marker.dwTimeLow));
        return SignExtendUTicks(m_pServer->SecondsToUTicks(static_cast<double>(nRefTime) * 0.0000001, 0.0));
    }
    case kTimeSamples: {
        CXTime time(m_pServer, 0);
        time.SetSamples(TimeWords(marker), 0);
        return time.GetTicks();
    }
    default:
        return SignExtendUTicks(TimeWords(marker));
    }
}

LONG CMarkerList::GetMarkerSamples(const Marker& marker) const
{
    if (marker.nTimeKind == kTimeSamples) {
        CXTime time(m_pServer, 0);
        time.SetSamples(TimeWords(marker), 0);
        return time.GetSamples(nullptr, 0);
    }
    return SecondsToSamples(m_pServer->UTicksToSeconds(GetMarkerUTicks(marker), 0), WholeRate());
}

// The kind stays and the words are rewritten, so a frame or sample marker is rounded to its unit
// and may read back slightly off nUTicks.
void CMarkerList::SetMarkerTime(Marker& marker, LONGLONG nUTicks) const
{
    nUTicks = SignExtendUTicks(nUTicks);
    switch (marker.nTimeKind) {
    case kTimeFrames: {
        const LONGLONG nRefTime = SecondsToRefTime(m_pServer->UTicksToSeconds(nUTicks, 0));
        SetTimeWords(marker, m_pServer->GetTempoMap()->RefTimeToFrames(nRefTime));
        break;
    }
    case kTimeSamples:
        SetTimeWords(marker, SecondsToSamples(m_pServer->UTicksToSeconds(nUTicks, 0), WholeRate()));
        break;
    default:
        SetTimeWords(marker, nUTicks);
        break;
    }
}

// nIndex is not checked. Without bResort a changed time can leave the list out of order until Sort
// runs.
void CMarkerList::SetMarker(int nIndex, const Marker& marker, BOOL bResort)
{
    m_markers[nIndex] = marker;
    if (bResort)
        Sort();
}

BOOL CMarkerList::AddMarker(const Marker& marker)
{
    int nAt = 0;
    if (!m_markers.empty()) {
        const LONGLONG nTime = GetMarkerUTicks(marker);
        // IndexAtTime also answers 0 when the first marker is later, so the time is checked before
        // stepping past it. Among 10, 20, 20, 30, a new marker at 20 finds index 2 and goes in at
        // 3; one at 5 finds 0 and goes in at 0.
        nAt = IndexAtTime(nTime);
        if (TimeAt(nAt) <= nTime)
            ++nAt;
    }
    try {
        m_markers.insert(m_markers.begin() + nAt, marker);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CMarkerList::RemoveMarker(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_markers.erase(m_markers.begin() + nIndex);
    return TRUE;
}

int CMarkerList::IndexAtTime(LONGLONG nUTicks) const
{
    const int nCount = GetCount();
    if (nCount == 0)
        return 0;
    if (TimeAt(nCount - 1) <= nUTicks)
        return nCount - 1;
    // The first marker later than the time; the one before it is the answer.
    int nLow = 0;
    // The last marker is known to be later than nUTicks, so it can be the upper bound. Looking for
    // 10 in 0, 10, 10, 20, nLow goes 0, 2, 3 and the answer is 2.
    int nHigh = nCount - 1;
    while (nLow < nHigh) {
        const int nMid = nLow + (nHigh - nLow) / 2;
        if (TimeAt(nMid) <= nUTicks)
            nLow = nMid + 1;
        else
            nHigh = nMid;
    }
    return std::max(0, nLow - 1);
}

// Equal markers share their time, so the search starts at the last marker before that time:
// every marker at the time itself lies after it.
int CMarkerList::FindMarker(const Marker& marker) const
{
    const LONGLONG nTime = GetMarkerUTicks(marker);
    for (int i = IndexAtTime(nTime - 1); i < GetCount() && TimeAt(i) <= nTime; ++i) {
        if (m_markers[i] == marker)
            return i;
    }
    return -1;
}

// Converts each time once into a key paired with the old index, rather than inside the comparison.
void CMarkerList::Sort()
{
    std::vector<std::pair<LONGLONG, int>> order;
    order.reserve(m_markers.size());
    for (int i = 0; i < GetCount(); ++i)
        order.emplace_back(TimeAt(i), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Marker> sorted;
    // Room is made before the first marker is moved out, so a failed allocation here leaves
    // m_markers whole.
    sorted.reserve(m_markers.size());
    for (const auto& item : order)
        sorted.push_back(std::move(m_markers[item.second]));
    m_markers.swap(sorted);
}

const char* CMarkerList::GetPitchName(const Marker& marker)
{
    static const char* const kNames[12] = {"A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};
    return marker.nPitch >= 0 && marker.nPitch < 12 ? kNames[marker.nPitch] : "";
}

CString* CMarkerList::MakeDefaultName(CString* pBuffer)
{
    if (!pBuffer)
        return nullptr;
    ++m_nNameCounter;
    pBuffer->Format("%c%i", 'A' + m_nNameLetter, m_nNameCounter);
    return pBuffer;
}

// The letter stays when no name was made since the last call: after A2, two calls in a row lead to
// B1, not C1.
void CMarkerList::NextNameLetter()
{
    if (m_nNameCounter > 0) {
        m_nNameLetter = (m_nNameLetter + 1) % 26;
        m_nNameCounter = 0;
    }
}

BOOL CMarkerList::CopyRangeTo(CMarkerList& dest, LONGLONG nStart, LONGLONG nEnd, BOOL* pChanged) const
{
    bool bChanged = false;
    for (int i = 0; i < GetCount(); ++i) {
        const LONGLONG nTime = TimeAt(i);
        if (nTime < nStart || nTime >= nEnd)
            continue;
        Marker copy = m_markers[i];
        // Retimed through dest, whose server will read the words later; a marker at 150 in a range
        // from 100 lands at 50.
        dest.SetMarkerTime(copy, nTime - nStart);
        if (!dest.AddMarker(copy))
            return FALSE;
        bChanged = true;
    }
    if (bChanged && pChanged)
        *pChanged = TRUE;
    return TRUE;
}

BOOL CMarkerList::CutRange(CMarkerList* pDest, LONGLONG nStart, LONGLONG nEnd, BOOL bCloseGap, BOOL* pChanged)
{
    bool bChanged = false;
    // Begins at the marker in effect at nStart, which may lie before it. With markers at 0, 50,
    // 120 and 300 and the range 100 to 200, 50 is copied to 0 and stays, 120 is copied to 20 and
    // erased, and closing the gap brings 300 to 200.
    int i = IndexAtTime(nStart);
    while (i < GetCount()) {
        const LONGLONG nTime = TimeAt(i);
        if (nTime >= nEnd)
            break;
        if (pDest) {
            // The marker in effect at the start lands at the copy's beginning.
            Marker copy = m_markers[i];
            pDest->SetMarkerTime(copy, nTime >= nStart ? nTime - nStart : 0);
            if (!pDest->AddMarker(copy))
                return FALSE;
        }
        if (nTime >= nStart) {
            bChanged = true;
            if (i != 0) {
                m_markers.erase(m_markers.begin() + i);
                // The next marker has slid into index i, so i must not advance.
                continue;
            }
        }
        ++i;
    }
    if (bCloseGap) {
        for (int j = i; j < GetCount(); ++j)
            SetMarkerTime(m_markers[j], TimeAt(j) + nStart - nEnd);
    }
    if (bChanged && pChanged)
        *pChanged = TRUE;
    return TRUE;
}

BOOL CMarkerList::PasteRange(const CMarkerList& source, LONGLONG nAt, int nCount, LONGLONG nStep, BOOL bInsert)
{
    // The source's markers and times, read before anything here changes (it may be this list).
    std::vector<std::pair<Marker, LONGLONG>> pasted;
    try {
        pasted.reserve(source.m_markers.size());
        for (int i = 0; i < source.GetCount(); ++i)
            pasted.emplace_back(source.m_markers[i], source.TimeAt(i));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }

    int i = 0;
    if (!m_markers.empty()) {
        i = IndexAtTime(nAt);
        if (TimeAt(i) < nAt)
            ++i;
    }
    const LONGLONG nLength = nCount * nStep;
    if (!bInsert) {
        // Starting at 1 spares the first marker. The end counts as inside: pasting twice at step
        // 50 from 100 also removes a marker at 200.
        i = std::max(i, 1);
        while (i < GetCount() && TimeAt(i) <= nAt + nLength)
            m_markers.erase(m_markers.begin() + i);
    } else {
        // Runs before the paste, or the new markers would be moved as well.
        for (int j = i; j < GetCount(); ++j)
            SetMarkerTime(m_markers[j], TimeAt(j) + nLength);
    }
    for (int e = 0; e < nCount; ++e) {
        for (const auto& [marker, nTime] : pasted) {
            Marker copy = marker;
            // Source times are offsets from nAt: with nAt 100 and nStep 50, a marker at 10 lands
            // at 110 and then 160.
            SetMarkerTime(copy, nTime + e * nStep + nAt);
            if (!AddMarker(copy))
                return FALSE;
        }
    }
    return TRUE;
}
