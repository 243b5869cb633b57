#pragma once
// The project document's commands that libraries above the shell handle (the document's
// command table of the edit commands). The table's library installs its rows at start-up,
// before any project is made; every project enters them in its message map beside its own.
// Thread: user-interface thread.
#include <span>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CCmdUI;
class CZentrickDoc;

struct CProjectCommand
{
    UINT nFirstId;
    UINT nLastId;
    void (*pfnCommand)(CZentrickDoc* pDoc, UINT nId);   // null: only the update handler
    void (*pfnUpdate)(CZentrickDoc* pDoc, CCmdUI* pCmdUI);
};

// The rows stay the caller's (static data); they replace those installed before.
void SetProjectCommands(std::span<const CProjectCommand> rows);
std::span<const CProjectCommand> GetProjectCommands();

// A menu item's text as a project window shows it: pszText up to its tab, then a tab and the
// keys of the program's and the project's accelerator tables that run nId (none: no tab).
CString WithProjectKeyText(UINT nId, const char* pszText);
