/*
 * Keeps a song's tempo changes in tick order and converts between ticks, samples, reference time
 * and SMPTE frames. Each entry caches its start time; a conversion finds the entry in force by
 * binary search and extrapolates from it at its tempo. Edits change the ticks first and then run
 * Recalc, which rebuilds the cached times, draws a new change number and tells the song if a sink
 * is given. The list must hold at least one entry. Settings, and tempo edits at the play position,
 * also go to the engine link when there is one.
 */
#include "model/TempoMap.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <new>
#include <utility>

#include "foundation/NewOrNull.h"
#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/ITimeEngineLink.h"
#include "model/TimeRules.h"
#include "model/TimeServer.h"
#include "platform/base/CString.h"

namespace {

// Products of times with rates or frame rates can pass 64 bits far outside the song's range;
// they are formed in 128 bits so the caps below see the true value.
using Wide = __int128;

// With 960 ticks to the quarter, a tick lasts as many of these units as a quarter lasts
// microseconds, 500000 at 120 BPM, so tick times stay whole numbers.
constexpr LONGLONG kTimeUnitsPerSecond = 960000000;        // 1/960 microsecond
// Divided by the rate times 100 this gives one frame: 96000000000 / 2500 = 38400000 units, or 40
// ms.
constexpr LONGLONG kTimeUnitsPerFrame100 = 96000000000;    // per frame at F/100 fps
constexpr LONGLONG kRefTimePerSecond = 10000000;

int ClampToInt(Wide n)
{
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

LONGLONG ClampToLongLong(Wide n)
{
    if (n > LLONG_MAX)
        return LLONG_MAX;
    if (n < LLONG_MIN)
        return LLONG_MIN;
    return static_cast<LONGLONG>(n);
}

// Every map's changes draw their numbers from here, so that no two states share one.
std::atomic<unsigned> g_nLastChange{0};

unsigned NextChange()
{
    // Only uniqueness matters for the counter, so relaxed order is enough; the stores into
    // m_nChange publish with release.
    return g_nLastChange.fetch_add(1, std::memory_order_relaxed) + 1;
}

}   // namespace

CTempoMap::CTempoMap(ITimeServer* pServer) : m_pServer(pServer), m_nChange(NextChange())
{
}

std::unique_ptr<CTempoMap> CTempoMap::Create(ITimeServer* pServer)
{
    return NewOrNull([pServer] {
        std::unique_ptr<CTempoMap> pMap(new CTempoMap(pServer));
        // The lookups index the list without testing for empty, so a map starts with one entry.
        pMap->m_entries.resize(1);
        return pMap;
    });
}

std::unique_ptr<CTempoMap> CTempoMap::Clone(ITimeServer* pServer) const
{
    return NewOrNull([this, pServer] {
        std::unique_ptr<CTempoMap> pMap(new CTempoMap(pServer));
        CopySettingsTo(*pMap);
        pMap->m_entries = m_entries;
        pMap->Recalc(nullptr, 0);
        return pMap;
    });
}

// The time servers stay with their maps. Both maps get a new change number, since anything
// computed from their old entries no longer holds.
void CTempoMap::SwapContents(CTempoMap& other)
{
    std::swap(m_nSmpteFormat, other.m_nSmpteFormat);
    std::swap(m_nSmpteOffset, other.m_nSmpteOffset);
    std::swap(m_nTimerIndex, other.m_nTimerIndex);
    std::swap(m_timerValues, other.m_timerValues);
    m_entries.swap(other.m_entries);
    m_nChange.store(NextChange(), std::memory_order_release);
    other.m_nChange.store(NextChange(), std::memory_order_release);
}

// Writes the fields directly rather than through the setters, so the engine link is not called for
// the copy.
void CTempoMap::CopySettingsTo(CTempoMap& other) const
{
    other.m_nSmpteFormat = m_nSmpteFormat;
    other.m_nSmpteOffset = m_nSmpteOffset;
    other.m_nTimerIndex = m_nTimerIndex;
    std::copy(std::begin(m_timerValues), std::end(m_timerValues), std::begin(other.m_timerValues));
}

void CTempoMap::SetSmpteFormat(int nFormat)
{
    m_nSmpteFormat = nFormat;
    if (ITimeEngineLink* pLink = GetTimeEngineLink())
        pLink->SetSmpteFormat(nFormat);
}

void CTempoMap::SetSmpteOffset(int nFrames)
{
    m_nSmpteOffset = nFrames;
    if (ITimeEngineLink* pLink = GetTimeEngineLink()) {
        int nHours, nMinutes, nSeconds, nFrameInSecond;
        // The split uses the current format, so the format must be set first: 90000 frames are
        // 01:00:00:00 at 25 a second.
        FramesToHmsf(nFrames, nHours, nMinutes, nSeconds, nFrameInSecond);
        pLink->SetSmpteOffset(nHours, nMinutes, nSeconds, nFrameInSecond);
    }
}

int CTempoMap::GetFrameRate100() const
{
    switch (m_nSmpteFormat) {
    case kSmpte24:
        return 2400;
    case kSmpte25:
        return 2500;
    case kSmpte30Drop:
        // Ten minutes at 29.97 are exactly 17982 frames, the count on which the drop-frame
        // conversions below are built.
        return 2997;
    default:
        return 3000;
    }
}

int CTempoMap::GetMtcRateBits() const
{
    switch (m_nSmpteFormat) {
    case kSmpte24:
        return 0x00;
    case kSmpte25:
        return 0x20;
    case kSmpte30Drop:
        return 0x40;
    default:
        return 0x60;
    }
}

// Drop-frame timecode counts 30 frame numbers a second.
int CTempoMap::WholeFramesPerSecond() const
{
    return IsDropFrame() ? 30 : GetFrameRate100() / 100;
}

int CTempoMap::WholeRate() const
{
    return static_cast<int>(m_pServer->GetSampleRate());
}

void CTempoMap::SetTimerValue(int nIndex, int nValue)
{
    m_timerValues[nIndex] = nValue;
    // The engine hears the value of the selected slot, even when the slot just written is another.
    if (ITimeEngineLink* pLink = GetTimeEngineLink())
        pLink->OnTimerSettingChanged(m_pServer, m_timerValues[m_nTimerIndex]);
}

void CTempoMap::SetTimerIndex(int nIndex)
{
    m_nTimerIndex = nIndex;
    if (ITimeEngineLink* pLink = GetTimeEngineLink())
        pLink->OnTimerSettingChanged(m_pServer, m_timerValues[m_nTimerIndex]);
}

int CTempoMap::IndexAtTick(int nTick) const
{
    // upper_bound finds the first entry after nTick, and the one before it is in force. With
    // entries at 0 and 960, tick 960 gives index 1 and tick 959 gives 0; a negative tick also
    // gives 0.
    const auto it = std::upper_bound(m_entries.begin(), m_entries.end(), nTick,
                                     [](int n, const CTempoEntry& e) { return n < e.nTick; });
    return std::max(0, static_cast<int>(it - m_entries.begin()) - 1);
}

int CTempoMap::IndexAtTime(LONGLONG nTime) const
{
    // Searches the cached times, so Recalc must have run since the last change of a tick or tempo.
    const auto it = std::upper_bound(m_entries.begin(), m_entries.end(), nTime,
                                     [](LONGLONG n, const CTempoEntry& e) { return n < e.nTime; });
    return std::max(0, static_cast<int>(it - m_entries.begin()) - 1);
}

int CTempoMap::IndexAtSeconds(double dSeconds) const
{
    return IndexAtTime(TruncateToLongLong(dSeconds * static_cast<double>(kTimeUnitsPerSecond) + 0.5));
}

int CTempoMap::IndexAtFrames(int nFrames) const
{
    const int nRate100 = GetFrameRate100();
    const Wide nTime = (Wide(nFrames - static_cast<LONGLONG>(m_nSmpteOffset)) * kTimeUnitsPerFrame100 +
                        nRate100 / 2) / nRate100;
    return IndexAtTime(ClampToLongLong(nTime));
}

LONGLONG CTempoMap::MicrosecondsPerQuarter(int nTempo)
{
    // nTempo is in hundredths of a BPM and must not be 0: 12000 gives 500000. AddTempo and
    // SetEntry keep out values that are not positive.
    return (6000000000LL + nTempo / 2) / nTempo;
}

LONGLONG CTempoMap::TimeAtTick(int nTick) const
{
    const CTempoEntry& e = m_entries[IndexAtTick(nTick)];
    return e.nTime + MicrosecondsPerQuarter(e.nTempo) * (static_cast<LONGLONG>(nTick) - e.nTick);
}

int CTempoMap::Recalc(ISeqTempoSink* pSeq, int nFrom)
{
    // A start at 0 also pins the first entry to tick 0 and time 0, which matters after an edit has
    // shifted it or a removal has brought another to the front. A start above 0 takes the earlier
    // times as correct.
    if (nFrom <= 0) {
        CTempoEntry& first = m_entries[0];
        first.nTick = 0;
        first.nTime = 0;
        first.dSeconds = 0.0;
        first.dMicroseconds = 0.0;
        nFrom = 1;
    }
    const int nCount = GetCount();
    for (int i = nFrom; i < nCount; ++i) {
        const CTempoEntry& prev = m_entries[i - 1];
        CTempoEntry& e = m_entries[i];
        // The same rounded quarter length as in TimeAtTick keeps time continuous across a tempo
        // change. After 120 BPM from tick 0, an entry at tick 1920 starts at 960000000 units, one
        // second.
        e.nTime = prev.nTime + MicrosecondsPerQuarter(prev.nTempo) *
                                   (static_cast<LONGLONG>(e.nTick) - prev.nTick);
        e.dSeconds = static_cast<double>(e.nTime) * 1.0416666666666667e-9;
        e.dMicroseconds = static_cast<double>(e.nTime) * 0.0010416666666666667;
    }
    // Before the song hears of it: what it does next converts with the new times.
    m_nChange.store(NextChange(), std::memory_order_release);
    if (pSeq)
        pSeq->OnTempoMapRecalc(m_entries[0].nTick);
    return nCount;
}

BOOL CTempoMap::AddTempo(ISeqTempoSink* pSeq, const CTempoEntry& entry, int* pIndex)
{
    if (entry.nTempo <= 0)
        return FALSE;
    int i = IndexAtTick(entry.nTick);
    if (m_entries[i].nTick != entry.nTick) {
        // The entry goes behind the one found, or in front when even the first lies later, as when
        // PasteRange has shifted the whole list to insert at tick 0.
        if (m_entries[i].nTick < entry.nTick)
            ++i;
        try {
            m_entries.insert(m_entries.begin() + i, entry);
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    } else {
        // A tick holds one tempo, so the new entry takes the old one's place and no memory is
        // needed.
        m_entries[i] = entry;
    }
    Recalc(pSeq, i);
    NotifyLiveTempo(i);
    if (pIndex)
        *pIndex = i;
    return TRUE;
}

BOOL CTempoMap::SetEntry(int nIndex, const CTempoEntry& entry, ISeqTempoSink* pSeq)
{
    if (entry.nTempo <= 0 || nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_entries[nIndex] = entry;
    // Without a sink the later entries keep their old times, so a caller passing null must run
    // Recalc afterwards. The tick is not checked against the neighbours; the caller keeps the
    // order.
    m_nChange.store(NextChange(), std::memory_order_release);
    if (pSeq)
        Recalc(pSeq, nIndex);
    NotifyLiveTempo(nIndex);
    return TRUE;
}

void CTempoMap::RemoveEntry(int nIndex)
{
    m_entries.erase(m_entries.begin() + nIndex);
}

void CTempoMap::RemoveTempo(ISeqTempoSink* pSeq, int nIndex)
{
    if (GetCount() <= 1 || nIndex < 0 || nIndex >= GetCount())
        return;
    RemoveEntry(nIndex);
    // After index 0 is removed, this moves the next entry to tick 0. After the final entry is
    // removed no time changes, but the change number and the notice still go out.
    Recalc(pSeq, nIndex);
}

BOOL CTempoMap::ReplaceAll(ISeqTempoSink* pSeq, const CTempoEntry& entry)
{
    if (entry.nTempo <= 0)
        return FALSE;
    // The entry left over sits at tick 0, so AddTempo overwrites it instead of inserting.
    m_entries.resize(1);
    CTempoEntry first = entry;
    first.nTick = 0;
    return AddTempo(pSeq, first, nullptr);
}

// After the entries from nIndex on moved back, the first of them may share its tick with the
// entry before it; the one moved in wins, as it would in every conversion.
void CTempoMap::ReplaceEarlierAtSameTick(int nIndex)
{
    if (nIndex >= 1 && nIndex < GetCount() && m_entries[nIndex].nTick == m_entries[nIndex - 1].nTick)
        RemoveEntry(nIndex - 1);
}

// Takes the tempos from nFrom up to, but not including, nTo out of the map and adds them to pDest,
// counted from tick 0. With entries at 0, 1920 and 3840, the range 960 to 2880 gives pDest the
// first tempo at 0 and the second at 960; closing the gap then moves 3840 to 1920. pChanged is
// only ever set to TRUE, so the caller initializes it.
BOOL CTempoMap::MoveRange(ISeqTempoSink* pSeq, CTempoMap* pDest, int nFrom, int nTo, BOOL bCloseGap,
                          BOOL* pChanged)
{
    if (nFrom == nTo)
        return TRUE;
    bool bChanged = false;
    BOOL bOk = TRUE;
    int i = IndexAtTick(nFrom);
    while (i < GetCount() && m_entries[i].nTick < nTo) {
        CTempoEntry copy = m_entries[i];
        if (copy.nTick >= nFrom) {
            copy.nTick -= nFrom;
            bChanged = true;
        } else {
            copy.nTick = 0;   // the tempo in force where the range starts
        }
        if (pDest && !pDest->AddTempo(nullptr, copy, nullptr)) {
            // Entries already moved stay moved; the gap is left open and pChanged untouched.
            bOk = FALSE;
            break;
        }
        // An entry before the range stays, and so does the first, which the map cannot do without.
        // Otherwise i stands still, because the removal brings the next entry to it.
        if (m_entries[i].nTick < nFrom || i == 0)
            ++i;
        else
            RemoveTempo(nullptr, i);
    }
    if (bOk && bCloseGap) {
        for (int j = i; j < GetCount(); ++j)
            m_entries[j].nTick += nFrom - nTo;
        ReplaceEarlierAtSameTick(i);
    }
    Recalc(pSeq, 0);
    if (pDest)
        pDest->Recalc(nullptr, 0);
    if (bChanged && bOk && pChanged)
        *pChanged = TRUE;
    return bOk;
}

BOOL CTempoMap::ShiftFrom(ISeqTempoSink* pSeq, int nFrom, int nCount, int nUnit)
{
    // A first entry caught by the shift is put back at tick 0 by Recalc, while the others keep
    // their move.
    for (CTempoEntry& e : m_entries) {
        if (e.nTick >= nFrom)
            e.nTick += nCount * nUnit;
    }
    Recalc(pSeq, 0);
    return TRUE;
}

BOOL CTempoMap::PasteRange(ISeqTempoSink* pSeq, const CTempoMap& source, int nAt, int nCount, int nUnit,
                           BOOL bInsert)
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), nAt,
                                     [](const CTempoEntry& e, int n) { return e.nTick < n; });
    int i = static_cast<int>(it - m_entries.begin());
    if (!bInsert) {
        // Index 0 survives even when pasting at tick 0, where a pasted entry then overwrites it
        // through AddTempo. An entry exactly at the end tick is removed too.
        i = std::max(i, 1);
        while (i < GetCount() && m_entries[i].nTick <= nAt + nCount * nUnit)
            RemoveEntry(i);
    } else {
        for (int j = i; j < GetCount(); ++j)
            m_entries[j].nTick += nCount * nUnit;
    }
    // The source may be this map: paste from a snapshot of its entries.
    const std::vector<CTempoEntry> pasted = &source == this ? m_entries : source.m_entries;
    for (int k = 0; k < nCount; ++k) {
        for (const CTempoEntry& e : pasted) {
            CTempoEntry copy = e;
            // Each copy starts nUnit ticks after the one before: an entry at 960, pasted twice at
            // 3840 with a unit of 3840, lands on 4800 and 8640.
            copy.nTick += nAt + k * nUnit;
            // The null sink keeps the song from being told once per entry. The closing Recalc, run
            // on failure as well, tells it once.
            if (!AddTempo(nullptr, copy, nullptr)) {
                Recalc(pSeq, 0);
                return FALSE;
            }
        }
    }
    Recalc(pSeq, 0);
    return TRUE;
}

