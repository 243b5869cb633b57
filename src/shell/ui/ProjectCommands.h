#pragma once
// The project document's commands that libraries above the shell handle (the document's
// command table of the edit commands, the plug-in commands). Each library installs its rows at
// start-up; every project routes its commands through them before its own handlers. No two
// rows hold one command id, so the order of the rows never decides which one runs.
// Thread: user-interface thread.
#include <span>
#include <string>

#include "foundation/CommandRow.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CCmdUI;
class CZentrickDoc;

using CProjectCommand = CCommandRow<CZentrickDoc, CCmdUI>;

// The command table's rows. They stay the caller's (static data) and replace the table's rows
// installed before.
void SetProjectCommands(std::span<const CProjectCommand> rows);
// Rows of another library, kept beside the table's; adding the same rows again changes nothing.
void AddProjectCommands(std::span<const CProjectCommand> rows);
// The table's rows, then the added ones in the order added.
std::span<const CProjectCommand> GetProjectCommands();

// The keys that run command nId as menus show them: the key bound to it by the user's key
// bindings, then the keys of the program's and the project's accelerator tables, leaving out
// those a binding has taken (the binding runs instead). Empty when no key runs it.
std::string CommandKeyText(UINT nId);
// A menu item's text as a project window shows it: pszText up to its tab, then a tab and the
// command's keys (none: no tab).
CString WithProjectKeyText(UINT nId, const char* pszText);
