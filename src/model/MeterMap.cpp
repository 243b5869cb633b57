/*
 * Converts between ticks and measure:beat:tick by finding the meter in force and counting whole
 * measures and beats from its start. Recalc derives each entry's ticks from the entry before it,
 * so edits change measures first and recalculate last. Tick lookups search the derived start ticks
 * and need them current, while IndexAtMeasure, which the edits use, relies on the measures alone.
 * The functions that step to a neighbouring measure or beat convert to a position, adjust it and
 * convert back.
 */
#include "model/MeterMap.h"

#include <algorithm>
#include <new>

#include "foundation/NewOrNull.h"
#include "foundation/XTime.h"
#include "model/TimeRules.h"
#include "model/TimeServer.h"
#include "platform/base/CString.h"

CMeterMap::CMeterMap(ITimeServer* pServer) : m_pServer(pServer)
{
}

std::unique_ptr<CMeterMap> CMeterMap::Create(ITimeServer* pServer)
{
    return NewOrNull([pServer] {
        std::unique_ptr<CMeterMap> pMap(new CMeterMap(pServer));
        // Lookups index the list without an empty check, so one entry must exist from the start.
        // Its default fields already agree with each other, so no Recalc is needed.
        pMap->m_entries.resize(1);
        return pMap;
    });
}

std::unique_ptr<CMeterMap> CMeterMap::Clone(ITimeServer* pServer) const
{
    return NewOrNull([this, pServer] {
        std::unique_ptr<CMeterMap> pMap(new CMeterMap(pServer));
        pMap->m_entries = m_entries;
        // The source's derived fields may be stale after RemoveAt or a SetEntry without bRecalc,
        // so the copy rebuilds its own.
        pMap->Recalc(0);
        return pMap;
    });
}

void CMeterMap::SwapContents(CMeterMap& other)
{
    m_entries.swap(other.m_entries);
}

int CMeterMap::Resolution() const
{
    return m_pServer->GetResolution();
}

bool CMeterMap::IsCountable(const CMeterEntry& entry)
{
    // Power 11 still gives 3840 >> 11 = 1 tick per beat; 12 would give 0, and TicksToMbt would
    // divide by zero, as it would with a numerator of 0.
    return entry.nNumerator >= 1 && entry.nDenomPower >= 0 && entry.nDenomPower <= 11;
}

int CMeterMap::IndexAtTick(int nTick) const
{
    // Finds the first entry starting after the tick; the one before it is in force. With starts 0
    // and 15360, tick 15360 gives 2 - 1 = 1 and tick 15359 gives 0. A negative tick gives -1,
    // clamped to 0.
    const auto it = std::upper_bound(m_entries.begin(), m_entries.end(), nTick,
                                     [](int n, const CMeterEntry& e) { return n < e.nStartTick; });
    return std::max(0, static_cast<int>(it - m_entries.begin()) - 1);
}

int CMeterMap::IndexAtMeasure(int nMeasure) const
{
    const auto it = std::upper_bound(m_entries.begin(), m_entries.end(), nMeasure,
                                     [](int n, const CMeterEntry& e) { return n < e.nMeasure; });
    return std::max(0, static_cast<int>(it - m_entries.begin()) - 1);
}

void CMeterMap::Recalc(int nFrom)
{
    if (nFrom <= 0) {
        CMeterEntry& first = m_entries[0];
        first.nStartTick = 0;
        first.nMeasure = 1;
        first.nTicksPerBeat = 3840 >> first.nDenomPower;
        first.nTicksPerMeasure = first.nTicksPerBeat * first.nNumerator;
        nFrom = 1;
    }
    for (int i = nFrom; i < GetCount(); ++i) {
        const CMeterEntry& prev = m_entries[i - 1];
        CMeterEntry& e = m_entries[i];
        e.nTicksPerBeat = 3840 >> e.nDenomPower;
        e.nTicksPerMeasure = e.nTicksPerBeat * e.nNumerator;
        // Needs the previous entry finished, hence the ascending loop. After 4/4 at measure 1, a
        // meter at measure 5 starts at 0 + (5 - 1) * 3840 = 15360.
        e.nStartTick = prev.nStartTick + (e.nMeasure - prev.nMeasure) * prev.nTicksPerMeasure;
    }
}

