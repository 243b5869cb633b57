/*
 * Converts between fader positions and gains by picking one of four segments and evaluating a
 * straight line in log2 of the gain. FaderPosToGain raises 2 to that line, GainToFaderPosition
 * solves it for the position, and FormatGainDb turns a gain into text. The two directions hold
 * matching constants, each inverse slope being the reciprocal of its forward slope, so a change to
 * one side needs the same change on the other.
 */
#include "foundation/FaderLaw.h"

#include <cmath>

#include "foundation/ResString.h"
#include "foundation/resources.h"
#include "platform/base/CString.h"

double FaderPosToGain(float position)
{
    const double x = position;
    // The unity band is bounded by single-precision constants; positions that round to step
    // 101 from either side land inside it.
    if (position >= 0.7951756f && position <= 0.7953756f)
        return 1.0;
    // Segments are tested from the top down with strict comparisons, so a boundary belongs to the
    // segment below it. There is no upper clamp: position 1 gives 2^1 = 2, and larger positions
    // give more.
    if (x > 0.4566929133858268)                                     // above step 58
        return std::exp2(x * 4.884615384615385 - 3.8846153846153846);
    if (x > 0.2755905511811024)                                     // above step 35
        return std::exp2(x * 9.338235294117647 - 5.882352941176471);
    if (x > 0.11023622047244094)                                    // above step 14
        return std::exp2(x * 20.158730158730158 - 8.88888888888889);
    // The lowest segment starts at 2^-12.5, about 0.00017, so the gain jumps there straight from
    // silence.
    if (x > 0.0)
        return std::exp2(x * 52.91666666666667 - 12.5);
    return 0.0;
}

float GainToFaderPosition(float gain)
{
    if (!(gain > 0.0f))
        return 0.0f;
    // This position lies inside the unity band of FaderPosToGain, so unity survives the round trip
    // exactly.
    if (gain == 1.0f)
        return 0.79527557f;
    const double log2Gain = std::log(static_cast<double>(gain)) * 1.4426950408889634;
    // The thresholds are the gains at which each lower segment reaches steps 13, 34 and 57.
    if (gain <= 0.007374018) {
        const double position = (log2Gain + 12.5) * 0.01889763779527559;
        return position > 0.0 ? static_cast<float>(position) : 0.0f;
    }
    if (gain <= 0.088875927)
        return static_cast<float>((log2Gain + 8.88888888888889) * 0.049606299212598425);
    // Just past a threshold the round trip shifts: step 58 gives log2 gain -1.6176 (gain 0.326),
    // which the top segment reads back as 0.4641, or step 58.9.
    if (gain <= 0.309674293)
        return static_cast<float>((log2Gain + 5.882352941176471) * 0.10708661417322834);
    const double position = (log2Gain + 3.8846153846153846) * 0.20472440944881887;
    return position >= 1.0 ? 1.0f : static_cast<float>(position);
}

void FormatGainDb(CString& text, float gain)
{
    if (!(gain > 0.0f)) {
        text = LoadResString(nullptr, IDS_MINUS_INF);
        return;
    }
    const double db = 20.0 * std::log10(static_cast<double>(gain));
    const char* pszUnit = LoadResString(nullptr, IDS_DB_UNIT);
    // Below this limit the cast truncates to 0, so unity reads as a plain 0 without decimals or a
    // minus sign.
    if (std::fabs(db) >= 0.01)
        text.Format("%.1f %s", db, pszUnit);
    else
        text.Format("%d %s", static_cast<int>(db), pszUnit);
}
