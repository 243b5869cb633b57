/*
 * Turns a normalised automation value into a display number and then into text, choosing the rule
 * by the kind GUID. FormatParamValue takes the number from ParamValueToDisplay and adds wording or
 * units, except for plug-in parameters, which it scales itself from their descriptor. Both
 * functions share the level and pan tests, so a kind added to one of these tests changes the
 * number and the text together.
 */
#include "foundation/ParamFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "foundation/FaderLaw.h"
#include "foundation/ResString.h"
#include "foundation/resources.h"
#include "platform/base/CString.h"
#include "platform/base/CodePage.h"
#include "platform/base/MediaParams.h"

namespace {

constexpr LONG kControllerMask = 0xFFFFFF;
constexpr LONG kPanController = 10;

bool IsGainKind(REFGUID kind)
{
    return kind == PARAMKIND_AudioVolume || kind == PARAMKIND_Gain || kind == PARAMKIND_AuxSendLevel;
}

bool IsPanKind(REFGUID kind, LONG nIndex)
{
    return kind == PARAMKIND_AudioPan || kind == PARAMKIND_Pan || kind == PARAMKIND_AuxSendPan
        || (kind == PARAMKIND_MidiController && (nIndex & kControllerMask) == kPanController);
}

bool IsOnOffKind(REFGUID kind)
{
    return kind == PARAMKIND_AudioMute || kind == PARAMKIND_MidiMute;
}

// The integer part, as a cast takes it, but defined for every input: automation can hand
// over values outside 0..1, so values beyond the int range saturate and NaN gives 0.
int IntegerPart(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The search for the terminator stops at the array's end, so units that fill the array without one
// are still read in bounds.
std::string UnitText(const MP_PARAMINFO& description)
{
    const WCHAR* pUnits = description.szUnitText;
    const std::size_t cchMax = std::size(description.szUnitText);
    return Utf16ToUtf8(std::u16string_view(pUnits, std::find(pUnits, pUnits + cchMax, u'\0') - pUnits));
}

} // namespace

double ParamValueToDisplay(float value, REFGUID kind, LONG nIndex)
{
    const double x = value;
    if (IsGainKind(kind))
        return FaderPosToGain(value);
    if (IsPanKind(kind, nIndex)) {
        // The distance from the centre, without its side: 0.25 gives (0.5 - 0.25) * 200 = 50, and
        // a value below 0 counts as 0 and gives 100. NaN fails both comparisons and gives 0.
        if (x < 0.5)
            return (0.5 - std::max(x, 0.0)) * 200.0;
        if (x > 0.5)
            return (std::min(x, 1.0) - 0.5) * 200.0;
        return 0.0;
    }
    // Adding 0.5 before the fraction is cut rounds to the nearest step: 0.5 * 127 + 0.5 = 64.
    if (kind == PARAMKIND_MidiController || kind == PARAMKIND_Midi7Bit || kind == PARAMKIND_ChannelAftertouch)
        return IntegerPart(x * 127.0 + 0.5);
    if (kind == PARAMKIND_Rpn || kind == PARAMKIND_Nrpn)
        return IntegerPart(x * 16383.0 + 0.5);
    // The ends 0 and 1 give -8192 and 8191; 0.5 gives 8191.5 + 0.5 = 8192 and so 0, the wheel at
    // rest.
    if (kind == PARAMKIND_PitchWheel)
        return IntegerPart(x * 16383.0 + 0.5) - 8192.0;
    // The clamp holds values outside 0..1 at the ends; 0.5 gives 127 - 127 = 0.
    if (kind == PARAMKIND_VelocityOffset)
        return std::clamp(IntegerPart(x * 254.0 + 0.5) - 127.0, -127.0, 127.0);
    return x * 100.0;
}

CString& FormatParamValue(CString& text, float value, const MP_PARAMINFO& description,
                          REFGUID kind, LONG nIndex)
{
    if (kind == PARAMKIND_PluginParam) {
        if (description.mpType == MPT_BOOL) {
            text = LoadResString(nullptr, value >= 0.5f ? IDS_SWITCH_ON : IDS_SWITCH_OFF);
        } else {
            // With a range of -12..12, a value of 0.75 gives -12 + 24 * 0.75 = 6, shown as 6.0.
            const float pluginValue = description.mpdMinValue
                + (description.mpdMaxValue - description.mpdMinValue) * value;
            text.Format("%.1f %s", pluginValue, UnitText(description).c_str());
        }
        return text;
    }

    const double display = ParamValueToDisplay(value, kind, nIndex);
    if (IsGainKind(kind)) {
        FormatGainDb(text, static_cast<float>(display));
    } else if (IsPanKind(kind, nIndex)) {
        // The display number carries no side, so the side is read from value again.
        if (value < 0.5f)
            text.Format(LoadResString(nullptr, IDS_PAN_LEFT), IntegerPart(display + 0.5));
        else if (value > 0.5f)
            text.Format(LoadResString(nullptr, IDS_PAN_RIGHT), IntegerPart(display + 0.5));
        else
            text = LoadResString(nullptr, IDS_PAN_CENTRE);
    } else if (IsOnOffKind(kind)) {
        text = LoadResString(nullptr, value >= 0.5f ? IDS_SWITCH_ON : IDS_SWITCH_OFF);
    } else {
        text.Format("%.1f %s", display, UnitText(description).c_str());
        // Without units the format leaves a space after the number.
        text.TrimRight();
    }
    return text;
}
