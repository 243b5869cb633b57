#pragma once
// Building, splitting and creating paths, and numbered backup copies of files. Paths are local
// ('/') paths or Windows paths from stored data; both '/' and '\' separate components when a
// path is split or joined, and a path is mapped to a local one (MapWindowsPath) only where the
// file system is reached.
// Thread: any thread; CreateFolderPath asks its question through a message box.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// pszBuffer receives the module's folder joined with pszFileName, or with none the folder
// alone. The program is the only module: every handle means the running executable.
BOOL GetModuleFolderPath(HMODULE hModule, LPTSTR pszBuffer, int nSize, LPCTSTR pszFileName);

// The rule of GetModuleFolderPath applied to the module path pszModulePath. With a file name:
// the text after the last separator becomes the file name (a path without one gives the file
// name alone); FALSE when nSize is below the lengths of both plus 1. Without a file name: the
// path cut at its last separator, a root keeping its own ("/prog" gives "/", "C:\prog.exe" gives
// "C:\"); empty when there is no separator. FALSE, the buffer unchanged, when the result with
// its terminator does not fit.
BOOL GetFolderPathOf(LPCTSTR pszModulePath, LPTSTR pszBuffer, int nSize, LPCTSTR pszFileName);

// pszFolder, a separator unless it ends with one, pszName, then, when pszExtension is given and
// not empty, a '.' unless it starts with one and the extension. The separator added is '\' for
// a folder written with '\' only, else '/'. FALSE, the buffer unchanged, when the path with its
// terminator does not fit in nSize.
BOOL MakePath(LPTSTR pszBuffer, int nSize, LPCTSTR pszFolder, LPCTSTR pszName, LPCTSTR pszExtension);

// The text before the last separator. A path whose only separator is its first character gives
// that separator; a path without one gives its drive ("X:") or ""; a path starting with a
// separator whose last separator is its second character ("\\server") is given whole.
CString GetFolderPart(LPCTSTR pszPath);

// Creates every missing folder of pszPath (made absolute), from the root down. With a prompt
// (nIDPrompt >= 0 naming a string with one %s), the user is asked once, with the full path,
// before the first missing folder is created: any answer but Yes gives E_ABORT with nothing
// created. E_FAIL when the path cannot be made absolute, a folder cannot be created, or the
// path names something that is not a folder; S_OK when the whole path is a folder afterwards.
HRESULT CreateFolderPath(LPCTSTR pszPath, int nIDPrompt);

// Whether the text names an existing folder (a Windows path mapped to the local one); an empty
// text does not.
bool IsExistingFolder(LPCTSTR pszFolder);

// Copies the file to its name with the extension replaced by the next backup number: one more
// than the largest number that any name.* beside it carries after its last '.', written "%03d"
// (x.ini beside x.002 gives x.003). FALSE when the file cannot be copied or the target already
// exists; an existing file is never overwritten.
BOOL CopyToNumberedBackup(LPCTSTR pszPath);
