#pragma once
// The view kinds the application registers, each under the View-menu command that opens it, or
// under command id 0 when its own subsystem opens it (markers, meter and key, system exclusive,
// remote control, effect properties); panels open under the project's panel command: every kind is registered so that its windows are
// saved with projects and reopen in place. The view libraries lie above the shell, so the
// program hands their rows to the shell before it starts.
// Thread: user-interface thread, during start-up.
#include <span>

#include "platform/base/Types.h"

class CBaseAppViewFactory;
class CViewFactoryRegistry;

struct CViewKindRow
{
    UINT nCommandId;                  // 0: no command opens the kind
    CBaseAppViewFactory* pFactory;    // a static object that lives for the process
};

// The program's table; the rows stay the caller's and must live for the process.
void SetViewKindTable(std::span<const CViewKindRow> kinds);
// The table the program set, empty until then.
std::span<const CViewKindRow> GetViewKindTable();

// Enters every row of the table in the registry; FALSE (the later rows not entered) when a
// command id is taken already, or a kind without a command is there twice.
BOOL RegisterViewKinds(CViewFactoryRegistry& registry, std::span<const CViewKindRow> kinds);
BOOL RegisterViewKinds(CViewFactoryRegistry& registry);
