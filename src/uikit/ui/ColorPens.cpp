/*
 * Holds the five drawing objects as globals and hands out their addresses, so a pointer stays
 * valid across a colour change while the handle behind it is replaced. A handle taken from one
 * must not be kept over that change. Creation reads the colour table, so the table has to be
 * filled first.
 */
#include "uikit/ui/ColorPens.h"

#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ColorTable.h"

namespace {

CPen g_penRules;
CPen g_penMajorRules;
CPen g_penEvents;
CBrush g_brushBackground;
CBrush g_brushEvents;

} // namespace

int InitColorTable()
{
    // Comes first, so that system-colour codes can be resolved by the time the pens are made.
    SetSystemColorSource(&GetSysColor);
    CopyDefaultColors(GetDisplayColorCount());
    // Follows the defaults, which would otherwise overwrite the loaded colours.
    LoadColorTable();
    // A second start in one process (the tests run several) replaces the first one's objects.
    UpdateColorPens();
    return 1;
}

void ExitColorTable()
{
    DeleteColorPens();
}

void UpdateColorPens()
{
    DeleteColorPens();
    CreateColorPens();
}

void DeleteColorPens()
{
    g_penRules.DeleteObject();
    g_penMajorRules.DeleteObject();
    g_penEvents.DeleteObject();
    g_brushBackground.DeleteObject();
    g_brushEvents.DeleteObject();
}

void CreateColorPens()
{
    g_penRules.CreatePen(PS_SOLID, 1, GetAppColor(kColorRules));
    g_penMajorRules.CreatePen(PS_SOLID, 1, GetAppColor(kColorMajorRules));
    g_penEvents.CreatePen(PS_SOLID, 1, GetAppColor(kColorEvents));
    g_brushBackground.CreateSolidBrush(GetAppColor(kColorWindowBackground));
    g_brushEvents.CreateSolidBrush(GetAppColor(kColorEvents));
}

CPen* GetRulePen()
{
    return &g_penRules;
}

CPen* GetMajorRulePen()
{
    return &g_penMajorRules;
}

CPen* GetEventPen()
{
    return &g_penEvents;
}

CBrush* GetBackgroundBrush()
{
    return &g_brushBackground;
}

CBrush* GetEventBrush()
{
    return &g_brushEvents;
}
