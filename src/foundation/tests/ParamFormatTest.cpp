/*
 * Checks how a parameter value, normally from 0 to 1, becomes a number and then a text. The kind
 * picks the scale: a level, a pan, a 7-bit or 14-bit number, a signed offset, a percentage, or the
 * range in the plug-in's descriptor. ParamValueToDisplay is tested for the number, and
 * FormatParamValue, through Format, for the finished text with its side, switch word or units. The
 * text tests register the foundation resources before they format anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/resources.h"
#include "foundation/ParamFormat.h"
#include "foundation/tests/NotANumber.h"
#include "platform/base/CString.h"
#include "platform/base/MediaParams.h"

namespace {

// The step at which a level reads 0 dB. It is about 0.7953; the 0.7952 used below is 100.99 steps
// of 127 and counts as the same one.
constexpr float kUnityPosition = 101.0f / 127.0f;
constexpr LONG kVolumeController = 7;
// In the MIDI standard controller 7 is volume and 10 is pan. In these tables 7 reads as a plain
// number from 0 to 127, while 10 is shown like a pan.
constexpr LONG kPanController = 10;

MP_PARAMINFO MakeDescription(std::u16string_view units, MP_TYPE type = MPT_FLOAT,
                             float minimum = 0.0f, float maximum = 1.0f)
{
    MP_PARAMINFO info;
    info.mpType = type;
    info.mpdMinValue = minimum;
    info.mpdMaxValue = maximum;
    // Units as long as the field leave no room for a terminating zero, so the formatter has to
    // stop at the end of the field by itself.
    std::copy_n(units.begin(), std::min(units.size(), std::size(info.szUnitText)), info.szUnitText);
    return info;
}

std::string Format(float value, const MP_PARAMINFO& description, REFGUID kind, LONG nIndex = 0)
{
    // Starting from a text that is not empty shows a formatter that appends where it should
    // replace.
    CString text("old");
    return FormatParamValue(text, value, description, kind, nIndex).str();
}

} // namespace

TEST(ParamFormat, DisplayValueByKind)
{
    // Whole-number scales round: 0.5 of 127 is 63.5 and gives 64, and 0.5 of 16383 is 8191.5 and
    // gives 8192. The wheel is that 14-bit number less 8192, so its centre is 0 and its top 8191.
    struct CCase { const char* szName; GUID kind; LONG nIndex; float value; double display; };
    // A pan gives its distance from the centre without the side: 0.25 is |0.25 - 0.5| * 200 = 50.
    // Values outside 0 to 1 count as the nearer end. The controller number sits in the low part of
    // nIndex, so the channel in the top byte must not hide controller 10.
    const CCase kCases[] = {
        {"volume on the unity step", PARAMKIND_AudioVolume, 0, 0.7952f, 1.0},
        {"send level at the top", PARAMKIND_AuxSendLevel, 0, 1.0f, 2.0},
        {"gain at the bottom", PARAMKIND_Gain, 0, 0.0f, 0.0},
        {"pan a quarter", PARAMKIND_AudioPan, 0, 0.25f, 50.0},
        {"pan centre", PARAMKIND_Pan, 0, 0.5f, 0.0},
        {"pan hard right", PARAMKIND_AuxSendPan, 0, 1.0f, 100.0},
        {"pan below the range counts as hard left", PARAMKIND_AudioPan, 0, -0.5f, 100.0},
        {"pan above the range counts as hard right", PARAMKIND_AudioPan, 0, 1.5f, 100.0},
        {"controller 10 is a pan", PARAMKIND_MidiController, kPanController, 0.0f, 100.0},
        {"controller 10 on channel 3 is a pan", PARAMKIND_MidiController, (3 << 24) | kPanController, 1.0f, 100.0},
        {"controller 7 at the top", PARAMKIND_MidiController, kVolumeController, 1.0f, 127.0},
        {"controller 7 at the middle rounds", PARAMKIND_MidiController, kVolumeController, 0.5f, 64.0},
        {"controller that is not a number", PARAMKIND_MidiController, kVolumeController, kNaN, 0.0},
        {"7-bit kind", PARAMKIND_Midi7Bit, 0, 1.0f, 127.0},
        {"aftertouch", PARAMKIND_ChannelAftertouch, 0, 0.0f, 0.0},
        {"RPN at the top", PARAMKIND_Rpn, 0, 1.0f, 16383.0},
        {"NRPN at the middle", PARAMKIND_Nrpn, 0, 0.5f, 8192.0},
        {"wheel centre", PARAMKIND_PitchWheel, 0, 0.5f, 0.0},
        {"wheel bottom", PARAMKIND_PitchWheel, 0, 0.0f, -8192.0},
        {"wheel top", PARAMKIND_PitchWheel, 0, 1.0f, 8191.0},
        {"velocity offset bottom", PARAMKIND_VelocityOffset, 0, 0.0f, -127.0},
        {"velocity offset middle", PARAMKIND_VelocityOffset, 0, 0.5f, 0.0},
        {"velocity offset top", PARAMKIND_VelocityOffset, 0, 1.0f, 127.0},
        {"velocity offset above the range is clamped", PARAMKIND_VelocityOffset, 0, 1.5f, 127.0},
        {"velocity offset far out of range is clamped", PARAMKIND_VelocityOffset, 0, -1e30f, -127.0},
        {"mute is a percentage", PARAMKIND_AudioMute, 0, 1.0f, 100.0},
        {"unknown kind is a percentage", GUID_NULL, 0, 0.25f, 25.0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The comparison allows a few units in the last place, so the unity step must give 1.0
        // itself and not a value close to it.
        EXPECT_DOUBLE_EQ(c.display, ParamValueToDisplay(c.value, c.kind, c.nIndex));
    }
}

TEST(ParamFormat, TextByKind)
{
    RegisterFoundationResources();
    const MP_PARAMINFO noUnits = MakeDescription(u"");
    struct CCase { const char* szName; GUID kind; LONG nIndex; float value; std::u16string_view units; const char* pszText; };
    // A level is shown in decibels: the top is a factor of 2, and 20 * log10(2) is 6.0. A pan of
    // 0.3f lies just under 40 percent from the centre, so cutting off the fraction would show 39.
    // Mutes switch on from 0.5 upwards. The descriptor's units follow after one blank, without
    // their own trailing blanks.
    const CCase kCases[] = {
        {"volume at the bottom", PARAMKIND_AudioVolume, 0, 0.0f, u"", "-INF"},
        {"volume on the unity step", PARAMKIND_AudioVolume, 0, kUnityPosition, u"", "0  dB"},
        {"volume at the top", PARAMKIND_AudioVolume, 0, 1.0f, u"", "6.0  dB"},
        {"send level at -6 dB", PARAMKIND_AuxSendLevel, 0, 75.0f / 127.0f, u"", "-6.0  dB"},
        {"pan a quarter", PARAMKIND_AudioPan, 0, 0.25f, u"", "50% Лев"},
        {"pan centre", PARAMKIND_Pan, 0, 0.5f, u"", "0% C"},
        {"pan hard right", PARAMKIND_AuxSendPan, 0, 1.0f, u"", "100% Прв"},
        {"pan rounds to the nearest percent", PARAMKIND_AudioPan, 0, 0.3f, u"", "40% Лев"},
        {"controller 10 hard left", PARAMKIND_MidiController, kPanController, 0.0f, u"", "100% Лев"},
        {"controller 7 without units", PARAMKIND_MidiController, kVolumeController, 1.0f, u"", "127.0"},
        {"controller 7 with units", PARAMKIND_MidiController, kVolumeController, 1.0f, u"#", "127.0 #"},
        {"wheel centre", PARAMKIND_PitchWheel, 0, 0.5f, u"", "0.0"},
        {"wheel bottom", PARAMKIND_PitchWheel, 0, 0.0f, u"", "-8192.0"},
        {"velocity offset bottom", PARAMKIND_VelocityOffset, 0, 0.0f, u"", "-127.0"},
        {"velocity offset top", PARAMKIND_VelocityOffset, 0, 1.0f, u"", "127.0"},
        {"audio mute on", PARAMKIND_AudioMute, 0, 1.0f, u"", "В"},
        {"audio mute on from the middle", PARAMKIND_AudioMute, 0, 0.5f, u"", "В"},
        {"MIDI mute off", PARAMKIND_MidiMute, 0, 0.25f, u"", "Вне"},
        {"unknown kind in percent", GUID_NULL, 0, 0.5f, u"%", "50.0 %"},
        {"trailing blanks of the units go", GUID_NULL, 0, 0.125f, u"ms  ", "12.5 ms"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.pszText, Format(c.value, MakeDescription(c.units), c.kind, c.nIndex));
    }
    // A NaN is neither below nor above the centre, so it has to end up as centre and not on a
    // side.
    EXPECT_EQ("0% C", Format(kNaN, noUnits, PARAMKIND_AudioPan));
}

TEST(ParamFormat, PluginParameterUsesItsDescriptor)
{
    RegisterFoundationResources();
    struct CCase { const char* szName; MP_PARAMINFO description; float value; const char* pszText; };
    // The value is a share of the descriptor's range: 0.75 of -12 to 12 is -12 + 0.75 * 24 = 6.
    // Switches turn on at 0.5. The last case has units with no terminating zero, and the Cyrillic
    // one shows that UTF-16 units arrive in the encoding of the narrow texts.
    const CCase kCases[] = {
        {"value within the range", MakeDescription(u"dB", MPT_FLOAT, -12.0f, 12.0f), 0.75f, "6.0 dB"},
        {"units in Cyrillic", MakeDescription(u"Гц", MPT_FLOAT, 20.0f, 20000.0f), 0.0f, "20.0 Гц"},
        {"switch on", MakeDescription(u"", MPT_BOOL), 0.5f, "В"},
        {"switch off", MakeDescription(u"", MPT_BOOL), 0.49f, "Вне"},
        {"units fill the whole field", MakeDescription(std::u16string(32, u'x')), 1.0f,
         "1.0 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.pszText, Format(c.value, c.description, PARAMKIND_PluginParam));
    }
}
