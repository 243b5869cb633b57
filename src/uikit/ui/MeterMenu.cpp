/*
 * Translates a group's meter values into menu check marks, and a chosen command back into a
 * changed value. Both directions read the same range and tap tables, so an item's mark and its
 * effect stay in step. Applying a command edits only the caller's struct; a menu shows the result
 * once it is marked again.
 */
#include "uikit/ui/MeterMenu.h"

#include <iterator>

#include "platform/ui/CMenu.h"

namespace {

// Indexed by command id minus ID_METER_OPTION_RANGE_12, so the order must follow the ids: 33498
// gives index 2, which is 42.
constexpr int kRanges[] = {12, 24, 42, 60, 78, 90};

struct CTapItem
{
    int nTap;
    UINT nID;
};
// Taps 0 and 1 both read as before the mixer.
constexpr CTapItem kTapItems[] = {{0, ID_METER_TAP_PRE_MIXER},        {1, ID_METER_TAP_PRE_MIXER},
                                  {2, ID_METER_TAP_POST_MIXER},       {4, ID_METER_TAP_MAINS_PRE},
                                  {5, ID_METER_TAP_PRE_FADER_POST_FX}, {6, ID_METER_TAP_MAINS_POST}};

void Check(CMenu* pMenu, UINT nID, bool bChecked)
{
    pMenu->CheckMenuItem(nID, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
}

}   // namespace

void MarkMeterMenu(CMenu* pMenu, const CMeterMenuValues& v)
{
    if (!pMenu)
        return;
    Check(pMenu, ID_METER_SHOW_MARKS, v.nFlags & 1);
    Check(pMenu, ID_METER_PEAK_HOLD, v.nFlags & 2);
    // The three style items exclude one another; with both low bits clear none of them is checked.
    const bool bBoth = (v.nStyle & 3) == 3;
    Check(pMenu, ID_METER_PEAK_AND_RMS, bBoth);
    Check(pMenu, ID_METER_PEAK, !bBoth && (v.nStyle & 1));
    Check(pMenu, ID_METER_RMS, !bBoth && !(v.nStyle & 1) && (v.nStyle & 2));
    Check(pMenu, ID_METER_PEAK_LATCH, !(v.nStyle & 4));
    pMenu->EnableMenuItem(ID_METER_PEAK_LATCH, MF_BYCOMMAND | ((v.nFlags & 2) ? MF_ENABLED : MF_GRAYED));
    // A tap without a table entry, such as 3 or a negative one, checks nothing.
    for (const CTapItem& item : kTapItems)
        if (item.nTap == v.nTap)
            Check(pMenu, item.nID, true);
    for (UINT i = 0; i < std::size(kRanges); ++i)
        Check(pMenu, ID_METER_OPTION_RANGE_12 + i, kRanges[i] == v.nRange);
}

BOOL ApplyMeterMenuCommand(UINT nCommand, CMeterMenuValues& v)
{
    if (IsMeterRangeCommand(nCommand)) {
        v.nRange = kRanges[nCommand - ID_METER_OPTION_RANGE_12];
        return TRUE;
    }
    switch (nCommand) {
    case ID_METER_PEAK:
        // Clearing both low bits first keeps bit 2: style 6 becomes 4, then 5.
        v.nStyle = (v.nStyle & ~3) + 1;
        return TRUE;
    case ID_METER_RMS:
        v.nStyle = (v.nStyle & ~3) + 2;
        return TRUE;
    case ID_METER_PEAK_AND_RMS:
        v.nStyle |= 3;
        return TRUE;
    case ID_METER_PEAK_LATCH:
        v.nStyle ^= 4;
        return TRUE;
    case ID_METER_SHOW_MARKS:
        v.nFlags ^= 1;
        return TRUE;
    case ID_METER_PEAK_HOLD:
        v.nFlags ^= 2;
        return TRUE;
    default:
        break;
    }
    // The first tap of an item is the one it sets.
    for (const CTapItem& item : kTapItems) {
        if (item.nID == nCommand) {
            v.nTap = item.nTap;
            return TRUE;
        }
    }
    return FALSE;
}
