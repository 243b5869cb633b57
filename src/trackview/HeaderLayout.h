#pragma once
// The row of small buttons in the header pane above the track strips, without windows: the
// buttons sit right-aligned in one row in the order they were added; when the pane is too narrow
// the leftmost ones are hidden and an overflow button at the right end offers their commands.
// Also the header pane's twelve buttons with their overflow texts and sizes.
// Thread: plain functions without state.
#include <vector>

#include "platform/base/Types.h"

// One button as the layout sees it.
struct CHeaderItemSize
{
    int nWidth;
    // Pixels left free to the left of the button.
    int nGap;
};

struct CHeaderLayout
{
    static constexpr int kItemHeight = 20;
    static constexpr int kOverflowWidth = 10;
    static constexpr int kOverflowHeight = 20;
    static constexpr int kRightGap = 2;

    // Per item, in the order added: its left edge, and whether it is placed.
    std::vector<int> lefts;
    std::vector<bool> shown;
    int nTop = 0;
    int nShownCount = 0;
    // The overflow button's left edge; -1 while every button fits (no overflow button).
    int nOverflowLeft = -1;
};

// Lays items out in a pane cx x cy: right to left from the last added, none starting left of
// nMinLeft; once one does not fit, every item added before it is hidden too.
CHeaderLayout LayoutHeaderRow(const std::vector<CHeaderItemSize>& items, int cx, int cy, int nMinLeft,
                              int nRightMargin);

// The header pane's buttons, leftmost first.
struct CHeaderButtonSpec
{
    UINT nCommand;
    UINT nText;
    // Width in tens of pixels and gap in pairs of pixels.
    int nWidthCount;
    int nGapCount;
    // The overflow menu shows the manager's picture, not the button's own.
    bool bMenuPicture;
};
inline constexpr int kHeaderButtonCount = 12;
const CHeaderButtonSpec* GetHeaderButtons();
// Where the header pane puts the row: no button left of x = 30, 2 pixels right margin.
inline constexpr int kHeaderMinLeft = 30;
inline constexpr int kHeaderRightMargin = 2;
// The overflow button's command.
inline constexpr UINT kHeaderOverflowCommand = 33287;
