/*
 * Holds the fixed table of header buttons and places a row of buttons from right to left. The
 * layout works on widths and gaps alone and knows nothing of the table, so a caller turns the
 * table's counts into pixels first. The results are parallel to the items passed in, hidden ones
 * included.
 */
#include "trackview/HeaderLayout.h"

#include "trackview/resources.h"

namespace {

// 33457 shows and hides the record meters, 33458 the playback meters.
const CHeaderButtonSpec kHeaderButtons[kHeaderButtonCount] = {
    {33488, IDS_HEADER_TRACK_MANAGER, 2, 2, false},
    {33457, IDS_HEADER_SHOW_RECORD_METERS, 2, 2, false},
    {18235, IDS_HEADER_RECORD_METER_OPTIONS, 1, 0, true},
    {33458, IDS_HEADER_SHOW_PLAY_METERS, 2, 2, false},
    {18234, IDS_HEADER_PLAY_METER_OPTIONS, 1, 0, true},
    {18255, IDS_HEADER_SHOW_BUS_METERS, 2, 2, false},
    {18256, IDS_HEADER_BUS_METER_OPTIONS, 1, 0, true},
    {33450, IDS_HEADER_ENVELOPES, 2, 2, false},
    {33514, IDS_HEADER_ENVELOPE_OPTIONS, 1, 0, true},
    {32812, IDS_HEADER_SPLIT_TOOL, 2, 2, false},
    {32810, IDS_HEADER_SELECT_TOOL, 2, 2, false},
    {33518, IDS_HEADER_SELECT_OPTIONS, 1, 0, true},
};

}  // namespace

const CHeaderButtonSpec* GetHeaderButtons()
{
    return kHeaderButtons;
}

CHeaderLayout LayoutHeaderRow(const std::vector<CHeaderItemSize>& items, int cx, int cy, int nMinLeft,
                              int nRightMargin)
{
    CHeaderLayout layout;
    const size_t nCount = items.size();
    layout.lefts.assign(nCount, 0);
    layout.shown.assign(nCount, false);
    layout.nTop = (cy - CHeaderLayout::kItemHeight) / 2;
    // Room for the overflow button is kept even when everything fits, so the buttons do not move
    // when it appears. With cx 200 and a right margin of 2, x starts at 186 and a 20 pixel button
    // lands at 166.
    int x = cx - CHeaderLayout::kRightGap - nRightMargin - CHeaderLayout::kOverflowWidth;
    for (size_t i = nCount; i-- > 0;) {
        x -= items[i].nWidth;
        layout.lefts[i] = x;
        // x only falls, so once one button is left out every button added before it is too:
        // the hidden buttons are always the leftmost.
        layout.shown[i] = x >= nMinLeft;
        if (layout.shown[i])
            ++layout.nShownCount;
        // The gap comes off after the test, so a button may stand exactly at nMinLeft with its gap
        // reaching past it.
        x -= items[i].nGap;
    }
    if (layout.nShownCount < static_cast<int>(nCount))
        layout.nOverflowLeft = cx - nRightMargin - CHeaderLayout::kOverflowWidth;
    return layout;
}