double CTempoMap::GetMinTempoBpm() const
{
    // The starting value caps the answer: a map with only faster tempos reports 250 BPM.
    int nMin = 25000;
    for (const CTempoEntry& e : m_entries)
        nMin = std::min(nMin, e.nTempo);
    return nMin * 0.01;
}

void CTempoMap::NotifyLiveTempo(int nIndex)
{
    ITimeEngineLink* pLink = GetTimeEngineLink();
    if (!pLink || nIndex < 0 || nIndex >= GetCount())
        return;
    if (pLink->GetPlayingTimeServer() != m_pServer || !pLink->IsPlayingOnInternalClock())
        return;
    LONGLONG nNow = 0;
    m_pServer->GetNowUTicks(&nNow);
    // An edit to an entry that is not in force at the play position must not alter the driver's
    // present tempo.
    if (IndexAtTick(RoundUTicksToTicks(nNow)) == nIndex)
        pLink->SetDriverTempo(m_entries[nIndex].nTempo);
}

int CTempoMap::TicksToTime(int nTick, int nUnits) const
{
    if (nUnits == 0)
        nUnits = WholeRate();
    // The added half rounds to the nearest unit. At 120 BPM tick 1920 is 960000000 time units,
    // which at 48000 a second is 48000.
    const Wide n = (Wide(TimeAtTick(nTick)) * nUnits + kTimeUnitsPerSecond / 2) / kTimeUnitsPerSecond;
    return ClampToInt(n);
}

