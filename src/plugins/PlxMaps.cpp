/*
 * Converts between ticks and measure, beat and tick positions by counting from the start of the
 * meter entry in force. The free functions do the arithmetic on a map they are given. The
 * document's map object forwards to them and fetches the map from its song at each call, so it
 * holds no copy that could go stale.
 */
#include "plugins/PlxMaps.h"

#include "model/Seq.h"

HRESULT PlxTicksToMbt(const CMeterMap& map, LONG nTick, LONG* pnMeasure, LONG* pnBeat, LONG* pnTicks)
{
    if (!pnMeasure || !pnBeat || !pnTicks)
        return E_POINTER;
    // With an entry at tick 7680, measure 3, 3840 ticks per measure and 960 per beat, tick 12500
    // is 4820 past the start: measure 4, beat 2, tick 20. Measures count from the entry's own
    // number, beats from 1, ticks from 0.
    const CMeterEntry& e = map.GetEntry(map.IndexAtTick(nTick));
    const LONG d = nTick - e.nStartTick;
    *pnMeasure = e.nMeasure + d / e.nTicksPerMeasure;
    *pnBeat = (d % e.nTicksPerMeasure) / e.nTicksPerBeat + 1;
    *pnTicks = (d % e.nTicksPerMeasure) % e.nTicksPerBeat;
    return S_OK;
}

LONG PlxMbtToTicks(const CMeterMap& map, LONG nMeasure, LONG nBeat, LONG nTicks)
{
    const CMeterEntry& e = map.GetEntry(map.IndexAtMeasure(nMeasure));
    // The inverse of PlxTicksToMbt: measure 4, beat 2, tick 20 in that entry gives 3840 + 960 +
    // 7680 + 20 = 12500.
    return (nMeasure - e.nMeasure) * e.nTicksPerMeasure + e.nTicksPerBeat * (nBeat - 1) + e.nStartTick + nTicks;
}

HRESULT PlxGetMeterAt(const CMeterMap& map, int nIndex, LONG* pnTick, LONG* pnNumerator, LONG* pnDenominator)
{
    if (nIndex < 0 || nIndex >= map.GetCount())
        return E_INVALIDARG;
    if (!pnTick || !pnNumerator || !pnDenominator)
        return E_POINTER;
    const CMeterEntry& e = map.GetEntry(nIndex);
    *pnTick = e.nStartTick;
    *pnNumerator = e.nNumerator;
    *pnDenominator = e.nDenomPower;
    return S_OK;
}

HRESULT CIPlxDocMeterMap::TicksToMbt(LONG nTick, LONG* pnMeasure, LONG* pnBeat, LONG* pnTicks)
{
    return PlxTicksToMbt(Map(), nTick, pnMeasure, pnBeat, pnTicks);
}

LONG CIPlxDocMeterMap::MbtToTicks(LONG nMeasure, LONG nBeat, LONG nTicks)
{
    return PlxMbtToTicks(Map(), nMeasure, nBeat, nTicks);
}

int CIPlxDocMeterMap::GetMeterIndexAtTick(LONG nTick)
{
    return Map().IndexAtTick(nTick);
}

int CIPlxDocMeterMap::GetMeterCount()
{
    return Map().GetCount();
}

HRESULT CIPlxDocMeterMap::GetMeterAt(int nIndex, LONG* pnTick, LONG* pnNumerator, LONG* pnDenominator)
{
    const HRESULT hr = PlxGetMeterAt(Map(), nIndex, pnTick, pnNumerator, pnDenominator);
    // The result is tested first because the denominator pointer may be null when the call failed.
    if (SUCCEEDED(hr) && (*pnDenominator < 0 || *pnDenominator > 5))
        return E_FAIL;
    return hr;
}

const CMeterMap& CIPlxDocMeterMap::Map() const
{
    return *m_pSeq->GetMeterMap();
}
