/*
 * Moves event times toward a grid that restarts at each measure, and holds the quantize options
 * together with the conversion of old preset records. QuantizeTickTime finds the two grid points
 * around a time, leaves the time alone when the nearer one is too far away, and otherwise moves it
 * by a percentage of the distance. The options are one shared object, which converting a record
 * overwrites.
 */
#include "commands/Quantize.h"

#include <algorithm>
#include <vector>

#include "commands/SharedHelpers.h"
#include "fileio/ByteOrder.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/base/CException.h"
#include "platform/base/VariantArchive.h"
#include "uikit/PropertyArchive.h"

namespace {

constexpr int kDefaultQuantizeTicks = 240;
constexpr LONGLONG kLatestTick = 2147483647;

int ClampToTicks(LONGLONG nTicks)
{
    return static_cast<int>(std::clamp<LONGLONG>(nTicks, 0, kLatestTick));
}

// The tick at which the measure holding nTicks (not negative) begins.
LONGLONG MeasureStartAt(const CMeterMap& meters, LONGLONG nTicks)
{
    int nMeasure = 1;
    int nBeat = 1;
    int nTick = 0;
    meters.TicksToMbt(static_cast<int>(std::min(nTicks, kLatestTick)), nMeasure, nBeat, nTick);
    return meters.MbtToTicks(nMeasure, 1, 0);
}

}  // namespace

int LegacyPresetValue(const BYTE* pBytes, int nEntry)
{
    // Entries are 20 bytes apart with the value 8 bytes in, so entry 2 is read from bytes 48 to
    // 51.
    return static_cast<int>(static_cast<DWORD>(LoadLittleEndian(pBytes + nEntry * 20 + 8, 4)));
}

void CQuantizeOptions::Reset()
{
    *this = CQuantizeOptions();
}

std::array<CProperty*, 9> CQuantizeOptions::InBindingOrder()
{
    return {&resolution, &strength, &startTimes, &durations, &swing, &window, &offset, &onlyNotes, &reserved};
}

CQuantizeOptions& GetQuantizeOptions()
{
    static CQuantizeOptions s_options;
    return s_options;
}

int EffectiveQuantizeResolution(int nResolution)
{
    // The result is at least 1, which keeps the grid division in QuantizeTickTime from dividing by
    // zero.
    if (nResolution == 0)
        return kDefaultQuantizeTicks;
    return nResolution < 0 ? 1 : nResolution;
}

int QuantizeTickTime(CSeq* pSeq, int& nTime, int nResolution, int nStrength, int nSwing, int nWindow,
                     int nOffset, int* pNext)
{
    const CMeterMap& meters = *pSeq->GetMeterMap();
    const LONGLONG t = nTime;
    const LONGLONG r = t - nOffset;
    const LONGLONG nPair = 2 * static_cast<LONGLONG>(EffectiveQuantizeResolution(nResolution));

    LONGLONG nBase = 0;
    if (r >= 0) {
        nBase = MeasureStartAt(meters, r);
    } else {
        // Before the offset's first grid: the grid of the measures before measure 1, counted
        // with the length of measure 1.
        const LONGLONG nFirstMeasure = meters.MbtToTicks(2, 1, 0);
        // Division truncates toward zero, so one more measure is taken off to put the base below
        // r: -100 with a measure of 3840 gives -3840. The remainder used next is then not
        // negative.
        nBase = nFirstMeasure == 0 ? 0 : (r / nFirstMeasure - 1) * nFirstMeasure;
    }

    // Grid points come in pairs, and swing places the second one. With the measure at 0, offset 0,
    // resolution 240 and swing 50, time 1000 gives a = 960 and b = 1200; the distances are 40 and
    // 200, so strength 50 moves it to 980.
    const LONGLONG a = nBase + (r - nBase) / nPair * nPair + nOffset;
    const LONGLONG b = a + nPair * nSwing / 100;
    LONGLONG nLower = a;
    LONGLONG nUpper = b;
    LONGLONG nAfterUpper = a + nPair;
    if (t > b) {
        nLower = b;
        nUpper = a + nPair;
        nAfterUpper = b + nPair;
    }

    const LONGLONG dl = t - nLower;
    const LONGLONG du = nUpper - t;
    // A time exactly halfway goes up.
    const bool bDown = dl < du;
    const LONGLONG nMove = bDown ? -dl : du;
    if (pNext)
        *pNext = static_cast<int>(std::clamp<LONGLONG>(bDown ? nUpper : nAfterUpper, INT32_MIN, INT32_MAX));

    // The window is a percentage of the gap between the two points: in a gap of 240, window 10
    // allows 24 ticks. A rejected time stays unchanged, but *pNext has already been set.
    if (std::min(dl, du) > (nUpper - nLower) * nWindow / 100)
        return 0;
    nTime = ClampToTicks(OffsetByPercent(t, nMove, nStrength));
    return 1;
}

LONGLONG OffsetByPercent(LONGLONG nTime, LONGLONG nMove, int nPercent)
{
    // The division drops fractions toward zero, so a move of 3 at 25 percent does nothing.
    return nTime + nMove * nPercent / 100;
}

LONGLONG MoveTowardPercent(LONGLONG nFrom, LONGLONG nTo, int nPercent)
{
    return OffsetByPercent(nFrom, nTo - nFrom, nPercent);
}

GUID GetQuantizePresetKey()
{
    return {0x23E18F60, 0xFCEC, 0x11CF, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};
}

bool IsNoteLyricOrAudio(const CEvent& event)
{
    const int nKind = event.GetKind();
    return nKind == CEvent::Note || nKind == CEvent::Lyric || nKind == CEvent::Audio;
}

BOOL CCmdQuantize::ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream)
{
    // A short record would be read past its end.
    if (!pBytes || nLength < kLegacyRecordBytes)
        return FALSE;
    // The record replaces the shared options' current values, even when there is no stream to
    // write to.
    CQuantizeOptions& options = GetQuantizeOptions();
    options.resolution.Set(LegacyPresetValue(pBytes, 0));
    options.strength.Set(LegacyPresetValue(pBytes, 1));
    options.startTimes.Set(LegacyPresetValue(pBytes, 2));
    options.durations.Set(LegacyPresetValue(pBytes, 3));
    options.swing.Set(LegacyPresetValue(pBytes, 4));
    options.window.Set(LegacyPresetValue(pBytes, 5));
    options.offset.Set(LegacyPresetValue(pBytes, 6));
    options.onlyNotes.Set(LegacyPresetValue(pBytes, 7));
    options.reserved.Set(LegacyPresetValue(pBytes, 8));
    if (!pStream)
        return FALSE;

    // The reserved flag is not carried over: presets made from legacy records hold false.
    CPropBool notReserved(FALSE);
    const std::vector<CProperty*> values = {&options.resolution, &options.strength, &options.startTimes,
                                            &options.durations,  &options.swing,    &options.window,
                                            &options.offset,     &options.onlyNotes, &notReserved};
    return WritePresetOptions(pStream, values);
}