int CTempoMap::TimeToTicks(int nTime, int nUnits) const
{
    if (nUnits == 0)
        nUnits = WholeRate();
    const CTempoEntry& e = m_entries[IndexAtSeconds(static_cast<double>(nTime) / nUnits)];
    // Both times are scaled by nUnits so that a single division comes last and does the rounding:
    // 48000 at 48000 a second and 120 BPM gives back tick 1920.
    const Wide nDivisor = Wide(MicrosecondsPerQuarter(e.nTempo)) * nUnits;
    const Wide n = (Wide(nTime) * kTimeUnitsPerSecond - Wide(e.nTime) * nUnits + nDivisor / 2) / nDivisor;
    return ClampToInt(n + e.nTick);
}

int CTempoMap::TicksToFrames(int nTick) const
{
    const Wide n = (Wide(TimeAtTick(nTick)) * GetFrameRate100() + kTimeUnitsPerFrame100 / 2) /
                   kTimeUnitsPerFrame100;
    // The offset makes tick 0 show the song's starting timecode; FramesToTicks takes it off again.
    return ClampToInt(n + m_nSmpteOffset);
}

int CTempoMap::FramesToTicks(int nFrames, int nMode) const
{
    const CTempoEntry& e = m_entries[IndexAtFrames(nFrames)];
    const Wide nDivisor = Wide(GetFrameRate100()) * MicrosecondsPerQuarter(e.nTempo);
    Wide n = Wide(nFrames - static_cast<LONGLONG>(m_nSmpteOffset)) * kTimeUnitsPerFrame100 -
             Wide(GetFrameRate100()) * e.nTime;
    // Mode 1 rounds to the nearest tick, mode 2 up, and other modes cut the fraction. At 25 fps
    // and 120 BPM without offset, frame 1 is 76.8 ticks: 76 in mode 0, 77 in mode 1. Frame 4 is
    // 307.2 ticks, so 308 in mode 2.
    if (nMode == 1)
        n += nDivisor >> 1;
    else if (nMode == 2)
        n += nDivisor - 1;
    return ClampToInt(n / nDivisor + e.nTick);
}

