#pragma once
// The script editor in the program: a second document template, for ".ZEL" files shown in
// CZelView windows, and the Tools menu's "ZEL..." command, which asks for a script with the file
// dialog: an existing file opens (or its open window comes up), a new name starts a new script
// that saves under it. The project's File Open still refuses scripts.
// Thread: user-interface thread. The template is made on first use and lives for the process.
#include "platform/base/Types.h"

class CMultiDocTemplate;
class CZelDoc;

CMultiDocTemplate* GetZelDocTemplate();
// Opens the script at pszPath in the editor: its open window when it has one, a new script
// named after the path when no such file exists. Null when the file could not be read.
CZelDoc* OpenZelScript(const char* pszPath);
// At start-up, before the main frame is made: the "ZEL..." command among the main frame's.
void RegisterZelEditorCommands();
