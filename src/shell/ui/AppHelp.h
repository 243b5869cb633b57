#pragma once
// The program's help: its help file beside the program, or any help file or web address the
// caller names, opened in the desktop's own viewer (never through a shell).
// Thread: user-interface thread.
#include <functional>

#include "platform/base/Types.h"

// The program's help file, "ZKTQ.chm" in the program's folder.
constexpr const char* kAppHelpFile = "ZKTQ.chm";

// Opens the program's help file for the help command nCommand; FALSE when it did not open
// (there is no help file, or the desktop refused it).
BOOL ShowAppHelp(UINT nCommand, DWORD_PTR dwData);

// Takes the program's help requests instead of the help file (tests record the command and
// the topic); an empty handler brings the help file back. Returns the handler set before.
using CAppHelpHandler = std::function<BOOL(UINT nCommand, DWORD_PTR dwData)>;
CAppHelpHandler SetAppHelpHandler(CAppHelpHandler handler);

// Opens pszPath (a file or an http(s) address) for the help command nCommand; classic help
// files (".hlp") and compiled ones alike go to the desktop's viewer. FALSE when nothing opened.
BOOL ShowHelpFile(const char* pszPath, UINT nCommand, DWORD_PTR dwData);
