#include "shell/ui/ViewKinds.h"

#include <vector>

#include "uikit/ui/AppViewFactory.h"

namespace {

std::vector<CViewKindRow>& Kinds()
{
    static std::vector<CViewKindRow> s_kinds;
    return s_kinds;
}

}   // namespace

std::span<const CViewKindRow> GetViewKindTable()
{
    return Kinds();
}

void AddViewKind(const CViewKindRow& row)
{
    for (const CViewKindRow& kind : Kinds()) {
        if (kind.nCommandId == row.nCommandId)
            return;
    }
    Kinds().push_back(row);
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
