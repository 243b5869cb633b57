// What the strip sliders show, how they step and what typing gives, and the MIDI input drop-down's
// index, as tables without windows.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/FaderLaw.h"
#include "foundation/resources.h"
#include "trackview/StripControlRules.h"
#include "trackview/resources.h"

namespace {

// The tips take wording from string resources, so both sets are registered before a test body
// runs. GoogleTest builds a new fixture for each test, so these calls repeat within one run.
class StripControlRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterFoundationResources();
        RegisterTrackViewResources();
    }
};

// Maps a position from 0 to 1 linearly onto the kind's display range. For the velocity trim, which
// runs from -127 to 127, 0.5 - 2.5/254 gives -2.5.
double Display(EStripSlider kind, double v)
{
    const CStripSliderRules& r = GetStripSliderRules(kind);
    return r.dDisplayMin + (r.dDisplayMax - r.dDisplayMin) * v;
}

CString Text(EStripSlider kind, double v, bool bDisabled = false)
{
    return FormatStripSliderValue(kind, v, 0.0, 1.0, Display(kind, v), bDisabled);
}

}  // namespace

TEST_F(StripControlRules, EachKindResetsToItsDefaultAndReadsIt)
{
    using E = EStripSlider;
    struct Case { E kind; double dDefault; const char* pszText; int nStyle; };
    const Case cases[] = {
        {E::kVolume, 101.0 / 127, "0.0", 0},
        {E::kAuxLevel, 101.0 / 127, "0.0", 0},
        {E::kAuxMasterSend, 101.0 / 127, "0.0", 0},
        {E::kAuxReturn, 101.0 / 127, "0.0", 0},
        {E::kPan, 0.5, "C", 2},
        {E::kMainBalance, 0.5, "C", 2},
        {E::kAuxPan, 0.5, "C", 2},
        {E::kAuxSendBalance, 0.5, "C", 2},
        {E::kAuxReturnBalance, 0.5, "C", 2},
        {E::kVolumeTrim, 0.5, "0.0 dB", 0},
        {E::kVelocityTrim, 0.5, "0", 0},
        {E::kMidiVolume, 1.0, "127", 0},
        {E::kGenericMidi, 100.0 / 127, "100", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The comparison is exact, so the rules must hold the very double that 101.0 / 127 yields,
        // not a shortened decimal.
        EXPECT_EQ(c.dDefault, GetStripSliderRules(c.kind).dDefault);
        EXPECT_EQ(c.nStyle, GetStripSliderRules(c.kind).nStyle);
        EXPECT_STREQ(c.pszText, Text(c.kind, c.dDefault));
    }
    EXPECT_EQ(0.7952755905511811, kUnityFaderValue);
    EXPECT_EQ(0.7874015748031497, kGenericMidiValue);
}

TEST_F(StripControlRules, ValueTextsFollowTheirKinds)
{
    using E = EStripSlider;
    struct Case { E kind; double v; bool bDisabled; const char* pszText; };
    // Pan texts give the distance from the centre as a percentage of half the range: 0.25 reads
    // 50% L, and 0.506 comes to 1.2%, shown as 1% R. A disabled slider's text stands in
    // parentheses.
    const Case cases[] = {
        {E::kVolume, 0.0, false, "-INF"},
        {E::kAuxLevel, 0.0, false, "-INF"},
        {E::kVolume, 1.0, false, "6.0"},
        // Within half a percent of the range around the centre.
        {E::kPan, 0.5 + 0.0049, false, "C"},
        {E::kPan, 0.5 - 0.0049, false, "C"},
        {E::kPan, 0.5 + 0.006, false, "1% R"},
        {E::kPan, 0.25, false, "50% L"},
        {E::kPan, 1.0, false, "100% R"},
        {E::kPan, 0.0, true, "(100% L)"},
        // -2.5 and 2.5 on the display, rounded away from zero.
        {E::kVelocityTrim, 0.5 - 2.5 / 254, false, "-3"},
        {E::kVelocityTrim, 0.5 + 2.5 / 254, false, "3"},
        {E::kVolumeTrim, 1.0, false, "18.0 dB"},
        {E::kMidiVolume, 64.0 / 127, true, "(64)"},
        {E::kGenericMidi, 0.0, true, "(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        EXPECT_STREQ(c.pszText, Text(c.kind, c.v, c.bDisabled));
    }
}

TEST_F(StripControlRules, ToolTipsJoinLabelAndValue)
{
    using E = EStripSlider;
    struct Case { E kind; const char* pszLabel; const char* pszValue; int nSend; double dDisplay; const char* pszTip; };
    // Volume is joined with a bare equals sign, the other kinds with spaces round it. The two
    // trims ignore the label and value text and format dDisplay themselves: -2.25 becomes -2.2
    // with one decimal, -2.5 becomes -3. The main and aux kinds use their own wording instead of
    // the label, and nSend counts from 0, so 2 reads Aux 3.
    const Case cases[] = {
        {E::kVolume, "Грмк", "0.0", 0, 0, "Грмк=0.0"},
        {E::kMidiVolume, "Грмк", "100", 0, 0, "Грмк = 100"},
        {E::kPan, "Бал", "C", 0, 0, "Бал = C"},
        {E::kVolumeTrim, "Урв", "", 0, -2.25, "Громкость (порог) = -2.2 dB"},
        {E::kVelocityTrim, "Скр+", "", 0, -2.5, "Скорость (порог) = -3"},
        {E::kMainBalance, "Bal", "10% L", 0, 0, "Main Balance = 10% L"},
        {E::kAuxPan, "Бал", "C", 0, 0, "Aux 1 Баланс = C"},
        {E::kAuxLevel, "Звк", "-INF", 2, 0, "Aux 3 Уровень = -INF"},
        {E::kAuxMasterSend, "Звк", "0.0", 1, 0, "Aux 2 Send Master = 0.0"},
        {E::kAuxReturn, "Rtn", "0.0", 1, 0, "Aux 2 Return Master = 0.0"},
        {E::kAuxSendBalance, "Bal", "C", 3, 0, "Aux 4 Master Send Balance = C"},
        {E::kAuxReturnBalance, "Bal", "C", 3, 0, "Aux 4 Master Return Balance = C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTip);
        EXPECT_STREQ(c.pszTip, FormatStripSliderTip(c.kind, c.pszLabel, c.pszValue, c.nSend, 0, c.dDisplay));
    }
    // With an empty label, the name comes from the string resource id in the fifth argument, which
    // the table above leaves at 0.
    EXPECT_STREQ("Грмк = 5", FormatStripSliderTip(E::kGenericMidi, "", "5", 0, IDS_SLIDER_VOLUME, 0));
}

TEST_F(StripControlRules, StepsDragsAndColoursPerKind)
{
    using E = EStripSlider;
    struct Case { E kind; double dFine; double dCoarse; double dDrag255; };
    // Steps are fractions of the 0 to 1 range. A drag of 510 covers the volume range, so 255 gives
    // 0.5; the velocity trim needs 500, so 255 gives 255/500 = 0.51. Its fine step of 1/254 moves
    // the display by one.
    const Case cases[] = {
        {E::kVolume, 1.0 / 127, 1.0 / 32, 0.5},
        {E::kVolumeTrim, 1.0 / 127, 1.0 / 32, 0.5},
        {E::kPan, 0.005, 0.05, 0.5},
        {E::kAuxReturnBalance, 0.005, 0.05, 0.5},
        {E::kVelocityTrim, 1.0 / 254, 1.0 / 64, 0.51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_DOUBLE_EQ(c.dFine, GetStripSliderFineStep(c.kind, 0, 1));
        EXPECT_DOUBLE_EQ(c.dCoarse, GetStripSliderCoarseStep(c.kind, 0, 1));
        EXPECT_DOUBLE_EQ(c.dDrag255, GetStripSliderDragDelta(c.kind, 0, 1, 255));
    }
    EXPECT_DOUBLE_EQ(1.0, GetStripSliderDragDelta(E::kVolume, 0, 1, 510));
    EXPECT_DOUBLE_EQ(1.0, GetStripSliderDragDelta(E::kVelocityTrim, 0, 1, 500));
    EXPECT_EQ(33, GetStripSliderColourEntry(E::kVolume, 5));
    EXPECT_EQ(38 + 1, GetStripSliderColourEntry(E::kAuxPan, 9));
    EXPECT_EQ(36 + 7, GetStripSliderColourEntry(E::kAuxLevel, 7));
}

TEST_F(StripControlRules, TypedDecibelsGiveTheFaderPosition)
{
    // Decibels become gain by 10^(dB/20), so -6 gives about 0.501, and the fader law turns that
    // gain into a position.
    EXPECT_DOUBLE_EQ(GainToFaderPosition(static_cast<float>(std::pow(10.0, -6.0 / 20))),
                     DecibelsToStripSliderValue(-6.0, 0, 1));
    EXPECT_EQ(0.0, DecibelsToStripSliderValue(-144.0, 0, 1));
    EXPECT_DOUBLE_EQ(GainToFaderPosition(1.0f), DecibelsToStripSliderValue(0.0, 0, 1));
    EXPECT_DOUBLE_EQ(GainToFaderPosition(static_cast<float>(std::pow(10.0, 0.3))), DecibelsToStripSliderValue(6.0, 0, 1));
}

TEST_F(StripControlRules, MidiInputMaskAndIndexConvert)
{
    struct Case { DWORD dwMask; int nIndex; int nLowest; };
    // Index 0 is the empty mask, 1 the top bit, and 2 to 17 are bits 0 to 15. The top bit outranks
    // a channel: 0x80000004 gives index 1 although its lowest channel is 2. In 0x0204 bits 2 and 9
    // are set, and bit 2 gives index 4.
    const Case cases[] = {
        {0, 0, -1},
        {0x80000000u, 1, -1},
        {0x80000004u, 1, 2},
        {0x1, 2, 0},
        {0x8000, 17, 15},
        // Several channels: the lowest counts.
        {0x0204, 4, 2},
        // Bits the list does not name.
        {0x00010000, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwMask);
        EXPECT_EQ(c.nIndex, MidiInputMaskToIndex(c.dwMask));
        EXPECT_EQ(c.nLowest, LowestMidiInputChannel(c.dwMask));
    }
    struct Back { int nIndex; DWORD dwMask; };
    // Index 17 gives 1 << (17 - 2) = 0x8000. Indexes outside the list, -1 and 18, give the empty
    // mask, so an unknown mask does not survive a round trip.
    const Back backs[] = {{0, 0}, {1, 0x80000000u}, {2, 0x1}, {17, 0x8000}, {-1, 0}, {18, 0}};
    for (const Back& b : backs)
        EXPECT_EQ(b.dwMask, MidiInputIndexToMask(b.nIndex)) << b.nIndex;
}
