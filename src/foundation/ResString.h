#pragma once
// String-table texts by id, file-dialog filter lists built from them, and the version texts of
// the program. The module argument says whose resources are meant; the program is a single
// module, so every handle, null included, stands for the program's own resources.
// Thread: any thread; the string table is read without being changed.
#include "platform/base/Types.h"

class CString;

// The text of string nID, valid for the rest of the run (a registered text is never changed or
// freed), at any length; "" when the string is missing or empty. Never null.
LPCTSTR LoadResString(HMODULE hModule, UINT nID);

// Writes the filter list of string nID into pszBuffer: the text's '^' separators become zeros
// and the list ends with two zeros ("Text^*.txt^" becomes "Text\0*.txt\0\0"), a second zero being
// added when the text does not end with '^'. TRUE when the pieces pair up (description and
// pattern). FALSE, with an empty list (two zeros, or one when nSize is 1) left in the buffer,
// when the string is missing or empty or its list does not fit in nSize bytes; FALSE with the
// list written when the pieces are unpaired, since a file dialog takes the buffer either way.
BOOL LoadFilterString(HMODULE hModule, UINT nID, LPTSTR pszBuffer, int nSize);

// Empties strOut, then gives the program's value pszValueName: "FileVersion" and
// "ProductVersion" the version the program was built as, "ProductName" its name, "Comments"
// what it is and "LegalCopyright" its notice (names compared without case). FALSE, leaving strOut empty, for any other name.
BOOL GetModuleVersionString(HMODULE hModule, LPCTSTR pszValueName, CString& strOut);
