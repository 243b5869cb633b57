#pragma once
// The meter map of a song as plug-ins see it, shared by the host context and the documents'
// meter maps: measures, beats and ticks from the entry in force, whole ticks at 960 per quarter.
// Thread: the caller's; the map is read without locks.
#include "model/MeterMap.h"
#include "plugins/PlxHostInterfaces.h"

HRESULT PlxTicksToMbt(const CMeterMap& map, LONG nTick, LONG* pnMeasure, LONG* pnBeat, LONG* pnTicks);
LONG PlxMbtToTicks(const CMeterMap& map, LONG nMeasure, LONG nBeat, LONG nTicks);
// The denominator code as stored; the caller decides which codes it accepts.
HRESULT PlxGetMeterAt(const CMeterMap& map, int nIndex, LONG* pnTick, LONG* pnNumerator, LONG* pnDenominator);

class CSeq;

// A document's meter map, read from the document's song (not owned) at each call.
class CIPlxDocMeterMap final : public CUnknownImpl<IPlxMeterMap>
{
public:
    explicit CIPlxDocMeterMap(CSeq* pSeq) : m_pSeq(pSeq) {}

    HRESULT TicksToMbt(LONG nTick, LONG* pnMeasure, LONG* pnBeat, LONG* pnTicks) override;
    LONG MbtToTicks(LONG nMeasure, LONG nBeat, LONG nTicks) override;
    int GetMeterIndexAtTick(LONG nTick) override;
    int GetMeterCount() override;
    // Only the note values from a whole to a thirty-second: E_FAIL for any other code (the
    // tick and numerator are stored before).
    HRESULT GetMeterAt(int nIndex, LONG* pnTick, LONG* pnNumerator, LONG* pnDenominator) override;

private:
    const CMeterMap& Map() const;

    CSeq* m_pSeq;
};
