/*
 * Connects the song clipboard to the window layer's clipboard functions through one static adapter
 * object. Installing hands its address to the shell and registers the formats; the object has
 * static storage, so the pointer needs no freeing.
 */
#include "shell/ui/SystemClipboardLink.h"

#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Clipboard.h"
#include "shell/SeqClipboard.h"
#include "shell/SystemClipboard.h"

namespace {

HWND MainWindowHandle()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->m_hWnd : nullptr;
}

class CLayerSystemClipboard final : public ISystemClipboard
{
public:
    UINT RegisterFormat(const char* pszName) override { return RegisterClipboardFormat(pszName); }
    BOOL Open() override { return OpenClipboard(MainWindowHandle()); }
    BOOL Close() override { return CloseClipboard(); }
    BOOL Empty() override { return EmptyClipboard(); }
    BOOL SetData(UINT cf, HGLOBAL hMem) override
    {
        // A promise answers null on success; a block answers itself.
        return SetClipboardData(cf, hMem) == hMem ? TRUE : FALSE;
    }
    HGLOBAL GetData(UINT cf) override { return static_cast<HGLOBAL>(GetClipboardData(cf)); }
    BOOL IsFormatAvailable(UINT cf) override { return IsClipboardFormatAvailable(cf); }
    BOOL IsOwnedByProgram() override
    {
        const HWND hOwner = GetClipboardOwner();
        // The null test matters: with no clipboard owner and no main window both handles would be
        // null and compare equal, claiming the contents as the program's own.
        return hOwner && hOwner == MainWindowHandle();
    }
};

CLayerSystemClipboard g_layerSystemClipboard;

} // namespace

void InstallSystemClipboard()
{
    SetSystemClipboard(&g_layerSystemClipboard);
    RegisterClipboardFormats();
}

void RemoveSystemClipboard()
{
    // Removes only this adapter; another clipboard installed in the meantime stays in place.
    if (GetSystemClipboard() == &g_layerSystemClipboard)
        SetSystemClipboard(nullptr);
}
