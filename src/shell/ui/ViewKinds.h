#pragma once
// The view kinds the application registers, each under the View-menu command that opens it.
// Restoring stored windows knows only these kinds; the kinds that their own subsystems open
// (markers, meter and key, system exclusive, panels, remote control, effect properties) are
// left out on purpose.
// Thread: user-interface thread, during start-up.
#include <span>

#include "platform/base/Types.h"

class CBaseAppViewFactory;
class CViewFactoryRegistry;

// The View-menu commands of the kinds the shell's menus list.
constexpr UINT kViewVideoCommand = 32904;

struct CViewKindRow
{
    UINT nCommandId;
    CBaseAppViewFactory* pFactory;    // a static object that lives for the process
};

// The application's table, one row per kind whose views exist, in the order added.
std::span<const CViewKindRow> GetViewKindTable();
// The view libraries above the shell add their kinds at start-up, before the application
// registers the table; a command id already in the table is not added again.
void AddViewKind(const CViewKindRow& row);

// Enters every row of the table in the registry; FALSE (the later rows not entered) when a
// command id is taken already.
BOOL RegisterViewKinds(CViewFactoryRegistry& registry, std::span<const CViewKindRow> kinds);
BOOL RegisterViewKinds(CViewFactoryRegistry& registry);