void CTempoMap::FramesToHmsf(int nFrames, int& nHours, int& nMinutes, int& nSeconds,
                             int& nFrameInSecond) const
{
    // Drop-frame counts need the skipped numbers put back before the split by 30: frame 1800
    // becomes 1802, shown as 00:01:00:02.
    int n = IsDropFrame() ? DropFrameRealToNominal(nFrames) : nFrames;
    const int nPerSecond = WholeFramesPerSecond();
    nFrameInSecond = n % nPerSecond;
    n /= nPerSecond;
    nSeconds = n % 60;
    n /= 60;
    nMinutes = n % 60;
    n /= 60;
    nHours = n % 24;
}

int CTempoMap::HmsfToFrames(int nHours, int nMinutes, int nSeconds, int nFrameInSecond, BOOL bClamp) const
{
    int n = nFrameInSecond + WholeFramesPerSecond() * (3600 * nHours + 60 * nMinutes + nSeconds);
    if (IsDropFrame())
        n = DropFrameNominalToReal(n);
    if (bClamp && n < m_nSmpteOffset)
        n = m_nSmpteOffset;
    return n;
}

void CTempoMap::FormatSmpte(int nTick, CString& text) const
{
    int nHours, nMinutes, nSeconds, nFrameInSecond;
    FramesToHmsf(TicksToFrames(nTick), nHours, nMinutes, nSeconds, nFrameInSecond);
    text.Format("%02u:%02u:%02u:%02u", static_cast<unsigned>(nHours), static_cast<unsigned>(nMinutes),
                static_cast<unsigned>(nSeconds), static_cast<unsigned>(nFrameInSecond));
}

