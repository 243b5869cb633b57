#include "console/ui/ViewKindRows.h"

#include "console/ui/ZentConsoleView.h"

std::span<const CViewKindRow> GetConsoleViewKindRows()
{
    static const CViewKindRow s_rows[] = {{ID_VIEW_CONSOLE, &GetConsoleViewFactory()}};
    return s_rows;
}
