/*
 * Computes hit tests, trim limits, entry checks and edit-ending keys from the arguments alone, so
 * the calls need no order. The Check functions share two range helpers that include both ends, but
 * name different messages for the same range, depending on where the value came from.
 */
#include "views/LoopConstrRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/VirtualKeys.h"

ETrimLine HitTrimLine(int x, int xStart, int xEnd)
{
    // Where both lines are within reach the start wins: with lines at 10 and 14, x = 12 gives
    // Start.
    if (std::abs(x - xStart) <= kTrimLineSlop)
        return ETrimLine::Start;
    if (std::abs(x - xEnd) <= kTrimLineSlop)
        return ETrimLine::End;
    return ETrimLine::None;
}

LONGLONG ClampTrimStart(LONGLONG nTime, LONGLONG nEnd)
{
    // The outer max has the last word: an end at 400000 gives a limit of -600000, and the result
    // is 0.
    return std::max<LONGLONG>(0, std::min(nTime, nEnd - kMinTrimUTicks));
}

LONGLONG ClampTrimEnd(LONGLONG nTime, LONGLONG nStart)
{
    return std::max(nTime, nStart + kMinTrimUTicks);
}

int HitSliceMarker(int y, int yMiddle, LONGLONG nFrom, LONGLONG nTo, std::span<const LONGLONG> times)
{
    if (std::abs(y - yMiddle) > kSliceMarkerSlop)
        return -1;
    for (size_t i = 0; i < times.size(); ++i)
        if (times[i] >= nFrom && times[i] <= nTo)
            return static_cast<int>(i);
    return -1;
}

namespace {

bool IsTempoInRange(double dTempo)
{
    // A NaN tempo fails both comparisons and is therefore refused.
    return dTempo >= kMinLoopTempo && dTempo <= kMaxLoopTempo;
}

bool AreBeatsInRange(long nBeats)
{
    return nBeats >= kMinLoopBeats && nBeats <= kMaxLoopBeats;
}

} // namespace

UINT CheckLoopingEstimate(long nBeats, double dTempo)
{
    // Beats are tested first, so an entry that fails both ranges reports the beats.
    if (!AreBeatsInRange(nBeats))
        return IDS_LOOP_BEATS_OUT_OF_RANGE;
    return IsTempoInRange(dTempo) ? 0 : IDS_LOOP_TEMPO_OUT_OF_RANGE;
}

UINT CheckBeatsEntry(long nBeats, LONGLONG nSourceSamples, int nSampleRate, double& dTempo)
{
    // The cast keeps the fraction: 88200 samples at 44100 are 2 seconds or 1/30 minute, so 4 beats
    // give a tempo of 120.
    const double dMinutes = nSampleRate > 0 ? static_cast<double>(nSourceSamples) / nSampleRate / 60.0 : 0.0;
    // A loop without length has no tempo: it is refused as out of range.
    dTempo = dMinutes > 0.0 ? nBeats / dMinutes : 0.0;
    if (!AreBeatsInRange(nBeats))
        return IDS_LOOP_BEATS_RANGE;
    return IsTempoInRange(dTempo) ? 0 : IDS_LOOP_TEMPO_OUT_OF_RANGE;
}

UINT CheckTempoEntry(double dTempo)
{
    return IsTempoInRange(dTempo) ? 0 : IDS_LOOP_TEMPO_RANGE;
}

bool IsPitchEntryInRange(int nCoarse, double dFine)
{
    return std::abs(nCoarse) <= kMaxCoarsePitch && std::fabs(dFine) <= kMaxFinePitch;
}

double PitchRatio(int nCoarse, double dFine)
{
    const double dSemitone = std::pow(2.0, 1.0 / 12.0);
    // Cents are hundredths of a semitone, and the two powers multiply: 12 semitones and 0 cents
    // give 2, -12 give 0.5.
    return std::pow(dSemitone, dFine * 0.01) * std::pow(dSemitone, nCoarse);
}

bool AsksBeforeStretching(LONGLONG nSamples, int nSampleRate)
{
    // The integer division drops a started second: at 44100, 2866499 samples count as 64 seconds
    // and pass unasked, 2866500 count as 65.
    return nSampleRate > 0 && nSamples / nSampleRate >= kResidentClipSeconds;
}

UINT BasicSlicesLabelId(int nPosition)
{
    static constexpr UINT kLabels[] = {17443, 17447, 17448, 17444, 17449, 17450, 17451, 17452};
    return nPosition >= 0 && nPosition < static_cast<int>(std::size(kLabels)) ? kLabels[nPosition] : 0;
}

bool IsToolbarEditCharEnd(UINT nChar)
{
    return nChar == '\r' || nChar == '\n' || nChar == '\t' || nChar == ' ';
}

bool IsToolbarEditKeyEnd(UINT nVirtKey, int nSelStart, int nSelEnd, int nTextLength)
{
    switch (nVirtKey) {
    case VK_ESCAPE:
    case VK_UP:
    case VK_DOWN: return true;
    case VK_LEFT: return nSelStart == 0 && nSelEnd == 0;
    case VK_RIGHT: return nSelStart == nTextLength;
    default: return false;
    }
}
