#pragma once
// Profile (INI) files with the Win32 private-profile rules: sections and keys are named without
// case (Latin and Cyrillic letters fold alike) and the first of several equal names wins;
// values are read with surrounding blanks and one pair of surrounding quotes removed; lines
// whose first non-blank character is ';' are comments; missing files, sections and keys give
// the caller's default. Writes keep the other lines of the file (comments, order, line endings)
// and replace the file atomically.
//
// A bare file name ("VMRSEQ.INI") means that file in the configuration folder, found without
// regard to case; any other name is a path, mapped as Windows paths are (Paths.h). The
// application profile of GetProfileString and friends is ZENTRICK.INI there.
//
// A damaged line (not valid UTF-8 text, a control character, a '[' line without ']', or a line
// that is neither blank, a comment, a section nor key=value) is skipped and the file's damaged
// lines are reported once on standard error; before the first write that drops them the file
// is kept beside it as "<name>.damaged".
//
// Files are read again whenever they change on disk, so another program's edits are seen.
// Strings are counted in bytes of UTF-8 (the program's characters). Lists (section names, key
// names, section contents) are zero-separated and end with two zeros; a list that does not
// fit is cut, still ends with two zeros, and the result is nSize - 2.
// Thread: every function may be called from any thread; one lock guards all files, held
// across a write.
#include <string>

#include "platform/base/Types.h"

// lpAppName null: the section names; lpKeyName null: the key names of the section. Otherwise
// the value, or lpDefault (trailing blanks removed; null means "") when it is missing. A value
// that does not fit is cut to nSize - 1 bytes. Returns the bytes copied without the final zero.
DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName);
// The value's leading decimal number (an optional sign, then digits; none gives 0), or nDefault
// when the key is missing or empty.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// lpKeyName null deletes the section, lpString null deletes the key; a new key goes at the end
// of its section, a new section at the end of the file. All three null forget what is cached
// of the file and return FALSE. FALSE (GetLastError says why) when the file cannot be written
// or a name or value could not be read back: text that is not plain (a line break, another
// control character, broken UTF-8), a section name with ']' or blanks around it, a key with
// '=', blanks around it or a leading ';' or '['. A value that reading would trim or unquote
// is written in double quotes, so it reads back as given. The file is then unchanged.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);

// The "key=value" lines of the section as a list.
DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// Replaces the key lines of the section (created when missing) with the "key=value" strings of
// the list lpString; strings without '=' are left out. lpString null deletes the section.
// FALSE (ERROR_INVALID_PARAMETER), the file unchanged, for a string that is not plain text or
// whose key could not be read back, and for a section name as above.
BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);

DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize);
UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);

// The local path a profile file name stands for (see above).
std::string GetProfileFilePath(LPCSTR lpFileName);
