#pragma once
// The meter options menus (the console tool bar's meter buttons, the track view header's meter
// menus): which items are checked for a group of meters, and what a chosen item changes. A
// group has option flags (bit 0 the marks, bit 1 peak hold), a style (bit 0 peak, bit 1 RMS,
// bit 2 set: the held peak is not latched), a range in decibels below full scale and a tap.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CMenu;

// The menu of three popups, one per group: "0-RecordVU" (no tap items), "1-PlayVU" and
// "2-MainsVU". The library's resources register it.
constexpr UINT IDR_METER_MENU = 709;

constexpr UINT ID_METER_PEAK = 33493;
constexpr UINT ID_METER_RMS = 33494;
constexpr UINT ID_METER_OPTION_RANGE_12 = 33496;   // 33496..33501: -12, -24, -42, -60, -78, -90 dB
constexpr UINT ID_METER_OPTION_RANGE_90 = 33501;
constexpr UINT ID_METER_SHOW_MARKS = 33502;
constexpr UINT ID_METER_PEAK_HOLD = 33503;
constexpr UINT ID_METER_TAP_PRE_MIXER = 33505;
constexpr UINT ID_METER_TAP_POST_MIXER = 33506;
constexpr UINT ID_METER_TAP_MAINS_PRE = 33507;
constexpr UINT ID_METER_TAP_MAINS_POST = 33508;
constexpr UINT ID_METER_PEAK_LATCH = 33511;
constexpr UINT ID_METER_PEAK_AND_RMS = 33512;
constexpr UINT ID_METER_TAP_PRE_FADER_POST_FX = 33522;

struct CMeterMenuValues
{
    int nFlags = 0;
    int nStyle = 0;
    int nRange = 0;
    int nTap = -1;      // negative: no tap item is checked
};

// Checks the items that show values; "Замыкание пика" is greyed while peak hold is off.
void MarkMeterMenu(CMenu* pMenu, const CMeterMenuValues& values);
// Changes values as item nCommand asks. FALSE for an id that is no meter option.
BOOL ApplyMeterMenuCommand(UINT nCommand, CMeterMenuValues& values);
// Whether nCommand is one of the range items.
inline bool IsMeterRangeCommand(UINT nCommand)
{
    return nCommand >= ID_METER_OPTION_RANGE_12 && nCommand <= ID_METER_OPTION_RANGE_90;
}
