/*
 * Works out the source spans that fill a strip's background and turns a control's raw value into
 * its tool-tip text. Both functions depend on their arguments alone.
 */
#include "console/ConsoleStripValues.h"

#include <algorithm>
#include <cmath>

#include "foundation/FaderLaw.h"

std::vector<CTileColumn> TileColumns(int nOffset, int nStripWidth, int nBitmapWidth)
{
    std::vector<CTileColumn> columns;
    if (nBitmapWidth <= 0)
        return columns;
    // The remainder takes the sign of nOffset, so a negative one is moved up into the bitmap:
    // offset -10 on a 64-pixel bitmap starts at source 54.
    int xSource = nOffset % nBitmapWidth;
    if (xSource < 0)
        xSource += nBitmapWidth;
    for (int x = 0; x < nStripWidth;) {
        const int cx = std::min(nBitmapWidth - xSource, nStripWidth - x);
        columns.push_back({x, xSource, cx});
        x += cx;
        xSource = 0;
    }
    return columns;
}

BOOL FormatRoleValue(int nRole, float fValue, CString& strValue)
{
    switch (nRole) {
    case 1:
        FormatGainDb(strValue, static_cast<float>(FaderPosToGain(fValue * 0.007874016f)));
        return TRUE;
    case 2:
        // The left side has 64 steps and the right 63, hence two factors; 32 reads "50% L".
        if (fValue == 64.0f)
            strValue = "C";
        else if (fValue < 64.0f)
            strValue.Format("%d%% L", static_cast<int>((64.0f - fValue) * 1.5625f));
        else
            strValue.Format("%d%% R", static_cast<int>((fValue - 64.0f) * 1.5873016f));
        return TRUE;
    case 3:
        strValue.Format("%d", static_cast<int>(std::ceil(fValue)));
        return TRUE;
    case 4:
        strValue.Format("%d", static_cast<int>(fValue));
        return TRUE;
    default:
        return FALSE;
    }
}
