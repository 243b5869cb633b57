#pragma once
// Running script files. Script files run with the program's rights, so before the first
// script of a file from outside the configuration folder runs, the user is asked, once per
// file content: a Yes is remembered by the content's SHA-256 in the configuration folder, and
// a changed byte asks again. The panels' files are checked through the same function.
// Thread: user-interface thread.
#include <string>
#include <string_view>

#include "platform/base/Types.h"

class CBaseDocument;

// Whether the script text bytes read from pszPath may run: TRUE without asking inside the
// configuration folder or for content answered Yes before; otherwise the question.
BOOL AskToRunScriptFile(const char* pszPath, std::string_view bytes);
// Remembers bytes the program itself wrote (a panel saved into a project or a panel file) as
// answered Yes, so that reading them back asks nothing.
void TrustWrittenScriptBytes(std::string_view bytes);

// The program's text of a script file's bytes: valid UTF-8 as it is, anything else read in
// the OEM code page, which the script editor writes.
std::string DecodeZelFileText(std::string_view bytes);

// Loads a whole script file and runs it on pDocument. No name: the open-file dialog asks. A
// name holding "/", "\" or ":" is a path; any other name is looked for in the scripts folder,
// "." standing for the start-up script AUTOEXEC.ZEL (silently skipped when missing). Returns
// the run's result, or 0 when nothing ran (a declined file reports "User pressed Cancel").
int RunZelFile(CBaseDocument* pDocument, const char* pszName);