BOOL CMeterMap::AddMeter(const CMeterEntry& entry)
{
    if (!IsCountable(entry))
        return FALSE;
    int i = IndexAtMeasure(entry.nMeasure);
    if (m_entries[i].nMeasure != entry.nMeasure) {
        // The entry found normally starts earlier, so the new one goes after it. It can start
        // later, as when PasteRange has shifted entry 0 away from measure 1; the new entry then
        // goes in front.
        if (m_entries[i].nMeasure < entry.nMeasure)
            ++i;
        try {
            m_entries.insert(m_entries.begin() + i, entry);
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    } else {
        m_entries[i] = entry;
    }
    Recalc(i);
    return TRUE;
}

BOOL CMeterMap::SetEntry(int nIndex, const CMeterEntry& entry, BOOL bRecalc)
{
    if (!IsCountable(entry) || nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_entries[nIndex] = entry;
    if (bRecalc)
        Recalc(nIndex);
    return TRUE;
}

void CMeterMap::RemoveAt(int nIndex)
{
    if (GetCount() <= 1 || nIndex < 0 || nIndex >= GetCount())
        return;
    m_entries.erase(m_entries.begin() + nIndex);
}

void CMeterMap::RemoveMeter(int nIndex)
{
    if (GetCount() <= 1 || nIndex < 0 || nIndex >= GetCount())
        return;
    RemoveAt(nIndex);
    // After the erase, nIndex is the following entry, whose start was computed from the removed
    // one; at 0 that entry is pulled to measure 1.
    Recalc(nIndex);
}

BOOL CMeterMap::MoveRange(CMeterMap* pDest, int nFrom, int nTo, BOOL bCloseGap, BOOL* pChanged)
{
    if (nFrom == nTo)
        return TRUE;
    bool bChanged = false;
    BOOL bOk = TRUE;
    int i = IndexAtMeasure(nFrom);
    while (i < GetCount() && m_entries[i].nMeasure < nTo) {
        if (m_entries[i].nMeasure < nFrom) {
            ++i;
            continue;
        }
        bChanged = true;
        if (pDest) {
            CMeterEntry copy = m_entries[i];
            copy.nMeasure = copy.nMeasure - nFrom + 1;
            if (!pDest->AddMeter(copy)) {
                bOk = FALSE;
                break;
            }
        }
        if (i == 0)
            ++i;
        else
            RemoveAt(i);
    }
    if (bOk && bCloseGap) {
        for (int j = i; j < GetCount(); ++j) {
            m_entries[j].nMeasure += nFrom - nTo;
            // With the range [1, 5), a meter at 5 moves to 1 and meets entry 0, which is dropped
            // in its favour. Stepping j back keeps the loop from skipping the entry that slid
            // down.
            if (j >= 1 && m_entries[j].nMeasure == m_entries[j - 1].nMeasure) {
                RemoveAt(j - 1);
                --j;
            }
        }
    }
    // Also runs after a failed copy, because meters copied before the failure are already removed
    // here.
    Recalc(0);
    if (pDest)
        pDest->Recalc(0);
    if (bChanged && bOk && pChanged)
        *pChanged = TRUE;
    return bOk;
}

BOOL CMeterMap::PasteRange(const CMeterMap& source, int nAt, int nCount, int nUnit, BOOL bInsert)
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), nAt,
                                     [](const CMeterEntry& e, int n) { return e.nMeasure < n; });
    int i = static_cast<int>(it - m_entries.begin());
    if (!bInsert) {
        i = std::max(i, 1);
        while (i < GetCount() && m_entries[i].nMeasure <= nAt + nCount * nUnit)
            RemoveAt(i);
    } else {
        for (int j = i; j < GetCount(); ++j)
            m_entries[j].nMeasure += nCount * nUnit;
    }
    // The source may be this map: paste from a snapshot of its entries.
    const std::vector<CMeterEntry> pasted = &source == this ? m_entries : source.m_entries;
    for (int k = 0; k < nCount; ++k) {
        for (const CMeterEntry& e : pasted) {
            CMeterEntry copy = e;
            // Source measures count from 1, so nAt - 1 puts measure 1 on nAt: with nAt 5 and nUnit
            // 4, the copies start at 5, 9 and so on.
            copy.nMeasure += (nAt - 1) + k * nUnit;
            if (!AddMeter(copy)) {
                Recalc(0);
                return FALSE;
            }
        }
    }
    Recalc(0);
    return TRUE;
}