int CTempoMap::ParseSmpte(const char* pszText, int& nHours, int& nMinutes, int& nSeconds,
                          int& nFrameInSecond) const
{
    nHours = nMinutes = nSeconds = nFrameInSecond = 0;
    int* const fields[] = {&nHours, &nMinutes, &nSeconds, &nFrameInSecond};
    const std::vector<std::string> pieces = SplitTimeText(pszText);
    // Fields without a piece stay 0, and pieces past the fourth are ignored.
    for (size_t i = 0; i < pieces.size() && i < std::size(fields); ++i)
        ReadTimeTextPiece(pieces[i], fields[i]);
    if (nHours >= 24)
        nHours = 23;
    return nHours;
}

void CTempoMap::SmpteTextToMbt(const char* pszText, int& nMeasure, int& nBeat, int& nTick) const
{
    int nHours, nMinutes, nSeconds, nFrameInSecond;
    ParseSmpte(pszText, nHours, nMinutes, nSeconds, nFrameInSecond);
    // Clamping makes a timecode before the offset mean tick 0.
    const int nFrames = HmsfToFrames(nHours, nMinutes, nSeconds, nFrameInSecond, TRUE);
    m_pServer->GetMeterMap()->TicksToMbt(FramesToTicks(nFrames, 1), nMeasure, nBeat, nTick);
}

