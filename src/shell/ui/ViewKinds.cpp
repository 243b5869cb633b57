#include "shell/ui/ViewKinds.h"

#include <vector>

#include "uikit/ui/AppViewFactory.h"

std::span<const CViewKindRow> GetViewKindTable()
{
    // Each view kind adds its row here when its views are built.
    static const std::vector<CViewKindRow> s_kinds = {
    };
    return s_kinds;
}

BOOL RegisterViewKinds(CViewFactoryRegistry& registry, std::span<const CViewKindRow> kinds)
{
    for (const CViewKindRow& row : kinds) {
        if (!registry.Add(row.nCommandId, row.pFactory))
            return FALSE;
    }
    return TRUE;
}

BOOL RegisterViewKinds(CViewFactoryRegistry& registry)
{
    return RegisterViewKinds(registry, GetViewKindTable());
}
