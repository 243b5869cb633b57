#pragma once
// The project file dialogs' filters and file types. Filter strings are kept with '^' between
// their parts; the dialogs take them with '|'.
// Thread: any.
#include "platform/base/CString.h"

// "a^b^c^d" becomes "a|b|c|d||".
CString MakeFileDialogFilter(const char* pszCaretSeparated);
// The extension of a save type by its position in the type list (0 work file ... 9 karaoke);
// ".wrk" for any other position.
CString GetSaveTypeExtension(int nPosition);
// The position of a typed extension (".wrk" 0, ".tpl" 1, ".bun" 2, ".mid" 3, ".rmi" 6, ".stp" 7,
// ".sgp" 8, ".kar" 9; letter case counts), or -1.
int GetSaveTypePosition(const char* pszExtension);
