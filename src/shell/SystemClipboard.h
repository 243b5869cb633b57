#pragma once
// The system clipboard as the song clipboard reaches it: the Win32 clipboard calls, made for
// the program's main window. The shell's logic has no windows, so the shell's window library
// installs the one implementation at start-up; without it there is no system clipboard (nothing
// is announced there, nothing is found there, and emptying it does nothing).
// Thread: user-interface thread. The installer keeps the object alive while it is installed.
#include "platform/base/Global.h"

class ISystemClipboard
{
public:
    // The same number for equal names; 0 for an empty one.
    virtual UINT RegisterFormat(const char* pszName) = 0;
    // Opens the clipboard for the main window; FALSE while it is open already.
    virtual BOOL Open() = 0;
    virtual BOOL Close() = 0;
    // Starts new contents owned by the main window; needs the clipboard open.
    virtual BOOL Empty() = 0;
    // With hMem the block becomes the format's data (the clipboard takes it); without, the
    // format is promised and the main window renders it when someone reads it.
    virtual BOOL SetData(UINT cf, HGLOBAL hMem) = 0;
    // The format's data, owned by the clipboard until Close; null when it is not there or the
    // clipboard is not open.
    virtual HGLOBAL GetData(UINT cf) = 0;
    virtual BOOL IsFormatAvailable(UINT cf) = 0;
    // The main window owns the contents (they came from this program).
    virtual BOOL IsOwnedByProgram() = 0;

protected:
    ~ISystemClipboard() = default;
};

// Null uninstalls.
void SetSystemClipboard(ISystemClipboard* pClipboard);
ISystemClipboard* GetSystemClipboard();
