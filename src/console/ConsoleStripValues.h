#pragma once
// What a console strip computes without a window: the columns of its tiled background and the
// value text of its controls' tool tips.
// Thread: any; values only.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The columns that tile a background bitmap nBitmapWidth wide over a strip nStripWidth wide
// whose left edge lies nOffset pixels into the view, so that the pattern runs on across strips.
struct CTileColumn
{
    int x;          // in the strip
    int xSource;    // in the bitmap
    int cx;
};
std::vector<CTileColumn> TileColumns(int nOffset, int nStripWidth, int nBitmapWidth);

// The value text of a console control's role: 1 gain (v in 0..127 fader steps), 2 pan (64 the
// centre), 3 rounded up, 4 truncated. FALSE for any other role.
BOOL FormatRoleValue(int nRole, float fValue, CString& strValue);
