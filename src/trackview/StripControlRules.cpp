/*
 * A slider kind picks its row in one constant table, and the row's entry type decides how the
 * value becomes text. Steps, drag distances and tool tips branch on the kind itself, so a new kind
 * needs a row and a look at those branches too. Positions are measured against the caller's
 * dMin..dMax, while whole numbers and decimals come from a separate dDisplay; the two have to
 * describe the same setting. The MIDI input functions at the end convert between a channel mask
 * and a list index without the table.
 */
#include "trackview/StripControlRules.h"

#include <cmath>

#include "foundation/FaderLaw.h"
#include "foundation/ResString.h"
#include "trackview/resources.h"
#include "uikit/PropNumeric.h"

namespace {

// The typed level's range; its minimum reads "-INF".
constexpr double kSliderDbMin = -144.0;
constexpr double kSliderDbMax = 6.0;
constexpr DWORD kOmniBit = 0x80000000u;
constexpr int kMidiChannels = 16;

using E = EStripSlider;
using N = EStripSliderEntry;

// In the order of EStripSlider.
const CStripSliderRules kRules[] = {
    {kSliderBar, IDS_SLIDER_VOLUME, kUnityFaderValue, 0, 127, 33, false, 0.4, N::kDecibels},
    {kSliderBar, IDS_SLIDER_VOLUME, 1.0, 0, 127, 33, false, 0.4, N::kNumber},
    {kSliderBar, IDS_SLIDER_TRIM, 0.5, -18, 18, 35, false, 0.3, N::kDecimal},
    {kSliderBar, IDS_SLIDER_VELOCITY, 0.5, -127, 127, 35, false, 0.3, N::kNumber},
    {kSliderCentred, IDS_SLIDER_PAN, 0.5, 0, 127, 34, false, 0.3, N::kPan},
    {kSliderCentred, IDS_SLIDER_BALANCE, 0.5, 0, 127, 34, false, 0.3, N::kPan},
    {kSliderCentred, IDS_SLIDER_PAN, 0.5, 0, 127, 38, true, 0.3, N::kPan},
    {kSliderCentred, IDS_SLIDER_BALANCE, 0.5, 0, 127, 38, true, 0.3, N::kPan},
    {kSliderCentred, IDS_SLIDER_BALANCE, 0.5, 0, 127, 38, true, 0.3, N::kPan},
    {kSliderBar, IDS_SLIDER_SEND, kUnityFaderValue, 0, 127, 36, true, 0.3, N::kDecibels},
    {kSliderBar, IDS_SLIDER_MASTER_SEND, kUnityFaderValue, 0, 127, 36, true, 0.3, N::kDecibels},
    {kSliderBar, IDS_SLIDER_RETURN, kUnityFaderValue, 0, 127, 36, true, 0.3, N::kDecibels},
    {kSliderBar, IDS_SLIDER_SEND, kGenericMidiValue, 0, 127, 0, false, 0.3, N::kNumber},
};
// Catches a missing or extra row but not two swapped ones, and relies on kGenericMidi staying the
// last enumerator.
static_assert(std::size(kRules) == static_cast<size_t>(E::kGenericMidi) + 1);

bool IsPanKind(EStripSlider kind)
{
    return kind == E::kPan || kind == E::kMainBalance || kind == E::kAuxPan || kind == E::kAuxSendBalance ||
           kind == E::kAuxReturnBalance;
}

CString FormatNumbered(UINT nFormat, int nNumber)
{
    CString str;
    str.Format(LoadResString(nullptr, nFormat), nNumber);
    return str;
}

}  // namespace

const CStripSliderRules& GetStripSliderRules(EStripSlider kind)
{
    return kRules[static_cast<size_t>(kind)];
}

int GetStripSliderColourEntry(EStripSlider kind, int nSend)
{
    const CStripSliderRules& rules = GetStripSliderRules(kind);
    // Adding 8 after the first remainder keeps a negative send within the eight entries: send -1
    // gives 7, and send 9 gives 1, so an aux level there uses entry 36 + 1 = 37.
    return rules.bPerSendColour ? rules.nColourEntry + ((nSend % 8) + 8) % 8 : rules.nColourEntry;
}

double GetStripSliderFineStep(EStripSlider kind, double dMin, double dMax)
{
    if (IsPanKind(kind))
        return (dMax - dMin) * 0.005;
    return kind == E::kVelocityTrim ? (dMax - dMin) / 254.0 : (dMax - dMin) / 127.0;
}

double GetStripSliderCoarseStep(EStripSlider kind, double dMin, double dMax)
{
    if (IsPanKind(kind))
        return (dMax - dMin) * 0.05;
    return kind == E::kVelocityTrim ? (dMax - dMin) / 64.0 : (dMax - dMin) / 32.0;
}

double GetStripSliderDragDelta(EStripSlider kind, double dMin, double dMax, int nPixels)
{
    if (kind == E::kVelocityTrim)
        return (dMax - dMin) * nPixels * 0.002;
    // The sign of nPixels carries over and nothing is clamped, so adding the result to a value can
    // leave the range. Over 0..1, 51 pixels give 51 * 0.5 / 255 = 0.1.
    return (dMax - dMin) * nPixels * 0.5 / 255.0;
}

