/*
 * Converts a bus's volume and balance to two fader positions and back, and supplies the strip's
 * measures, labels and scale marks. Gains and decibels go through the functions of GainTaper, so
 * faders, labels and marks agree on one table.
 */
#include "console/QrvxBusLayout.h"

#include <algorithm>

#include "console/GainTaper.h"

namespace {
constexpr int kFaderColumnWidth = 49;
constexpr int kStripEdge = 4;
}   // namespace

const CQrvxScaleMark kQrvxBusScaleMarks[kQrvxBusScaleMarkCount] = {
    {"-60", -60.0f}, {"-48", -48.0f}, {"-36", -36.0f}, {"-24", -24.0f}, {"-18", -18.0f},
    {"-12", -12.0f}, {"-6", -6.0f},   {"-3", -3.0f},   {"0", 0.0f},
};

int QrvxBusStripWidth(bool bStereo)
{
    return (bStereo ? 2 : 1) * kFaderColumnWidth + kStripEdge;
}

// With its width the meter ends at 98 of 102 pixels in stereo and at 51 of 53 in mono.
int QrvxBusMeterLeft(bool bStereo)
{
    return bStereo ? 66 : 35;
}

int QrvxBusMeterWidth(bool bStereo)
{
    return bStereo ? 32 : 16;
}

// Volume 1, balance -0.5 and range 1 put the left fader at gain 1 (position 104) and the right at
// 0.5.
CQrvxBusFaders QrvxBusFadersOf(float fVolume, float fBalance, float fRange)
{
    if (fBalance >= -1.0f && fBalance <= 0.0f)
        return {GainToMixerPosition(fVolume), GainToMixerPosition(fVolume + fRange * fBalance)};
    return {GainToMixerPosition(fVolume - fRange * fBalance), GainToMixerPosition(fVolume)};
}

// The reverse: gains 1 and 0.5 over range 1 give volume 1, balance -0.5.
CQrvxBusLevel QrvxBusLevelOf(const CQrvxBusFaders& faders, float fRange)
{
    const float fLeft = MixerPositionToGain(faders.fLeft);
    const float fRight = MixerPositionToGain(faders.fRight);
    return {std::max(fLeft, fRight), fRange > 0.0f ? (fRight - fLeft) / fRange : 0.0f};
}

CString QrvxPositionLabel(float fPosition)
{
    CString strText;
    FormatDecibels(strText, MixerPositionToDb(fPosition), TRUE);
    return strText;
}

CString QrvxAttenuatorMarkLabel(float fGain)
{
    CString strText;
    strText.Format("%.1fdB", static_cast<double>(GainToDb(fGain)));
    return strText;
}

float QrvxScaleMarkPosition(const CQrvxScaleMark& mark)
{
    return DbToMixerPosition(mark.fDb);
}