int CMeterMap::MbtToTicks(int nMeasure, int nBeat, int nTick) const
{
    // In 4/4 from tick 0, position 2:3:10 is 1 * 3840 + 960 * 2 + 0 + 10 = 5770.
    const CMeterEntry& e = m_entries[IndexAtMeasure(nMeasure)];
    return (nMeasure - e.nMeasure) * e.nTicksPerMeasure + e.nTicksPerBeat * (nBeat - 1) + e.nStartTick + nTick;
}

void CMeterMap::TicksToMbt(int nTicks, int& nMeasure, int& nBeat, int& nTick) const
{
    const CMeterEntry& e = EntryAtTick(nTicks);
    const int nIntoEntry = nTicks - e.nStartTick;
    const int nIntoMeasure = nIntoEntry % e.nTicksPerMeasure;
    nMeasure = nIntoEntry / e.nTicksPerMeasure + e.nMeasure;
    nBeat = nIntoMeasure / e.nTicksPerBeat + 1;
    nTick = nIntoMeasure % e.nTicksPerBeat;
}

int CMeterMap::MeasureAtTick(int nTick) const
{
    const CMeterEntry& e = EntryAtTick(nTick);
    return (nTick - e.nStartTick) / e.nTicksPerMeasure + e.nMeasure;
}

int CMeterMap::GetTicksPerBeatAt(int nTick) const
{
    return EntryAtTick(nTick).nTicksPerBeat;
}

int CMeterMap::GetTicksPerMeasureAt(int nTick) const
{
    return EntryAtTick(nTick).nTicksPerMeasure;
}

int CMeterMap::NextMeasureStart(int nTicks) const
{
    int nMeasure, nBeat, nTick;
    TicksToMbt(nTicks, nMeasure, nBeat, nTick);
    return MbtToTicks(nMeasure + 1, 1, 0);
}

int CMeterMap::PrevMeasureStart(int nTicks) const
{
    int nMeasure, nBeat, nTick;
    TicksToMbt(nTicks, nMeasure, nBeat, nTick);
    if (nBeat == 1 && nTick == 0 && nMeasure > 1)
        --nMeasure;
    return MbtToTicks(nMeasure, 1, 0);
}

int CMeterMap::NextBeatStart(int nTicks) const
{
    int nMeasure, nBeat, nTick;
    TicksToMbt(nTicks, nMeasure, nBeat, nTick);
    // Going past the last beat needs no carry: in 4/4, beat 5 comes out as the start of the next
    // measure.
    return MbtToTicks(nMeasure, nBeat + 1, 0);
}

int CMeterMap::PrevBeatStart(int nTicks) const
{
    int nMeasure, nBeat, nTick;
    TicksToMbt(nTicks, nMeasure, nBeat, nTick);
    if (nTick != 0) {
        nTick = 0;
    } else if (nBeat > 1) {
        --nBeat;
    } else if (nMeasure > 1) {
        // The last beat of the previous measure, in that measure's own meter.
        --nMeasure;
        // With 3/4 starting at measure 5 after 4/4, tick 15360 steps back to 4:4:0, not 4:3:0.
        nBeat = EntryAtTick(PrevMeasureStart(nTicks)).nNumerator;
    }
    return MbtToTicks(nMeasure, nBeat, nTick);
}

void CMeterMap::FormatMbt(int nTicks, CString& text, BOOL bTwoDigitBeat) const
{
    int nMeasure, nBeat, nTick;
    TicksToMbt(nTicks, nMeasure, nBeat, nTick);
    const unsigned uShownTick = static_cast<unsigned>(MulDivTrunc(nTick, Resolution(), 960));
    text.Format(bTwoDigitBeat ? "%u:%02u:%03u" : "%u:%u:%03u", static_cast<unsigned>(nMeasure),
                static_cast<unsigned>(nBeat), uShownTick);
}

void CMeterMap::ParseMbt(const char* pszText, int& nMeasure, int& nBeat, int& nTick) const
{
    nMeasure = 1;
    nBeat = 1;
    nTick = 0;
    int* const fields[] = {&nMeasure, &nBeat, &nTick};
    const std::vector<std::string> pieces = SplitTimeText(pszText);
    for (size_t i = 0; i < pieces.size() && i < std::size(fields); ++i)
        ReadTimeTextPiece(pieces[i], fields[i]);
    nTick = MulDivTrunc(nTick, 960, Resolution());
    // Left at 0, a measure or beat would make MbtToTicks count back from the start of the song or
    // measure.
    if (nMeasure == 0)
        nMeasure = 1;
    if (nBeat == 0)
        nBeat = 1;
}
