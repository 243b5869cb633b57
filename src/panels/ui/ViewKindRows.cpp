/*
 * Lends a static one-row table, so the span stays valid after the call.
 */
#include "panels/ui/ViewKindRows.h"

#include "panels/ui/PanelView.h"

std::span<const CViewKindRow> GetPanelViewKindRows()
{
    static const CViewKindRow s_rows[] = {{32877, &GetPanelViewKind()}};
    return s_rows;
}
