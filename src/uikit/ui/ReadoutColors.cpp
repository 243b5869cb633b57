/*
 * Returns fixed readout colours, choosing the paler yellow and red only when IsHighColorDisplay
 * answers true; green never varies.
 */
#include "uikit/ui/ReadoutColors.h"

#include "foundation/ui/DrawHelpers.h"

COLORREF ReadoutTextColor()
{
    return IsHighColorDisplay() ? RGB(255, 255, 128) : RGB(255, 255, 255);
}

COLORREF ReadoutAlertColor()
{
    return IsHighColorDisplay() ? RGB(255, 128, 128) : RGB(255, 0, 0);
}

COLORREF ReadoutGreenColor()
{
    return RGB(0, 255, 0);
}
