/*
 * Binds two View-menu command ids to their view factories in a static array, so the returned span
 * stays valid.
 */
#include "console/ui/ViewKindRows.h"

#include "console/ui/QarvexConsoleView.h"

std::span<const CViewKindRow> GetConsoleViewKindRows()
{
    static const CViewKindRow s_rows[] = {{ID_VIEW_CONSOLE, &GetConsoleViewFactory()},
                                           {ID_VIEW_QARVEX_CONSOLE, &GetQarvexConsoleViewFactory()}};
    return s_rows;
}
