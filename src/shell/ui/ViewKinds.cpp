/*
 * Keeps a view of the program's table of view kinds and enters its rows in a registry; the table
 * must be set before the one-argument RegisterViewKinds, which otherwise enters nothing and
 * returns TRUE.
 */
#include "shell/ui/ViewKinds.h"

#include "uikit/ui/AppViewFactory.h"

namespace {

std::span<const CViewKindRow> g_kinds;

} // namespace

void SetViewKindTable(std::span<const CViewKindRow> kinds)
{
    g_kinds = kinds;
}

std::span<const CViewKindRow> GetViewKindTable()
{
    return g_kinds;
}

BOOL RegisterViewKinds(CViewFactoryRegistry& registry, std::span<const CViewKindRow> kinds)
{
    for (const CViewKindRow& row : kinds) {
        // Rows entered before a refused one stay registered.
        if (!registry.Add(row.nCommandId, row.pFactory))
            return FALSE;
    }
    return TRUE;
}

BOOL RegisterViewKinds(CViewFactoryRegistry& registry)
{
    return RegisterViewKinds(registry, GetViewKindTable());
}