LONGLONG CTempoMap::TicksToRefTime(int nTick) const
{
    return SamplesToRefTime(TicksToTime(nTick, WholeRate()));
}

int CTempoMap::RefTimeToTicks(LONGLONG nRefTime) const
{
    // The way through samples means the result is no finer than one sample.
    return TimeToTicks(RefTimeToSamples(nRefTime), WholeRate());
}

int CTempoMap::RefTimeToSamples(LONGLONG nRefTime) const
{
    return RefTimeToSampleCount(nRefTime, WholeRate(), TRUE);
}

LONGLONG CTempoMap::SamplesToRefTime(int nSamples) const
{
    // The product fits 64 bits for any int. The result is cut, not rounded: one sample at 48000
    // gives 208.
    return static_cast<LONGLONG>(nSamples) * kRefTimePerSecond / WholeRate();
}

int CTempoMap::RefTimeToFrames(LONGLONG nRefTime) const
{
    // Drop-frame first counts 30 numbers a second and then takes out the skipped ones: ten minutes
    // give 18000, then 17982. Unlike TicksToFrames, the SMPTE offset plays no part.
    const int n = ClampToInt(Wide(WholeFramesPerSecond()) * nRefTime / kRefTimePerSecond);
    return IsDropFrame() ? DropFrameNominalToReal(n) : n;
}

