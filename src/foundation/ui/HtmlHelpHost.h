#pragma once
// The application's connection to its help: a help file beside the program (or named by a
// path) or a web address, opened by the desktop's own viewer. Nothing is ever run through a
// shell: the opener receives a file:// URL of an existing local file or an http(s) address,
// and anything else is refused.
// Thread: user-interface thread. A plain record held by the application object.
#include <functional>

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"

// Opens a URL in the desktop's viewer; TRUE when the desktop took it.
using CHelpUrlOpener = std::function<BOOL(const CString& strUrl)>;

// Replaces the opener (tests record the URL instead of opening anything); an empty opener
// brings back the desktop's. Returns the opener set before, empty when it was the desktop's.
CHelpUrlOpener SetHelpUrlOpener(CHelpUrlOpener opener);

// The URL help opens for strPath: an http or https address as it is; a local or Windows
// path (mapped to a local one) as a file:// URL of the absolute path when that file exists.
// Empty, so nothing opens, for a missing file or any other kind of address.
CString HelpUrlFor(const CString& strPath);

class CHtmlHelpHost
{
public:
    // A bare file name (no '/' or '\') is looked for in the program's folder, provided a
    // module and a non-empty name are given; a name with a separator is used as given. Keeps
    // the owner window. TRUE when a connection was made.
    BOOL Init(HMODULE hModule, HWND hWndOwner, LPCTSTR pszHelpFile);
    // With a connection, opens the help file (pszPath when given and not empty, else the one
    // from Init) for the classic help command nCommand, mapped to its HTML help command:
    // HELP_QUIT (closing every help window) opens nothing, every other command opens the file,
    // as the desktop's viewer has no topics by number. FALSE when nothing was opened.
    BOOL Show(UINT nCommand, DWORD_PTR dwData, LPCTSTR pszPath);
    // Ends the connection (at application exit).
    void Term();

private:
    HWND m_hWndOwner = nullptr;
    DWORD m_dwCookie = 0;           // 0 while there is no connection
    CString m_strHelpFile;
};
