#pragma once
// The panel's widgets on the clipboard: the selection in its clipboard form (count, widget
// chunks, bitmaps), byte for byte under the registered format "CF_ZentrickPanelorix", so
// another instance of the program can paste it.
// Thread: user-interface thread only.
#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"

class CPanel;

class CPanelClipboard
{
public:
    static UINT GetFormat();
    static BOOL CanPaste();
    // hWndOwner (the panel window, may be null) opens the clipboard. FALSE when the clipboard
    // cannot be opened or the selection cannot be written; the clipboard then holds nothing.
    static BOOL CopySelection(CPanel& panel, HWND hWndOwner);
    // Copies, then deletes the selection when the copy succeeded.
    static BOOL CutSelection(CPanel& panel, HWND hWndOwner);
    // Adds the clipboard's widgets under the root, selected; FALSE without panel data or for
    // damaged data (what was read until then stays).
    static BOOL Paste(CPanel& panel, HWND hWndOwner);
};
