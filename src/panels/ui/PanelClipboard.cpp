/*
 * Moves a panel's selection to and from the clipboard through one global memory block in the
 * program's registered format. Copying has the panel write into a memory file whose block is then
 * detached and handed over; cutting is a copy followed by a delete; pasting locks the block and
 * lets the panel read it in place.
 */
#include "panels/ui/PanelClipboard.h"

#include "panels/Panel.h"
#include "panels/PanelMemFile.h"
#include "platform/ui/Clipboard.h"

UINT CPanelClipboard::GetFormat()
{
    static const UINT s_nFormat = RegisterClipboardFormat("CF_ZentrickPanelorix");
    return s_nFormat;
}

BOOL CPanelClipboard::CanPaste()
{
    return IsClipboardFormatAvailable(GetFormat());
}

BOOL CPanelClipboard::CopySelection(CPanel& panel, HWND hWndOwner)
{
    if (!OpenClipboard(hWndOwner))
        return FALSE;
    EmptyClipboard();
    CPanelMemFile file;
    BOOL bOk = panel.WriteSelection(file);
    const HGLOBAL hMem = file.DetachGlobal();
    // After a successful SetClipboardData the system owns the block; one from a failed write was
    // never handed over and is freed here.
    if (bOk && hMem)
        bOk = SetClipboardData(GetFormat(), hMem) != nullptr;
    else if (hMem)
        GlobalFree(hMem);
    CloseClipboard();
    return bOk && hMem;
}

BOOL CPanelClipboard::CutSelection(CPanel& panel, HWND hWndOwner)
{
    if (!CopySelection(panel, hWndOwner))
        return FALSE;
    panel.DeleteSelection();
    return TRUE;
}

BOOL CPanelClipboard::Paste(CPanel& panel, HWND hWndOwner)
{
    if (!CanPaste() || !OpenClipboard(hWndOwner))
        return FALSE;
    // Cleared first, so that the pasted widgets alone end up selected.
    panel.ClearSelection();
    BOOL bOk = FALSE;
    const auto hMem = static_cast<HGLOBAL>(GetClipboardData(GetFormat()));
    if (auto* pBytes = hMem ? static_cast<BYTE*>(GlobalLock(hMem)) : nullptr) {
        const SIZE_T nSize = GlobalSize(hMem);
        CMemFile file(pBytes, static_cast<UINT>(nSize));
        bOk = panel.ReadSelection(file, nSize);
        GlobalUnlock(hMem);
    }
    CloseClipboard();
    return bOk;
}
