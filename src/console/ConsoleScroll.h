#pragma once
// The console's scroll arithmetic. The console scrolls its row of strips in 60-pixel columns
// and 30-pixel rows; the view asks these functions for the range and for where each scroll-bar
// request leads, so the rules are tested without windows.
// Thread: any; values only.
#include "platform/base/ScrollCodes.h"
#include "platform/base/Types.h"

// Scroll steps and page units, in pixels.
constexpr int kConsoleColumn = 60;
constexpr int kConsoleRow = 30;

// The scroll arithmetic: positions in pixels, pages in columns or rows.
struct CConsoleScroll
{
    // Total width less the client width plus the page columns plus 1, at least 0.
    static int HorzMaximum(int nTotalWidth, int nClientWidth);
    // Row height less the client height plus the page rows less 1 when the row is taller, else 0.
    static int VertMaximum(int nRowHeight, int nClientHeight);
    // The position an SB_ code leads to from nPos; nPos itself for codes that do not move.
    static int HorzTarget(UINT nCode, int nPos, int nThumb, int nMaximum, int nPageColumns);
    static int VertTarget(UINT nCode, int nPos, int nThumb, int nMaximum, int nPageRows);
};
