/*
 * Keeps its single row in static storage, so the returned span stays valid.
 */
#include "plugins/ui/ViewKindRows.h"

#include "plugins/ui/EffectPropsView.h"

std::span<const CViewKindRow> GetPlugInViewKindRows()
{
    static const CViewKindRow s_rows[] = {{0, CEffectPropsViewFactory::GetInstance()}};
    return s_rows;
}