int RoundHalfAwayFromZero(double d)
{
    return static_cast<int>(d < 0 ? d - 0.5 : d + 0.5);
}

CString FormatStripSliderValue(EStripSlider kind, double dValue, double dMin, double dMax, double dDisplay,
                               bool bShowDisabled)
{
    CString str;
    switch (GetStripSliderRules(kind).entry) {
    case N::kDecibels: {
        CPropDBFine level(kSliderDbMin, kSliderDbMin, kSliderDbMax);
        // An empty or reversed range counts as position 0, which also avoids dividing by zero.
        level.SetGain(static_cast<float>(dMax > dMin ? (dValue - dMin) / (dMax - dMin) : 0.0));
        level.Format(str, nullptr);
        return str;
    }
    case N::kPan: {
        CPropPan(dValue, dMin, dMax).Format(str, nullptr);
        return bShowDisabled ? "(" + str + ")" : str;
    }
    case N::kDecimal:
        str.Format("%.1f dB", dDisplay);
        return str;
    case N::kNumber:
        break;
    }
    // Of the kinds that get here, only the velocity trim has a display range below zero. Adding
    // 0.5 and truncating would turn -2.5 into -2, so it rounds by sign; for 0..127 the plain form
    // is enough.
    if (kind == E::kVelocityTrim)
        str.Format("%d", RoundHalfAwayFromZero(dDisplay));
    else
        str.Format(bShowDisabled ? "(%d)" : "%d", static_cast<int>(dDisplay + 0.5));
    return str;
}

CString FormatStripSliderTip(EStripSlider kind, const CString& strLabel, const CString& strValue, int nSend,
                             UINT nTip, double dDisplay)
{
    CString str;
    switch (kind) {
    case E::kVolume:
        return strLabel + "=" + strValue;
    // The trims ignore strValue and put dDisplay into their own resource text, whose placeholder
    // must match the argument: a double here, an int for the velocity trim.
    case E::kVolumeTrim:
        str.Format(LoadResString(nullptr, IDS_SLIDER_TRIM_TIP), dDisplay);
        return str;
    case E::kVelocityTrim:
        return FormatNumbered(IDS_SLIDER_VELOCITY_TIP, RoundHalfAwayFromZero(dDisplay));
    case E::kMainBalance:
        str.Format(LoadResString(nullptr, IDS_SLIDER_MAIN_BALANCE_TIP), static_cast<LPCTSTR>(strValue));
        return str;
    case E::kAuxPan:
        return FormatNumbered(IDS_SLIDER_AUX_PAN_TIP, nSend + 1) + " = " + strValue;
    case E::kAuxSendBalance:
        return FormatNumbered(IDS_SLIDER_AUX_SEND_BALANCE_TIP, nSend + 1) + " = " + strValue;
    case E::kAuxReturnBalance:
        return FormatNumbered(IDS_SLIDER_AUX_RETURN_BALANCE_TIP, nSend + 1) + " = " + strValue;
    case E::kAuxLevel:
        return FormatNumbered(IDS_SLIDER_AUX_LEVEL_TIP, nSend + 1) + " = " + strValue;
    case E::kAuxMasterSend:
        return FormatNumbered(IDS_SLIDER_AUX_MASTER_SEND_TIP, nSend + 1) + " = " + strValue;
    case E::kAuxReturn:
        return FormatNumbered(IDS_SLIDER_AUX_RETURN_TIP, nSend + 1) + " = " + strValue;
    case E::kGenericMidi:
        return CString(LoadResString(nullptr, nTip)) + " = " + strValue;
    case E::kMidiVolume:
    case E::kPan:
        break;
    }
    return strLabel + " = " + strValue;
}

double DecibelsToStripSliderValue(double dDecibels, double dMin, double dMax)
{
    // The lowest level must give a gain of exactly 0, where the formula would leave a small rest.
    // Otherwise 20 dB is a factor of ten: -20 dB gives 0.1.
    const double dGain = dDecibels <= kSliderDbMin ? 0.0 : std::pow(10.0, dDecibels / 20.0);
    return dMin + GainToFaderPosition(static_cast<float>(dGain)) * (dMax - dMin);
}

int MidiInputMaskToIndex(DWORD dwMask)
{
    if (dwMask == 0)
        return 0;
    // Omni is tested before the channels, so a mask with bit 31 and bit 0 gives 1, not 2.
    if (dwMask & kOmniBit)
        return 1;
    const int nChannel = LowestMidiInputChannel(dwMask);
    // Several channel bits collapse to the lowest: mask 0x6 gives channel 1 and index 3, and
    // MidiInputIndexToMask(3) returns only 0x2.
    return nChannel < 0 ? -1 : nChannel + 2;
}

DWORD MidiInputIndexToMask(int nIndex)
{
    if (nIndex <= 0)
        return 0;
    if (nIndex == 1)
        return kOmniBit;
    // The range check comes before the shift: index 17 gives bit 15, and 18 or more gives 0
    // instead of a bit that is no channel.
    return nIndex - 2 < kMidiChannels ? 1u << (nIndex - 2) : 0;
}

int LowestMidiInputChannel(DWORD dwMask)
{
    for (int c = 0; c < kMidiChannels; ++c)
        if (dwMask & (1u << c))
            return c;
    return -1;
}