LONGLONG CTempoMap::FramesToRefTime(int nFrames) const
{
    const int n = IsDropFrame() ? DropFrameRealToNominal(nFrames) : nFrames;
    return static_cast<LONGLONG>(n) * kRefTimePerSecond / WholeFramesPerSecond();
}

int CTempoMap::SamplesToFrames(int nSamples) const
{
    const int n = ClampToInt(Wide(WholeFramesPerSecond()) * nSamples / WholeRate());
    return IsDropFrame() ? DropFrameNominalToReal(n) : n;
}

int TempoFromMicroseconds(DWORD dwMicroseconds)
{
    if (dwMicroseconds == 0)
        return 0;
    // 6,000,000,000 / x rounded half up, exactly: (2 x 6,000,000,000 + x) / (2 x).
    const ULONGLONG x = dwMicroseconds;
    // 500000 microseconds give 12000, or 120 BPM. The cap takes effect only for 1 and 2
    // microseconds, whose results exceed an int.
    return static_cast<int>(std::min<ULONGLONG>((12000000000ULL + x) / (2 * x), INT_MAX));
}

int DropFrameRealToNominal(int nFrames)
{
    // Drop-frame skips two numbers at the start of each minute except every tenth. Minute 1 starts
    // at real frame 1800 and each later one 1798 frames on. The table runs downward, so the first
    // hit is the current minute: 5396 starts minute 3, adds 6 and becomes 5402.
    static const int kSteps[] = {16184, 14386, 12588, 10790, 8992, 7194, 5396, 3598, 1800};
    const int nBase = nFrames % 17982;
    int nAdd = 0;
    for (int i = 0; i < 9; ++i) {
        if (nBase >= kSteps[i]) {
            nAdd = 18 - 2 * i;
            break;
        }
    }
    // Each full ten minutes hold 17982 frames but use 18000 numbers, so 107892 frames become
    // 108000, one hour.
    return nBase + nAdd + (nFrames / 17982) * 18000;
}

int DropFrameNominalToReal(int nFrames)
{
    // The same minute starts in nominal numbers, 1800 apart. A skipped number shares its frame
    // with the one two later: 1800 and 1802 both give 1800.
    static const int kSteps[] = {16202, 14402, 12602, 10802, 9002, 7202, 5402, 3602, 1802};
    const int nBase = nFrames % 18000;
    int nSubtract = 0;
    for (int i = 0; i < 9; ++i) {
        if (nBase >= kSteps[i]) {
            nSubtract = 18 - 2 * i;
            break;
        }
    }
    return nBase - nSubtract + (nFrames / 18000) * 17982;
}

// The copied times fit only the map they were derived in; in another map Recalc must derive them
// anew.
CTempoEntry& CopyTempoEntry(CTempoEntry& dest, const CTempoEntry& source)
{
    dest.nTempo = source.nTempo;
    dest.nTick = source.nTick;
    dest.nTime = source.nTime;
    dest.dSeconds = source.dSeconds;
    dest.dMicroseconds = source.dMicroseconds;
    return dest;
}
