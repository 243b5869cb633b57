#pragma once
// The program's help: its help file beside the program, or any help file or web address the
// caller names, opened in the desktop's own viewer (never through a shell).
// Thread: user-interface thread.
#include "platform/base/Types.h"

// The program's help file, "ZKTQ.chm" in the program's folder.
constexpr const char* kAppHelpFile = "ZKTQ.chm";

// Opens the program's help file for the help command nCommand; FALSE when it did not open
// (there is no help file, or the desktop refused it).
BOOL ShowAppHelp(UINT nCommand, DWORD_PTR dwData);

// Opens pszPath (a file or an http(s) address) for the help command nCommand; classic help
// files (".hlp") and compiled ones alike go to the desktop's viewer. FALSE when nothing opened.
BOOL ShowHelpFile(const char* pszPath, UINT nCommand, DWORD_PTR dwData);
